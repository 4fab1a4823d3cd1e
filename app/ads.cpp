/*
 * Drives interstitials, kept in three sets, and banners, placed or removed by clips as they are
 * created, through the stage's ad service. An activity calls prepare first, which fills its set's
 * fields and requests an ad, and munculiklan later, which shows the ad if one is ready. Outcomes
 * come back through handlers registered by name when AdSets is built.
 */
#include "app/ads.hpp"

#include <string>

namespace app {

namespace {

// The handler that traces each set's ad events.
constexpr const char* kOnAdReceived[] = {"onAdReceived1a", "onAdReceived2a", "onAdReceived3a"};

// The removing row leaves size and position value-initialised, since they are read only where
// places is true.
struct BannerClipRow {
  const char* symbol;
  bool places;  // otherwise it removes the banner
  stage::BannerSize size;
  stage::BannerPosition position;
};
constexpr BannerClipRow kBannerClips[] = {
    {"iklan_banner", true, stage::BannerSize::Banner320x50, stage::BannerPosition::TopCentre},
    {"iklan_kotak", true, stage::BannerSize::Box300x250, stage::BannerPosition::MiddleCentre},
    {"iklanjauh", false, {}, {}},
};

}  // namespace

void initialiseMarked(stage::AdService& service, stage::AdOptions& fresh) {
  service.initialise(fresh);
  fresh.childDirected = true;
  fresh.nonPersonalized = true;
}

AdSets::AdSets(AppTimeline& app) : app_(&app) {
  for (const char* name : kOnAdReceived) {
    // Ad outcomes go to the debug trace and change nothing the child sees.
    app.handler(name, [&app](const stage::Event& ev) {
      app.stage().debug(std::string(ev.type) + ": " + std::string(ev.data));
    });
  }
}

void AdSets::prepare(AdSet s) {
  Fields& f = fields(s);
  f.admob = &app_->stage().ads();
  // Replaces and frees the set's previous options, so a pointer got earlier from extraParam()
  // dangles after this.
  f.extraParam = std::make_unique<stage::AdOptions>();
  initialiseMarked(*f.admob, *f.extraParam);
  intersitial(s);
}

void AdSets::intersitial(AdSet s) {
  Fields& f = fields(s);
  if (f.admob == nullptr || f.extraParam == nullptr || !f.admob->isSupported()) return;
  // The enum value is the index: k3a is 2 and picks "onAdReceived3a", so both lists must keep the
  // same order.
  const char* onAdReceived = kOnAdReceived[static_cast<int>(s)];
  f.admob->requestInterstitial(app_->settings().interstitialUnitId, *f.extraParam);
  f.admob->on(stage::AdEventType::BannerFailed, onAdReceived);
  f.admob->on(stage::AdEventType::BannerLoaded, onAdReceived);
}

void AdSets::munculiklan(AdSet s) {
  stage::AdService* service = fields(s).admob;
  if (service != nullptr && service->hasInterstitial()) service->presentInterstitial();
}

BannerClips::BannerClips(AppTimeline& app) {
  for (const auto& row : kBannerClips) {
    stage::ClipClass cls;
    // Capturing row by reference is sound because the table has static storage and outlives this
    // constructor.
    cls.onCreate = [&app, &row](stage::DisplayObject&) {
      stage::AdService& service = app.stage().ads();
      stage::AdOptions options;  // the clip's own, not kept
      initialiseMarked(service, options);
      if (!service.isSupported()) return;
      if (row.places)
        service.placeBanner(app.settings().bannerUnitId, row.size, row.position, options);
      else
        service.removeBanner();
    };
    app.clipClass(row.symbol, std::move(cls));
  }
}

}  // namespace app
