// Immutable stage definition: scenes, labels, symbols and placements as loaded from assets.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace stage {

enum class ObjectKind : std::uint8_t { Clip, Button, TextLabel };

const char* kindName(ObjectKind k);

struct LabelDef {
  std::string name;
  int frame = 1;  // timeline-global frame of the owning timeline
};

// A frame number or a label, as a jump names it.
struct Target {
  constexpr Target(int f) : frame(f) {}               // NOLINT(google-explicit-constructor)
  constexpr Target(const char* l) : label(l) {}       // NOLINT(google-explicit-constructor)
  constexpr Target(std::string_view l) : label(l) {}  // NOLINT(google-explicit-constructor)
  Target(const std::string& l) : label(l) {}          // NOLINT(google-explicit-constructor)
  int frame = 0;
  std::string_view label;
};

// A named run of frames. A clip's own timeline has one implicit scene with an empty name.
struct SceneDef {
  std::string name;
  int first = 1;
  int count = 1;
  std::vector<LabelDef> labels;  // sorted by frame
  int last() const { return first + count - 1; }
};

// An sRGB colour with straight alpha.
struct Color {
  std::uint8_t r = 255, g = 255, b = 255, a = 255;
  bool operator==(const Color&) const = default;
};

enum class LookKind : std::uint8_t { Rect, Ellipse, Polygon, Text, Image };
enum class Align : std::uint8_t { Start, Center, End };  // left/top, center/middle, right/bottom

// One drawing item of a symbol's look, in the symbol's own coordinates.
struct LookItem {
  LookKind kind = LookKind::Rect;
  float x = 0, y = 0, w = 0, h = 0;  // rect, ellipse, text box, image box; a polygon's bounding box
  float radius = 0;                  // rect corners
  std::vector<float> points;         // polygon: x0, y0, x1, y1, ...
  bool filled = false, lined = false;
  Color fill, line;
  float lineWidth = 1;
  std::string text;  // text with {name} and {text} as written
  float size = 32;   // text height in pixels
  Color color{0, 0, 0, 255};
  Align align = Align::Center, valign = Align::Center;
  bool bold = false;
  std::string image;              // resolved path of the picture
  int first = 1, last = 1 << 30;  // own frames it is drawn on
};

// Where a placement stands and how it is drawn on one frame of its parent.
struct KeyFrame {
  int frame = 1;  // the parent's frame number
  float x = 0, y = 0;
  float scaleX = 1, scaleY = 1;
  float rotate = 0;  // degrees clockwise, about the object's centre
  float alpha = 1;
  Color tint;  // multiplies the object's colours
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
  std::string text;   // a TextLabel's initial text
  int tapSound = -1;  // played when a finger lands on the object
  int field = -1;     // root placements only: index of the AppTimeline field of this name
  std::vector<std::pair<std::string, std::string>> params;  // texts for the symbol's {name}s
  std::vector<KeyFrame> keys;  // sorted by frame; every key holds every value (filled in by the loader)

  const std::string* param(std::string_view key) const {
    for (const auto& [k, v] : params)
      if (k == key) return &v;
    return nullptr;
  }
};

// Where a jump lands, or why it cannot.
enum class JumpError : std::uint8_t { None, UnknownScene, UnknownLabel, FrameOutOfRange };
struct JumpResolution {
  int frame = 0;  // timeline-global; 0 on an error
  JumpError error = JumpError::None;
  const SceneDef* scene = nullptr;  // the scene the target was looked in; null for an unknown scene
  bool ok() const { return error == JumpError::None; }
};

// A symbol: the definition of a clip's (or button's, or text box's) own timeline and contents.
// Its name is also its class name, which code may bind frame scripts to.
struct SymbolDef {
  std::string name;
  float width = 100, height = 100;  // natural size; a placement of another size scales it
  int frameCount = 1;
  bool stopAtEnd = false;  // otherwise the last frame loops to the first
  std::vector<int> stops;  // own frames on which a playing clip holds, as at a stopping end (sorted)
  bool stopsAt(int frame) const;
  int frameOfLabel(std::string_view label) const;  // in any scene; 0 if none
  const LabelDef* labelOn(int frame) const;        // the first label on that frame, or null
  const SceneDef& sceneOf(int frame) const;        // the scene holding a frame
  // A jump's target from the given frame: a number counts within the scene, a label is looked up in
  // it; the scene is the one named, or without a name the one holding `from`.
  JumpResolution resolve(Target target, std::string_view scene, int from) const;
  std::vector<SceneDef> scenes;                    // exactly one (unnamed) for symbols; the root has the app's scenes
  std::vector<PlacementDef> children;              // sorted by depth
  std::vector<FrameSound> sounds;                  // sorted by frame
  // Drawn in order, before the children; lookX.. is what it covers, in own coordinates.
  std::vector<LookItem> look;
  float lookX = 0, lookY = 0, lookW = 0, lookH = 0;
  bool keyedChildren = false;  // some child placement has keys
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
