// The device's advertising service as the app sees it: banners, interstitials and their events.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "engine/stage.hpp"

namespace stage {

// The two marks that every request of a children's app carries. The marks an object holds when a
// request is made with it govern that request.
struct AdOptions {
  bool childDirected = false;
  bool nonPersonalized = false;
};

enum class BannerSize : std::uint8_t { Banner320x50, Box300x250 };
enum class BannerPosition : std::uint8_t { TopCentre, MiddleCentre };
enum class AdEventType : std::uint8_t { BannerLoaded, BannerFailed };
const char* adEventName(AdEventType type);
const char* bannerSizeName(BannerSize size);              // "320x50"
const char* bannerPositionName(BannerPosition position);  // "top centre"

// What a service has put over the stage, in stage coordinates, for a front end that draws it.
struct AdView {
  bool banner = false;
  BannerSize bannerSize = BannerSize::Banner320x50;
  Rect bannerRect;
  bool interstitial = false;  // covers the whole stage
  Rect interstitialRect;
  Rect closeButton;
};

// One instance serves the whole app (Stage::ads()). Every call returns at once; loading happens in
// the background and its events arrive later on the app's thread, like every other event.
class AdService {
 public:
  virtual ~AdService() = default;

  // Called again and again, each time with a fresh object.
  virtual void initialise(const AdOptions& options) = 0;
  // No: this device shows no ads.
  virtual bool isSupported() const = 0;
  // Stays shown until removeBanner; one banner at a time.
  virtual void placeBanner(std::string_view unitId, BannerSize size, BannerPosition position,
                           const AdOptions& options) = 0;
  virtual void removeBanner() = 0;
  virtual void requestInterstitial(std::string_view unitId, const AdOptions& options) = 0;
  // The same with the unit of the last request.
  virtual void requestInterstitial(const AdOptions& options) = 0;
  // Yes only when a loaded interstitial can be shown now.
  virtual bool hasInterstitial() const = 0;
  // The loaded interstitial covers the app until it is closed; the app runs on beneath.
  virtual void presentInterstitial() = 0;
  // What to draw; a service that draws natively shows nothing here.
  virtual AdView view() const { return {}; }

  // BannerLoaded / BannerFailed handlers, by name: at most one registration of a name per event,
  // and detaching what is not attached does nothing.
  void on(AdEventType type, std::string_view handler);
  void off(AdEventType type, std::string_view handler);
  const Registrations& registrations(AdEventType type) const { return regs_[static_cast<int>(type)]; }

  // By the Stage that serves the app, when it is made and (with null) when it goes.
  virtual void bind(Stage* stage) { stage_ = stage; }

 protected:
  // Delivers the event to its handlers now, through the stage so the trace names them.
  void send(AdEventType type, std::string_view data);
  Stage* stage_ = nullptr;

 private:
  std::array<Registrations, 2> regs_;
};

// A device without ads: unsupported, and every request goes nowhere. What a stage serves when the
// composition gives it no ad service.
class NullAdService final : public AdService {
 public:
  void initialise(const AdOptions&) override {}
  bool isSupported() const override { return false; }
  void placeBanner(std::string_view, BannerSize, BannerPosition, const AdOptions&) override {}
  void removeBanner() override {}
  void requestInterstitial(std::string_view, const AdOptions&) override {}
  void requestInterstitial(const AdOptions&) override {}
  bool hasInterstitial() const override { return false; }
  void presentInterstitial() override {}
};

}  // namespace stage
