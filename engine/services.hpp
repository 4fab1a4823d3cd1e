// Device services the stage runtime talks to: sound, links, trace output and randomness.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <string_view>

namespace stage {

struct SoundDef;

// Plays sound assets. Each play is its own playback; they overlap.
class SoundOutput {
 public:
  virtual ~SoundOutput() = default;
  virtual int play(const SoundDef& sound) = 0;  // returns a channel id
  virtual void stopAll() = 0;
};

// Opens a web address in the device's browser.
class LinkOpener {
 public:
  virtual ~LinkOpener() = default;
  virtual bool open(const std::string& url) = 0;
};

// Receives trace lines (one JSON object each, without the newline).
class TraceSink {
 public:
  virtual ~TraceSink() = default;
  virtual void line(std::string_view json) = 0;
};

// Uniform reals in [0, 1).
class RandomSource {
 public:
  virtual ~RandomSource() = default;
  virtual double next() = 0;
};

class SeededRandom final : public RandomSource {
 public:
  explicit SeededRandom(std::uint64_t seed) : gen_(seed) {}
  static SeededRandom fromOs() {
    return SeededRandom(std::random_device{}() * 0x9E3779B97F4A7C15ull ^ std::random_device{}());
  }
  double next() override { return static_cast<double>(gen_() >> 11) * 0x1.0p-53; }

 private:
  std::mt19937_64 gen_;
};

class SilentSound final : public SoundOutput {
 public:
  int play(const SoundDef&) override { return ++channels_; }
  void stopAll() override {}

 private:
  int channels_ = 0;
};

class NoLinks final : public LinkOpener {
 public:
  bool open(const std::string&) override { return true; }
};

}  // namespace stage
