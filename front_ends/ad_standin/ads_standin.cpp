/*
 * Serves banners and interstitials from small state machines driven by the stage's clock. A
 * request passes admit(), which traces it and may refuse it; one that starts a load goes to
 * Loading and schedules a done method, which moves it to Ready or back to None. The scheduled call
 * carries a generation number, so a load that a newer one has replaced does nothing. The same
 * object is the stage's input overlay: it takes the presses that concern an ad and leaves the
 * others to the app. Requests made before bind() gives it a stage are dropped.
 */
#include "front_ends/ad_standin/ads_standin.hpp"

#include <string>

namespace stage {

namespace {

const char* marksName(const AdOptions& o) {
  if (o.childDirected && o.nonPersonalized) return "both";
  if (o.childDirected) return "childDirected";
  if (o.nonPersonalized) return "nonPersonalized";
  return "none";
}

// Meant for options that lack at least one mark; with both set it would still name
// nonPersonalized.
const char* missingMarks(const AdOptions& o) {
  if (!o.childDirected && !o.nonPersonalized) return "options lack childDirected and nonPersonalized";
  return o.childDirected ? "options lack nonPersonalized" : "options lack childDirected";
}

}  // namespace

AdStandIn::~AdStandIn() {
  if (stage_ != nullptr) stage_->setInputOverlay(nullptr);
}

// Splits at the first slash: "pub-1/42" passes, while "/42", "pub/", "a b/42" and "a/4/2" fail,
// the last because a second slash is not a digit.
bool AdStandIn::isUnitId(std::string_view unit) {
  const auto slash = unit.find('/');
  if (slash == 0 || slash == std::string_view::npos || slash + 1 == unit.size()) return false;
  for (char c : unit.substr(0, slash))
    if (c == ' ' || c == '\t') return false;
  for (char c : unit.substr(slash + 1))
    if (c < '0' || c > '9') return false;
  return true;
}

void AdStandIn::bind(Stage* stage) {
  // Must come before the base class call, while stage_ still points to the stage being left.
  if (stage_ != nullptr && stage_ != stage) stage_->setInputOverlay(nullptr);
  AdService::bind(stage);
  if (stage_ != nullptr) stage_->setInputOverlay(this);
}

void AdStandIn::initialise(const AdOptions& options) {
  if (stage_ == nullptr) return;
  stage_->trace("ad").str("op", "initialise").str("marks", marksName(options)).end();
}

// Writes one trace line for the request, refused or accepted. An unsupported device outranks
// missing marks as the reason, and position is read only when size is given. The unit id is not
// checked here: a malformed one is accepted and fails when its load is done.
bool AdStandIn::admit(const char* op, std::string_view unit, const AdOptions& options, const char* form,
                      const BannerSize* size, BannerPosition position) {
  if (stage_ == nullptr) return false;
  const bool both = options.childDirected && options.nonPersonalized;
  const char* refusal = !settings_.supported ? "unsupported device" : (both ? nullptr : missingMarks(options));
  auto line = stage_->trace("ad").str("op", op).str("unit", unit);
  if (form != nullptr) line.str("form", form);
  if (size != nullptr) line.str("size", bannerSizeName(*size)).str("position", bannerPositionName(position));
  line.str("marks", marksName(options));
  if (refusal != nullptr)
    line.str("result", "refused").str("why", refusal);
  else
    line.str("result", "accepted");
  line.end();
  return refusal == nullptr;
}

// ---------------------------------------------------------------------------------------------
// Banners

void AdStandIn::placeBanner(std::string_view unitId, BannerSize size, BannerPosition position,
                            const AdOptions& options) {
  if (!admit("placeBanner", unitId, options, nullptr, &size, position)) return;
  // One banner at a time: a new placement takes the old one away and loads in its place.
  banner_ = Load::Loading;
  bannerSize_ = size;
  bannerPosition_ = position;
  bannerUnit_.assign(unitId);
  // The new generation makes an earlier load stale: if the first placement got 1 and the second 2,
  // the call with 1 returns at once. The state alone could not tell them apart after place,
  // remove, place, since it is Loading again.
  later(settings_.bannerLoadMs, &AdStandIn::bannerDone, ++bannerGeneration_);
}

void AdStandIn::later(int ms, void (AdStandIn::*done)(std::uint64_t), std::uint64_t generation) {
  std::weak_ptr<char> alive = alive_;
  // The clock counts microseconds, so 500 ms falls due 500000 after now; widening ms first keeps
  // the product from overflowing an int.
  stage_->schedule(stage_->nowUs() + std::int64_t{ms} * 1000, [this, alive, done, generation] {
    if (!alive.expired()) (this->*done)(generation);
  });
}

const char* AdStandIn::loadFailure(std::string_view unit) const {
  // Tested first, so with fill off even a malformed unit reports "no fill".
  if (!settings_.fill) return "no fill";
  return isUnitId(unit) ? nullptr : "not an ad unit id";
}

void AdStandIn::bannerDone(std::uint64_t generation) {
  if (stage_ == nullptr || generation != bannerGeneration_ || banner_ != Load::Loading) return;
  std::string data =
      std::string(bannerSizeName(bannerSize_)) + " " + bannerPositionName(bannerPosition_) + " " + bannerUnit_;
  const char* why = loadFailure(bannerUnit_);
  if (why == nullptr) {
    banner_ = Load::Ready;
    stage_->trace("ad").str("op", "loaded").str("what", "banner").str("size", bannerSizeName(bannerSize_)).end();
    // The state is settled before the event goes out, so a handler run from within send() may
    // place or remove a banner without its change being overwritten here.
    send(AdEventType::BannerLoaded, data);
  } else {
    banner_ = Load::None;
    stage_->trace("ad").str("op", "failed").str("what", "banner").str("why", why).end();
    data += ": ";
    data += why;
    send(AdEventType::BannerFailed, data);
  }
}

void AdStandIn::removeBanner() {
  if (stage_ == nullptr) return;
  const bool any = banner_ != Load::None;
  stage_->trace("ad").str("op", "removeBanner").str("result", any ? "removed" : "nothing shown").end();
  banner_ = Load::None;  // one still loading never shows
}

// ---------------------------------------------------------------------------------------------
// Interstitials

void AdStandIn::requestInterstitial(std::string_view unitId, const AdOptions& options) {
  requestInterstitialFor(unitId, options, nullptr);
}

void AdStandIn::requestInterstitial(const AdOptions& options) {
  // Copied, so that the view passed on does not point into the string it is then assigned to.
  // Before the first accepted request the unit is empty and counts as no unit id.
  const std::string unit = interstitialUnit_;
  requestInterstitialFor(unit, options, "options alone");
}

void AdStandIn::requestInterstitialFor(std::string_view unit, const AdOptions& options, const char* form) {
  if (!admit("requestInterstitial", unit, options, form, nullptr, BannerPosition::TopCentre)) return;
  // Remembered even when the cached interstitial is kept, so a request by options alone repeats
  // the latest accepted unit.
  interstitialUnit_.assign(unit);
  // The service caches one interstitial: while one loads or waits to be shown, a request keeps it.
  if (interstitial_ != Load::None) return;
  interstitial_ = Load::Loading;
  later(settings_.interstitialLoadMs, &AdStandIn::interstitialDone, ++interstitialGeneration_);
}

void AdStandIn::interstitialDone(std::uint64_t generation) {
  if (stage_ == nullptr || generation != interstitialGeneration_ || interstitial_ != Load::Loading) return;
  const char* why = loadFailure(interstitialUnit_);
  if (why == nullptr) {
    interstitial_ = Load::Ready;
    stage_->trace("ad").str("op", "loaded").str("what", "interstitial").end();
  } else {
    interstitial_ = Load::None;
    stage_->trace("ad").str("op", "failed").str("what", "interstitial").str("why", why).end();
  }
}

void AdStandIn::presentInterstitial() {
  if (stage_ == nullptr) return;
  // While one interstitial covers the stage another may load, but it cannot be presented until the
  // first is closed.
  const bool ready = interstitial_ == Load::Ready && !covering_;
  stage_->trace("ad").str("op", "presentInterstitial").str("result", ready ? "shown" : "nothing ready").end();
  if (!ready) return;
  interstitial_ = Load::None;  // shown once
  covering_ = true;
  // Forgets a press held on the banner; its release now arrives under the cover and taps nothing.
  press_ = Press::None;
}

void AdStandIn::closeInterstitial(const char* by) {
  // press_ is left alone: if the back key closes the ad during a press, pointerUp() still takes
  // the release, and the app gets no release without its press.
  covering_ = false;
  stage_->trace("ad").str("op", "closeInterstitial").str("by", by).end();
}

// ---------------------------------------------------------------------------------------------
// What shows, and the input it takes

Rect AdStandIn::bannerRect() const {
  const float sw = stage_ != nullptr ? static_cast<float>(stage_->def().width) : 0;
  const float sh = stage_ != nullptr ? static_cast<float>(stage_->def().height) : 0;
  const bool box = bannerSize_ == BannerSize::Box300x250;
  const float w = box ? 300 : 320, h = box ? 250 : 50;
  // On a 1280 by 720 stage the small banner at the top sits at x 480, y 0; the box in the other
  // position sits at x 490, y 235.
  const float y = bannerPosition_ == BannerPosition::TopCentre ? 0 : (sh - h) / 2;
  return {(sw - w) / 2, y, w, h};
}

Rect AdStandIn::closeRect() const {
  const float sw = stage_ != nullptr ? static_cast<float>(stage_->def().width) : 0;
  // On a stage 1280 wide the button starts at 1280 - 24 - 96 = 1160 and ends 24 short of the right
  // edge.
  return {sw - kCloseMargin - kCloseSize, kCloseMargin, kCloseSize, kCloseSize};
}

AdView AdStandIn::view() const {
  AdView v;
  v.banner = banner_ == Load::Ready;
  v.bannerSize = bannerSize_;
  if (v.banner) v.bannerRect = bannerRect();
  v.interstitial = covering_;
  if (covering_ && stage_ != nullptr) {
    v.interstitialRect = {0, 0, static_cast<float>(stage_->def().width), static_cast<float>(stage_->def().height)};
    v.closeButton = closeRect();
  }
  return v;
}

bool AdStandIn::pointerDown(float x, float y) {
  if (covering_) {
    press_ = closeRect().contains(x, y) ? Press::Close : Press::Ad;
    return true;
  }
  if (banner_ == Load::Ready && bannerRect().contains(x, y)) {
    press_ = Press::Banner;
    return true;
  }
  press_ = Press::None;
  return false;
}

bool AdStandIn::pointerUp(float x, float y) {
  // The release belongs to whatever the press began on, and press_ is cleared on every path.
  // Closing needs both press and release on the button, so sliding off it cancels.
  const Press press = press_;
  press_ = Press::None;
  if (covering_) {
    if (press == Press::Close && closeRect().contains(x, y)) {
      closeInterstitial("close button");
    } else if (press == Press::Ad && stage_ != nullptr && stage_->onStage(x, y)) {
      stage_->trace("ad").str("op", "tap").str("on", "interstitial").end();
    }
    // A press begun on the app beneath, before the ad came up, ends here and taps nothing.
    return true;
  }
  if (press == Press::Banner) {
    // A child's tap on a banner leads nowhere.
    if (stage_ != nullptr) stage_->trace("ad").str("op", "tap").str("on", "banner").end();
    return true;
  }
  return press != Press::None;  // the press was on an ad that has gone since
}

bool AdStandIn::keyDown(Key key) {
  // A banner takes no keys; only a covering interstitial does, and it swallows the ones it does
  // not act on.
  if (!covering_) return false;
  if (key == Key::Back) closeInterstitial("back key");
  return true;
}

}  // namespace stage
