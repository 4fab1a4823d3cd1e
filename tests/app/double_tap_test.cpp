// A child's double tap on every control that changes the screen: the second tap, about 130 ms after
// the first, lands where the control stood, on the screen it opened, and must act on nothing there.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tests/app_fixture.hpp"

using stage::DisplayObject;
using stage::EventKind;
using testing_support::AppFixture;

namespace {

constexpr std::int64_t kSecondTapUs = 130'000;

// Shown objects with handlers for taps attached, inside clips too.
void collectControls(const DisplayObject& o, std::vector<DisplayObject*>& out) {
  std::vector<stage::HandlerId> ids;
  for (DisplayObject* c : o.displayList()) {
    if (!c->shown()) continue;
    bool taps = false;
    for (EventKind k : {EventKind::TouchBegin, EventKind::MouseUp, EventKind::Click}) {
      c->registrations().collect(k, ids);
      taps = taps || !ids.empty();
    }
    if (taps && c->tapEnabled()) out.push_back(c);
    collectControls(*c, out);
  }
}

// The screens: every frame the app's code scripts, and every frame where a control's run begins.
std::set<int> screenFrames(const AppFixture& f) {
  std::set<int> frames;
  const auto& scenes = f.def->root.scenes;
  const int last = scenes.back().first + scenes.back().count - 1;
  for (int fr = 1; fr <= last; ++fr)
    if (f.st->hasFrameScript(fr)) frames.insert(fr);
  for (const auto& p : f.def->root.children)
    if (p.tapEnabled && p.kind != stage::ObjectKind::TextLabel) frames.insert(p.first);
  return frames;
}

// Plays from a frame numbered across all scenes, as the app's own jumps to a screen do; the frame's
// script stops there when the screen waits for the child.
void show(AppFixture& f, int frame) {
  for (const auto& sc : f.def->root.scenes)
    if (frame >= sc.first && frame < sc.first + sc.count) f.st->root().playFrom(frame - sc.first + 1, sc.name);
}

struct Landing {
  std::string control;
  int from, to;
  std::string what;
};

TEST(DoubleTap, TheSecondTapNeverActsOnWhatTheNextScreenShowsWhereTheControlStood) {
  std::vector<Landing> acted;
  int changing = 0;
  const stage::StageDef assets = stage::loadStageDir(HIJAIYAH_ASSETS_DIR);
  const std::set<int> frames = screenFrames(AppFixture(assets, 1));
  for (int frame : frames) {
    AppFixture f(assets, 1);
    f.st->start();
    f.st->setInputMode(stage::InputMode::TouchPoint);  // as the title leaves it
    auto arrive = [&] {
      if (f.st->ads().view().interstitial) f.st->keyDown(stage::Key::Back);
      f.st->advanceTo(f.st->nowUs() + stage::Stage::kDoubleTapUs);  // past the last tap's double-tap time
      show(f, frame);
      f.st->advanceFrames(1);  // the screen is shown to the child
    };
    show(f, frame);
    std::vector<std::string> names;
    {
      std::vector<DisplayObject*> cs;
      collectControls(f.st->root(), cs);
      for (DisplayObject* c : cs) names.push_back(c->name());
    }
    for (const std::string& name : names) {
      arrive();
      DisplayObject* c = f.st->findShown(name);
      if (c == nullptr) continue;
      const stage::Rect b = c->stageBounds();
      const float x = b.x + b.w / 2, y = b.y + b.h / 2;
      if (f.st->hitTest(x, y) != c) continue;  // another control's tap: it has its own turn
      const stage::ObjectPtr first = c->shared_from_this();
      const bool cover = f.st->ads().view().interstitial, playing = f.st->root().isPlaying();
      const auto intervals = f.st->intervals();
      const int before = f.frame();
      f.st->pointerDown(x, y);
      f.st->pointerUp(x, y);
      f.st->advanceTo(f.st->nowUs() + kSecondTapUs);
      // Where the timeline would stand had the child not tapped (the safari ride plays on).
      const int untouched = playing ? before + static_cast<int>(f.st->intervals() - intervals) : before;
      if (f.frame() == untouched && f.st->ads().view().interstitial == cover) continue;  // the screen stayed
      if (!f.st->ads().view().interstitial && f.st->hitTest(x, y) == first.get()) continue;  // the same control
      ++changing;
      const int to = f.frame();
      const std::size_t mark = f.trace.lines.size();
      const std::size_t sounds = f.sound.playing.size();
      f.st->pointerDown(x, y);
      f.st->pointerUp(x, y);
      for (std::size_t i = mark; i < f.trace.lines.size(); ++i) {
        const std::string& l = f.trace.lines[i];
        if ((l.find("\"ev\":\"handler\"") != std::string::npos && l.find("\"event\":") != std::string::npos) ||
            l.find("\"op\":\"tap\"") != std::string::npos)
          acted.push_back({name, frame, to, l});
      }
      if (f.sound.playing.size() > sounds) acted.push_back({name, frame, to, "a tap sound"});
    }
  }
  EXPECT_GT(changing, 200) << "the sweep finds the screen-changing controls (217 on 183 screens)";
  for (const Landing& a : acted)
    ADD_FAILURE() << a.control << " on frame " << a.from << ", tapped twice: on frame " << a.to << " " << a.what;
}

}  // namespace
