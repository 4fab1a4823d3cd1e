/*
 * Writes trace lines to a file emptied on opening, and searches those kept in memory.
 */
#include "front_ends/headless/trace_file.hpp"

namespace stage::headless {

FileTrace::FileTrace(const std::string& path) : out_(path, std::ios::trunc) {}

void FileTrace::line(std::string_view json) {
  out_ << json << '\n';
  // Flushed per line, so earlier lines are not left in the stream's buffer if the process dies.
  out_.flush();
}

std::vector<std::string> MemoryTrace::matching(std::initializer_list<std::string_view> fragments) const {
  std::vector<std::string> out;
  for (const auto& l : lines) {
    bool all = true;
    for (auto f : fragments) all = all && l.find(f) != std::string::npos;
    if (all) out.push_back(l);
  }
  return out;
}

}  // namespace stage::headless
