/*
 * Plays sound effects through SDL_mixer, decoding a file the first time it is needed and holding
 * the samples within a byte budget, and passes URLs to SDL. MixerSound::open has to succeed before
 * anything is heard; until then play only counts. A play goes from SoundDef to index to decoded
 * chunk to a channel, and a fresh decode may push older chunks out through trim. The slots, the
 * byte total and the play counter are shared by these steps.
 */
#include "front_ends/window/sound.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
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
  // The handle is left open on purpose: closing it could unload the library and the handler
  // setting with it.
  void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
  if (alsa == nullptr) return;
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  if (auto set = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler"))) set(quietAlsa);
}
#else
void silenceAlsa() {}
#endif
}  // namespace

// Channels stop before their chunks are freed, and the chunks go before the mixer closes. If open
// failed, it has already released the audio subsystem itself.
MixerSound::~MixerSound() {
  if (!open_) return;
  Mix_HaltChannel(-1);
  for (Decoded& d : sounds_)
    if (d.chunk != nullptr) Mix_FreeChunk(d.chunk);
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Only a pointer to def is kept, so def and its sounds vector must stay in place while sounds can
// be played.
void MixerSound::open(const StageDef& def, std::size_t budgetBytes) {
  def_ = &def;
  budget_ = budgetBytes;
  silenceAlsa();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 || Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    std::cerr << "hijaiyah: no audio device (" << SDL_GetError() << "); running silent\n";
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  open_ = true;
  Mix_Init(MIX_INIT_OGG);
  channels_ = Mix_AllocateChannels(kChannels);
  sounds_.assign(def.sounds.size(), {});
  playing_.assign(def.sounds.size(), 0);
}

Mix_Chunk* MixerSound::decoded(std::size_t index) {
  Decoded& d = sounds_[index];
  // play has already raised plays_, so a larger stamp means a more recent play.
  d.played = static_cast<std::uint64_t>(plays_);
  if (d.chunk != nullptr || d.failed) return d.chunk;
  const std::string& file = def_->sounds[index].file;
  if (file.empty()) return nullptr;
  d.chunk = Mix_LoadWAV(file.c_str());
  if (d.chunk == nullptr) {
    d.failed = true;
    std::cerr << "hijaiyah: cannot load sound " << file << ": " << Mix_GetError() << "\n";
    return nullptr;
  }
  bytes_ += d.chunk->alen;
  trim(index);
  return d.chunk;
}

// The chunk at keep survives even when it alone exceeds the budget, so bytes_ can end above
// budget_.
void MixerSound::trim(std::size_t keep) {
  if (bytes_ <= budget_) return;
  // Rebuilt from the mixer's channels on each call, because SDL_mixer stops a channel whose chunk
  // is freed.
  std::fill(playing_.begin(), playing_.end(), 0);
  for (int ch = 0; ch < channels_; ++ch)
    if (Mix_Playing(ch) != 0)
      if (Mix_Chunk* c = Mix_GetChunk(ch))
        for (std::size_t i = 0; i < sounds_.size(); ++i)
          if (sounds_[i].chunk == c) playing_[i] = 1;
  playing_[keep] = 1;  // about to play
  while (bytes_ > budget_) {
    std::size_t oldest = sounds_.size();
    for (std::size_t i = 0; i < sounds_.size(); ++i)
      if (sounds_[i].chunk != nullptr && playing_[i] == 0 &&
          (oldest == sounds_.size() || sounds_[i].played < sounds_[oldest].played))
        oldest = i;
    if (oldest == sounds_.size()) return;  // all that is decoded is playing
    bytes_ -= sounds_[oldest].chunk->alen;
    Mix_FreeChunk(sounds_[oldest].chunk);
    sounds_[oldest].chunk = nullptr;
  }
}

// The result is the running number of the play, not a channel, and it advances even when nothing
// is heard.
int MixerSound::play(const SoundDef& sound) {
  ++plays_;
  if (!open_) return plays_;
  // The index comes from the address, so sound must be an element of def_->sounds, not a copy.
  const auto index = static_cast<std::size_t>(&sound - def_->sounds.data());
  Mix_Chunk* chunk = index < sounds_.size() ? decoded(index) : nullptr;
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
