// One JSON trace line, built in a reused buffer: trace("sound").str("name", n).end().
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace stage {

class TraceSink;

class TraceLine {
 public:
  TraceLine() = default;  // writes nothing
  // Starts {"ev":..,"ms":..,"frame":.. in buf, which the sink receives at end().
  TraceLine(std::string& buf, TraceSink& sink, const char* ev, std::int64_t ms, int frame);
  TraceLine& str(const char* key, std::string_view v);
  TraceLine& num(const char* key, double v);
  void end();

 private:
  std::string* buf_ = nullptr;
  TraceSink* sink_ = nullptr;
};

}  // namespace stage
