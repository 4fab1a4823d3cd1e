// Events, the named handlers they go to, and an object's registrations.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace stage {

class DisplayObject;
class SecondTimer;

enum class EventKind : std::uint8_t { TouchBegin, MouseUp, Click, FrameTick, TimerTick, KeyDown, AdEvent };
const char* eventName(EventKind k);

enum class Key : int { Back = 1, Other = 2 };
enum class InputMode : std::uint8_t { Mouse, TouchPoint };

struct Event {
  EventKind kind = EventKind::FrameTick;
  DisplayObject* target = nullptr;   // input: the hit object; FrameTick: the root
  DisplayObject* current = nullptr;  // input: the object whose handler runs (bubbling)
  SecondTimer* timer = nullptr;      // TimerTick
  Key key = Key::Other;              // KeyDown
  float x = 0, y = 0;                // input, in stage coordinates
  std::string_view type, data;       // AdEvent: its kind and data

  void preventDefault() const { defaultPrevented = true; }
  void stopPropagation() const { propagationStopped = true; }
  mutable bool defaultPrevented = false;
  mutable bool propagationStopped = false;
};

using HandlerId = std::uint32_t;
constexpr HandlerId kNoHandler = ~HandlerId{0};
using HandlerFn = std::function<void(const Event&)>;

// One object's handler registrations: at most one per (kind, handler).
class Registrations {
 public:
  bool add(EventKind kind, HandlerId id);
  bool remove(EventKind kind, HandlerId id);
  bool has(EventKind kind, HandlerId id) const;
  // Replaces out with the handlers of a kind, in attach order (reuses out's storage).
  void collect(EventKind kind, std::vector<HandlerId>& out) const {
    out.clear();
    for (const auto& r : regs_)
      if (r.kind == kind) out.push_back(r.id);
  }
  std::size_t size() const { return regs_.size(); }

 private:
  struct Reg {
    EventKind kind;
    HandlerId id;
  };
  std::vector<Reg> regs_;
};

}  // namespace stage
