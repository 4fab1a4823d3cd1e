#include "bubble/bubble.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <string>

#include "app/ads.hpp"
#include "app/score_rules.hpp"
#include "bubble/tables.hpp"

// [SECTION] Names: every per-level and per-slot name, formed once from the level rows
// [SECTION] The game start and the level setup
// [SECTION] Balloons: start-position draw, rise, taps
// [SECTION] Countdown, leaving, next-level draw, final result

namespace bubble {

namespace {

using stage::DisplayObject;
using stage::Event;
using stage::EventKind;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// [SECTION] Names

struct SlotNames {
  std::string balloonClass;  // g_<letter>gerak
  std::string utuh, hancur;  // its whole and popping labels
  std::string rise;          // balongerak<slot>g<N>
  std::string tap;           // hancur<slot>g<N>
};

struct LevelNames {
  std::string mundur, leave, leaveButton;  // mundur<N>, kegelembungmenug<N>, btn_gelembungmenug<N>
  std::string setupLabel, resultLabel;     // "g<N>", "hasilg<N>"
  std::array<SlotNames, kSlots> slots;
};

LevelNames namesOf(const LevelRow& r) {
  const std::string n = std::to_string(r.level);
  LevelNames names{"mundur" + n, "kegelembungmenug" + n, "btn_gelembungmenug" + n, "g" + n, "hasilg" + n, {}};
  for (int s = 0; s < kSlots; ++s) {
    const std::string letter = r.letters[s], word = kSlotWords[s];
    names.slots[s] = {"g_" + letter + "gerak", letter + "utuh", letter + "hancur", "balongerak" + word + "g" + n,
                      "hancur" + word + "g" + n};
  }
  return names;
}

// The state of one level N, under the app's names: skorg<N>, balon<slot>g<N>, and the bound and
// index of its next-level draw, acakigelembungg<N>a and acakgelembungg<N>a.
struct Level {
  std::int32_t skorg = 0;
  std::array<stage::ObjectPtr, kSlots> balon;
  double acakigelembungga = kNaN, acakgelembungga = kNaN;
};

class Bubble final : public app::Module {
 public:
  explicit Bubble(app::AppTimeline& app)
      : app_(app),
        st_(app.stage()),
        kenagelembung_(st_.fieldId("kenagelembung")),
        kepiting_(st_.fieldId("kepiting")),
        skorBox_(st_.fieldId("text_skorgelembung")),
        waktuBox_(st_.fieldId("text_waktugelembung")) {
    for (const LevelRow& r : kLevelRows) {
      names_[r.level - 1] = namesOf(r);
      bindLevel(r);
    }
    app.script(kGameStartFrame, [this] {
      start();
      setup(row(1));
    });
    app.script("gameovergelembung", [this] { finalResult(); });
    app.handler("gelembungover", [this](const Event&) { gelembungover(); });
  }

 private:
  void bindLevel(const LevelRow& r) {
    const int n = r.level;
    const LevelNames& names = names_[n - 1];
    if (n != 1) app_.script("g" + std::to_string(n), [this, n] { setup(row(n)); });
    if (r.resultFrame != 0) app_.script(r.resultFrame, [this, n] { drawNextLevel(n); });
    app_.handler(names.mundur, [this, n](const Event&) { mundur(n); });
    app_.handler(names.leave, [this, n](const Event&) { kegelembungmenug(n); });
    for (int s = 0; s < kSlots; ++s) {
      app_.handler(names.slots[s].rise, [this, n, s](const Event&) { balongerak(n, s); });
      app_.handler(names.slots[s].tap, [this, n, s](const Event&) { hancur(n, s); });
    }
  }

  Level& level(int n) { return levels_[n - 1]; }
  const LevelNames& names(int n) const { return names_[n - 1]; }

  // A placed object of the game's frames by its field; reported, like any script's, when missing.
  DisplayObject& placed(int field, const char* name) {
    if (DisplayObject* o = st_.field(field)) return *o;
    return app_.obj(name);
  }

  // [SECTION] The game start and the level setup

  void start() {
    app_.adSets().prepare(app::AdSet::k3a);
    suarabenargelembung1 = st_.createSound("tring");
    suarabenargelembungc1 = {};
    skorgelembung = 0;
    nCountgelembung = kGameSeconds;
    waktugelembung = st_.createTimer(1000, static_cast<int>(nCountgelembung));
    placed(waktuBox_, "text_waktugelembung").setText(std::to_string(static_cast<int>(nCountgelembung)));
    waktugelembung->start();
  }

  void setup(const LevelRow& r) {
    const LevelNames& n = names(r.level);
    // The countdown passes to this level: only its own tick stays on the game's timer.
    if (waktugelembung) {
      for (const LevelNames& other : names_)
        if (&other != &n) waktugelembung->off(other.mundur);
      waktugelembung->on(n.mundur);
    }
    app_.stop();
    st_.setInputMode(stage::InputMode::TouchPoint);
    app_.obj(n.leaveButton).on(EventKind::TouchBegin, n.leave);
    Level& lv = level(r.level);
    lv.skorg = 0;
    for (int s = 0; s < kSlots; ++s) {
      const SlotNames& slot = n.slots[s];
      stage::ObjectPtr b = st_.createClip(slot.balloonClass);
      lv.balon[s] = b;
      st_.addToDisplay(b);
      acakbalong(r.level, s);
      b->setWidth(kBalloonSize);
      b->setHeight(kBalloonSize);
      st_.root().on(EventKind::FrameTick, slot.rise);
      b->on(EventKind::Click, slot.tap);
    }
  }

  // [SECTION] Balloons

  // acakbalon<slot>_g<N>: the slot's balloon to a start position drawn uniformly from the 23. A start
  // where it would hide another shown balloon of its level, or hide under one, is drawn again from the
  // free starts, or gives way to the least covered when none is free: the letter asked for stays in sight.
  void acakbalon_g(int n, int s) {
    DisplayObject* b = level(n).balon[s].get();
    if (b == nullptr) return;
    const int count = static_cast<int>(kStartPositions.size());
    int pick = app_.random(count);
    if (covered(n, s, pick) > 0) {
      std::array<int, kStartPositions.size()> free{};
      int nFree = 0, least = 0;
      float leastCover = std::numeric_limits<float>::max();
      for (int i = 0; i < count; ++i) {
        const float c = covered(n, s, i);
        if (c == 0) free[static_cast<std::size_t>(nFree++)] = i;
        if (c < leastCover) {
          leastCover = c;
          least = i;
        }
      }
      pick = nFree > 0 ? free[static_cast<std::size_t>(app_.random(nFree))] : least;
    }
    const StartPosition& p = kStartPositions[static_cast<std::size_t>(pick)];
    b->setX(p.x);
    b->setY(p.y);
  }
  // How much of the slot's balloon, at that start, the level's other shown balloons would cover.
  float covered(int n, int s, int start) const {
    const StartPosition& p = kStartPositions[static_cast<std::size_t>(start)];
    float area = 0;
    for (int o = 0; o < kSlots; ++o) {
      const DisplayObject* other = levels_[n - 1].balon[o].get();
      if (o == s || other == nullptr || !other->shown()) continue;
      const stage::Rect r = other->stageBounds();
      const float w = std::min(p.x + kBalloonSize, r.x + r.w) - std::max(p.x, r.x);
      const float h = std::min(p.y + kBalloonSize, r.y + r.h) - std::max(p.y, r.y);
      if (w > 0 && h > 0) area += w * h;
    }
    return area;
  }
  // acakbalon<slot>g<N>: the first placement, by the setup.
  void acakbalong(int n, int s) { acakbalon_g(n, s); }

  // balongerak<slot>g<N>, on every frame tick: up 5, and at the boundary a new start, whole and
  // tappable again. A balloon off the display (its level is over) is left where it is.
  void balongerak(int n, int s) {
    DisplayObject* b = level(n).balon[s].get();
    if (b == nullptr || !b->onDisplay()) return;
    b->setY(b->y() - kRise);
    DisplayObject* wall = st_.field(kenagelembung_);
    if (wall == nullptr || !wall->shown() || !st_.boundsOverlap(*b, *wall)) return;
    acakbalon_g(n, s);
    b->stopAt(names(n).slots[s].utuh);
    b->setTapEnabled(true);
  }

  // hancur<slot>g<N>: the target slot's is the right tap, every other slot's the wrong one.
  void hancur(int n, int s) {
    Level& lv = level(n);
    DisplayObject* b = lv.balon[s].get();
    if (b == nullptr) return;
    b->playFrom(names(n).slots[s].hancur);
    b->setTapEnabled(false);
    const bool right = s == row(n).target - 1;
    placed(kepiting_, "kepiting").playFrom(right ? "kepiting1" : "kepiting2");
    if (!right) {
      nilaikuranggelembung();
      return;
    }
    if (suarabenargelembung1) suarabenargelembungc1 = suarabenargelembung1->play();
    skorgelembung += app::kRightPoints;
    writeScore();
    if (++lv.skorg == kRightTapsPerLevel) {
      takeLevelOff(n);
      app_.playFrom(names(n).resultLabel);
    }
  }

  // The score floor: a wrong tap takes 5, never below 0, and shows the score either way.
  void nilaikuranggelembung() {
    skorgelembung = app::afterWrongAnswer(skorgelembung);
    writeScore();
  }

  void writeScore() { placed(skorBox_, "text_skorgelembung").setText(std::to_string(skorgelembung)); }

  // Every way out of a level: its eight balloons, then the boundary, each only if still shown.
  void takeLevelOff(int n) {
    for (const auto& b : level(n).balon)
      if (b) st_.removeFromDisplay(*b);
    if (DisplayObject* wall = st_.field(kenagelembung_)) st_.removeFromDisplay(*wall);
  }

  // [SECTION] Countdown, leaving, next-level draw, final result

  void mundur(int n) {
    nCountgelembung -= 1;
    placed(waktuBox_, "text_waktugelembung").setText(std::to_string(static_cast<int>(nCountgelembung)));
    if (nCountgelembung != 0) return;
    takeLevelOff(n);
    app_.playFrom("gameovergelembung");
  }

  // The timer is not stopped: it runs out its ticks with nothing attached.
  void kegelembungmenug(int n) {
    takeLevelOff(n);
    if (waktugelembung)
      for (const LevelNames& each : names_) waktugelembung->off(each.mundur);
    app_.stopAllSounds();
    app_.stopAt("menu", "menudepan");
  }

  void drawNextLevel(int n) {
    const std::vector<int> list = nextLevels(n);
    Level& lv = level(n);
    lv.acakigelembungga = static_cast<double>(list.size());
    lv.acakgelembungga = app_.random(static_cast<int>(lv.acakigelembungga));
    app_.playFrom(names(list[static_cast<std::size_t>(lv.acakgelembungga)]).setupLabel);
  }

  void finalResult() {
    app_.stop();
    app_.obj("btn_bintanggelembung").playFrom(app::starLabel(skorgelembung));
    app_.obj("btn_gelembungover").on(EventKind::TouchBegin, "gelembungover");
  }

  void gelembungover() {
    app_.adSets().munculiklan(app::AdSet::k3a);
    app_.stopAllSounds();
    app_.stopAt("menu", "menudepan");
  }

  app::AppTimeline& app_;
  stage::Stage& st_;
  const int kenagelembung_, kepiting_, skorBox_, waktuBox_;  // fields of the game's placed objects
  std::array<LevelNames, kLevels> names_;

  // The game's state, under the app's names; each game start sets it anew.
  stage::SoundPtr suarabenargelembung1;       // the library sound tring
  stage::SoundChannel suarabenargelembungc1;  // its latest playback; nothing reads it
  std::int32_t skorgelembung = 0;
  double nCountgelembung = kNaN;  // seconds left
  stage::TimerPtr waktugelembung;
  std::array<Level, kLevels> levels_;
};

}  // namespace

std::unique_ptr<app::Module> makeBubble(app::AppTimeline& app) { return std::make_unique<Bubble>(app); }

}  // namespace bubble
