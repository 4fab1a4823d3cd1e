// The quiz on the real assets: its start, the score and its floor, the bee, the walk between
// questions, the countdown to the result and its stars, and both ways out.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/app_fixture.hpp"

using stage::DisplayObject;
using testing_support::AppFixture;
using testing_support::kLook;

namespace {

// [SECTION] The walk: each question's frame, and the questions a right answer can lead to.

const std::map<int, int> kQuestionFrames = {
    {1, 4642},  {2, 4668},  {3, 4694},  {4, 4719},  {5, 4744},  {6, 4769},  {7, 4794},  {8, 4819},
    {9, 4842},  {10, 4868}, {11, 4893}, {12, 4918}, {13, 4943}, {14, 4968}, {15, 4994}, {16, 5019},
    {17, 5044}, {18, 5068}, {19, 5093}, {20, 5114}, {21, 5138}, {22, 5163}, {23, 5188}, {24, 5213},
};
const std::map<int, std::set<int>> kLeadsTo = {
    {1, {2, 3}},    {2, {4, 5}},    {3, {6, 7}},    {4, {8, 9}},    {5, {11, 10}}, {6, {12, 13}},
    {7, {15, 14}},  {8, {16, 17}},  {9, {18, 19}},  {10, {21, 20}}, {11, {12}},    {12, {21, 24}},
    {13, {16, 17}}, {14, {19, 18}}, {15, {21, 20}}, {16, {17}},     {17, {2, 3}},  {18, {19}},
    {19, {20}},     {20, {21}},     {21, {22}},     {22, {2, 3}},   {23, {2, 3}},  {24, {2, 3}},
};

int questionAt(int frame) {
  for (const auto& [k, f] : kQuestionFrames)
    if (f == frame) return k;
  return 0;
}

struct Handlers {
  std::string right, wrong1, wrong2;
};
// Question 1's second wrong answer is kesalah2a; question 2's are kesalah2aa and kesalah2aaa.
Handlers handlersOf(int k) {
  if (k == 1) return {"kebenar1", "kesalah1a", "kesalah2a"};
  const std::string n = std::to_string(k);
  return {"kebenar" + n + "a", "kesalah" + n + "aa", "kesalah" + n + "aaa"};
}

const std::string kLessonMenu = "frames 125\ntap btn_mulai\ntap btn_tahap1\nframes 11\n";
constexpr int kStart = 4642, kGameover = 5239, kResult = 5310;

// [SECTION] Fixture

class Quiz : public ::testing::Test {
 protected:
  void SetUp() override {
    fx.run(kLessonMenu);
    atQuiz = fx.trace.lines.size();
    fx.run("tap btn_quis");
  }
  void TearDown() override {
    for (const auto& v : fx.st->violations()) ADD_FAILURE() << "asset contract broken: " << v.message;
  }

  std::string text(const char* name) { return fx.st->findShown(name)->text(); }
  DisplayObject& shown(const std::string& name) {
    DisplayObject* o = fx.st->findShown(name);
    if (o == nullptr) {
      ADD_FAILURE() << name << " is not shown on frame " << fx.frame();
      return fx.st->nullObject();
    }
    return *o;
  }
  bool stopped() { return !fx.st->root().isPlaying(); }
  // Shows a frame of the quiz by its number across all scenes, as the quiz's own jumps land.
  void goTo(int frame) { fx.st->root().stopAt(frame - kStart + 1, "quis"); }
  // Plays on until the timeline rests (a question or the result), at most `limit` intervals.
  void settle(int limit = 200) {
    for (int i = 0; i < limit && !stopped(); ++i) fx.run("frames 1");
  }
  // Trace lines since the mark that hold every fragment.
  int lines(std::initializer_list<std::string> fragments, std::size_t since = 0) {
    int n = 0;
    for (std::size_t i = since; i < fx.trace.lines.size(); ++i)
      if (std::all_of(fragments.begin(), fragments.end(),
                      [&](const std::string& f) { return fx.trace.lines[i].find(f) != std::string::npos; }))
        ++n;
    return n;
  }
  int runs(const std::string& handler, std::size_t since = 0) {
    return lines({"\"ev\":\"handler\"", "\"name\":\"" + handler + "\""}, since);
  }

  AppFixture fx;
  std::size_t atQuiz = 0;  // the trace's length before the quiz button was tapped
};

// [SECTION] The start, the score, the bee

TEST_F(Quiz, StartsOnQuestion1WithSixtySecondsAndNoPoints) {
  EXPECT_EQ(fx.frame(), kStart);
  EXPECT_TRUE(stopped());
  EXPECT_EQ(text("timer_txt"), "60");
  EXPECT_EQ(text("skor_txt"), "0");
  EXPECT_EQ(lines({"\"op\":\"removeBanner\""}, atQuiz), 1) << "the first screen takes a menu's banner away";
  // The interstitial of set 2a is asked for once, marked for children.
  EXPECT_EQ(fx.trace.matching({"\"op\":\"requestInterstitial\"", "\"marks\":\"both\""}).size(), 1u);
}

TEST_F(Quiz, AnswersMoveTheScoreByTenUpAndFiveDownButNeverBelowZero) {
  struct Step {
    const char* answer;
    const char* score;
  };
  // Each question stays while it is answered wrong; a right answer moves on to another one.
  const Step steps[] = {{"btn_salah1", "0"},  {"btn_salah2", "0"}, {"btn_benar", "10"}, {"btn_salah1", "5"},
                        {"btn_salah2", "0"},  {"btn_salah1", "0"}, {"btn_benar", "10"}, {"btn_benar", "20"},
                        {"btn_salah2", "15"}, {"btn_salah1", "10"}};
  fx.run(kLook);  // btn_salah1 stands where btn_quis was
  for (const auto& s : steps) {
    const int before = fx.frame();
    const std::size_t mark = fx.trace.lines.size();
    fx.run(std::string("tap ") + s.answer);
    EXPECT_EQ(text("skor_txt"), s.score) << s.answer << " on question " << questionAt(before);
    if (std::string(s.answer) == "btn_benar") {
      settle();
      EXPECT_NE(questionAt(fx.frame()), 0) << "a right answer leads to another question";
    } else {
      EXPECT_EQ(fx.frame(), before) << "a wrong answer leaves the question on the screen";
      EXPECT_TRUE(stopped());
      // The score is written even when it stays at 0, and the bee reacts every time.
      EXPECT_EQ(lines({"\"ev\":\"text\"", "\"object\":\"skor_txt\""}, mark), 1);
      EXPECT_EQ(lines({"\"object\":\"mc_lebahkuis1\"", "\"op\":\"playFrom\"", "\"target\":\"salah\""}, mark), 1);
      fx.run("expect clip mc_lebahkuis1 salah");
      fx.run("frames 4");
    }
  }
}

TEST_F(Quiz, TheBeeWaitsUntilAWrongAnswerAndRestartsItsReactionEachTime) {
  DisplayObject& bee = shown("mc_lebahkuis1");
  const int rest = bee.currentFrame();
  fx.run("frames 30");
  EXPECT_EQ(bee.currentFrame(), rest) << "no reaction without a wrong answer";
  const int salah = bee.frameOfLabel("salah");
  fx.run("tap btn_salah1\nframes 6");
  EXPECT_GT(bee.currentFrame(), salah);
  fx.run("tap btn_salah2\nframes 1");
  EXPECT_EQ(bee.currentFrame(), salah) << "a second wrong answer starts the reaction again";
  fx.run("frames 120");
  EXPECT_FALSE(bee.isPlaying()) << "the reaction ends and the bee rests";
  EXPECT_EQ(std::count(fx.sound.playing.begin(), fx.sound.playing.end(), "kuis_coba_lagi"), 2);
}

// The answers need a whole tap on them; the back button answers a release over it.
TEST_F(Quiz, AnswersNeedAClickAndTheBackButtonARelease) {
  const stage::Rect right = shown("btn_benar").stageBounds();
  const stage::Rect back = shown("btn_kembalilatihan1").stageBounds();
  fx.st->pointerDown(right.x + right.w / 2, right.y + right.h / 2);
  fx.st->pointerUp(400, 620);  // lifted off the answer
  EXPECT_EQ(text("skor_txt"), "0");
  EXPECT_EQ(fx.frame(), kStart);
  fx.st->pointerDown(400, 620);
  fx.st->pointerUp(back.x + back.w / 2, back.y + back.h / 2);
  EXPECT_EQ(fx.frame(), 131) << "a release over the back button leaves";
}

// [SECTION] Every question

TEST_F(Quiz, EveryQuestionWaitsWithItsOwnThreeAnswersEachAttachedOnce) {
  constexpr float kMinSide = 96, kMinGap = 20;
  for (const auto& [k, frame] : kQuestionFrames) {
    if (k != 1) {  // question 1 is the start, already shown
      goTo(frame);
      goTo(frame);  // shown again on the same objects
    }
    ASSERT_EQ(fx.frame(), frame);
    EXPECT_TRUE(stopped()) << k;
    const Handlers h = handlersOf(k);
    std::vector<stage::Rect> targets;
    for (const auto& [object, handler] :
         {std::pair{"btn_benar", h.right}, {"btn_salah1", h.wrong1}, {"btn_salah2", h.wrong2}}) {
      DisplayObject& o = shown(object);
      EXPECT_EQ(o.registrations().size(), 1u) << k << " " << object;
      EXPECT_TRUE(o.registrations().has(stage::EventKind::Click, fx.st->handlerId(handler))) << k << " " << handler;
      targets.push_back(o.stageBounds());
    }
    targets.push_back(shown("btn_kembalilatihan1").stageBounds());
    for (std::size_t i = 0; i < targets.size(); ++i) {
      const stage::Rect& a = targets[i];
      EXPECT_GE(std::min(a.w, a.h), kMinSide) << k;
      for (std::size_t j = i + 1; j < targets.size(); ++j) {
        const stage::Rect& b = targets[j];
        const float gap =
            std::max(std::max(b.x - (a.x + a.w), a.x - (b.x + b.w)), std::max(b.y - (a.y + a.h), a.y - (b.y + b.h)));
        EXPECT_GE(gap, kMinGap) << k;
      }
    }
    // The right answer's handler is the one a tap runs, and it scores once.
    const std::size_t mark = fx.trace.lines.size();
    const int before = std::stoi(text("skor_txt"));
    fx.run("tap btn_benar");
    EXPECT_EQ(runs(h.right, mark), 1) << k;
    EXPECT_EQ(std::stoi(text("skor_txt")), before + 10) << k;
    EXPECT_EQ(fx.frame(), fx.st->root().frameOfLabel("a" + std::to_string(k) + "hasil")) << k;
  }
}

// Question 1 is reached only by starting the quiz, through the menu; any other question is shown
// directly, within one countdown.
TEST(QuizWalk, ARightAnswerLeadsToTheQuestionsOfTheWalkAndEveryDrawIsMadeAfresh) {
  constexpr int kTries = 12;
  for (const auto& [k, leads] : kLeadsTo) {
    AppFixture f(static_cast<std::uint64_t>(k));
    f.run(kLessonMenu + "tap btn_quis");
    std::set<int> reached;
    for (int i = 0; i < kTries; ++i) {
      if (k == 1 && i > 0) f.run("tap btn_kembalilatihan1\nframes 116\ntap btn_quis");
      if (k != 1) f.st->root().stopAt(kQuestionFrames.at(k) - kStart + 1, "quis");
      f.run(kLook + "tap btn_benar");
      for (int n = 0; n < 60 && f.st->root().isPlaying(); ++n) f.run("frames 1");
      reached.insert(questionAt(f.frame()));
    }
    EXPECT_EQ(reached, leads) << "after question " << k;
    for (const auto& v : f.st->violations()) ADD_FAILURE() << v.message;
  }
}

// [SECTION] The countdown and the result

TEST_F(Quiz, TheCountdownEndsTheQuizOnTheResultTheTickAfterItShowsZero) {
  fx.run("seconds 59");
  EXPECT_EQ(text("timer_txt"), "1");
  EXPECT_EQ(fx.frame(), kStart) << "only the countdown ends the quiz";
  fx.run("seconds 1");
  EXPECT_EQ(fx.frame(), kGameover);
  EXPECT_EQ(lines({"\"ev\":\"text\"", "\"object\":\"timer_txt\"", "\"text\":\"0\""}), 1);
  settle(200);
  EXPECT_EQ(fx.frame(), kResult);
  fx.run("frames 60\nexpect frame 5310\nexpect clip btn_bintanggelembung bintang1");
  EXPECT_EQ(runs("countdown"), 60);
}

TEST_F(Quiz, TheLastTickDuringARightAnswerGoesStraightToTheEnd) {
  fx.run("seconds 59.9\ntap btn_benar\nframes 2");
  ASSERT_NE(fx.frame(), kStart);
  fx.run("seconds 0.2");
  EXPECT_GE(fx.frame(), kGameover);
  settle();
  EXPECT_EQ(fx.frame(), kResult);
  // No question came after the end.
  const auto entries = fx.trace.matching({"\"ev\":\"handler\"", "\"name\":\"frame"});
  EXPECT_NE(entries.back().find("frame5310"), std::string::npos);
  EXPECT_EQ(text("skor_txt"), "10");
}

TEST(QuizResult, ShowsOneToThreeStarsByTheScore) {
  struct Case {
    int rights, wrongs;
    const char* stars;
  };
  const Case cases[] = {{0, 0, "bintang1"},  {9, 1, "bintang1"},  {9, 0, "bintang2"},
                        {15, 1, "bintang2"}, {15, 0, "bintang3"}, {17, 0, "bintang3"}};
  for (const auto& c : cases) {
    AppFixture f;
    f.run(kLessonMenu + "tap btn_quis");
    for (int i = 0; i < c.rights; ++i) {
      f.run(kLook + "tap btn_benar");
      for (int n = 0; n < 60 && f.st->root().isPlaying(); ++n) f.run("frames 1");
    }
    for (int i = 0; i < c.wrongs; ++i) f.run("tap btn_salah1");
    const int score = c.rights * 10 - c.wrongs * 5;
    ASSERT_EQ(f.st->findShown("skor_txt")->text(), std::to_string(score));
    f.run("seconds 63\nexpect frame 5310\nexpect stopped\nframes 90");
    f.run("expect clip btn_bintanggelembung " + std::string(c.stars));
    EXPECT_FALSE(f.st->findShown("btn_bintanggelembung")->isPlaying()) << score << ": the stars rest";
    for (const auto& v : f.st->violations()) ADD_FAILURE() << v.message;
  }
}

// [SECTION] The ways out

TEST(QuizResult, ItsButtonLeavesForTheLessonMenuShowingTheInterstitialOnlyWhenOneIsReady) {
  for (const bool fill : {true, false}) {
    AppFixture f(1, std::nullopt, stage::AdStandIn::Settings{.fill = fill});
    f.run(kLessonMenu + "tap btn_quis\nseconds 63\nexpect frame 5310\nexpect ad none");
    const int stops = f.sound.stops;
    f.run("tap btn_gelembungoverkuis\nexpect frame 131\nexpect playing");
    EXPECT_EQ(f.sound.stops, stops + 1);
    f.run(fill ? "expect ad interstitial\nclose-ad\nexpect ad none" : "expect ad none");
    f.run("frames 116\nexpect frame 258\nexpect stopped");
    EXPECT_EQ(f.trace.matching({"\"op\":\"presentInterstitial\""}).size(), fill ? 1u : 0u);
    for (const auto& v : f.st->violations()) ADD_FAILURE() << v.message;
  }
}

// The result's button acts as the finger lands on it, before it lifts.
TEST_F(Quiz, TheResultsButtonLeavesAsTheFingerLands) {
  fx.run("seconds 63\nexpect frame 5310");
  const stage::Rect b = shown("btn_gelembungoverkuis").stageBounds();
  fx.st->pointerDown(b.x + b.w / 2, b.y + b.h / 2);
  EXPECT_EQ(fx.frame(), 131);
  EXPECT_EQ(lines({"\"name\":\"gelembungoverkuis\"", "\"event\":\"TouchBegin\""}), 1);
  fx.st->pointerUp(b.x + b.w / 2, b.y + b.h / 2);
}

// Leaving from the first question, from a right answer's animation and from a later question: the
// countdown is detached and no ad is shown; coming back starts a fresh quiz that the old timer
// never touches.
TEST_F(Quiz, TheBackButtonLeavesFromAnyQuestionAndANewQuizStartsFresh) {
  const char* where[] = {"", "tap btn_benar\nframes 5\n", "tap btn_benar\nseconds 3\ntap btn_benar\nseconds 1\n"};
  for (const char* reach : where) {
    fx.run(std::string(reach) + "seconds 3");
    const int stops = fx.sound.stops;
    fx.run("tap btn_kembalilatihan1\nexpect frame 131\nexpect ad none");
    EXPECT_EQ(fx.sound.stops, stops + 1);
    const int ticks = runs("countdown");
    fx.run("seconds 70\nexpect frame 258");
    EXPECT_EQ(lines({"\"op\":\"presentInterstitial\""}), 0);
    EXPECT_EQ(runs("countdown"), ticks) << "the left quiz's timer ticks on with nothing attached";
    fx.run("tap btn_quis\nexpect frame 4642\nexpect text timer_txt 60\nexpect text skor_txt 0\nseconds 30");
    EXPECT_EQ(text("timer_txt"), "30") << "one countdown, the new one";
  }
}

}  // namespace
