#include "app/shell.hpp"

#include <span>
#include <string>
#include <utility>

namespace app {

namespace {

using stage::EventKind;
constexpr EventKind kClick = EventKind::Click;
constexpr EventKind kTouch = EventKind::TouchBegin;

// Frames of the front scene whose scripts these are: by label where the assets have one.
constexpr stage::Target kStartUp = 1, kTitle = "awal", kRunToLessonMenu = "menu", kLessonMenuGuard = 246,
                        kExitScreen = "menukeluar", kStage2MenuGuard = 551;

// A control whose handler only moves the timeline: playFrom (play) or stopAt the target.
struct Jump {
  const char* handler;
  bool play;
  stage::Target target;
  const char* scene;
};
const Jump kJumps[] = {
    {"kebtnmulai", true, "menudepan", ""},
    {"kekembalidepan", false, "awal", ""},
    {"keperkenalan", true, 1, "perkenalan"},
    {"kequis", true, 1, "quis"},
    {"kefathah", true, 1, "fathah"},
    {"kekasrah", true, 1, "kasrah"},
    {"kedhammah", true, 1, "dhammah"},
    {"kemain1", true, 1, "gelembung"},
    {"kesafarihijaiyah", true, "safari1", "safarihijaiyah"},
    {"kekembalimenuback", false, "awal", ""},
    {"ketahap2_1", false, 1, "tahap2_1"},
    {"ketahap2_2", false, 1, "tahap2_2"},
    {"ketahap2_3", false, 1, "tahap2_3"},
    // The one-button clips' handlers name their label without a scene, so it is looked up in the
    // scene then shown: the front scene, wherever the assets put the clips.
    {"closeApp12", false, "menukeluar", ""},
    {"kekembaliawal", false, "menudepan", ""},
    {"kekembaliawal2", false, "menudepan", ""},
};

struct Control {
  const char* object;
  EventKind event;
  const char* handler;
};

// Screens whose script stops the timeline and attaches their controls, nothing more.
constexpr Control kStageMenu[] = {{"btn_tahap1", kClick, "kemenu1"},
                                  {"btn_tahap2", kClick, "kemenu2"},
                                  {"btn_kembalidepan", kClick, "kekembalidepan"}};
constexpr Control kLessonMenu[] = {{"btn_perkenalan", kClick, "keperkenalan"},
                                   {"btn_quis", kClick, "kequis"},
                                   {"btn_fathah", kClick, "kefathah"},
                                   {"btn_kasrah", kClick, "kekasrah"},
                                   {"btn_dhammah", kClick, "kedhammah"},
                                   {"btn_main1", kClick, "kemain1"},
                                   {"btn_safarihijaiyah", kClick, "kesafarihijaiyah"}};
constexpr Control kStage2Menu[] = {{"btn_tahap2_1", kClick, "ketahap2_1"},
                                   {"btn_tahap2_2", kClick, "ketahap2_2"},
                                   {"btn_tahap2_3", kClick, "ketahap2_3"}};
struct Menu {
  stage::Target frame;
  std::span<const Control> controls;
};
constexpr Menu kMenus[] = {{"menudepan", kStageMenu}, {"menu1", kLessonMenu}, {"tahap2", kStage2Menu}};

// The two characters of the title: handler, object.
struct Character {
  const char* handler;
  const char* object;
};
constexpr Character kCharacters[] = {{"kemoruk1a", "btn_moruk1a"}, {"kemoruk1b", "btn_moruk1b"}};

// Stage buttons: a tap plays the clip's press animation; its last frame moves the timeline on.
struct StageButton {
  const char* symbol;
  const char* object;
  const char* handler;
  const char* next;
};
constexpr StageButton kStageButtons[] = {{"btn_tahap1_26", "btn_tahap1", "kemenu1", "menu1"},
                                         {"btn_tahap2_27", "btn_tahap2", "kemenu2", "tahap2"}};
constexpr int kPressFirst = 5, kPressLast = 15;

// Small clips with one button each, that the assets put on front screens. The label is looked up
// in the scene then shown, which is the front scene wherever the assets put them.
struct FrontClip {
  const char* symbol;
  const char* button;
  EventKind event;
  const char* handler;
  const char* label;
};
constexpr FrontClip kFrontClips[] = {
    {"ADCTest5", "btn_keluar", kTouch, "closeApp12", "menukeluar"},         // the exit clip
    {"ADCTest6", "btn_kembaliawal", kClick, "kekembaliawal", "menudepan"},  // back clips, to the stage menu
    {"ADCTest7", "btn_kembaliawal2", kTouch, "kekembaliawal2", "menudepan"},
};

}  // namespace

std::string percentEncode(std::string_view s) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(s.size());
  for (const char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                            c == '.' || c == '_' || c == '~';
    if (unreserved) {
      out += ch;
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::string appPageLink(const Settings& s, std::string_view packageId) {
  return "https://" + s.storeHost + "/store/apps/details?id=" + percentEncode(packageId);
}

std::string developerPageLink(const Settings& s) {
  return "https://" + s.storeHost + "/store/apps/dev?id=" + percentEncode(s.developerId);
}

Shell::Shell(AppTimeline& tl) : tl_(tl) {
  // Start-up: the back key is swallowed for the whole run; the intro plays on by itself.
  tl.handler("onKeyDown", [](const stage::Event& ev) {
    if (ev.key != stage::Key::Back) return;
    ev.preventDefault();
    ev.stopPropagation();
  });
  tl.script(kStartUp, [&tl] { tl.stage().onKey("onKeyDown"); });

  tl.script(kTitle, [this] { title(); });
  const std::pair<const char*, stage::LinkRequest Shell::*> links[] = {{"keapps0", &Shell::apps0},
                                                                       {"kepelamo", &Shell::apps1},
                                                                       {"keapps3", &Shell::apps3},
                                                                       {"keiklan1adsnya", &Shell::iklanapps1nya},
                                                                       {"keiklan2adsnya", &Shell::iklanapps2nya}};
  for (const auto& [name, link] : links)
    tl.handler(name, [this, link = link](const stage::Event&) { tl_.openLink(this->*link); });
  for (const auto& c : kCharacters) {
    tl.handler(c.handler, [this, object = c.object](const stage::Event&) {
      tl_.obj(object).playFrom("datang");
      if (suaradatang) suaradatangla = suaradatang->play();
    });
  }

  // Frame 131 ("menu") sends the activities' way back on through the run to the lesson menu.
  tl.script(kRunToLessonMenu, [&tl] { tl.play(); });
  tl.script(kLessonMenuGuard, [&tl] { tl.stopAt("menu1"); });
  tl.script(kStage2MenuGuard, [&tl] { tl.stopAt("tahap2"); });

  for (const auto& m : kMenus) {
    tl.script(m.frame, [this, controls = m.controls] {
      tl_.stop();
      for (const auto& c : controls) attach(c.object, c.event, c.handler);
    });
  }
  tl.script(kExitScreen, [this] { exitScreen(); });
  tl.handler("kekeluarfull", [&tl](const stage::Event&) { tl.exitApp(); });

  for (const auto& j : kJumps) {
    tl.handler(j.handler, [&tl, j = j](const stage::Event&) {
      if (j.play)
        tl.playFrom(j.target, j.scene);
      else
        tl.stopAt(j.target, j.scene);
    });
  }

  for (const auto& b : kStageButtons) {
    tl.handler(b.handler, [&tl, object = b.object](const stage::Event&) { tl.obj(object).playFrom(kPressFirst); });
    stage::ClipClass cls;
    cls.frameScripts[1] = [](stage::DisplayObject& clip) { clip.stop(); };
    cls.frameScripts[kPressLast] = [&tl, next = b.next](stage::DisplayObject& clip) {
      clip.stop();
      tl.playFrom(next);
    };
    tl.clipClass(b.symbol, std::move(cls));
  }

  for (const auto& f : kFrontClips) {
    stage::ClipClass cls;
    cls.frameScripts[1] = [&tl, f = f](stage::DisplayObject& clip) {
      clip.stop();
      if (stage::DisplayObject* button = clip.child(f.button))
        button->on(f.event, f.handler);
      else
        tl.stage().violation(std::string(f.symbol) + " has no " + f.button);
    };
    tl.clipClass(f.symbol, std::move(cls));
  }
}

void Shell::attach(std::string_view object, stage::EventKind kind, std::string_view handler) {
  tl_.obj(object).on(kind, handler);
}

// The title, in a fixed order: links, touch input, stop, start button, then
// a fresh greeting that both characters speak at once.
void Shell::title() {
  const Settings& s = tl_.settings();
  apps0 = {appPageLink(s, s.appIdA)};
  attach("btn_apps0", kTouch, "keapps0");
  apps1 = {appPageLink(s, s.appIdB)};
  attach("btn_apps1", kTouch, "kepelamo");
  apps3 = {developerPageLink(s)};
  attach("btn_apps3", kTouch, "keapps3");
  tl_.stage().setInputMode(stage::InputMode::TouchPoint);
  tl_.stop();
  attach("btn_mulai", kClick, "kebtnmulai");
  suaradatang = tl_.stage().createSound("selamat");
  for (const auto& c : kCharacters) {
    tl_.obj(c.object).playFrom("bicara");
    suaradatangla = suaradatang->play();
  }
  for (const auto& c : kCharacters) attach(c.object, kClick, c.handler);
}

void Shell::exitScreen() {
  const Settings& s = tl_.settings();
  tl_.stop();
  attach("btn_keluarfull", kTouch, "kekeluarfull");
  attach("btn_kembalimenuback", kTouch, "kekembalimenuback");
  iklanapps1nya = {appPageLink(s, s.appIdC)};
  attach("promosi1", kClick, "keiklan1adsnya");
  iklanapps2nya = {appPageLink(s, s.appIdA)};
  attach("promosi2", kClick, "keiklan2adsnya");
}

}  // namespace app
