#include "safari/safari.hpp"

#include <string>

#include "app/ads.hpp"

namespace safari {

namespace {

using stage::DisplayObject;
using stage::Event;
using stage::EventKind;

constexpr stage::Target kRideStart = "safari1";
constexpr int kRideEnd = 4474;

// A control and its handler; every control of the ride answers Click.
struct Control {
  const char* object;
  const char* handler;
};
constexpr Control kRideControls[] = {
    {"btn_stopsafari1", "kestopsafari1"}, {"btn_jalansafari1", "kejalansafari1"}, {"btn_menusafari", "kemenusafari"}};
constexpr Control kEndControls[] = {{"btn_menusafari1", "kemenusafari1"}, {"btn_kembalisafari", "kembalisafari"}};

// What stops and goes with the timeline, in this order: the scenery, then the car's two wheels. The
// car itself keeps moving, so it idles while the ride stands.
struct Mover {
  const char* clip;
  const char* wheel;  // a wheel inside the clip, or null for the clip itself
};
constexpr Mover kMovers[] = {
    {"gunung", nullptr}, {"jalan", nullptr}, {"pagar", nullptr}, {"mobil", "ban1"}, {"mobil", "ban2"}};

class Safari final : public app::Module {
 public:
  explicit Safari(app::AppTimeline& app) : app_(app) {
    app.script(kRideStart, [this] {
      app_.adSets().prepare(app::AdSet::k1a);
      attach(kRideControls);
    });
    app.script(kRideEnd, [this] {
      attach(kEndControls);
      app_.stop();
    });

    app.handler("kestopsafari1", [this](const Event&) { stopOrGo(false); });
    app.handler("kejalansafari1", [this](const Event&) { stopOrGo(true); });
    app.handler("kemenusafari", [this](const Event&) { leave(false); });
    app.handler("kemenusafari1", [this](const Event&) { leave(true); });
    app.handler("kembalisafari", [this](const Event&) { app_.playFrom("safari1"); });
  }

 private:
  template <std::size_t N>
  void attach(const Control (&controls)[N]) {
    for (const auto& c : controls) app_.obj(c.object).on(EventKind::Click, c.handler);
  }

  void stopOrGo(bool go) {
    if (go)
      app_.play();
    else
      app_.stop();
    for (const auto& m : kMovers) {
      DisplayObject& o = mover(m);
      if (go)
        o.play();
      else
        o.stop();
    }
  }

  DisplayObject& mover(const Mover& m) {
    DisplayObject& clip = app_.obj(m.clip);
    if (m.wheel == nullptr || clip.isNull()) return clip;
    if (DisplayObject* wheel = clip.child(m.wheel)) return *wheel;
    app_.stage().violation(std::string(m.clip) + " has no " + m.wheel);
    return app_.stage().nullObject();
  }

  // Only the end's way back shows the ride's interstitial, and only if one is ready.
  void leave(bool withAd) {
    if (withAd) app_.adSets().munculiklan(app::AdSet::k1a);
    app_.stopAllSounds();
    app_.playFrom("menu", "menudepan");
  }

  app::AppTimeline& app_;
};

}  // namespace

std::unique_ptr<app::Module> makeSafari(app::AppTimeline& app) { return std::make_unique<Safari>(app); }

}  // namespace safari
