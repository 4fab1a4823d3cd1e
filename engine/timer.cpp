/*
 * Keeps a tick schedule: start() registers the timer with the stage, and countTick() advances it
 * until the count is reached.
 */
#include "engine/timer.hpp"

#include <algorithm>

#include "engine/stage.hpp"

namespace stage {

SecondTimer::SecondTimer(Stage& stage, int intervalMs, int repeatCount)
    : stage_(&stage), intervalUs_(std::max(1, intervalMs) * 1000), repeat_(repeatCount) {}

void SecondTimer::start() {
  if (running_ || (repeat_ > 0 && sent_ >= repeat_)) return;
  running_ = true;
  nextDueUs_ = stage_->nowUs() + intervalUs_;
  // The timer must already be owned by a shared_ptr, or shared_from_this() throws.
  stage_->addTimer(shared_from_this());
}

void SecondTimer::countTick() {
  ++sent_;
  // Steps from the last due time, not from now, so late ticks add no drift.
  nextDueUs_ += intervalUs_;
  if (repeat_ > 0 && sent_ >= repeat_) running_ = false;
}

void SecondTimer::on(std::string_view handler) { stage_->attach(regs_, EventKind::TimerTick, handler); }
void SecondTimer::off(std::string_view handler) { stage_->detach(regs_, EventKind::TimerTick, handler); }

}  // namespace stage
