// The app's own ad service: behaves like a mobile one on the device but talks to no network.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/ads.hpp"

namespace stage {

// Requests load in the background for a short virtual time, then a banner shows (BannerLoaded) or
// fails (BannerFailed), and an interstitial becomes ready. A presented interstitial covers the whole
// stage with a close button and takes every tap and key until it is closed; a banner takes the taps
// that land on it and does nothing with them. Every request is traced as {"ev":"ad"} with the marks
// its options carried; one that lacks a mark is refused and never served.
class AdStandIn final : public AdService, public InputOverlay {
 public:
  struct Settings {
    bool supported = true;
    bool fill = true;  // false: every load fails
    int bannerLoadMs = 500;
    int interstitialLoadMs = 2000;
  };
  static constexpr float kCloseSize = 96, kCloseMargin = 24;

  AdStandIn() = default;
  explicit AdStandIn(Settings settings) : settings_(settings) {}
  ~AdStandIn() override;
  const Settings& settings() const { return settings_; }

  void initialise(const AdOptions& options) override;
  bool isSupported() const override { return settings_.supported; }
  void placeBanner(std::string_view unitId, BannerSize size, BannerPosition position,
                   const AdOptions& options) override;
  void removeBanner() override;
  void requestInterstitial(std::string_view unitId, const AdOptions& options) override;
  void requestInterstitial(const AdOptions& options) override;
  bool hasInterstitial() const override { return interstitial_ == Load::Ready; }
  void presentInterstitial() override;
  AdView view() const override;
  void bind(Stage* stage) override;

  bool pointerDown(float x, float y) override;
  bool pointerUp(float x, float y) override;
  bool keyDown(Key key) override;

  // A unit id as an ad network issues it: a publisher part, a slash and a unit number.
  static bool isUnitId(std::string_view unit);

 private:
  enum class Load : std::uint8_t { None, Loading, Ready };
  // Traces the request and says whether it may be served.
  bool admit(const char* op, std::string_view unit, const AdOptions& options, const char* form, const BannerSize* size,
             BannerPosition position);
  void requestInterstitialFor(std::string_view unit, const AdOptions& options, const char* form);
  // Calls done(generation) after ms of virtual time, unless the service has gone.
  void later(int ms, void (AdStandIn::*done)(std::uint64_t), std::uint64_t generation);
  const char* loadFailure(std::string_view unit) const;  // null when a load of it fills
  void bannerDone(std::uint64_t generation);
  void interstitialDone(std::uint64_t generation);
  void closeInterstitial(const char* by);
  Rect bannerRect() const;
  Rect closeRect() const;

  Settings settings_;
  Load banner_ = Load::None;
  BannerSize bannerSize_ = BannerSize::Banner320x50;
  BannerPosition bannerPosition_ = BannerPosition::TopCentre;
  std::string bannerUnit_;
  std::uint64_t bannerGeneration_ = 0;  // a load whose generation has passed was removed or replaced

  Load interstitial_ = Load::None;
  std::string interstitialUnit_;
  std::uint64_t interstitialGeneration_ = 0;
  bool covering_ = false;

  enum class Press : std::uint8_t { None, Close, Ad, Banner };
  Press press_ = Press::None;
  // Loads scheduled on the stage hold this weakly, so one that outlives the service does nothing.
  std::shared_ptr<char> alive_ = std::make_shared<char>();
};

}  // namespace stage
