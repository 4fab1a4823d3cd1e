/*
 * Builds one JSON object as text in the caller's string and hands it to a sink. The constructor
 * clears the buffer and opens the object, str() and num() append fields in call order, and end()
 * closes it and sends the line. Lines made on the same buffer share it, so one must be ended
 * before the next is started.
 */
#include "engine/trace_line.hpp"

#include <charconv>
#include <cmath>

#include "engine/services.hpp"

namespace stage {

namespace {
void appendEscaped(std::string& out, std::string_view s) {
  static const char* hex = "0123456789abcdef";
  for (char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        if (c < 0x20) {
          out += "\\u00";
          out += hex[c >> 4];
          out += hex[c & 15];
        } else {
          out += ch;
        }
    }
  }
}

void appendNumber(std::string& out, double v) {
  char buf[32];
  std::to_chars_result r{};
  // Whole values print without fraction or exponent; below 1e15 the cast to long long is exact.
  if (v == std::floor(v) && std::abs(v) < 1e15)
    r = std::to_chars(buf, buf + sizeof buf, static_cast<long long>(v));
  else
    r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}
}  // namespace

TraceLine::TraceLine(std::string& buf, TraceSink& sink, const char* ev, std::int64_t ms, int frame)
    : buf_(&buf), sink_(&sink) {
  buf.clear();
  buf += "{\"ev\":\"";
  buf += ev;
  buf += "\",\"ms\":";
  appendNumber(buf, static_cast<double>(ms));
  buf += ",\"frame\":";
  appendNumber(buf, frame);
}

TraceLine& TraceLine::str(const char* key, std::string_view v) {
  if (buf_ == nullptr) return *this;
  *buf_ += ",\"";
  *buf_ += key;
  *buf_ += "\":\"";
  appendEscaped(*buf_, v);
  *buf_ += '"';
  return *this;
}

TraceLine& TraceLine::num(const char* key, double v) {
  if (buf_ == nullptr) return *this;
  *buf_ += ",\"";
  *buf_ += key;
  *buf_ += "\":";
  appendNumber(*buf_, v);
  return *this;
}

void TraceLine::end() {
  if (buf_ == nullptr) return;
  *buf_ += '}';
  sink_->line(*buf_);
}

}  // namespace stage
