// The definition's own queries: where a jump lands, without a stage.
#include "engine/model.hpp"

#include <gtest/gtest.h>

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

}  // namespace
