// Sound and links through SDL: each play on a channel of its own, URLs handed to the system browser.
#pragma once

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

  // Opens the audio device and loads every sound of the assets; without a device it stays silent
  // and says so once.
  void open(const StageDef& def);
  bool audible() const { return open_; }

  int play(const SoundDef& sound) override;
  void stopAll() override;

 private:
  const StageDef* def_ = nullptr;
  bool open_ = false;
  int channels_ = 0;
  int plays_ = 0;
  std::vector<Mix_Chunk*> chunks_;  // by sound index; null for a silent stand-in
};

class BrowserLinks final : public LinkOpener {
 public:
  bool open(const std::string& url) override;  // SDL_OpenURL starts the browser without a shell
};

}  // namespace stage::sdl
