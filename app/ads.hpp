// The app's ads: the interstitial sets of the safari ride, the quiz and the bubble game, and the
// banner clip classes that the assets place on menu screens.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "app/app_timeline.hpp"
#include "engine/ads.hpp"

namespace app {

// The set of an activity: 1a the safari ride, 2a the quiz, 3a the bubble game.
enum class AdSet : std::uint8_t { k1a, k2a, k3a };

// The family intersitial_<s>a, onAdReceived<s>a and munculiklan_<s>a over the three sets, with their
// fields admob<s>a and extraParam<s>a. AppTimeline owns it; activities reach it through adSets().
class AdSets {
 public:
  explicit AdSets(AppTimeline& app);  // defines the handlers onAdReceived1a, onAdReceived2a, onAdReceived3a

  // From the activity's start script, on every device: admob<s>a is the app-wide service,
  // extraParam<s>a a fresh AdOptions, the service is initialised with it, it is marked, and
  // intersitial_<s>a runs.
  void prepare(AdSet s);
  // intersitial_<s>a: on a supported device, requests the interstitial unit with extraParam<s>a and
  // attaches onAdReceived<s>a to BannerFailed and BannerLoaded.
  void intersitial(AdSet s);
  // munculiklan_<s>a, from the leave handler of the activity's last screen: shows the interstitial
  // the service holds ready, if any, and returns at once.
  void munculiklan(AdSet s);

  stage::AdService* admob(AdSet s) const { return fields(s).admob; }                        // admob<s>a
  const stage::AdOptions* extraParam(AdSet s) const { return fields(s).extraParam.get(); }  // extraParam<s>a

 private:
  struct Fields {
    stage::AdService* admob = nullptr;
    std::unique_ptr<stage::AdOptions> extraParam;
  };
  Fields& fields(AdSet s) { return sets_[static_cast<int>(s)]; }
  const Fields& fields(AdSet s) const { return sets_[static_cast<int>(s)]; }

  AppTimeline* app_;
  std::array<Fields, 3> sets_;
};

// The clip classes iklan_banner (320 x 50, top centre), iklan_kotak (300 x 250, middle centre) and
// iklanjauh (takes the banner away): each acts once, when a clip of it is created.
class BannerClips final : public Module {
 public:
  explicit BannerClips(AppTimeline& app);
};

// What every preparation and every banner clip does with its fresh options before any request:
// initialise the service with them, then set both marks.
void initialiseMarked(stage::AdService& service, stage::AdOptions& fresh);

}  // namespace app
