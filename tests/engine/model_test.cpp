// The definition's own queries: where a jump lands, and where a playhead steps, without a stage.
#include "engine/model.hpp"

#include <gtest/gtest.h>

#include "engine/playhead.hpp"

namespace {

using stage::JumpError;
using stage::SceneDef;
using stage::SymbolDef;

// Three scenes; the second starts on frame 21, so scene-relative numbers differ from global ones,
// and "menu" names a frame in two of them.
SymbolDef mainTimeline() {
  SymbolDef s;
  s.frameCount = 40;
  s.scenes = {SceneDef{"menudepan", 1, 20, {{"awal", 5}, {"menu", 8}}},
              SceneDef{"fathah", 21, 10, {{"a1a", 23}, {"menu", 26}}}, SceneDef{"quis", 31, 10, {}}};
  return s;
}

TEST(JumpTargets, ResolveWithinTheNamedOrCurrentSceneOrSayWhyNot) {
  const SymbolDef root = mainTimeline();
  SymbolDef clip;
  clip.frameCount = 12;
  clip.scenes = {SceneDef{"", 1, 12, {{"bicara", 2}}}};
  struct Case {
    const SymbolDef* sym;
    int from;
    stage::Target target;
    const char* scene;
    int frame;
    JumpError error;
    const char* lookedIn;  // the scene reported with the error
  };
  const Case cases[] = {
      {&root, 25, 3, "", 23, JumpError::None, "fathah"},                   // a number counts in the current scene
      {&root, 25, 1, "menudepan", 1, JumpError::None, "menudepan"},        // ... or in the scene named
      {&root, 5, 10, "quis", 40, JumpError::None, "quis"},                 // the named scene's last frame
      {&root, 25, "menu", "", 26, JumpError::None, "fathah"},              // a label in the current scene
      {&root, 25, "menu", "menudepan", 8, JumpError::None, "menudepan"},   // a label in the scene named
      {&root, 25, "awal", "", 0, JumpError::UnknownLabel, "fathah"},       // another scene's label is not taken
      {&root, 25, "nowhere", "quis", 0, JumpError::UnknownLabel, "quis"},  // an unknown label
      {&root, 25, 1, "nosuchscene", 0, JumpError::UnknownScene, nullptr},  // an unknown scene
      {&root, 25, 11, "", 0, JumpError::FrameOutOfRange, "fathah"},        // past the scene's end
      {&root, 25, 0, "", 0, JumpError::FrameOutOfRange, "fathah"},         // frames count from 1
      {&clip, 7, "bicara", "", 2, JumpError::None, ""},                    // a clip: its one unnamed scene
      {&clip, 7, 13, "", 0, JumpError::FrameOutOfRange, ""},
  };
  for (const auto& c : cases) {
    const auto r = c.sym->resolve(c.target, c.scene, c.from);
    const std::string what = "from " + std::to_string(c.from) + " to " +
                             (c.target.label.empty() ? std::to_string(c.target.frame) : std::string(c.target.label)) +
                             " in \"" + c.scene + "\"";
    EXPECT_EQ(r.frame, c.frame) << what;
    EXPECT_EQ(r.error, c.error) << what;
    EXPECT_EQ(r.ok(), c.error == JumpError::None) << what;
    if (c.lookedIn == nullptr) {
      EXPECT_EQ(r.scene, nullptr) << what;
    } else {
      ASSERT_NE(r.scene, nullptr) << what;
      EXPECT_EQ(r.scene->name, c.lookedIn) << what;
    }
  }
}

TEST(Playheads, StepOnlyPastAShownFrameAndLoopHoldOrStopAtTheEnd) {
  SymbolDef looping;
  looping.frameCount = 3;
  SymbolDef stopping = looping;
  stopping.stopAtEnd = true;
  stopping.stops = {2};
  SymbolDef single;

  stage::Playhead p;
  p.enter(looping, 1, true, 5);
  EXPECT_EQ(p.next(looping, 5, false), 0) << "the frame entered is shown before it is left";
  EXPECT_EQ(p.next(looping, 6, false), 2);
  p.enter(looping, 3, true, 6);
  EXPECT_EQ(p.next(looping, 7, false), 1) << "the last frame loops";

  p.enter(stopping, 1, true, 1);
  p.enter(stopping, 2, true, 2);
  EXPECT_FALSE(p.playing()) << "a stop frame holds a clip that plays into it";
  EXPECT_EQ(p.next(stopping, 3, false), 0);
  p.enter(stopping, 3, true, 3);
  EXPECT_EQ(p.next(stopping, 4, false), 0);
  EXPECT_FALSE(p.playing()) << "a stopping end ends the play";

  p.enter(single, 1, true, 1);
  EXPECT_EQ(p.next(single, 2, false), 0) << "a one-frame clip stays put";
  EXPECT_EQ(p.next(single, 2, true), 1) << "the main timeline enters its one frame again";

  const auto before = p.entries();
  EXPECT_TRUE(p.claim(9));
  EXPECT_FALSE(p.claim(9)) << "one step per interval";
  EXPECT_EQ(p.entries(), before);
  p.invalidate();
  EXPECT_NE(p.entries(), before) << "a release is seen by a caller holding the entry";
}

}  // namespace
