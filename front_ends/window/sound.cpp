#include "front_ends/window/sound.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include <iostream>

#if defined(__linux__) && !defined(__ANDROID__)
#include <dlfcn.h>
#endif

namespace stage::sdl {

namespace {
constexpr int kChannels = 64;
constexpr int kMaxChannels = 1024;

#if defined(__linux__) && !defined(__ANDROID__)
extern "C" void quietAlsa(const char*, int, const char*, int, const char*, ...) {}

// ALSA reports every device it fails to find on stderr; the one line below says it all. SDL loads
// the same library later, so the quiet handler stays in force.
void silenceAlsa() {
  void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
  if (alsa == nullptr) return;
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  if (auto set = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler"))) set(quietAlsa);
}
#else
void silenceAlsa() {}
#endif
}  // namespace

MixerSound::~MixerSound() {
  if (!open_) return;
  Mix_HaltChannel(-1);
  for (Mix_Chunk* c : chunks_)
    if (c != nullptr) Mix_FreeChunk(c);
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void MixerSound::open(const StageDef& def) {
  def_ = &def;
  silenceAlsa();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 || Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    std::cerr << "hijaiyah: no audio device (" << SDL_GetError() << "); running silent\n";
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  open_ = true;
  Mix_Init(MIX_INIT_OGG);
  channels_ = Mix_AllocateChannels(kChannels);
  chunks_.assign(def.sounds.size(), nullptr);
  for (std::size_t i = 0; i < def.sounds.size(); ++i) {
    const auto& s = def.sounds[i];
    if (s.file.empty()) continue;
    chunks_[i] = Mix_LoadWAV(s.file.c_str());
    if (chunks_[i] == nullptr) std::cerr << "hijaiyah: cannot load sound " << s.file << ": " << Mix_GetError() << "\n";
  }
}

int MixerSound::play(const SoundDef& sound) {
  ++plays_;
  if (!open_) return plays_;
  const auto index = static_cast<std::size_t>(&sound - def_->sounds.data());
  Mix_Chunk* chunk = index < chunks_.size() ? chunks_[index] : nullptr;
  if (chunk == nullptr) return plays_;
  // Playbacks overlap: every play takes a free channel, and the channels grow when all are busy.
  if (Mix_PlayChannel(-1, chunk, 0) < 0 && channels_ < kMaxChannels) {
    channels_ = Mix_AllocateChannels(channels_ * 2);
    Mix_PlayChannel(-1, chunk, 0);
  }
  return plays_;
}

void MixerSound::stopAll() {
  if (open_) Mix_HaltChannel(-1);
}

bool BrowserLinks::open(const std::string& url) { return SDL_OpenURL(url.c_str()) == 0; }

}  // namespace stage::sdl
