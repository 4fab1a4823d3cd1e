// The bubble game on the real assets: the level table, the balloons' start and rise, taps and score,
// the end of a level and the next-level draw, the countdown, leaving, and the final result.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <vector>

#include "bubble/tables.hpp"
#include "tests/app_fixture.hpp"

using stage::DisplayObject;
using testing_support::AppFixture;

namespace {

// [SECTION] The game's levels as they are to be played: frames, letters, target slot, next levels.

struct Level {
  // Setup and result are frame numbers of the root timeline. The game's scene "gelembung" starts
  // at 5551, so level 2's setup frame 5595 is frame 45 within the scene.
  int level, setup, result;  // result 0: plays on into the next level
  // Letters stand in slot order and may repeat: level 1 has tsa in slots 5 and 7. That is why the
  // target is a slot and not a letter.
  std::array<const char*, 8> letters;
  int target;  // slot 1 to 8
  // Empty exactly where result is 0. No list holds its own level, and none holds level 1, so a
  // draw neither repeats a level nor returns to the first.
  std::vector<int> next;
};

// clang-format off
const std::vector<Level> kLevels = {
    {1, 5551, 5594, {"alif", "ba", "ain", "ha", "tsa", "sin", "tsa", "sin"}, 1, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}},
    {2, 5595, 5639, {"alif", "ba", "ain", "ha", "tsa", "sin", "tsa", "sin"}, 2, {19, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}},
    {3, 5640, 5684, {"alif", "ba", "ain", "ha", "tsa", "sin", "jim", "ta"}, 8, {19, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}},
    {4, 5685, 5729, {"alif", "ba", "ain", "ha", "tsa", "sin", "jim", "ta"}, 5, {19, 3, 2, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}},
    {5, 5730, 5774, {"alif", "ba", "ain", "ha", "tsa", "sin", "jim", "ta"}, 7, {19, 3, 4, 2, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}},
    {6, 5775, 0, {"alif", "ba", "ain", "kha", "tsa", "kha", "jim", "ha"}, 8, {}},
    {7, 5820, 0, {"alif", "ba", "ain", "kha", "tsa", "sin", "jim", "ta"}, 4, {}},
    {8, 5865, 5909, {"alif", "ba", "ain", "ha", "tsa", "sin", "jim", "ta"}, 6, {19, 3, 4, 5, 6, 7, 2, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}},
    {9, 5910, 5954, {"alif", "ba", "ain", "ha", "zha", "sin", "syin", "tha"}, 7, {19, 3, 4, 5, 6, 7, 8, 2, 10, 11, 12, 13, 14, 15, 16, 17, 18}},
    {10, 5955, 5999, {"alif", "ba", "zha", "ha", "tsa", "sin", "tha", "ta"}, 7, {19, 3, 4, 5, 6, 7, 8, 9, 2, 11, 12, 13, 14, 15, 16, 17, 18}},
    {11, 6000, 6044, {"alif", "ba", "ain", "ha", "tsa", "sin", "zha", "ta"}, 7, {19, 3, 4, 5, 6, 7, 8, 9, 10, 2, 12, 13, 14, 15, 16, 17, 18}},
    {12, 6045, 6089, {"alif", "ba", "ain", "ha", "tsa", "sin", "jim", "ta"}, 3, {19, 3, 4, 5, 6, 7, 8, 9, 10, 11, 2, 13, 14, 15, 16, 17, 18}},
    {13, 6090, 6134, {"alif", "ba", "ain", "ghain", "dhad", "shad", "zai", "ya"}, 7, {19, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 2, 14, 15, 16, 17, 18}},
    {14, 6135, 6179, {"ya", "zai", "ain", "ha", "tsa", "sin", "ghain", "ta"}, 7, {19, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 2, 15, 16, 17, 18}},
    {15, 6180, 6224, {"alif", "ba", "ain", "ha", "qaf", "sin", "shad", "dhad"}, 7, {19, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 2, 16, 17, 18}},
    {16, 6225, 6269, {"alif", "dhad", "ain", "ha", "kaf", "qaf", "ya", "ta"}, 7, {19, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 2, 17, 18}},
    {17, 6270, 6314, {"alif", "ba", "ain", "ha", "tsa", "sin", "nun", "ta"}, 7, {19, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 2, 18}},
    {18, 6315, 6359, {"alif", "ba", "ain", "ha", "tsa", "sin", "qaf", "kaf"}, 7, {19, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 2}},
    {19, 6360, 6404, {"qaf", "zai", "tha", "ha", "ya", "sin", "kaf", "ta"}, 7, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}},
};
// clang-format on

const char* const kSlotWords[] = {"satu", "dua", "tiga", "empat", "lima", "enam", "tujuh", "delapan"};

// The top left corner of a balloon's 120 by 120 box, in stage coordinates.
struct Position {
  float x, y;
};
// Entries from y 1373 down lie wholly below the 1280 high stage. Different entries can still
// overlap: at y 1503.45 the box from x 383 reaches to 503 and covers part of the one at 449.
// Drawing eight different entries is therefore not enough to keep balloons apart.
const Position kStarts[23] = {{646.05f, 667},  {481, 667},      {317, 667},      {136, 667},      {565, 809},
                              {383, 809},      {207, 809},      {659, 977},      {474, 977},      {136, 977},
                              {583, 1097},     {383, 1097},     {207, 1097},     {503, 1233},     {303, 1233},
                              {583, 1373},     {383, 1373},     {627, 1503.45f}, {449, 1503.45f}, {285, 1503.45f},
                              {383, 1503.45f}, {481, 1633.45f}, {281, 1633.45f}};

// Exact comparison works because a start is set from the same literals, without arithmetic. A
// match tells the place, not that the balloon has just started: one from (136, 977) passes (136,
// 667) after 62 frames of five.
bool isStart(const DisplayObject& b) {
  for (const auto& p : kStarts)
    if (b.x() == p.x && b.y() == p.y) return true;
  return false;
}

// Relies on kLevels being sorted by level without gaps. Level 0, which currentLevel() gives
// between levels, would wrap to a huge index, so callers check for it first.
const Level& spec(int n) { return kLevels[static_cast<std::size_t>(n - 1)]; }

// [SECTION] Fixture: a game entered as the lesson menu's bubble button enters it.

class Bubble : public ::testing::Test {
 protected:
  // The fixed default seed makes each run draw the same start positions and next levels. The stage
  // has to be started before the root can be sent into the game.
  explicit Bubble(std::uint64_t seed = 1) : fx(seed) {
    fx.st->start();
    enterGame();
  }
  // Runs after each test of this fixture, so a broken asset contract fails a test whose own
  // expectations all held. Tests written with plain TEST don't get this check.
  void TearDown() override {
    for (const auto& v : fx.st->violations()) ADD_FAILURE() << "asset contract broken: " << v.message;
  }

  void enterGame() { fx.st->root().playFrom(1, "gelembung"); }
  // As a next-level draw leads there: the level before has taken its balloons off.
  void goToLevel(int n) {
    // The jump skips the third right tap, which normally clears the level. Left in place, the old
    // eight would be counted with the new ones and shift the slots. balloons() returns its own
    // vector, so removing objects inside the loop doesn't disturb the iteration.
    for (DisplayObject* b : balloons()) fx.st->removeFromDisplay(*b);
    fx.st->root().playFrom("g" + std::to_string(n));
  }

  // The balloons on the display, in slot order (they are the only objects that code creates).
  std::vector<DisplayObject*> balloons() {
    // Slot order here is display list order, so it holds as long as a level adds its balloons from
    // slot 1 to slot 8. Any other object created by code on the root would be taken for a balloon
    // too.
    std::vector<DisplayObject*> out;
    for (DisplayObject* c : fx.st->root().displayList())
      if (c->placement() == nullptr && c->onDisplay()) out.push_back(c);
    return out;
  }
  // at() throws when the slot has no balloon, for example after a level was won, so a test fails
  // there instead of reading a bad pointer. Look the balloon up again after a level change, since
  // each visit creates new ones.
  DisplayObject& balloon(int slot) { return *balloons().at(static_cast<std::size_t>(slot - 1)); }

  // Taps a point of the balloon that no other balloon covers and that lies on the stage.
  bool tapNow(DisplayObject& b) {
    // Tries up to 25 points, the centre first and then points towards the edges, all inside the
    // 120 by 120 box. No frame passes between the search and the tap, so the bounds stay valid.
    // When no point qualifies, no pointer event is sent.
    const stage::Rect r = b.stageBounds();
    for (float dy : {60.f, 30.f, 90.f, 12.f, 108.f})
      for (float dx : {60.f, 30.f, 90.f, 12.f, 108.f}) {
        const float px = r.x + dx, py = r.y + dy;
        if (py < 0 || py >= 1280 || fx.st->hitTest(px, py) != &b) continue;
        fx.st->pointerDown(px, py);
        fx.st->pointerUp(px, py);
        return true;
      }
    return false;
  }
  // Waits, frame by frame, until the slot's balloon takes taps and can be reached, then taps it.
  void tapSlot(int slot) {
    // Frames spent waiting also run the countdown. The lowest start, y 1633.45, needs about 327
    // frames of five to reach the top of the stage, so 900 frames cover more than two full rises.
    // A popped balloon is waited for until it restarts.
    for (int i = 0; i < 900; ++i) {
      DisplayObject& b = balloon(slot);
      if (b.tapEnabled() && tapNow(b)) return;
      fx.st->advanceFrames(1);
    }
    // FAIL leaves this helper but not the calling test, which goes on to its next statement.
    FAIL() << "slot " << slot << " never came within reach";
  }

  // A missing box gives a marker instead of a null access, so a failed comparison says what was
  // wrong.
  std::string text(const char* box) {
    DisplayObject* o = fx.st->findShown(box);
    return o == nullptr ? "<not shown>" : o->text();
  }
  // Tests store the trace length before an action and pass it as `since`, to count what the action
  // caused. An unclosed name such as "mundur matches the ticks of every level, while a closed
  // "mundur1" doesn't match mundur12.
  int traced(const std::string& fragment, std::size_t since = 0) {
    int n = 0;
    for (std::size_t i = since; i < fx.trace.lines.size(); ++i)
      n += fx.trace.lines[i].find(fragment) != std::string::npos;
    return n;
  }
  int sounds(const std::string& name) {
    int n = 0;
    for (const auto& s : fx.sound.playing) n += s == name;
    return n;
  }
  bool shown(const char* name) { return fx.st->findShown(name) != nullptr; }
  // The level whose setup frame the timeline stands on (0 elsewhere).
  int currentLevel() {
    // Gives 0 during a result animation too, so a result other than 0 means that the timeline
    // stands on a level's setup frame.
    for (const Level& lv : kLevels)
      if (lv.setup == fx.frame()) return lv.level;
    return 0;
  }
  // advanceTo takes an absolute time in microseconds, so the span is added to the current time.
  void seconds(double s) { fx.st->advanceTo(fx.st->nowUs() + static_cast<std::int64_t>(s * 1e6)); }
  // Plays the rest of the game's 160 seconds from a game start at `startUs`.
  void runOut(std::int64_t startUs) { fx.st->advanceTo(startUs + 160'000'000); }

  AppFixture fx;
};

// [SECTION] The level table, as played

TEST_F(Bubble, EveryLevelBuildsItsEightBalloonsFromItsRow) {
  // All levels are visited in one game, so score and countdown carry over from row to row.
  for (const Level& lv : kLevels) {
    SCOPED_TRACE("level " + std::to_string(lv.level));
    if (lv.level > 1) goToLevel(lv.level);
    EXPECT_EQ(fx.frame(), lv.setup);
    EXPECT_FALSE(fx.st->root().isPlaying());
    const auto bs = balloons();
    ASSERT_EQ(bs.size(), 8u) << "only the current level's balloons are on the display";
    for (int s = 0; s < 8; ++s) {
      const std::string letter = lv.letters[s];
      EXPECT_EQ(bs[s]->symbol().name, "g_" + letter + "gerak") << "slot " << s + 1;
      EXPECT_EQ(bs[s]->width(), 120);
      EXPECT_EQ(bs[s]->height(), 120);
      EXPECT_TRUE(isStart(*bs[s])) << bs[s]->x() << ", " << bs[s]->y();
      EXPECT_TRUE(bs[s]->tapEnabled()) << "a new balloon takes taps from its creation";
      EXPECT_NE(bs[s]->frameOfLabel(letter + "utuh"), 0);
      EXPECT_NE(bs[s]->frameOfLabel(letter + "hancur"), 0);
      const std::string n = std::to_string(lv.level);
      // The handler's name joins the slot word and the level: slot 1 of level 1 must have
      // "hancursatug1" attached for clicks. A balloon wired to another slot's handler would look
      // right and score wrongly.
      EXPECT_TRUE(bs[s]->registrations().has(stage::EventKind::Click,
                                             fx.st->handlerId(std::string("hancur") + kSlotWords[s] + "g" + n)));
    }
    EXPECT_TRUE(shown("kenagelembung"));
    EXPECT_TRUE(shown(("btn_gelembungmenug" + std::to_string(lv.level)).c_str()));
    // Only the target scores; the slot after it (never the target's letter) costs 5.
    const int before = std::stoi(text("text_skorgelembung"));
    // The right tap comes first because the score stops at zero: a wrong tap at 0 would show no
    // loss. Level 1 goes 0, 10, 5, and level 2 starts from 5. One right tap stays below the three
    // that end a level.
    tapSlot(lv.target);
    EXPECT_EQ(text("text_skorgelembung"), std::to_string(before + 10));
    // The remainder wraps the last slot round to the first: target 7 gives slot 8, target 8 gives
    // slot 1.
    tapSlot(lv.target % 8 + 1);
    EXPECT_EQ(text("text_skorgelembung"), std::to_string(before + 5));
    for (int other = 1; other <= 19; ++other) {
      if (other == lv.level) continue;
      EXPECT_FALSE(shown(("btn_gelembungmenug" + std::to_string(other)).c_str())) << other;
    }
  }
}

// kLevels repeats the game's table by hand, so a deliberate change to a level has to be made in
// both places.
TEST(BubbleTable, NextLevelListsAreTheLevelsThatMayFollow) {
  for (const Level& lv : kLevels) {
    SCOPED_TRACE("level " + std::to_string(lv.level));
    EXPECT_EQ(bubble::nextLevels(lv.level), lv.next);
    const auto& r = bubble::row(lv.level);
    EXPECT_EQ(r.setupFrame, lv.setup);
    EXPECT_EQ(r.resultFrame, lv.result);
    EXPECT_EQ(r.target, lv.target);
  }
}

// [SECTION] Start positions and rise

TEST_F(Bubble, BalloonsRiseFivePerFrameStraightUpAndRestartWholeAtTheBoundary) {
  const auto start = balloons();
  std::vector<Position> at;
  // Positions are copied because the pointers refer to live objects whose coordinates change with
  // the next frame.
  for (auto* b : start) at.push_back({b->x(), b->y()});
  fx.st->advanceFrames(3);
  for (std::size_t s = 0; s < start.size(); ++s) {
    EXPECT_EQ(start[s]->x(), at[s].x);
    EXPECT_FLOAT_EQ(start[s]->y(), at[s].y - 15) << "slot " << s + 1;
  }
  // Run until every balloon has met the boundary at least once.
  const stage::Rect wall = fx.st->findShown("kenagelembung")->stageBounds();
  std::set<std::size_t> restarted;
  // 400 frames are more than the 327 or so that the lowest start needs to reach the stage's top,
  // so each balloon has time for one whole rise. The final expectation fails if the loop ends by
  // its limit instead.
  for (int f = 0; f < 400 && restarted.size() < start.size(); ++f) {
    std::vector<float> before;
    for (auto* b : start) before.push_back(b->y());
    fx.st->advanceFrames(1);
    for (std::size_t s = 0; s < start.size(); ++s) {
      DisplayObject& b = *start[s];
      // A balloon that didn't move up by exactly five has restarted. The next expectation then
      // checks that one more step would have put its top above the boundary's lower edge.
      if (b.y() == before[s] - 5) continue;
      restarted.insert(s);
      EXPECT_LT(before[s] - 5, wall.y + wall.h) << "restarts only where it meets the boundary";
      EXPECT_TRUE(isStart(b));
      EXPECT_FALSE(b.isPlaying());
      EXPECT_EQ(b.currentFrame(), b.frameOfLabel(std::string(spec(1).letters[s]) + "utuh"));
    }
  }
  EXPECT_EQ(restarted.size(), start.size());
}

// The game's start on many seeds: the balloons of level 1 as they stand, the target in slot 1.
struct SeededGame {
  // Builds a whole game per seed inside one test, which a gtest fixture can't do. The caller loads
  // the assets once and passes them in for all seeds.
  SeededGame(const stage::StageDef& assets, std::uint64_t seed) : fx(assets, seed) {
    fx.st->start();
    fx.st->root().playFrom(1, "gelembung");
  }
  std::vector<DisplayObject*> balloons() {
    std::vector<DisplayObject*> out;
    for (DisplayObject* c : fx.st->root().displayList())
      if (c->placement() == nullptr && c->onDisplay()) out.push_back(c);
    return out;
  }
  // The unclosed name counts pops of any slot in any level.
  int pops() { return static_cast<int>(fx.trace.matching({"\"ev\":\"handler\"", "\"name\":\"hancur"}).size()); }
  AppFixture fx;
};

// Each balloon draws its start on its own; one drawn where another already stands draws again, so
// the letter asked for is never hidden under another balloon, at the start or when one starts again.
TEST(BubbleStarts, NoBalloonStartsOverAnotherSoATapOnTheTargetPopsIt) {
  const stage::StageDef assets = stage::loadStageDir(HIJAIYAH_ASSETS_DIR);
  for (std::uint64_t seed = 1; seed <= 40; ++seed) {
    SeededGame g(assets, seed);
    // Compares each pair once, 28 pairs for eight balloons, using the bounds as they are at the
    // time of the call.
    auto overlapping = [&] {
      const auto bs = g.balloons();
      for (std::size_t a = 0; a < bs.size(); ++a)
        for (std::size_t b = a + 1; b < bs.size(); ++b)
          if (bs[a]->stageBounds().overlaps(bs[b]->stageBounds())) return true;
      return false;
    };
    ASSERT_EQ(g.balloons().size(), 8u);
    EXPECT_FALSE(overlapping()) << "seed " << seed;
    for (DisplayObject* b : g.balloons()) EXPECT_TRUE(isStart(*b)) << "seed " << seed;
    const stage::Rect target = g.balloons()[0]->stageBounds();
    const float cx = target.x + target.w / 2, cy = target.y + target.h / 2;
    // A target whose centre is below the stage can't be tapped there, so that seed skips the tap:
    // a start at y 1097 has its centre at 1157 and is tapped, one at 1233 has it at 1293 and
    // isn't.
    if (cy < 1280) {
      g.fx.run("tap-at " + std::to_string(cx) + " " + std::to_string(cy) + "\nexpect text text_skorgelembung 10");
    }
    // 240 frames are 1200 units of rise, enough for balloons from the upper rows to restart among
    // the others. Checking after each frame catches an overlap that lasts for just one.
    for (int f = 0; f < 240; ++f) {
      g.fx.st->advanceFrames(1);
      ASSERT_FALSE(overlapping()) << "seed " << seed << ", interval " << f;
    }
  }
}

// Balloons start partly or wholly below the stage; the letterbox bar there shows none of them.
TEST(BubbleStarts, ATapBelowTheStageReachesNoBalloon) {
  int below = 0;
  const stage::StageDef assets = stage::loadStageDir(HIJAIYAH_ASSETS_DIR);
  for (std::uint64_t seed = 1; seed <= 10; ++seed) {
    SeededGame g(assets, seed);
    for (DisplayObject* b : g.balloons()) {
      const stage::Rect r = b->stageBounds();
      // The margin leaves room for a point that is below the stage and still inside the balloon.
      // With its top at 1200, the middle is 1260, so the tap moves down to 1281, above the lower
      // edge at 1320.
      if (r.y + r.h <= 1285) continue;
      ++below;
      const float y = std::max(1281.f, r.y + r.h / 2);
      g.fx.run("tap-at " + std::to_string(r.x + r.w / 2) + " " + std::to_string(y));
      EXPECT_EQ(g.pops(), 0) << "seed " << seed << " at " << y;
    }
    g.fx.run("expect text text_skorgelembung 0");
  }
  // Guards against a loop that passes because hardly any balloon started low enough to be tapped.
  EXPECT_GT(below, 10);
}

TEST(BubbleAssets, TheBoundaryMeetsEveryRisingBalloonAndNoneAtItsStart) {
  AppFixture fx;
  fx.st->start();
  for (const Level& lv : kLevels) {
    // stopAt counts frames within the scene, so the offset turns 5595 into 45.
    fx.st->root().stopAt(lv.setup - 5550, "gelembung");
    const DisplayObject* wall = fx.st->findShown("kenagelembung");
    ASSERT_NE(wall, nullptr) << lv.level;
    const stage::Rect w = wall->stageBounds();
    for (const auto& p : kStarts) {
      const stage::Rect b{p.x, p.y, 120, 120};
      // A start that touched the boundary would make the balloon restart at once, without rising.
      EXPECT_FALSE(b.overlaps(w)) << lv.level << ": " << p.x << ", " << p.y;
      // This box is the whole column that the balloon sweeps from its start to the stage's top. If
      // the boundary missed it, the balloon would never restart.
      EXPECT_TRUE((stage::Rect{p.x, 0, 120, p.y + 120}).overlaps(w)) << "a balloon rising from " << p.x;
    }
  }
}

// [SECTION] Taps and score

TEST_F(Bubble, WrongTapsCostFiveDownToZeroAndRightTapsScoreTenWithTheChime) {
  EXPECT_EQ(text("text_skorgelembung"), "0") << "the box shows its placed text until the first tap";
  struct Tap {
    int slot;
    const char* score;
    const char* crab;
  };
  // Level 1: alif in slot 1 is the target; both tsa (5, 7) and both sin (6, 8) are wrong.
  const Tap taps[] = {{5, "0", "kepiting2"},
                      {1, "10", "kepiting1"},
                      {7, "5", "kepiting2"},
                      {6, "0", "kepiting2"},
                      {8, "0", "kepiting2"}};
  int chimes = 0;
  for (const Tap& t : taps) {
    SCOPED_TRACE("slot " + std::to_string(t.slot));
    tapSlot(t.slot);
    DisplayObject& b = balloon(t.slot);
    EXPECT_EQ(text("text_skorgelembung"), t.score);
    EXPECT_EQ(b.currentFrame(), b.frameOfLabel(std::string(spec(1).letters[t.slot - 1]) + "hancur"));
    EXPECT_FALSE(b.tapEnabled()) << "a popping balloon takes no taps until it restarts";
    fx.run(std::string("expect clip kepiting ") + t.crab);
    if (t.slot == 1) ++chimes;
    EXPECT_EQ(sounds("tring"), chimes);
  }
  EXPECT_EQ(fx.frame(), 5551) << "wrong taps never end a level";
}

TEST_F(Bubble, ThreeRightTapsEndTheLevelAndItsDrawLeadsToAnotherLevel) {
  // Right, wrong, wrong, right, right: the wrong taps neither reset nor add to the count.
  for (int slot : {1, 2, 3, 1}) tapSlot(slot);
  EXPECT_EQ(fx.frame(), 5551);
  // The score went 10, 5, 0, 10. tapSlot(1) could hit the same slot again because it waits until
  // the popped balloon has restarted.
  EXPECT_EQ(text("text_skorgelembung"), "10");
  tapSlot(1);
  EXPECT_EQ(text("text_skorgelembung"), "20");
  EXPECT_TRUE(balloons().empty()) << "the third right tap takes all eight off at once";
  EXPECT_FALSE(shown("kenagelembung"));
  fx.run("expect label hasilg1\nexpect playing");
  const std::size_t mark = fx.trace.lines.size();
  // The result frame is 43 frames after the setup frame, so 60 are enough to reach the draw. The
  // extra frames do no harm, as the timeline stops on the next setup frame.
  fx.st->advanceFrames(60);
  ASSERT_EQ(traced("\"name\":\"frame5594\"", mark), 1) << "the result frame draws the next level";
  const int next = currentLevel();
  EXPECT_NE(next, 0) << "lands on a setup frame";
  EXPECT_NE(next, 1);
  EXPECT_FALSE(fx.st->root().isPlaying());
  EXPECT_EQ(balloons().size(), 8u);
  EXPECT_TRUE(shown("kenagelembung")) << "the next setup frame shows the boundary again";
  EXPECT_EQ(text("text_skorgelembung"), "20") << "the score carries on";
  // A second may or may not have ended since the new level began, so the next check is relative to
  // this count.
  const int ticks = traced("\"name\":\"mundur" + std::to_string(next) + "\"");
  EXPECT_LE(ticks, 1) << "at most the second that ended during the result";
  seconds(1);
  EXPECT_EQ(traced("\"name\":\"mundur" + std::to_string(next) + "\""), ticks + 1)
      << "the countdown passed to the new level";
  EXPECT_EQ(traced("\"name\":\"mundur1\"", fx.trace.lines.size() - 3), 0);
}

TEST_F(Bubble, EveryWonLevelWithADrawLeadsToAnotherLevelOfItsList) {
  for (const Level& lv : kLevels) {
    if (lv.result == 0) continue;
    SCOPED_TRACE("level " + std::to_string(lv.level));
    // A fresh game for each, so the countdown never runs out on the way.
    fx.run("touch btn_gelembungmenug" + std::to_string(currentLevel()) + "\nlift");
    enterGame();
    if (lv.level > 1) goToLevel(lv.level);
    for (int i = 0; i < 3; ++i) tapSlot(lv.target);
    while (fx.st->root().isPlaying()) fx.st->advanceFrames(1);
    const int next = currentLevel();
    EXPECT_NE(std::find(lv.next.begin(), lv.next.end(), next), lv.next.end()) << "lands on level " << next;
    EXPECT_EQ(balloons().size(), 8u);
  }
}

TEST_F(Bubble, LevelSixRunsOnIntoSevenAndSevenIntoEightWithoutADraw) {
  for (int n : {6, 7}) {
    SCOPED_TRACE(n);
    if (n == 6) goToLevel(6);
    for (int i = 0; i < 3; ++i) tapSlot(spec(n).target);
    // Levels 6 and 7 each start 45 frames before the following one. The second pass plays on from
    // where the first one arrived.
    fx.st->advanceFrames(50);
    EXPECT_EQ(fx.frame(), spec(n + 1).setup);
    EXPECT_FALSE(fx.st->root().isPlaying());
  }
}

TEST_F(Bubble, ALevelPlayedAgainStartsItsCountAfreshWithNewBalloons) {
  goToLevel(3);
  const DisplayObject* first = &balloon(8);
  // One short of the three that win, so a count kept from this visit would end the next one at its
  // first right tap.
  for (int i = 0; i < 2; ++i) tapSlot(8);
  goToLevel(4);
  goToLevel(3);
  EXPECT_NE(&balloon(8), first);
  const float y = balloon(8).y();
  fx.st->advanceFrames(1);
  // With the listener attached twice, the balloon would rise ten in a frame.
  EXPECT_FLOAT_EQ(balloon(8).y(), y - 5) << "its rise is attached once, not twice";
  for (int i = 0; i < 2; ++i) tapSlot(8);
  EXPECT_EQ(fx.frame(), 5640) << "two right taps of this visit do not end it";
  tapSlot(8);
  fx.run("expect label hasilg3");
}

// [SECTION] Countdown, leaving, final result

TEST_F(Bubble, TheCountdownRunsAcrossLevelsAndEndsOnTheFinalResult) {
  const std::int64_t start = fx.st->nowUs();
  EXPECT_EQ(text("text_waktugelembung"), "160");
  seconds(1);
  EXPECT_EQ(text("text_waktugelembung"), "159");
  goToLevel(12);  // the count is the game's, not the level's
  seconds(1);
  EXPECT_EQ(text("text_waktugelembung"), "158");
  fx.st->advanceTo(start + 159'000'000);
  EXPECT_EQ(text("text_waktugelembung"), "1");
  EXPECT_EQ(balloons().size(), 8u);
  fx.st->advanceTo(start + 160'000'000);
  EXPECT_EQ(fx.frame(), 6405);
  fx.run("expect label gameovergelembung\nexpect stopped\nexpect clip btn_bintanggelembung bintang1");
  EXPECT_TRUE(balloons().empty());
  // One tick for each second, counted over levels 1 and 12 together, since the name is left
  // unclosed.
  EXPECT_EQ(traced("\"name\":\"mundur"), 160);
  seconds(5);
  EXPECT_EQ(traced("\"name\":\"mundur"), 160) << "no tick after the last";
}

TEST_F(Bubble, TimeRunningOutDuringAResultAnimationEndsTheGameWithoutADraw) {
  const std::int64_t start = fx.st->nowUs();
  for (int i = 0; i < 2; ++i) tapSlot(1);
  // The third right tap within the last second: the count reaches 0 while "hasilg1" plays.
  fx.st->advanceTo(start + 159'000'000);
  // tapSlot isn't used here because it may wait up to 900 frames and run past the end of the game.
  // This loop stops as soon as the third right tap moves the timeline off the setup frame.
  for (int f = 0; f < 30 && fx.frame() == 5551; ++f) {
    DisplayObject& b = balloon(1);
    if (!(b.tapEnabled() && tapNow(b))) fx.st->advanceFrames(1);
  }
  ASSERT_NE(fx.frame(), 5551) << "the target never came within reach in the last second";
  runOut(start);
  EXPECT_EQ(fx.frame(), 6405);
  EXPECT_EQ(traced("\"name\":\"frame5594\""), 0) << "no next level is drawn";
}

TEST_F(Bubble, LeavingALevelGoesToTheLessonMenuAndNothingOfTheGameFollows) {
  goToLevel(9);
  tapSlot(1);
  const std::size_t mark = fx.trace.lines.size();
  // The press alone already clears the balloons and stops the sound; the lift follows after these
  // checks.
  fx.run("touch btn_gelembungmenug9");
  EXPECT_TRUE(balloons().empty());
  EXPECT_GT(fx.sound.stops, 0);
  fx.run("lift\nframes 130\nexpect frame 258\nexpect stopped");
  seconds(170);
  EXPECT_EQ(fx.frame(), 258) << "the timer runs out with nothing attached";
  EXPECT_EQ(traced("\"name\":\"mundur", mark), 0);
  EXPECT_EQ(traced("presentInterstitial", mark), 0) << "leaving a level shows no ad";
  // A new game counts a full 160 seconds on its own timer.
  fx.run("tap btn_main1\nexpect frame 5551\nexpect text text_waktugelembung 160");
  const std::int64_t start = fx.st->nowUs();
  // Half a second away from a tick, so the result doesn't depend on the exact moment the new timer
  // started.
  fx.st->advanceTo(start + 159'500'000);
  EXPECT_EQ(text("text_waktugelembung"), "1");
}

TEST_F(Bubble, LeavingDuringTheFirstSecondsOfAGameLeavesTheNextGameWhole) {
  seconds(30);
  fx.run("tap btn_gelembungmenug1\nframes 130\ntap btn_main1");
  const std::int64_t start = fx.st->nowUs();
  seconds(1);
  // The first game's timer would still have over two minutes to run. If its ticks reached this
  // game, the count would drop faster than one per second.
  EXPECT_EQ(text("text_waktugelembung"), "159") << "the earlier timer's ticks reach nothing";
  fx.st->advanceTo(start + 160'000'000);
  EXPECT_EQ(fx.frame(), 6405);
}

// The final result's stars follow the score; its button shows the ad that is ready and leaves.
class BubbleStars : public Bubble, public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(BubbleStars, FollowTheScore) {
  const auto [rights, wrongs] = GetParam();
  const int score = rights * 10 - wrongs * 5;
  const char* stars = score >= 150 ? "bintang3" : score >= 90 ? "bintang2" : "bintang1";
  const std::int64_t start = fx.st->nowUs();
  int wrongLeft = wrongs;
  for (int i = 0; i < rights; ++i) {
    const int level = currentLevel();
    ASSERT_NE(level, 0) << "taps only while a level is played";
    tapSlot(spec(level).target);
    // The wrong tap follows the second last right one. After 8 or 14 right taps the current level
    // has had two of its three, so its balloons are still up, and the score is high enough to lose
    // the full 5. The condition holds once, so a parameter pair can have at most one wrong tap.
    if (wrongLeft > 0 && i == rights - 2) {
      tapSlot(spec(level).target % 8 + 1);
      --wrongLeft;
    }
    while (fx.st->root().isPlaying()) fx.st->advanceFrames(1);  // a won level's animation and draw
  }
  runOut(start);
  ASSERT_EQ(fx.frame(), 6405);
  EXPECT_EQ(text("text_skorgelembung"), std::to_string(score));
  fx.run(std::string("expect clip btn_bintanggelembung ") + stars);
  const std::size_t mark = fx.trace.lines.size();
  // The ad is presented on the press. It has to be closed before the lift and the way to the menu
  // are played.
  fx.run("touch btn_gelembungover");
  EXPECT_EQ(traced("\"op\":\"presentInterstitial\"", mark), 1);
  EXPECT_GT(fx.sound.stops, 0);
  fx.run("close-ad\nlift\nframes 130\nexpect frame 258");
}

// Without an interstitial to show (no ads on the device, or none loaded) the game ends the same.
TEST(BubbleWithoutAds, TheFinalResultsButtonLeadsStraightToTheLessonMenu) {
  for (const bool supported : {false, true}) {
    SCOPED_TRACE(supported ? "nothing loads" : "no ads on this device");
    AppFixture fx(1, std::nullopt, {.supported = supported, .fill = false});
    fx.st->start();
    fx.st->root().playFrom(1, "gelembung");
    fx.st->advanceTo(fx.st->nowUs() + 160'000'000);
    fx.run("expect frame 6405\ntouch btn_gelembungover\nexpect ad none\nlift\nframes 116\nexpect frame 258");
    // A device without ads must not even ask for one. With ads supported, one request goes out and
    // stays unfilled.
    EXPECT_EQ(fx.trace.matching({"\"op\":\"requestInterstitial\""}).size(), supported ? 1u : 0u);
    EXPECT_TRUE(fx.trace.matching({"\"op\":\"presentInterstitial\""}).empty());
    EXPECT_GT(fx.sound.stops, 0);
    // Checked by hand, because this test doesn't use the fixture whose TearDown does it.
    EXPECT_TRUE(fx.st->violations().empty());
  }
}

// The scores 0, 85, 90, 145 and 150 lie on both sides of the star limits 90 and 150. The score
// also names the test, so each pair needs a different score, and a negative one would put a minus
// sign, which gtest doesn't allow, in the name.
INSTANTIATE_TEST_SUITE_P(Scores, BubbleStars,
                         ::testing::Values(std::pair{0, 0}, std::pair{9, 1}, std::pair{9, 0}, std::pair{15, 1},
                                           std::pair{15, 0}),
                         [](const auto& i) { return std::to_string(i.param.first * 10 - i.param.second * 5); });

}  // namespace
