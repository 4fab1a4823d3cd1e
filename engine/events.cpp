/*
 * Gives events their printable names and keeps an object's handler list. Registrations searches a
 * vector of kind and handler pairs from the front; add refuses a pair already there, so remove has
 * at most one to erase, and erasing leaves the rest in attach order.
 */
#include "engine/events.hpp"

#include <algorithm>

namespace stage {

const char* eventName(EventKind k) {
  switch (k) {
    case EventKind::TouchBegin:
      return "TouchBegin";
    case EventKind::MouseUp:
      return "MouseUp";
    case EventKind::Click:
      return "Click";
    case EventKind::FrameTick:
      return "FrameTick";
    case EventKind::TimerTick:
      return "TimerTick";
    case EventKind::KeyDown:
      return "KeyDown";
    case EventKind::AdEvent:
      return "AdEvent";
  }
  // Reached only by a value outside the enumerators, as each of them returns above.
  return "?";
}

bool Registrations::add(EventKind kind, HandlerId id) {
  if (has(kind, id)) return false;
  regs_.push_back({kind, id});
  return true;
}

bool Registrations::remove(EventKind kind, HandlerId id) {
  auto it = std::find_if(regs_.begin(), regs_.end(), [&](const Reg& r) { return r.kind == kind && r.id == id; });
  if (it == regs_.end()) return false;
  regs_.erase(it);
  return true;
}

bool Registrations::has(EventKind kind, HandlerId id) const {
  return std::any_of(regs_.begin(), regs_.end(), [&](const Reg& r) { return r.kind == kind && r.id == id; });
}

}  // namespace stage
