// Sound through SDL_mixer on SDL's dummy audio device: every play overlaps on a channel of its own,
// past the channels first allocated, and stopAll halts them all.
#include "front_ends/window/sound.hpp"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

// A second of silence as 16-bit mono PCM.
void writeWav(const std::filesystem::path& p) {
  const std::uint32_t rate = 22050, bytes = rate * 2;
  std::ofstream out(p, std::ios::binary);
  auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  out.write("RIFF", 4);
  u32(36 + bytes);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1);
  u16(1);
  u32(rate);
  u32(rate * 2);
  u16(2);
  u16(16);
  out.write("data", 4);
  u32(bytes);
  const std::string silence(bytes, '\0');
  out.write(silence.data(), bytes);
}

TEST(MixerSound, PlaysOverlapPastTheFirstChannelsAndStopAllHaltsThem) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  const auto wav = std::filesystem::temp_directory_path() / "hijaiyah_sound_test.wav";
  writeWav(wav);
  stage::StageDef def;
  def.sounds.push_back({"tring", wav.string(), 1000});
  def.sounds.push_back({"diam", "", 500});  // a silent stand-in
  {
    stage::sdl::MixerSound sound;
    sound.open(def);
    ASSERT_TRUE(sound.audible());
    const int first = sound.play(def.sounds[0]);
    const int second = sound.play(def.sounds[0]);
    EXPECT_NE(first, second) << "each play is a playback of its own";
    EXPECT_EQ(Mix_Playing(-1), 2) << "two playbacks of one sound overlap";
    EXPECT_GT(sound.play(def.sounds[1]), 0) << "a silent stand-in still gives a channel";
    for (int i = 0; i < 98; ++i) sound.play(def.sounds[0]);
    EXPECT_EQ(Mix_Playing(-1), 100) << "channels grow when all are busy";
    sound.stopAll();
    EXPECT_EQ(Mix_Playing(-1), 0);
  }
  std::filesystem::remove(wav);
}

}  // namespace
