/*
 * Answers lookups on a loaded stage: names become indices through maps, while frames and labels
 * are found by searching a symbol's lists. A jump starts from the scene holding the current frame,
 * lets a given scene name replace it, then yields a timeline-global frame or an error. None of
 * these calls changes the definition.
 */
#include "engine/model.hpp"

#include <algorithm>

namespace stage {

const char* kindName(ObjectKind k) {
  switch (k) {
    case ObjectKind::Clip:
      return "Clip";
    case ObjectKind::Button:
      return "Button";
    case ObjectKind::TextLabel:
      return "TextLabel";
  }
  return "?";
}

bool SymbolDef::stopsAt(int frame) const {
  return !stops.empty() && std::binary_search(stops.begin(), stops.end(), frame);
}

int StageDef::symbolIndex(const std::string& name) const {
  auto it = symbolByName.find(name);
  return it == symbolByName.end() ? -1 : it->second;
}
int StageDef::soundIndex(const std::string& name) const {
  auto it = soundByName.find(name);
  return it == soundByName.end() ? -1 : it->second;
}
int StageDef::fieldIndex(const std::string& name) const {
  auto it = fieldByName.find(name);
  return it == fieldByName.end() ? -1 : it->second;
}

int SymbolDef::frameOfLabel(std::string_view label) const {
  for (const auto& s : scenes)
    for (const auto& l : s.labels)
      if (l.name == label) return l.frame;
  return 0;
}

const LabelDef* SymbolDef::labelOn(int frame) const {
  for (const auto& s : scenes)
    for (const auto& l : s.labels)
      if (l.frame == frame) return &l;
  return nullptr;
}

// Needs at least one scene, sorted by first. With scenes starting at 1 and 11, frame 10 gives the
// first and 11 the second; a frame past the end gives the last.
const SceneDef& SymbolDef::sceneOf(int frame) const {
  auto it =
      std::upper_bound(scenes.begin(), scenes.end(), frame, [](int f, const SceneDef& s) { return f < s.first; });
  return it == scenes.begin() ? scenes.front() : *(it - 1);
}

JumpResolution SymbolDef::resolve(Target target, std::string_view scene, int from) const {
  JumpResolution r;
  r.scene = &sceneOf(from);
  if (!scene.empty()) {
    r.scene = nullptr;
    for (const auto& sc : scenes)
      if (sc.name == scene) r.scene = &sc;
    if (r.scene == nullptr) {
      r.error = JumpError::UnknownScene;
      return r;
    }
  }
  if (!target.label.empty()) {
    // Label frames are already global, so no offset is added; among duplicates the last wins,
    // unlike in frameOfLabel.
    for (const auto& l : r.scene->labels)
      if (l.name == target.label) r.frame = l.frame;
    if (r.frame == 0) r.error = JumpError::UnknownLabel;
  } else if (target.frame < 1 || target.frame > r.scene->count) {
    r.error = JumpError::FrameOutOfRange;
  } else {
    // Frame 3 of a scene starting at 11 becomes 11 + 3 - 1 = 13.
    r.frame = r.scene->first + target.frame - 1;
  }
  return r;
}

}  // namespace stage
