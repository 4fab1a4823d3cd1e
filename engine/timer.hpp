// SecondTimer: ticks every interval ms after start(), up to its repeat count (0: without end).
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/events.hpp"

namespace stage {

class Stage;

class SecondTimer : public std::enable_shared_from_this<SecondTimer> {
 public:
  SecondTimer(Stage& stage, int intervalMs, int repeatCount);
  void start();
  bool running() const { return running_; }
  int ticksSent() const { return sent_; }
  int repeatCount() const { return repeat_; }
  std::int64_t dueUs() const { return nextDueUs_; }  // the next tick, while running
  void on(std::string_view handler);                 // TimerTick
  void off(std::string_view handler);                // does not stop the timer
  const Registrations& registrations() const { return regs_; }

 private:
  friend class Stage;
  void countTick();  // the tick due is being sent: the next one falls due, or the count is done

  Stage* stage_;
  int intervalUs_;
  int repeat_;
  int sent_ = 0;
  bool running_ = false;
  std::int64_t nextDueUs_ = 0;
  Registrations regs_;
};
using TimerPtr = std::shared_ptr<SecondTimer>;

}  // namespace stage
