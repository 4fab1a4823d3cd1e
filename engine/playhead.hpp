// The playhead of one timeline instance: where it stands, whether it plays, and when it may step.
// The timeline's definition (SymbolDef) stays const; this is the part that advances.
#pragma once

#include <cstdint>

#include "engine/model.hpp"

namespace stage {

class Playhead {
 public:
  int frame() const { return frame_; }
  bool playing() const { return playing_; }
  void setPlaying(bool on) { playing_ = on; }

  // Enters a frame in the interval `epoch` (whose picture first shows it); a clip holds on its
  // symbol's stop frames. Returns the entry's number: a later entry, or a release, changes it.
  std::uint64_t enter(const SymbolDef& sym, int frame, bool play, std::uint64_t epoch) {
    frame_ = frame;
    playing_ = play && !sym.stopsAt(frame);
    shownFrom_ = epoch;
    return ++entries_;
  }
  std::uint64_t entries() const { return entries_; }
  void invalidate() { ++entries_; }

  // Claims this interval's step; false if it was taken already.
  bool claim(std::uint64_t interval) {
    if (advancedAt_ == interval) return false;
    advancedAt_ = interval;
    return true;
  }

  // The frame this interval steps to, or 0 for none: a frame not yet shown is not left, and a
  // stopping end ends the play. A one-frame clip stays put; the main timeline re-enters its frame.
  int next(const SymbolDef& sym, std::uint64_t interval, bool reenterSingle) {
    if (!playing_ || shownFrom_ == interval) return 0;
    const int count = sym.frameCount;
    if (count <= 1 && !reenterSingle) return 0;
    int n = frame_ + 1;
    if (n > count) {
      if (sym.stopAtEnd) {
        playing_ = false;
        return 0;
      }
      n = 1;
    }
    return n;
  }

 private:
  int frame_ = 1;
  bool playing_ = true;
  std::uint64_t shownFrom_ = 0;   // first interval whose picture shows the current frame
  std::uint64_t advancedAt_ = 0;  // interval that last stepped it
  std::uint64_t entries_ = 0;     // counts frame entries, so a caller sees a nested jump
};

}  // namespace stage
