// The shell on the real assets: start-up, the title, the menus, the exit screen and the ways back.
#include "app/shell.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/app_fixture.hpp"

using stage::DisplayObject;
using testing_support::AppFixture;

namespace {

// Script lines that reach each screen from start-up.
const std::string kTitle = "frames 125\n";
// These strings are built at start-up in the order they stand, so a string must come after the one
// it extends and before kScreens, which copies them. Each ends in a newline so that the next
// command can be appended directly.
const std::string kStageMenu = kTitle + "tap btn_mulai\n";
// The tap only starts the button's animation; the 11 intervals (kPress) let it finish and move the
// root to the menu. With fewer, the script would still stand on frame 247.
const std::string kLessonMenu = kStageMenu + "tap btn_tahap1\nframes 11\n";
const std::string kStage2Menu = kStageMenu + "tap btn_tahap2\nframes 11\n";
const std::string kExitScreen = kStageMenu + "tap btn_keluar\n";

// Frames intervals of the run from "menu" (131) to the lesson menu, and of the stage buttons' press.
constexpr int kRunToLessonMenu = 116;
// A tap puts the button's clip on its frame 5, which is shown for one interval, so after i
// intervals the clip is on 4 + i. The eleventh reaches 15, where the root jumps.
constexpr int kPress = 11;

// `reach` is run on a fresh AppFixture, and `frame` is where the root must then rest. The tests
// append one more interval, which a resting screen doesn't notice.
struct Screen {
  const char* name;
  std::string reach;
  int frame;
};
const Screen kScreens[] = {
    {"title", kTitle, 125},
    {"stage menu", kStageMenu, 247},
    {"lesson menu", kLessonMenu, 258},
    {"stage-2 menu", kStage2Menu, 403},
    {"exit screen", kExitScreen, 268},
};

// Counts playbacks, not distinct sounds: two entries of the same greeting count as two.
int greetings(const AppFixture& f) {
  return static_cast<int>(std::count(f.sound.playing.begin(), f.sound.playing.end(), "selamat"));
}

// Shown objects that have handlers attached, inside clips too.
void collectControls(const DisplayObject& o, std::vector<DisplayObject*>& out) {
  // A hidden object is skipped together with all it contains. A parent is listed before its
  // descendants, in display-list order, so two walks over an unchanged screen give equal vectors.
  for (DisplayObject* c : o.displayList()) {
    if (!c->shown()) continue;
    if (c->registrations().size() > 0) out.push_back(c);
    // The walk goes on inside an object that is itself a control, so a control nested in another
    // gets its own entry.
    collectControls(*c, out);
  }
}
std::vector<DisplayObject*> controls(AppFixture& f) {
  std::vector<DisplayObject*> out;
  collectControls(f.st->root(), out);
  return out;
}

// Handler runs for input events (not frame scripts), by name.
int inputHandlerRuns(const AppFixture& f, const std::string& name) {
  // The quotes on both sides of the name make the match exact, so a longer name that starts the
  // same way isn't counted. The `"event":` fragment is what tells an input run from a frame
  // script's.
  return static_cast<int>(f.trace.matching({"\"ev\":\"handler\"", "\"name\":\"" + name + "\"", "\"event\":"}).size());
}

TEST(ShellStartUp, TheIntroPlaysByItselfToTheTitleAndNoTapReachesAHandler) {
  AppFixture f;
  f.run("frames 60");
  EXPECT_EQ(f.st->inputMode(), stage::InputMode::Mouse);
  // Where the title's controls will stand, and the middle of the screen.
  for (const auto& [x, y] : {std::pair{150.f, 125.f}, {400.f, 1015.f}, {230.f, 690.f}, {400.f, 640.f}}) {
    // Raw coordinates are used because a scripted tap needs the name of a control, and the title's
    // controls are not up yet.
    f.st->pointerDown(x, y);
    f.st->pointerUp(x, y);
  }
  EXPECT_TRUE(f.trace.matching({"\"event\":"}).empty());
  // 60 intervals have passed, so 64 more give frame 124 and the next one 125. The input mode must
  // change with the title, having still been Mouse during the intro.
  f.run("frames 64\nexpect frame 124\nexpect playing\nframes 1\nexpect frame 125\nexpect label awal\nexpect stopped");
  EXPECT_EQ(f.st->inputMode(), stage::InputMode::TouchPoint);
}

TEST(ShellTitle, BothCharactersTalkAndTheGreetingStartsTwiceOnEveryShowing) {
  AppFixture f;
  f.run(kTitle + "expect clip btn_moruk1a bicara\nexpect clip btn_moruk1b bicara");
  EXPECT_EQ(greetings(f), 2);
  // In the script's order: each character starts talking, then its playback of the one greeting.
  std::vector<std::string> order;
  // Collected before the title is shown a second time, since later showings would add their own
  // lines for frame 125.
  for (const auto& l : f.trace.lines)
    if (l.find("\"frame\":125") != std::string::npos &&
        (l.find("\"ev\":\"clip\"") != std::string::npos || l.find("\"ev\":\"sound\"") != std::string::npos))
      order.push_back(l.substr(l.find("\"frame\":125") + 12));
  // The offset of 12 skips `"frame":125` (11 characters) and the comma after it, so the expected
  // strings start at the next field and keep the line's closing brace.
  EXPECT_EQ(order, (std::vector<std::string>{
                       R"("object":"btn_moruk1a","op":"playFrom","target":"bicara"})", R"("name":"selamat"})",
                       R"("object":"btn_moruk1b","op":"playFrom","target":"bicara"})", R"("name":"selamat"})"}));

  // Back to the title from the stage menu and from the exit screen: two new playbacks each time,
  // on top of those still sounding (nothing stops them).
  f.run("tap btn_mulai\ntap btn_kembalidepan\nexpect frame 125\nexpect clip btn_moruk1a bicara");
  EXPECT_EQ(greetings(f), 4);
  f.run("tap btn_mulai\ntap btn_keluar\ntap btn_kembalimenuback\nexpect frame 125\nexpect clip btn_moruk1b bicara");
  EXPECT_EQ(greetings(f), 6);
  EXPECT_EQ(f.sound.stops, 0);
}

TEST(ShellTitle, TappingACharacterWavesAndGreetsOnceMore) {
  for (const char* character : {"btn_moruk1a", "btn_moruk1b"}) {
    AppFixture f;
    f.run(kTitle + "frames 20\ntap " + character + "\nexpect clip " + character + " datang\nexpect frame 125");
    // Two playbacks come from showing the title, and the third from the tap.
    EXPECT_EQ(greetings(f), 3) << character;
    f.run("tap btn_mulai\nexpect frame 247");  // the start button still leads on while the greeting sounds
    EXPECT_EQ(f.sound.stops, 0);
  }
}

TEST(ShellLinks, OpenTheStorePagesOfTheSettingsWithTheirIdsEncoded) {
  app::Settings s;
  s.storeHost = "shop.example.net";
  s.appIdA = "org.example.a b";
  // Left raw, the & would end the id and start a second `id` parameter; encoded as %26 it stays
  // part of the value. The space in the first id and the slash in the third test the same rule.
  s.appIdB = "org.example.b&id=x";
  s.appIdC = "org.example/c";
  s.developerId = "4207";
  AppFixture f(1, s);
  f.run(kTitle +
        "tap btn_apps0\ntap btn_apps1\ntap btn_apps3\nexpect frame 125\ntap btn_mulai\ntap btn_keluar\n"
        "tap promosi1\ntap promosi2\nexpect frame 268");
  // The list is in tap order: three links from the title, then two from the exit screen. Both
  // screens must stay where they are when a link opens, which the frame checks in the script
  // confirm.
  EXPECT_EQ(f.links.opened, (std::vector<std::string>{
                                "https://shop.example.net/store/apps/details?id=org.example.a%20b",
                                "https://shop.example.net/store/apps/details?id=org.example.b%26id%3Dx",
                                "https://shop.example.net/store/apps/dev?id=4207",
                                "https://shop.example.net/store/apps/details?id=org.example%2Fc",
                                "https://shop.example.net/store/apps/details?id=org.example.a%20b",  // as title link 1
                            }));
}

// Encoding works byte by byte with upper-case hex, so the two-byte character gives two escapes. A
// space becomes %20, never +, and a literal + becomes %2B. Empty input gives empty output.
TEST(ShellLinks, PercentEncodingLeavesOnlyUnreservedCharacters) {
  const std::pair<const char*, const char*> cases[] = {
      {"org.example.hijaiyah", "org.example.hijaiyah"},
      {"AZaz09-._~", "AZaz09-._~"},
      {"a b+c", "a%20b%2Bc"},
      {"&=?#/%", "%26%3D%3F%23%2F%25"},
      {"\xC3\xA9", "%C3%A9"},
      {"", ""},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(app::percentEncode(in), out) << in;
}

TEST(ShellBackKey, IsSwallowedOnEveryScreenAndMovesNothing) {
  const std::pair<const char*, std::string> where[] = {
      {"intro, first frame", ""},
      {"intro", "frames 40\n"},
      {"title", kTitle},
      {"stage menu", kStageMenu},
      {"stage button pressed", kStageMenu + "tap btn_tahap1\nframes 3\n"},
      {"lesson menu", kLessonMenu},
      {"stage-2 menu", kStage2Menu},
      {"exit screen", kExitScreen},
      {"run to the lesson menu", kLessonMenu + "tap btn_safarihijaiyah\ntap btn_menusafari\nframes 30\n"},
      {"safari ride", kLessonMenu + "tap btn_safarihijaiyah\n"},
      {"a quiz question", kLessonMenu + "tap btn_quis\n"},
      {"a bubble level", kLessonMenu + "tap btn_main1\n"},
      {"a harakat book", kLessonMenu + "tap btn_fathah\n"},
      {"a reading book", kStage2Menu + "tap btn_tahap2_1\n"},
  };
  for (const auto& [name, reach] : where) {
    AppFixture f;
    f.run(reach + "frames 1");
    const int frame = f.frame();
    // Frame and play state are noted before the key and compared after it, so the same check
    // serves screens that rest and those that are still playing.
    const bool playing = f.st->root().isPlaying();
    f.run("key back");  // the device closes the app unless a handler prevents it
    EXPECT_FALSE(f.st->exited()) << name;
    EXPECT_EQ(f.frame(), frame) << name;
    EXPECT_EQ(f.st->root().isPlaying(), playing) << name;
    // Exactly one run also shows that moving through several screens has not attached the key
    // handler again.
    EXPECT_EQ(inputHandlerRuns(f, "onKeyDown"), 1) << name;
  }
}

TEST(ShellStageButtons, MoveNothingUntilTheirAnimationReachesFrame15) {
  const std::pair<const char*, int> buttons[] = {{"btn_tahap1", 258}, {"btn_tahap2", 403}};
  for (const auto& [button, target] : buttons) {
    AppFixture f;
    f.run(kStageMenu + "tap " + button);
    DisplayObject* clip = f.st->findShown(button);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->currentFrame(), 5) << button;
    // Four intervals after the first tap the clip is on 8. Without a restart it would reach 15
    // seven intervals later, and the loop below would find the root gone from 247 too early.
    f.run("frames 4\ntap " + std::string(button));  // a second tap starts the animation again
    EXPECT_EQ(clip->currentFrame(), 5) << button;
    // Ten intervals take the clip from 5 to 14 while the root stays on 247; the eleventh, after
    // the loop, makes the jump. The clip pointer is not read after that.
    for (int i = 1; i < kPress; ++i) {
      f.run("frames 1");
      ASSERT_EQ(f.frame(), 247) << button << " after " << i;
      EXPECT_EQ(clip->currentFrame(), 4 + i) << button;
    }
    f.run("frames 1\nexpect stopped");
    EXPECT_EQ(f.frame(), target) << button;
  }
}

TEST(ShellStageButtons, TheStageMenuStillAnswersWhileOneAnimates) {
  AppFixture f;
  // The press is left after 3 of its 11 intervals. Waiting 20 more goes well past the moment it
  // would have jumped, so a late jump away from the title would show.
  f.run(kStageMenu + "tap btn_tahap1\nframes 3\ntap btn_kembalidepan\nexpect frame 125\nframes 20\nexpect frame 125");
}

TEST(ShellHandlers, AScreenShownAgainOnTheSameObjectsAttachesEachHandlerOnce) {
  for (const auto& s : kScreens) {
    AppFixture f;
    f.run(s.reach + "frames 1");
    ASSERT_EQ(f.frame(), s.frame) << s.name;
    const auto before = controls(f);
    f.st->root().stopAt(s.frame);  // the same objects, the script again
    // The vectors hold pointers, so equality means the very same objects in the same order. That
    // matters because rebuilt objects would start without registrations and prove nothing about
    // attaching twice.
    EXPECT_EQ(controls(f), before) << s.name;
    for (DisplayObject* c : controls(f)) EXPECT_EQ(c->registrations().size(), 1u) << s.name << ": " << c->name();
  }
  // And one tap acts once.
  AppFixture f;
  f.run(kExitScreen + "frames 1");
  // Showing the frame again runs its script a second time; a doubled handler would open two links
  // for the one tap below.
  f.st->root().stopAt("menukeluar");
  f.run("tap promosi1");
  EXPECT_EQ(f.links.opened.size(), 1u);
  f.run("frames 10\ntap btn_kembalimenuback\nframes 1");
  f.st->root().stopAt("awal");
  f.run("tap btn_apps3");
  // The total covers both screens: one link from promosi1 and one from btn_apps3.
  EXPECT_EQ(f.links.opened.size(), 2u);
  EXPECT_EQ(inputHandlerRuns(f, "keapps3"), 1);
}

TEST(ShellScreens, EveryControlIsABigTargetApartFromTheOthersAndTakesTheTapAtItsCentre) {
  constexpr float kMinSide = 96, kMinGap = 20;
  for (const auto& s : kScreens) {
    AppFixture f;
    f.run(s.reach + "frames 1");
    const auto all = controls(f);
    // Guards against an empty list, with which the loops below would pass without checking
    // anything.
    EXPECT_GE(all.size(), 3u) << s.name;
    for (std::size_t i = 0; i < all.size(); ++i) {
      const stage::Rect a = all[i]->stageBounds();
      EXPECT_GE(std::min(a.w, a.h), kMinSide) << s.name << ": " << all[i]->name();
      // The hit must be the control itself, so an object lying over its centre, or a part inside
      // it that takes the tap instead, fails here.
      EXPECT_EQ(f.st->hitTest(a.x + a.w / 2, a.y + a.h / 2), all[i]) << s.name << ": " << all[i]->name();
      EXPECT_GE(a.x, 0) << all[i]->name();
      EXPECT_GE(a.y, 0) << all[i]->name();
      EXPECT_LE(a.x + a.w, 800) << all[i]->name();
      EXPECT_LE(a.y + a.h, 1280) << all[i]->name();
      for (std::size_t j = i + 1; j < all.size(); ++j) {
        const stage::Rect b = all[j]->stageBounds();
        // The gap is the larger of the horizontal and vertical distances, and is negative when the
        // boxes overlap. With a from x 0 to 100 and b starting at x 130 in the same row, the
        // vertical value is negative and the gap is 30. Distance along one axis is enough.
        const float gap =
            std::max(std::max(b.x - (a.x + a.w), a.x - (b.x + b.w)), std::max(b.y - (a.y + a.h), a.y - (b.y + b.h)));
        EXPECT_GE(gap, kMinGap) << s.name << ": " << all[i]->name() << " and " << all[j]->name();
      }
    }
  }
}

// A child taps twice: the second tap lands where the first control stood, on the screen it led to.
TEST(ShellScreens, ASecondTapWhereAControlStoodNeverOpensTheStoreOrClosesTheApp) {
  for (const auto& s : kScreens) {
    AppFixture probe;
    probe.run(s.reach + "frames 1");
    std::vector<std::string> names;
    // Names are kept, not pointers, because each control is then tried in an app of its own, where
    // the probe's objects don't exist.
    for (DisplayObject* c : controls(probe)) names.push_back(c->name());
    for (const auto& name : names) {
      AppFixture f;
      f.run(s.reach + "frames 1");
      const stage::Rect b = f.st->findShown(name)->stageBounds();
      // The position is fixed before the first tap, as the control may be gone from the screen
      // afterwards.
      const std::string at = "tap-at " + std::to_string(b.x + b.w / 2) + " " + std::to_string(b.y + b.h / 2) + "\n";
      // Twelve intervals outlast the 11 of a stage button's press, so the second tap falls on the
      // screen that the first one led to.
      f.run(at + "frames 12");
      const auto links = f.links.opened.size();
      if (links > 0 || f.st->exited()) continue;  // the control itself opens the store or closes the app
      f.run(at + "frames 1");
      EXPECT_EQ(f.links.opened.size(), links) << s.name << ": " << name << " twice";
      EXPECT_FALSE(f.st->exited()) << s.name << ": " << name << " twice";
    }
  }
}

TEST(ShellMenus, EveryButtonReachesTheFirstFrameOfItsActivity) {
  struct Case {
    std::string reach;
    const char* button;
    int frame;
  };
  const Case cases[] = {
      {kLessonMenu, "btn_perkenalan", 5520},    {kLessonMenu, "btn_quis", 4642},
      {kLessonMenu, "btn_fathah", 5376},        {kLessonMenu, "btn_kasrah", 5322},
      {kLessonMenu, "btn_dhammah", 5466},       {kLessonMenu, "btn_main1", 5551},
      {kLessonMenu, "btn_safarihijaiyah", 552}, {kStage2Menu, "btn_tahap2_1", 6425},
      {kStage2Menu, "btn_tahap2_2", 6520},      {kStage2Menu, "btn_tahap2_3", 6635},
  };
  for (const auto& c : cases) {
    AppFixture f;
    f.run(c.reach + "tap " + c.button);
    EXPECT_EQ(f.frame(), c.frame) << c.button;
    // The activity has started there: its first frame's script ran, and it waits for the child
    // (the safari ride alone rides on).
    const std::string script = "\"name\":\"frame" + std::to_string(c.frame) + "\"";
    EXPECT_EQ(f.trace.matching({"\"ev\":\"handler\"", script}).size(), 1u) << c.button;
    f.run("frames 2");  // a frame jumped to is shown once before the timeline moves on
    // Of the two intervals, the first still shows the frame landed on, so the ride has moved one
    // frame, from 552 to 553.
    EXPECT_EQ(f.frame(), c.frame == 552 ? 553 : c.frame) << c.button;
  }
}

TEST(ShellWayBack, PlayFromAndStopAtMenuBothRunToTheLessonMenu) {
  for (const bool play : {true, false}) {
    AppFixture f;
    f.run(kLessonMenu + "tap btn_fathah\nframes 5");
    // The two calls differ in whether the root is left playing, yet both must end in the same run
    // to the lesson menu.
    if (play)
      f.st->root().playFrom("menu", "menudepan");
    else
      f.st->root().stopAt("menu", "menudepan");
    EXPECT_EQ(f.frame(), 131);
    // The first interval still shows 131, so 115 of them give 131 + 114 = 245. The last one lands
    // on 258, not on 246.
    f.run("frames " + std::to_string(kRunToLessonMenu - 1) +
          "\nexpect frame 245\nframes 1\nexpect frame 258\n"
          "expect stopped\nframes 5\nexpect frame 258");
  }
}

TEST(ShellWayBack, TheReadingBooksReturnThroughLoadingtahap2ToTheStage2Menu) {
  AppFixture f;
  f.run(kStage2Menu + "tap btn_tahap2_2\nframes 3");
  f.st->root().playFrom("loadingtahap2", "menudepan");
  // Read from the root, so the wait below follows the label wherever it stands within 404 to 550.
  const int from = f.frame();
  EXPECT_GE(from, 404);
  EXPECT_LE(from, 550);
  // The landing frame takes one interval, hence the + 1: from 404 it is 148 intervals, the last of
  // which would reach 551 and instead brings the menu on 403.
  f.run("frames " + std::to_string(551 - from + 1) + "\nexpect frame 403\nexpect stopped");
}

TEST(ShellExitScreen, ItsExitButtonClosesTheApp) {
  AppFixture f;
  f.run(kExitScreen + "frames 30\nexpect frame 268\ntap btn_keluarfull\nexpect exited");
  EXPECT_EQ(f.trace.matching({"\"ev\":\"exit\""}).size(), 1u);
}

TEST(ShellAds, BannersStandOnlyOnMenusAndAtMostOneAdOnAFrame) {
  // No script is run: the fixture serves to load the stage definition, and the placements on the
  // root's timeline are read from it.
  AppFixture f;
  const stage::StageDef& def = *f.def;
  const std::vector<int> menus = {247, 258, 403};
  // Frames count from 1, so the extra element lets a frame number be the index; element 0 stays
  // unused.
  std::vector<int> adsOnFrame(def.root.frameCount + 1, 0);
  for (const auto& p : def.root.children) {
    const std::string& symbol = def.symbols[p.symbol].name;
    if (symbol != "iklan_banner" && symbol != "iklan_kotak") continue;
    // Both ends of a placement's span are inclusive.
    for (int fr = p.first; fr <= p.last; ++fr) {
      ++adsOnFrame[fr];
      if (symbol == "iklan_banner")
        EXPECT_NE(std::find(menus.begin(), menus.end(), fr), menus.end()) << "banner on frame " << fr;
      else
        EXPECT_EQ(fr, 268) << "box ad on frame " << fr;
    }
  }
  for (int fr = 1; fr <= def.root.frameCount; ++fr) EXPECT_LE(adsOnFrame[fr], 1) << "frame " << fr;
  // Asks for exactly one ad, because the checks above would also pass if there were none at all.
  for (int fr : {247, 258, 268, 403}) EXPECT_EQ(adsOnFrame[fr], 1) << "frame " << fr;
}

}  // namespace
