// Trace sinks: JSON lines to a file, or kept in memory for tests.
#pragma once

#include <fstream>
#include <string>
#include <vector>

#include "engine/services.hpp"

namespace stage::headless {

class FileTrace final : public TraceSink {
 public:
  explicit FileTrace(const std::string& path);
  bool ok() const { return static_cast<bool>(out_); }
  void line(std::string_view json) override;

 private:
  std::ofstream out_;
};

class MemoryTrace final : public TraceSink {
 public:
  void line(std::string_view json) override { lines.emplace_back(json); }
  // Lines that contain every one of the given fragments.
  std::vector<std::string> matching(std::initializer_list<std::string_view> fragments) const;
  std::vector<std::string> lines;
};

}  // namespace stage::headless
