// The stage engine's rules on small fixture timelines.
#include <gtest/gtest.h>

#include <set>

#include "tests/stage_fixture.hpp"

using stage::EventKind;
using stage::Key;
using testing_support::StageFixture;

namespace {

// Three scenes; the second starts on frame 21, so scene-relative numbers differ from global ones.
const char* kTimeline = R"({
  "stage": {"width": 800, "height": 1280, "fps": 30},
  "scenes": [
    {"name": "menudepan", "frames": 20, "labels": {"awal": 5, "menu": 8, "menu1": 12}},
    {"name": "fathah", "frames": 10, "labels": {"a1a": 23, "menu": 26}},
    {"name": "quis", "frames": 10}
  ],
  "sounds": {"selamat": {}, "tring": {}},
  "symbols": {
    "btn": {"size": [120, 120]},
    "talker": {"size": [200, 200], "frames": 12, "labels": {"bicara": 2, "datang": 8}},
    "presser": {"size": [200, 200], "frames": 15, "end": "stop"},
    "holder": {"size": [400, 400], "frames": 3,
               "children": [{"name": "inner", "kind": "Button", "symbol": "btn", "at": [100, 100], "size": [120, 120]}]},
    "balloon": {"size": [60, 60], "frames": 4, "labels": {"utuh": 1, "hancur": 3}},
    "sections": {"size": [60, 60], "frames": 9, "stops": [1, 5], "end": "stop", "labels": {"a": 2, "b": 6}}
  },
  "placements": [
    {"name": "btn_a", "kind": "Button", "symbol": "btn", "frames": [5, 7], "at": [0, 0]},
    {"name": "btn_b", "kind": "Button", "symbol": "btn", "frames": [12, 12], "at": [0, 0], "tapSound": "tring"},
    {"name": "under", "kind": "Button", "symbol": "btn", "frames": [12, 12], "at": [300, 300], "depth": 1},
    {"name": "over", "kind": "Clip", "symbol": "talker", "frames": [12, 12], "at": [300, 300], "size": [120, 120], "depth": 2},
    {"name": "karakter", "kind": "Clip", "symbol": "talker", "frames": [21, 30], "at": [500, 0]},
    {"name": "stagebtn", "kind": "Clip", "symbol": "presser", "frames": [12, 12], "at": [0, 600]},
    {"name": "box", "kind": "Clip", "symbol": "holder", "frames": [31, 40], "at": [200, 200], "size": [800, 800]},
    {"name": "txt", "kind": "TextLabel", "symbol": "btn", "frames": [1, 40], "at": [0, 1000], "text": "-"},
    {"name": "wall", "kind": "Clip", "symbol": "btn", "frames": [31, 40], "at": [0, 0], "size": [800, 10]}
  ]
})";

// Stage fixture on kTimeline with a shared log. Tests bind scripts and handlers first and then
// call start, so that a script is in place before its frame is entered.
struct Timeline : StageFixture {
  Timeline() : StageFixture(kTimeline) {}
  // A handler that records its name in `log`.
  void logger(const std::string& name) {
    // The name is captured by value because the handler runs long after this call has returned.
    // The fixture is captured by pointer, so it must outlive the handler's last run.
    st->defineHandler(name, [this, name](const stage::Event&) { log.push_back(name); });
  }
  // Names in the order their handlers ran. Tests clear it between taps to look at one tap alone.
  std::vector<std::string> log;
};

TEST(StageFrames, NumbersCountAcrossScenesAndJumpsCountWithinTheirScene) {
  Timeline t;
  t->start();
  auto& r = t->root();
  struct Case {
    const char* op;
    stage::Target target;
    const char* scene;
    int from, frame;
  };
  // A target of 3 from frame 25 lands on 23, because frame 25 is in the scene that starts on 21
  // and 21 + 3 - 1 = 23. The label "menu" from the same frame gives 26, and gives 8 once the other
  // scene is named.
  const Case cases[] = {
      {"stopAt", 1, "fathah", 1, 21},       // a number with a scene counts in that scene
      {"stopAt", 3, "", 25, 23},            // a number alone counts in the current scene
      {"stopAt", "a1a", "", 21, 23},        // a label alone: the current scene
      {"stopAt", "menu", "", 25, 26},       // the same label name in another scene is not taken
      {"stopAt", "menu", "menudepan", 25, 8},
      {"stopAt", 2, "", 8, 2},
  };
  for (const auto& c : cases) {
    // Puts the playhead on the starting frame first. Starting frames above 20 lie in "fathah" and
    // are turned into scene numbers, so 25 becomes frame 5 of that scene.
    r.stopAt(c.from > 20 ? stage::Target(c.from - 20) : stage::Target(c.from), c.from > 20 ? "fathah" : "menudepan");
    r.stopAt(c.target, c.scene);
    EXPECT_EQ(t.frame(), c.frame) << c.op << " from " << c.from;
    EXPECT_FALSE(r.isPlaying());
  }
  // The cases all name places that exist, so a report here would mean that a lookup went wrong on
  // the way.
  EXPECT_TRUE(t->violations().empty());
}

TEST(StageFrames, PlayingAdvancesOneFramePerIntervalAcrossSceneBounds) {
  Timeline t;
  t->start();
  // Frame 19 is one short of the first scene's last frame, so three intervals are enough to cross
  // into the next scene: 19 is shown, then 20, then 21.
  t->root().playFrom(19, "menudepan");
  std::vector<std::string> scenes;
  for (int i = 0; i < 3; ++i) {
    t->advanceFrames(1);  // the frame jumped to is shown first
    scenes.push_back(t->root().currentScene().name + ":" + std::to_string(t.frame()));
  }
  EXPECT_EQ(scenes, (std::vector<std::string>{"menudepan:19", "menudepan:20", "fathah:21"}));
}

TEST(StageFrames, MissingLabelsSceneAndFramesAreReportedAndMoveNothing) {
  Timeline t;
  t->start();
  // The one good jump comes first and moves to frame 5. The three after it each fail for a
  // different reason, and the frame must still be 5 at the end.
  t->root().stopAt("awal");
  t->root().stopAt("nowhere");
  t->root().playFrom(1, "nosuchscene");
  t->root().stopAt(11, "fathah");
  EXPECT_EQ(t.frame(), 5);
  // Fatal, because the lines below index into the list. Reports are kept in the order of the calls
  // that caused them.
  ASSERT_EQ(t->violations().size(), 3u);
  EXPECT_NE(t->violations()[0].message.find("\"nowhere\", missing from scene \"menudepan\""), std::string::npos);
  EXPECT_NE(t->violations()[1].message.find("nosuchscene"), std::string::npos);
  EXPECT_NE(t->violations()[2].message.find("frame 11"), std::string::npos);
}

TEST(StageScripts, TheTargetFramesScriptWinsAndStatementsAfterTheJumpStillRun) {
  Timeline t;
  t->bindFrameScript(8, "frame8", [&] { t->root().play(); });             // "menu": plays on
  t->bindFrameScript(12, "frame12", [&] { t->root().stop(); });           // a menu: holds
  t->bindFrameScript(20, "frame20", [&] { t->root().stopAt("menu1"); });  // a guard frame
  t->start();
  // The label leads to frame 8, whose script calls play during the jump. The script runs after the
  // stop has been applied, so its play is what counts.
  t->root().stopAt("menu");
  EXPECT_TRUE(t->root().isPlaying()) << "a stop on a frame whose script plays goes on playing";
  t->advanceFrames(3);  // frame 8 is shown first, then 9 and 10
  EXPECT_EQ(t.frame(), 10);
  // Two of these five intervals go to frames 11 and 12. The script on 12 stops the timeline, and
  // the other three pass without moving it.
  t->advanceFrames(5);
  EXPECT_EQ(t.frame(), 12) << "the run ends on the menu and holds there";
  EXPECT_FALSE(t->root().isPlaying());

  // The first interval shows 19 and the second enters 20, whose script jumps on to "menu1" on 12.
  // A caller looking between intervals therefore does not find the playhead on 20.
  t->root().playFrom(19, "menudepan");
  t->advanceFrames(2);
  EXPECT_EQ(t.frame(), 12) << "the guard on frame 20 leaves its frame at once";

  std::vector<int> seen;
  t.logger("after");
  // The jump happens inside the call, not at the end of the handler, so the frame read on the next
  // line is already 5. The text can still be set because txt is placed on all 40 frames.
  t->defineHandler("jumper", [&](const stage::Event&) {
    t->root().stopAt(5, "menudepan");
    seen.push_back(t.frame());  // the jump has already happened
    t->obj("txt").setText("after the jump");
  });
  // btn_b is placed on frame 12 alone, so the timeline has to be there before the handler is
  // attached. The script on 12 then holds it.
  t->root().playFrom("menu1");
  t->obj("btn_b").on(EventKind::Click, "jumper");
  t.tap("btn_b");
  EXPECT_EQ(seen, std::vector<int>{5});
  EXPECT_EQ(t->obj("txt").text(), "after the jump");
}

TEST(StageScripts, RunEveryTimeTheirFrameIsShownAndBeforeAnyInput) {
  Timeline t;
  int runs = 0;
  t->bindFrameScript(12, "frame12", [&] {
    ++runs;
    t->root().stop();
  });
  t->start();
  // The three runs come from entering 12, from jumping to 12 while already on it, and from playing
  // into it out of 11. The last needs two intervals, since 11 is shown first.
  t->root().playFrom(12);
  t->root().stopAt(12);
  t->root().playFrom(11);
  t->advanceFrames(2);
  EXPECT_EQ(runs, 3);
  EXPECT_EQ(t.handlersRun(), (std::vector<std::string>{"frame12", "frame12", "frame12"}));
}

TEST(StageScripts, AJumpThatRecursesWithoutEndIsReportedNotOverflowed) {
  Timeline t;
  // The two scripts jump to each other, so each jump starts inside the one before it and the
  // nesting has no natural end.
  t->bindFrameScript(5, "frame5", [&] { t->root().stopAt(6); });
  t->bindFrameScript(6, "frame6", [&] { t->root().stopAt(5); });
  t->start();
  t->root().stopAt(5);
  ASSERT_FALSE(t->violations().empty());
  EXPECT_NE(t->violations()[0].message.find("recurse"), std::string::npos);
}

TEST(StageHandlers, AttachIsOncePerKindAndDetachingWhatIsNotAttachedChangesNothing) {
  Timeline t;
  t.logger("kebtn");
  t.logger("kebtn2");
  // Attaching the same name twice for one kind counts once. The two off calls name a handler that
  // was not attached and a kind that was not used, so the Click and MouseUp registrations remain.
  t->bindFrameScript(12, "frame12", [&] {
    t->root().stop();
    auto& b = t->obj("btn_b");
    b.on(EventKind::Click, "kebtn");
    b.on(EventKind::Click, "kebtn");
    b.on(EventKind::MouseUp, "kebtn");
    b.off(EventKind::Click, "kebtn2");
    b.off(EventKind::TouchBegin, "kebtn");
  });
  t->start();
  t->root().stopAt(12);
  t->root().stopAt(12);  // the screen's script attaches again
  // The script has run twice with three on calls each time, yet the tap logs two entries, one per
  // kind.
  t.tap("btn_b");
  EXPECT_EQ(t.log, (std::vector<std::string>{"kebtn", "kebtn"})) << "once for MouseUp, once for Click";
  t.log.clear();
  // Removes the Click registration alone, so the next tap still reaches the handler through
  // MouseUp.
  t->obj("btn_b").off(EventKind::Click, "kebtn");
  t.tap("btn_b");
  EXPECT_EQ(t.log, std::vector<std::string>{"kebtn"});
}

TEST(StageInput, TapsSendTouchBeginOnlyInTouchModeThenMouseUpAndClick) {
  Timeline t;
  t.logger("down");
  t.logger("up");
  t.logger("click");
  t->start();
  t->root().stopAt(12);
  auto& b = t->obj("btn_b");
  b.on(EventKind::TouchBegin, "down");
  b.on(EventKind::MouseUp, "up");
  b.on(EventKind::Click, "click");
  t.tap("btn_b");
  EXPECT_EQ(t.log, (std::vector<std::string>{"up", "click"}));
  t.log.clear();
  // The first tap was made in the fixture's starting mode, which sends no TouchBegin. The tap
  // sound does not depend on the mode: it is counted for both taps below.
  t->setInputMode(stage::InputMode::TouchPoint);
  t.tap("btn_b");
  EXPECT_EQ(t.log, (std::vector<std::string>{"down", "up", "click"}));
  EXPECT_EQ(t.sound.playing, (std::vector<std::string>{"tring", "tring"})) << "its sound plays as the finger lands";
  t.log.clear();
  // The point (60, 60) is the middle of btn_b, which covers 0 to 120 both ways. The release at
  // (700, 700) is outside it, so the press is the one event the button gets.
  t->pointerDown(60, 60);
  t->pointerUp(700, 700);  // lifted elsewhere: no click, no mouse-up on the button
  EXPECT_EQ(t.log, std::vector<std::string>{"down"});
}

TEST(StageInput, TheTopmostObjectTakesTheTapUnlessItsTapsAreOff) {
  Timeline t;
  t.logger("onUnder");
  t.logger("onOver");
  t->start();
  t->root().stopAt(12);
  t->obj("under").on(EventKind::Click, "onUnder");
  t->obj("over").on(EventKind::Click, "onOver");
  // Both objects cover 300 to 420 both ways, and "over" has the greater depth. The second press at
  // the same point reaches "under" because "over" has its taps switched off by then.
  t->pointerDown(350, 350);
  t->pointerUp(350, 350);
  t->obj("over").setTapEnabled(false);
  t->pointerDown(350, 350);
  t->pointerUp(350, 350);
  EXPECT_EQ(t.log, (std::vector<std::string>{"onOver", "onUnder"}));
}

TEST(StageInput, TapsInsideAScaledClipReachItsChildAndTheIntroTakesNone) {
  Timeline t;
  t.logger("inner");
  t->start();
  // The text box is the one object placed on frame 1, and it stands at y 1000, far from this
  // point.
  t->pointerDown(10, 10);  // nothing takes taps on frame 1
  t->pointerUp(10, 10);
  t->root().stopAt(1, "quis");
  auto* inner = t->findShown("inner");
  ASSERT_NE(inner, nullptr);
  // The holder symbol is 400 wide and placed at 800, a scale of 2. The child at 100 inside a clip
  // at 200 therefore starts at 200 + 2 * 100 = 400 and is 2 * 120 = 240 wide.
  const auto b = inner->stageBounds();  // the holder is drawn at twice its size
  EXPECT_FLOAT_EQ(b.x, 400);
  EXPECT_FLOAT_EQ(b.w, 240);
  inner->on(EventKind::Click, "inner");
  t.tap("inner");
  EXPECT_EQ(t.log, std::vector<std::string>{"inner"});
}

TEST(StageInput, AHandlerThatJumpsAwayFromItsOwnControlEndsTheTapSafely) {
  Timeline t;
  t.logger("second");
  t->defineHandler("leave", [&](const stage::Event&) { t->root().stopAt(1, "quis"); });
  t->start();
  t->root().stopAt(12);
  // The order of attaching matters: "leave" runs first and jumps to a frame where btn_b is not
  // placed. "second" still runs for the same MouseUp, but its Click registration does not, so the
  // log holds one entry and not two.
  t->obj("btn_b").on(EventKind::MouseUp, "leave");
  t->obj("btn_b").on(EventKind::MouseUp, "second");
  t->obj("btn_b").on(EventKind::Click, "second");
  t.tap("btn_b");
  EXPECT_EQ(t.frame(), 31);
  EXPECT_EQ(t.log, std::vector<std::string>{"second"}) << "the rest of the same event runs; the click has no object";
}

// Two screens with a control in the same place, and a control that reaches below the stage.
const char* kTwoScreens = R"({
  "stage": {"width": 800, "height": 1280, "fps": 30},
  "scenes": [{"name": "s", "frames": 2}],
  "sounds": {"tring": {}},
  "symbols": {"btn": {"size": [200, 200]}},
  "placements": [
    {"name": "pintu", "kind": "Button", "symbol": "btn", "frames": 1, "at": [300, 300]},
    {"name": "bawah", "kind": "Button", "symbol": "btn", "frames": 1, "at": [300, 1200], "tapSound": "tring"},
    {"name": "jebakan", "kind": "Button", "symbol": "btn", "frames": 2, "at": [300, 300], "size": [400, 200]}
  ]
})";

// A stage whose frame 1 holds "pintu", which opens frame 2, where "jebakan" covers the same place.
// The constructor binds the scripts, starts the stage and turns on touch mode, so a test can tap
// at once and read object and event names from the log.
struct TwoScreens : StageFixture {
  TwoScreens() : StageFixture(kTwoScreens) {
    for (const char* name : {"down", "up", "click"})
      st->defineHandler(name, [this, name](const stage::Event& e) { log.push_back(e.target->name() + " " + name); });
    st->defineHandler("buka", [this](const stage::Event&) { st->root().stopAt(2); });
    auto attach = [this] {
      for (const char* o : {"pintu", "bawah", "jebakan"}) {
        // One function serves both frames, so names not placed on the current frame are skipped.
        // Asking for such an object through obj would be reported as a violation.
        if (st->field(st->fieldId(o)) == nullptr) continue;
        st->obj(o).on(EventKind::TouchBegin, "down");
        st->obj(o).on(EventKind::MouseUp, "up");
        st->obj(o).on(EventKind::Click, "click");
      }
    };
    st->bindFrameScript(1, "frame1", [this, attach] {
      st->root().stop();
      attach();
    });
    // No stop is needed on frame 2, because "buka" arrives with stopAt, which leaves the timeline
    // holding.
    st->bindFrameScript(2, "frame2", attach);
    st->start();
    st->setInputMode(stage::InputMode::TouchPoint);
    // Attached after start has run frame 1's script, for two reasons: "pintu" exists by then, and
    // its "click" logger is registered ahead of "buka", so the log entry is made before the screen
    // changes.
    st->obj("pintu").on(EventKind::Click, "buka");
  }
  // Time is kept in microseconds and advanceTo takes a point in time, not a length, so the step is
  // added to the current time.
  void seconds(double s) { st->advanceTo(st->nowUs() + static_cast<std::int64_t>(s * 1e6)); }
  std::vector<std::string> log;
};

// The letterbox bars map to points off the stage; nothing is drawn there, so nothing takes a tap.
TEST(StageInput, APressOffTheStageReachesNothingAndNeitherDoesItsRelease) {
  struct Case {
    float pressY, releaseY;
    std::vector<std::string> log;
  };
  // "bawah" covers y 1200 to 1400 on a stage 1280 high. A press at 1250 is on the visible part,
  // while 1300 is within the control's box but off the stage.
  const Case cases[] = {
      {1250, 1250, {"bawah down", "bawah up", "bawah click"}},
      {1300, 1300, {}},
      {1250, 1300, {"bawah down"}},  // lifted on the bar below
      {1300, 1250, {}},              // pressed on the bar, lifted on the control
  };
  for (const Case& c : cases) {
    // A fresh stage for each case, so neither the log nor the list of sounds carries over.
    TwoScreens t;
    t->pointerDown(400, c.pressY);
    t->pointerUp(400, c.releaseY);
    EXPECT_EQ(t.log, c.log) << c.pressY << " to " << c.releaseY;
    // The sound goes with the press alone: it counts one even in the case whose release lands on
    // the bar.
    EXPECT_EQ(t.sound.playing.size(), c.pressY < 1280 ? 1u : 0u) << "the tap sound plays only for a press on the stage";
  }
  // The telling point is (400, 1280): "bawah" reaches over it, yet it hits nothing, so the bottom
  // edge itself already counts as off the stage.
  TwoScreens t;
  for (const auto& [x, y] : {std::pair{-1.f, 400.f}, {800.f, 400.f}, {400.f, -1.f}, {400.f, 1280.f}})
    EXPECT_EQ(t->hitTest(x, y), nullptr) << x << "," << y;
}

// A control that changes the screen, then a second tap where it stood: within a double tap's time
// and place it lands before the new screen could be seen, so it reaches nothing.
TEST(StageInput, TheSecondTapOfADoubleTapNeverActsOnTheScreenTheFirstOpened) {
  struct Case {
    double after;  // seconds after the first tap
    float dx;      // how far from it
    bool reaches;
  };
  // The time limit lies at 0.3 seconds and is exclusive: 0.299 is held back and 0.3 goes through.
  // An offset of 60 still counts as the same place and 150 does not. Both points lie on "jebakan",
  // which spans x 300 to 700, so a miss cannot explain an empty log.
  const Case cases[] = {
      {0.13, 0, false}, {0.13, 60, false}, {0.299, 0, false}, {0.3, 0, true},
      {0.6, 0, true},   {0.13, 150, true},  // elsewhere: not a double tap
  };
  for (const Case& c : cases) {
    TwoScreens t;
    t.tap("pintu");
    ASSERT_EQ(t.frame(), 2);
    // Drops the three entries of the opening tap, so what remains belongs to the second.
    t.log.clear();
    t.seconds(c.after);
    t->pointerDown(400 + c.dx, 400);
    t->pointerUp(400 + c.dx, 400);
    const std::vector<std::string> all{"jebakan down", "jebakan up", "jebakan click"};
    // The second tap counts as a whole: press, release and click all arrive or none does.
    EXPECT_EQ(t.log, c.reaches ? all : std::vector<std::string>{}) << c.after << " s, " << c.dx << " px";
  }
  // A tap that leaves the screen as it was does not hold back the next one in its place.
  TwoScreens t;
  t.tap("pintu");
  t.seconds(0.5);
  t.tap("jebakan");
  t.seconds(0.05);
  t.tap("jebakan");
  // Three taps with three events each. The last comes 0.05 seconds after the one before it in the
  // same place, but that one changed no screen, so it is not held back.
  EXPECT_EQ(t.log.size(), 9u);
}

TEST(StageKeys, BackKeyHandlersPreventTheDefaultAndStopTheEvent) {
  Timeline t;
  t.logger("other");
  // Both calls are limited to the back key. For another key the event passes on to the next
  // handler and keeps its default.
  t->defineHandler("onKeyDown", [&](const stage::Event& e) {
    if (e.key == Key::Back) {
      e.preventDefault();
      e.stopPropagation();
    }
  });
  t->start();
  EXPECT_FALSE(t->keyDown(Key::Back));
  // Key handlers run in the order they were added, so this one must come first to be able to keep
  // the event from "other".
  t->onKey("onKeyDown");
  t->onKey("other");
  // The result says whether the default was prevented: false above with no handler at all, true
  // here, and false again for the other key.
  EXPECT_TRUE(t->keyDown(Key::Back));
  EXPECT_TRUE(t.log.empty()) << "stopped before the second handler";
  EXPECT_FALSE(t->keyDown(Key::Other));
  EXPECT_EQ(t.log, std::vector<std::string>{"other"});
  t->pressBack();
  EXPECT_FALSE(t->exited()) << "a handler prevented the back key's default";
  // "other" is still attached, but it prevents nothing, so having a handler is not enough to keep
  // the app open.
  t->offKey("onKeyDown");
  t->pressBack();
  EXPECT_TRUE(t->exited()) << "nothing prevented it: the app closes";
}

TEST(StageIdentity, AnObjectLivesThroughItsRunAndIsNewWhenTheRunIsEnteredAgain) {
  Timeline t;
  t.logger("kebtn");
  t->start();
  // btn_a is placed on frames 5 to 7, and the jumps that follow stay inside that run, leave it and
  // come back.
  t->root().stopAt(5);
  auto* first = t->field(t->fieldId("btn_a"));
  ASSERT_NE(first, nullptr);
  first->on(EventKind::Click, "kebtn");
  // The serial is copied out because the pointer must not be used once the run is left. Comparing
  // addresses would prove little, as a new object may get the old one's memory.
  const auto serial = first->serial();
  t->removeFromDisplay(*first);
  t->root().stopAt(7);  // jumping within the run keeps the object, off the display as code left it
  EXPECT_EQ(t->field(t->fieldId("btn_a"))->serial(), serial);
  EXPECT_FALSE(t->field(t->fieldId("btn_a"))->shown());
  t->root().stopAt(8);
  EXPECT_EQ(t->field(t->fieldId("btn_a")), nullptr) << "the field names nothing off its run";
  // The run is entered again in the middle, on 6, and still makes a new object, without the
  // handler attached earlier.
  t->root().stopAt(6);
  auto* again = t->field(t->fieldId("btn_a"));
  ASSERT_NE(again, nullptr);
  EXPECT_NE(again->serial(), serial);
  EXPECT_TRUE(again->shown()) << "a fresh object is shown again";
  EXPECT_EQ(again->registrations().size(), 0u);
}

TEST(StageClips, PlayTheirOwnFramesWhileTheTimelineHoldsAndLoopOrStop) {
  Timeline t;
  t->start();
  t->root().stopAt(1, "fathah");
  auto& k = t->obj("karakter");
  k.playFrom("bicara");
  std::vector<int> frames;
  // "bicara" is frame 2 of 12. Eleven intervals show 2 to 12 and the twelfth wraps round to 1, all
  // while the timeline rests on 21.
  for (int i = 0; i < 12; ++i) {
    t->advanceFrames(1);
    frames.push_back(k.currentFrame());
  }
  EXPECT_EQ(t.frame(), 21);
  // Frame 2 is shown first (it was jumped to), then one frame an interval, looping after 12.
  EXPECT_EQ(frames, (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 1}));
  t->root().stopAt(12, "menudepan");
  auto& s = t->obj("stagebtn");
  // Twenty intervals are more than the symbol's 15 frames, so a looping clip would have started
  // over by now.
  t->advanceFrames(20);
  EXPECT_EQ(s.currentFrame(), 15);
  EXPECT_FALSE(s.isPlaying()) << "the symbol stops at its end";
}

TEST(StageClips, HoldOnTheirStopFramesWhetherMadePlayedIntoOrJumpedTo) {
  Timeline t;
  t->start();
  // A clip made by code has no placement. It is put on display here so that the intervals below
  // are spent on a clip that is shown.
  auto made = t->createClip("sections");
  t->addToDisplay(made);
  t->advanceFrames(3);
  EXPECT_EQ(made->currentFrame(), 1) << "a clip made on a stop frame holds there";
  EXPECT_FALSE(made->isPlaying());
  // From frame 2 the clip shows 2, 3, 4 and 5 and holds there, so ten intervals leave several to
  // spare and prove that it stays.
  made->playFrom("a");
  t->advanceFrames(10);
  EXPECT_EQ(made->currentFrame(), 5) << "a section plays up to the stop that ends it";
  made->playFrom("b");
  t->advanceFrames(10);
  EXPECT_EQ(made->currentFrame(), 9);
  made->playFrom(5);
  EXPECT_FALSE(made->isPlaying()) << "a jump onto a stop frame holds as well";
  made->play();
  // The first interval shows frame 5 once more and the second moves on to 6. Play does not apply
  // the stop again to the frame the clip already rests on.
  t->advanceFrames(2);  // the frame jumped to is shown first
  EXPECT_EQ(made->currentFrame(), 6) << "play goes on past the stop it holds on";
}

TEST(StageClips, ClassScriptsRunOnTheirOwnFramesAndCanMoveTheTimeline) {
  Timeline t;
  stage::ClipClass press;
  // Without this stop the clip would start playing as soon as it is made. Class scripts are keyed
  // by the clip's own frame numbers, not the timeline's.
  press.frameScripts[1] = [](stage::DisplayObject& c) { c.stop(); };
  press.frameScripts[15] = [&](stage::DisplayObject& c) {
    c.stop();
    // "menu1" is frame 12, the frame the timeline is already on, so the clip stays in its run and
    // the frame script there runs once more.
    t->root().playFrom("menu1");
  };
  t->bindClipClass("presser", press);
  t->bindFrameScript(12, "frame12", [&] { t->root().stop(); });
  t->defineHandler("kemenu1", [&](const stage::Event&) { t->obj("stagebtn").playFrom(5); });
  t->start();
  t->root().stopAt(12);
  auto& s = t->obj("stagebtn");
  EXPECT_FALSE(s.isPlaying()) << "rests on its frame 1";
  s.on(EventKind::Click, "kemenu1");
  t.tap("stagebtn");
  t->advanceFrames(9);  // frame 5 is shown, then eight more
  EXPECT_EQ(s.currentFrame(), 13);
  EXPECT_EQ(t.handlersRun().back(), "kemenu1") << "nothing moved the timeline yet";
  t.tap("stagebtn");  // a further tap starts the animation again from frame 5
  // One interval shows frame 5 and ten more lead to 15, where the class script moves the timeline.
  t->advanceFrames(11);
  EXPECT_EQ(s.currentFrame(), 15);
  EXPECT_FALSE(s.isPlaying());
  EXPECT_EQ(t.handlersRun().back(), "frame12") << "frame 15 played the menu again";
  EXPECT_TRUE(t->violations().empty());
}

TEST(StageClips, AClassScriptThatJumpsTheTimelineOffItsClipsRunReleasesTheClipSafely) {
  Timeline t;
  stage::ClipClass talk;
  // The jump leaves the frames 21 to 30 on which karakter is placed, so the clip's run ends while
  // its own script is still being executed.
  talk.frameScripts[2] = [&](stage::DisplayObject&) { t->root().stopAt(1, "quis"); };
  t->bindClipClass("talker", talk);
  t->start();
  t->root().stopAt(1, "fathah");  // makes karakter, a talker, whose only holder is the timeline
  t->advanceFrames(2);            // its frame 1 is shown, then its frame 2 jumps the timeline away
  EXPECT_EQ(t.frame(), 31);
  EXPECT_EQ(t->findShown("karakter"), nullptr);
  EXPECT_TRUE(t->violations().empty());
}

TEST(StageInterval, RunsTimelineThenClipsThenFrameTickAndTicksWhileHolding) {
  Timeline t;
  std::vector<std::string> order;
  t->bindFrameScript(22, "frame22", [&] {
    // Records the clip's frame at the moment the timeline's script runs. It reads 1 although this
    // is the second interval, which shows that the script comes before the clips step.
    order.push_back("script@" + std::to_string(t->obj("karakter").currentFrame()));
    t->root().stop();
  });
  t->defineHandler("tick", [&](const stage::Event&) {
    order.push_back("tick@" + std::to_string(t->obj("karakter").currentFrame()));
  });
  t->start();
  t->root().playFrom(1, "fathah");
  t->root().on(EventKind::FrameTick, "tick");
  // The second on call adds nothing, so there is one tick per interval in the list below and not
  // two.
  t->root().on(EventKind::FrameTick, "tick");
  t->advanceFrames(3);
  // Interval 1 shows frame 21; interval 2 enters 22 (script), then the clip steps, then the tick.
  EXPECT_EQ(order, (std::vector<std::string>{"tick@1", "script@1", "tick@2", "tick@3"}));
  for (const auto& l : t.trace.lines) EXPECT_EQ(l.find("\"name\":\"tick\""), std::string::npos) << "ticks are not traced";
}

TEST(StageTimers, TickEverySecondUpToTheirCountAndDetachingDoesNotStopThem) {
  Timeline t;
  int a = 0, b = 0;
  t->defineHandler("mundur", [&](const stage::Event&) { ++a; });
  t->defineHandler("other", [&](const stage::Event&) { ++b; });
  t->start();
  // An interval of 1000 milliseconds and a limit of 3 ticks, while the stage clock below counts in
  // microseconds.
  auto timer = t->createTimer(1000, 3);
  timer->on("mundur");
  timer->on("mundur");
  timer->on("other");
  timer->start();
  t->advanceTo(t->nowUs() + 1'000'000);
  EXPECT_EQ(a, 1);
  // Detaching one handler leaves the timer running for the other, and a name that was not attached
  // is ignored.
  timer->off("other");
  timer->off("never-attached");
  // Ten more seconds would be room for ten ticks, but two are left, so the count ends at 3.
  // "other" keeps the single tick it got before it was detached.
  t->advanceTo(t->nowUs() + 10'000'000);
  EXPECT_EQ(a, 3);
  EXPECT_EQ(b, 1);
  EXPECT_FALSE(timer->running());
  EXPECT_EQ(timer->ticksSent(), 3);
}

TEST(StageTimers, TicksAndFramesInterleaveInTimeOrder) {
  Timeline t;
  std::vector<int> framesAtTick;
  t->defineHandler("mundur", [&](const stage::Event&) { framesAtTick.push_back(static_cast<int>(t->intervals())); });
  t->start();
  auto timer = t->createTimer(1000, 2);
  timer->on("mundur");
  timer->start();
  // At 30 frames a second the 30th interval falls due at 1000 ms, the same moment as the first
  // tick. The tick goes first and so sees 29 intervals done; the second sees 59.
  t->advanceTo(2'500'000);
  EXPECT_EQ(framesAtTick, (std::vector<int>{29, 59})) << "a tick at 1000 ms comes before the interval due then";
}

TEST(StageShared, RandomDrawsFloorOfRandomTimesN) {
  Timeline t;
  // Scripted draws around the boundary. Times 2 they give 0, 0.9998, 1 and just under 2, which
  // round down to 0, 0, 1 and 1, so the upper bound itself is not drawn.
  t.random.values = {0.0, 0.4999, 0.5, 0.999999999};
  std::vector<int> two;
  for (int i = 0; i < 4; ++i) two.push_back(t->random(2));
  EXPECT_EQ(two, (std::vector<int>{0, 0, 1, 1}));
  stage::SeededRandom real(42);
  stage::Stage::Services s;
  s.random = &real;
  // A second stage on the same definition, given a real generator through its services. The
  // generator is declared earlier and so outlives the stage that points to it.
  stage::Stage seeded(*t.def, s);
  std::set<int> seen;
  // With a fixed seed the 2000 draws are the same in each run, and that many make it all but
  // impossible to miss one of the 23 values.
  for (int i = 0; i < 2000; ++i) seen.insert(seeded.random(23));
  EXPECT_EQ(seen.size(), 23u);
  EXPECT_EQ(*seen.begin(), 0);
  EXPECT_EQ(*seen.rbegin(), 22);
}

TEST(StageShared, SoundsOverlapAndStopAllSoundsStopsThemAll) {
  Timeline t;
  t->start();
  auto greeting = t->createSound("selamat");
  const auto c1 = greeting->play();
  const auto c2 = greeting->play();
  EXPECT_NE(c1.id, c2.id);
  EXPECT_EQ(t.sound.playing.size(), 2u);
  // Two plays of one sound gave two channels with ids of their own, and one call ends both.
  t->stopAllSounds();
  EXPECT_TRUE(t.sound.playing.empty());
  EXPECT_EQ(t.frame(), 1) << "nothing else changes";
  // An unknown name still gives an object that can be played. The play returns a null channel, and
  // the fault is reported once for the two calls together.
  auto missing = t->createSound("nosound");
  EXPECT_TRUE(missing->play().isNull());
  EXPECT_EQ(t->violations().size(), 1u);
}

TEST(StageShared, LinksOpenOnlySecureAddresses) {
  Timeline t;
  t->start();
  t->openLink({"https://store.example/store/apps/details?id=a.b"});
  t->openLink({"http://store.example/x"});
  t->openLink({"javascript:alert(1)"});
  // Of the three requests the plain http and the javascript one are refused. The trace still gets
  // a link event for all three, and a debug line for each refusal.
  EXPECT_EQ(t.links.opened, std::vector<std::string>{"https://store.example/store/apps/details?id=a.b"});
  EXPECT_EQ(t.trace.matching({"\"ev\":\"link\""}).size(), 3u);
  EXPECT_EQ(t.trace.matching({"\"ev\":\"debug\"", "refused"}).size(), 2u);
}

TEST(StageShared, CreatedObjectsGoOnTopComeOffAndOverlapByTheirBounds) {
  Timeline t;
  t->start();
  t->root().stopAt(1, "quis");
  // Making a clip does not show it; that takes addToDisplay, which also puts it at the end of the
  // display list, where the topmost object stands.
  auto balloon = t->createClip("balloon");
  EXPECT_FALSE(balloon->shown());
  t->addToDisplay(balloon);
  balloon->setX(0);
  balloon->setY(20);
  balloon->setWidth(120);
  balloon->setHeight(120);
  EXPECT_TRUE(balloon->shown());
  EXPECT_EQ(t->root().displayList().back(), balloon.get());
  EXPECT_EQ(t->hitTest(10, 30), balloon.get()) << "on top of the placed box";
  auto& wall = t->obj("wall");
  // The wall covers y 0 to 10 and the balloon starts at 20. Moving it up by 15 puts its top edge
  // at 5, inside the wall.
  EXPECT_FALSE(t->boundsOverlap(*balloon, wall));
  balloon->setY(balloon->y() - 15);
  EXPECT_TRUE(t->boundsOverlap(*balloon, wall));
  t->removeFromDisplay(*balloon);
  t->removeFromDisplay(*balloon);  // only while it is shown; a second time does nothing
  EXPECT_FALSE(balloon->shown());
  t->removeFromDisplay(wall);
  EXPECT_FALSE(wall.shown());
  t->advanceFrames(3);  // the field still names the boundary while its frame is shown
  // Taking a placed object off the display does not end its run, so its name still leads to the
  // same object after further intervals.
  EXPECT_EQ(t->field(t->fieldId("wall")), &wall);
  t->createClip("nosymbol");
  // The count covers the whole test, so it also shows that removing the balloon a second time was
  // not reported.
  EXPECT_EQ(t->violations().size(), 1u);
}

TEST(StageShared, ScriptsNamingAnObjectNotOnTheFrameBreakTheContractButCarryOn) {
  Timeline t;
  t->bindFrameScript(5, "frame5", [&] {
    t->root().stop();
    // The call has to return something usable even though btn_b is absent, because the next
    // statement of the script must still run.
    t->obj("btn_b").on(EventKind::Click, "x");  // placed on frame 12 only
    t->obj("txt").setText("still runs");
  });
  t->start();
  t->root().stopAt(5);
  ASSERT_EQ(t->violations().size(), 1u);
  // The report gives the frame, its scene, the script that was running and the name asked for.
  EXPECT_EQ(t->violations()[0].message, "frame 5 (menudepan), frame5: names btn_b, which is not on this frame");
  EXPECT_EQ(t->obj("txt").text(), "still runs");
}

TEST(StageTrace, RecordsEntersHandlersTextsClipsSoundsAndExit) {
  Timeline t;
  t->defineHandler("kebtn", [&](const stage::Event&) {
    t->obj("txt").setText("ba \"quoted\"");
    // Exit is asked for in the middle of a tap. The intervals requested afterwards are not run,
    // which is why the interval count stays 0.
    t->exitApp();
  });
  t->start();
  t->root().stopAt(1, "fathah");
  t->obj("karakter").playFrom("bicara");
  t->createSound("tring")->play();
  t->root().stopAt(12, "menudepan");
  t->obj("btn_b").on(EventKind::Click, "kebtn");
  t.tap("btn_b");
  t->advanceFrames(5);
  const auto& l = t.trace.lines;
  // Compares whole lines, so the order of keys and the escaping of quotes are part of what is
  // checked. All times read 0 because the clock has not moved before the exit.
  auto has = [&](const std::string& s) { return std::find(l.begin(), l.end(), s) != l.end(); };
  EXPECT_TRUE(has(R"({"ev":"enter","ms":0,"frame":21,"scene":"fathah"})"));
  EXPECT_TRUE(has(R"({"ev":"clip","ms":0,"frame":21,"object":"karakter","op":"playFrom","target":"bicara"})"));
  EXPECT_TRUE(has(R"({"ev":"sound","ms":0,"frame":21,"name":"tring"})"));
  EXPECT_TRUE(has(R"({"ev":"handler","ms":0,"frame":12,"name":"kebtn","event":"Click","object":"btn_b"})"));
  EXPECT_TRUE(has(R"({"ev":"text","ms":0,"frame":12,"object":"txt","text":"ba \"quoted\""})"));
  EXPECT_EQ(l.back(), R"({"ev":"exit","ms":0,"frame":12})") << "nothing runs after the app exits";
  EXPECT_EQ(t->intervals(), 0u);
}

}  // namespace

namespace {

// A clip keyed on the main timeline, holding a child keyed on the clip's own frames.
const char* kKeyed = R"({
  "stage": {"width": 800, "height": 1280, "fps": 30},
  "scenes": [{"name": "gerak", "frames": 21}],
  "symbols": {
    "dot": {"size": [10, 10]},
    "mover": {"size": [100, 100], "frames": 5,
              "children": [{"name": "eye", "symbol": "dot", "at": [0, 0],
                            "keys": [{"frame": 1, "at": [0, 0]}, {"frame": 5, "at": [80, 0]}]}]}
  },
  "placements": [
    {"name": "mc_gerak", "kind": "Clip", "symbol": "mover", "frames": [1, 21], "at": [0, 0],
     "keys": [{"frame": 1, "at": [0, 500], "scale": [1, 1], "rotate": 0, "alpha": 0, "tint": "#000000"},
              {"frame": 11, "at": [200, 500], "scale": [2, 2], "rotate": 90, "alpha": 1, "tint": "#ffffff"}]}
  ]
})";

}  // namespace

TEST(StageKeys, KeyedGeometryMovesBoundsAndTapsWhileDrawingValuesFollowToo) {
  StageFixture t(kKeyed);
  t->start();
  auto* clip = t->findShown("mc_gerak");
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->x(), 0) << "a new object stands where its parent's frame keys it";
  EXPECT_EQ(clip->y(), 500);
  EXPECT_EQ(clip->alpha(), 0);
  // The first interval shows frame 1, so six of them lead to frame 6, and (6 - 1) / (11 - 1) =
  // 0.5. Half way, x is 100, scale 1.5, rotation 45, and a tint channel 127.5, rounded to 128.
  t->advanceFrames(6);  // frame 6: half way from key 1 to key 11
  EXPECT_EQ(t.frame(), 6);
  EXPECT_FLOAT_EQ(clip->x(), 100);
  EXPECT_FLOAT_EQ(clip->width(), 150) << "scale sizes it from its top-left corner";
  EXPECT_FLOAT_EQ(clip->keyScaleX(), 1.5f);
  EXPECT_FLOAT_EQ(clip->alpha(), 0.5f);
  EXPECT_FLOAT_EQ(clip->rotation(), 45);
  EXPECT_EQ(clip->tint(), (stage::Color{128, 128, 128, 255}));
  // The clip now covers x 100 to 250 and y 500 to 650. At its unscaled size it would end at y 600
  // and miss this point, and x 50 is where it stood earlier.
  EXPECT_EQ(t->hitTest(110, 640), clip) << "taps follow the keyed bounds";
  EXPECT_EQ(t->hitTest(50, 640), nullptr);
  t->advanceFrames(10);  // past the last key, it holds
  EXPECT_FLOAT_EQ(clip->x(), 200);
  EXPECT_FLOAT_EQ(clip->width(), 200);

  // The child's keys run on the clip's own frames, and its bounds scale with the clip.
  auto* eye = clip->child("eye");
  ASSERT_NE(eye, nullptr);
  const int own = clip->currentFrame();
  // The child moves 80 over the four steps from its frame 1 to 5, so 20 per frame. The expected
  // value is worked out from the clip's current frame, because the clip loops on its own while the
  // timeline plays.
  EXPECT_FLOAT_EQ(eye->x(), 20.0f * static_cast<float>(own - 1));
  // The clip stands at 200 with a scale of 2, so an offset inside it counts double on the stage.
  EXPECT_FLOAT_EQ(eye->stageBounds().x, 200 + 2 * eye->x());
  EXPECT_EQ(t->hitTest(eye->stageBounds().x + 1, 501), eye);

  // Code that sets the geometry takes it over: keys no longer move the object, but still fade it.
  t->root().stopAt(1);
  // Frame 1 is inside the clip's run of 1 to 21, so the jump back keeps the object and the
  // position set by code carries over to frame 6.
  clip = t->findShown("mc_gerak");
  clip->setX(600);
  t->root().stopAt(6);
  EXPECT_EQ(clip->x(), 600);
  // Setting x alone takes over all the geometry: the keyed scale is back at 1, though the keys
  // would make it 1.5 on this frame. Alpha is no part of that and still follows the keys.
  EXPECT_EQ(clip->keyScaleX(), 1);
  EXPECT_FLOAT_EQ(clip->alpha(), 0.5f);
}
