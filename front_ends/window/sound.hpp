// Sound and links through SDL: each play on a channel of its own, URLs handed to the system browser.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/model.hpp"
#include "engine/services.hpp"

struct Mix_Chunk;

namespace stage::sdl {

class MixerSound final : public SoundOutput {
 public:
  MixerSound() = default;
  ~MixerSound() override;
  MixerSound(const MixerSound&) = delete;
  MixerSound& operator=(const MixerSound&) = delete;

  // Opens the audio device; without one it stays silent and says so once. A sound's file is decoded
  // when it first plays (a short one takes about a millisecond), and decoded samples past the budget
  // are let go, least recently played first, never while they play.
  void open(const StageDef& def, std::size_t budgetBytes = kBudgetBytes);
  bool audible() const { return open_; }
  std::size_t decodedBytes() const { return bytes_; }
  static constexpr std::size_t kBudgetBytes = 4u << 20;

  int play(const SoundDef& sound) override;
  void stopAll() override;

 private:
  const StageDef* def_ = nullptr;
  bool open_ = false;
  int channels_ = 0;
  int plays_ = 0;
  struct Decoded {
    Mix_Chunk* chunk = nullptr;
    bool failed = false;  // said once; a file that cannot be read is not read again
    std::uint64_t played = 0;
  };
  Mix_Chunk* decoded(std::size_t index);
  void trim(std::size_t keep);

  std::vector<Decoded> sounds_;  // by sound index
  std::size_t bytes_ = 0, budget_ = kBudgetBytes;
  std::vector<std::uint8_t> playing_;  // scratch for trim, by sound index
};

class BrowserLinks final : public LinkOpener {
 public:
  bool open(const std::string& url) override;  // SDL_OpenURL starts the browser without a shell
};

}  // namespace stage::sdl
