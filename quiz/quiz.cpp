#include "quiz/quiz.hpp"

#include <array>
#include <cstdint>
#include <limits>
#include <string>

#include "app/ads.hpp"
#include "app/score_rules.hpp"

// [SECTION] The questions and where a right answer leads
// [SECTION] The quiz: start, countdown, answers, draws, the ways out

namespace quiz {

namespace {

using stage::Event;
using stage::EventKind;

// [SECTION] The questions

constexpr int kStartFrame = 4642;  // also question 1
constexpr int kResultFrame = 5310;
constexpr int kSeconds = 60;

// A question's frame, and after its right answer either a draw frame choosing between two
// questions' labels (a draw of 0 plays the first) or, with no draw frame, running on into the next.
struct Question {
  int k;
  stage::Target frame;  // its label where the assets have one
  int drawFrame;
  const char* draw0;
  const char* draw1;
};
constexpr Question kQuestions[] = {
    {1, kStartFrame, 4667, "a2", "a3"}, {2, "a2", 4693, "a4", "a5"},      {3, "a3", 4718, "a6", "a7"},
    {4, "a4", 4743, "a8", "a9"},        {5, "a5", 4768, "a11", "a10"},    {6, "a6", 4793, "a12", "a13"},
    {7, "a7", 4818, "a15", "a14"},      {8, "a8", 4841, "a16", "a17"},    {9, "a9", 4867, "a18", "a19"},
    {10, "a10", 4892, "a21", "a20"},    {11, "a11", 0, nullptr, nullptr}, {12, "a12", 4942, "a21", "a24"},
    {13, "a13", 4967, "a16", "a17"},    {14, "a14", 4993, "a19", "a18"},  {15, "a15", 5018, "a21", "a20"},
    {16, "a16", 0, nullptr, nullptr},   {17, "a17", 5067, "a2", "a3"},    {18, "a18", 0, nullptr, nullptr},
    {19, "a19", 0, nullptr, nullptr},   {20, "a20", 0, nullptr, nullptr}, {21, "a21", 0, nullptr, nullptr},
    {22, 5163, 5187, "a2", "a3"},       {23, 5188, 5212, "a2", "a3"},     {24, "a24", 5238, "a2", "a3"},
};
constexpr int kQuestionCount = 24;

// Question 1's wrong answers are kesalah1a and kesalah2a; every other question's follow the rule.
struct Answers {
  std::string right, wrong1, wrong2;
};
Answers answersOf(int k) {
  if (k == 1) return {"kebenar1", "kesalah1a", "kesalah2a"};
  const std::string n = std::to_string(k);
  return {"kebenar" + n + "a", "kesalah" + n + "aa", "kesalah" + n + "aaa"};
}

std::string decimal(double v) { return std::to_string(static_cast<long long>(v)); }

// [SECTION] The quiz

class Quiz final : public app::Module {
 public:
  explicit Quiz(app::AppTimeline& app) : app_(app) {
    app_.handler("countdown", [this](const Event&) { countdown(); });
    app_.handler("kembali1latihan", [this](const Event&) { kembali1latihan(); });
    app_.handler("gelembungoverkuis", [this](const Event&) { gelembungoverkuis(); });
    for (const Question& q : kQuestions) bindQuestion(q);
    app_.script(kResultFrame, [this] { result(); });
  }

 private:
  void bindQuestion(const Question& q) {
    const Answers a = answersOf(q.k);
    app_.handler(a.right, [this, label = "a" + std::to_string(q.k) + "hasil"](const Event&) { rightAnswer(label); });
    for (const std::string& wrong : {a.wrong1, a.wrong2}) app_.handler(wrong, [this](const Event&) { wrongAnswer(); });
    // Question 1's frame starts the quiz: set up, stop, show the score, then its answers as any question.
    app_.script(q.frame, [this, a, first = q.k == 1] {
      if (first) start();
      app_.stop();
      if (first) showScore();
      app_.obj("btn_benar").on(EventKind::Click, a.right);
      app_.obj("btn_salah1").on(EventKind::Click, a.wrong1);
      app_.obj("btn_salah2").on(EventKind::Click, a.wrong2);
    });
    if (q.drawFrame != 0) app_.script(q.drawFrame, [this, &q] { draw(q); });
  }

  // The start frame: a fresh quiz, score 0 and 60 seconds, with its interstitial prepared.
  void start() {
    skor = 0;
    nCount = kSeconds;
    myTimer = app_.stage().createTimer(1000, static_cast<int>(nCount));
    app_.obj("timer_txt").setText(decimal(nCount));
    myTimer->start();
    myTimer->on("countdown");
    app_.obj("btn_kembalilatihan1").on(EventKind::MouseUp, "kembali1latihan");
    app_.adSets().prepare(app::AdSet::k2a);
  }

  void countdown() {
    nCount -= 1;
    app_.obj("timer_txt").setText(decimal(nCount));
    if (nCount == 0) app_.playFrom("gameover");
  }

  void rightAnswer(const std::string& label) {
    skor += app::kRightPoints;
    showScore();
    app_.playFrom(label);
  }

  void wrongAnswer() {
    nilaikurang();
    app_.obj("mc_lebahkuis1").playFrom("salah");
  }

  void nilaikurang() {
    skor = app::afterWrongAnswer(skor);
    showScore();
  }

  void showScore() { app_.obj("skor_txt").setText(decimal(skor)); }

  void draw(const Question& q) {
    Draw& d = draws[q.k];
    d.acakikuis = 2;
    d.acakkuis = app_.random(static_cast<int>(d.acakikuis));
    app_.playFrom(d.acakkuis == 0 ? q.draw0 : q.draw1);
  }

  void kembali1latihan() {
    app_.stopAllSounds();
    app_.playFrom("menu", "menudepan");
    if (myTimer) myTimer->off("countdown");
  }

  void result() {
    app_.stop();
    app_.obj("btn_bintanggelembung").playFrom(app::starLabel(skor));
    app_.obj("btn_gelembungoverkuis").on(EventKind::TouchBegin, "gelembungoverkuis");
  }

  void gelembungoverkuis() {
    app_.adSets().munculiklan(app::AdSet::k2a);
    app_.stopAllSounds();
    app_.playFrom("menu", "menudepan");
  }

  app::AppTimeline& app_;

  // The quiz's state, under the app's names.
  std::int32_t skor = 0;
  double nCount = std::numeric_limits<double>::quiet_NaN();
  stage::TimerPtr myTimer;
  struct Draw {  // acakikuis<k>, acakkuis<k>: the bound of question k's draw and the draw itself
    double acakikuis = std::numeric_limits<double>::quiet_NaN();
    double acakkuis = std::numeric_limits<double>::quiet_NaN();
  };
  std::array<Draw, kQuestionCount + 1> draws;  // by question; only those with a draw frame are used
};

}  // namespace

std::unique_ptr<app::Module> makeQuiz(app::AppTimeline& app) { return std::make_unique<Quiz>(app); }

}  // namespace quiz
