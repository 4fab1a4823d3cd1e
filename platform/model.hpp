// Immutable stage definition: scenes, labels, symbols and placements as loaded from assets.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace stage {

enum class ObjectKind : std::uint8_t { Clip, Button, TextLabel };

const char* kindName(ObjectKind k);

struct LabelDef {
  std::string name;
  int frame = 1;  // timeline-global frame of the owning timeline
};

// A named run of frames. A clip's own timeline has one implicit scene with an empty name.
struct SceneDef {
  std::string name;
  int first = 1;
  int count = 1;
  std::vector<LabelDef> labels;  // sorted by frame
  int last() const { return first + count - 1; }
};

struct FrameSound {
  int frame = 1;
  int sound = -1;  // index into StageDef::sounds
};

// One object put on a run of frames of its parent's timeline.
struct PlacementDef {
  std::string name;
  ObjectKind kind = ObjectKind::Clip;
  int symbol = -1;  // index into StageDef::symbols
  int first = 1;    // inclusive frame run, in the parent's frame numbers
  int last = 1;
  float x = 0, y = 0, w = 0, h = 0;
  int depth = 0;
  bool tapEnabled = true;
  std::string text;  // a TextLabel's initial text
  int tapSound = -1; // played when a finger lands on the object
  int field = -1;    // root placements only: index of the AppTimeline field of this name
};

// A symbol: the definition of a clip's (or button's, or text box's) own timeline and contents.
// Its name is also its class name, which code may bind frame scripts to.
struct SymbolDef {
  std::string name;
  float width = 100, height = 100;  // natural size; a placement of another size scales it
  int frameCount = 1;
  bool stopAtEnd = false;  // otherwise the last frame loops to the first
  std::vector<SceneDef> scenes;  // exactly one (unnamed) for symbols; the root has the app's scenes
  std::vector<PlacementDef> children;  // sorted by depth
  std::vector<FrameSound> sounds;      // sorted by frame
};

struct SoundDef {
  std::string name;
  std::string file;  // resolved path; may be empty for a silent stand-in
  int durationMs = 0;
};

struct StageDef {
  int width = 800, height = 1280;
  double fps = 30;
  SymbolDef root;  // the main timeline; its scenes are the app's scenes
  std::vector<SymbolDef> symbols;
  std::vector<SoundDef> sounds;
  std::vector<std::string> fieldNames;  // distinct root placement names, indexed by PlacementDef::field

  int symbolIndex(const std::string& name) const;
  int soundIndex(const std::string& name) const;
  int fieldIndex(const std::string& name) const;

  // Built by the loader: name -> index.
  std::unordered_map<std::string, int> symbolByName, soundByName, fieldByName;
};

}  // namespace stage
