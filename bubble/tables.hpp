// The bubble game's data: the slot words, the 23 start positions and the nineteen level rows.
#pragma once

#include <array>
#include <vector>

namespace bubble {

constexpr int kSlots = 8;
constexpr int kLevels = 19;

// Slots 1 to 8 as the per-slot names spell them (balon<slot>g<N>, hancur<slot>g<N>, ...).
extern const std::array<const char*, kSlots> kSlotWords;

// Where a balloon starts: its x and y in the timeline's coordinates. Every draw of every slot picks
// one of these rows uniformly; the fractions are kept as they are.
struct StartPosition {
  float x, y;
};
extern const std::array<StartPosition, 23> kStartPositions;

// One level: the letter of each slot (its balloon class g_<letter>gerak, with the labels
// "<letter>utuh" and "<letter>hancur"), the one slot whose balloon scores, and its frames.
struct LevelRow {
  int level;
  int setupFrame;   // labelled "g<N>", except level 1's, which the scene's first frame reaches
  int resultFrame;  // draws the next level; 0 for levels 6 and 7, which play on into the next level
  std::array<const char*, kSlots> letters;
  int target;  // slot 1 to 8
};
extern const std::array<LevelRow, kLevels> kLevelRows;

const LevelRow& row(int level);  // level 1 to 19

// The levels that a level's result frame draws from, by index. Levels 2 to 19 draw from
// 19, 3, 4, ... 18 with their own entry turned into 2; level 1 from 2 to 19; 6 and 7 from none.
// No list holds level 1 or the level itself.
std::vector<int> nextLevels(int level);

// The rules' numbers.
constexpr int kGameStartFrame = 5551;  // the game start and level 1's setup
constexpr int kGameSeconds = 160;
constexpr float kRise = 5;  // pixels up per frame tick
constexpr float kBalloonSize = 120;
constexpr int kRightTapsPerLevel = 3;

}  // namespace bubble
