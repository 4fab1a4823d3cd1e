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
#include <string>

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

// Sounds are decoded when they first play; past the budget the least recently played goes, but
// never one that plays, and a file that cannot be read leaves its sound silent.
TEST(MixerSound, DecodesOnFirstPlayAndLetsGoPastTheBudgetButNotWhilePlaying) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  const auto dir = std::filesystem::temp_directory_path();
  stage::StageDef def;
  for (const char* name : {"a", "b", "c", "d"}) {
    const auto file = dir / (std::string("hijaiyah_sound_") + name + ".wav");
    writeWav(file);
    def.sounds.push_back({name, file.string(), 1000});
  }
  def.sounds.push_back({"hilang", (dir / "hijaiyah_no_such_sound.ogg").string(), 1000});
  std::size_t one = 0;  // a second of sound as the device plays it
  {
    stage::sdl::MixerSound sound;
    sound.open(def);
    ASSERT_TRUE(sound.audible());
    EXPECT_EQ(sound.decodedBytes(), 0u) << "nothing is decoded before it plays";
    sound.play(def.sounds[0]);
    one = sound.decodedBytes();
    ASSERT_GT(one, 0u);
  }
  {
    stage::sdl::MixerSound sound;
    sound.open(def, 2 * one);  // room for two
    for (int i = 0; i < 3; ++i) sound.play(def.sounds[i]);
    EXPECT_EQ(sound.decodedBytes(), 3 * one) << "playing sounds are kept past the budget";
    sound.stopAll();
    sound.play(def.sounds[2]);
    sound.play(def.sounds[0]);
    sound.play(def.sounds[3]);
    EXPECT_EQ(sound.decodedBytes(), 3 * one) << "b, silent and played longest ago, went; a, c and d play";
    sound.stopAll();
    EXPECT_GT(sound.play(def.sounds[4]), 0) << "an unreadable file plays silence";
    sound.play(def.sounds[1]);
    EXPECT_EQ(sound.decodedBytes(), 2 * one) << "back within the budget: c, then a, went";
    EXPECT_EQ(Mix_Playing(-1), 1);
    sound.stopAll();
  }
  for (const auto& s : def.sounds) std::filesystem::remove(s.file);
}

}  // namespace
