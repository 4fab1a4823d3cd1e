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

}  // namespace stage
