/*
 * Holds the game's fixed tables and works out which levels may follow a given one. Levels count
 * from 1 and the arrays from 0, so row() finds a level by position alone: the rows must stay in
 * level order, and the argument within 1 to 19. The order of the list from nextLevels() matters
 * too, because the caller draws an index into it.
 */
#include "bubble/tables.hpp"

namespace bubble {

// Joined into handler names by slot index: index 0 on level 3 gives "balongeraksatug3".
const std::array<const char*, kSlots> kSlotWords = {"satu", "dua", "tiga", "empat", "lima", "enam", "tujuh", "delapan"};

// Neighbouring starts can overlap: at 120 wide, the ones at x 449 and 383 in the same line share
// 54 pixels, so placement checks for cover after the draw.
const std::array<StartPosition, 23> kStartPositions = {{
    {646.05f, 667},  {481, 667},      {317, 667},      {136, 667},       // row 0 to 3
    {565, 809},      {383, 809},      {207, 809},                        // 4 to 6
    {659, 977},      {474, 977},      {136, 977},                        // 7 to 9
    {583, 1097},     {383, 1097},     {207, 1097},                       // 10 to 12
    {503, 1233},     {303, 1233},                                        // 13, 14
    {583, 1373},     {383, 1373},                                        // 15, 16
    {627, 1503.45f}, {449, 1503.45f}, {285, 1503.45f}, {383, 1503.45f},  // 17 to 20
    {481, 1633.45f}, {281, 1633.45f},                                    // 21, 22
}};

// clang-format off
const std::array<LevelRow, kLevels> kLevelRows = {{
    {1,  5551, 5594, {"alif", "ba", "ain", "ha", "tsa", "sin", "tsa", "sin"}, 1},
    {2,  5595, 5639, {"alif", "ba", "ain", "ha", "tsa", "sin", "tsa", "sin"}, 2},
    {3,  5640, 5684, {"alif", "ba", "ain", "ha", "tsa", "sin", "jim", "ta"}, 8},
    {4,  5685, 5729, {"alif", "ba", "ain", "ha", "tsa", "sin", "jim", "ta"}, 5},
    {5,  5730, 5774, {"alif", "ba", "ain", "ha", "tsa", "sin", "jim", "ta"}, 7},
    {6,  5775, 0,    {"alif", "ba", "ain", "kha", "tsa", "kha", "jim", "ha"}, 8},
    {7,  5820, 0,    {"alif", "ba", "ain", "kha", "tsa", "sin", "jim", "ta"}, 4},
    {8,  5865, 5909, {"alif", "ba", "ain", "ha", "tsa", "sin", "jim", "ta"}, 6},
    {9,  5910, 5954, {"alif", "ba", "ain", "ha", "zha", "sin", "syin", "tha"}, 7},
    {10, 5955, 5999, {"alif", "ba", "zha", "ha", "tsa", "sin", "tha", "ta"}, 7},
    {11, 6000, 6044, {"alif", "ba", "ain", "ha", "tsa", "sin", "zha", "ta"}, 7},
    {12, 6045, 6089, {"alif", "ba", "ain", "ha", "tsa", "sin", "jim", "ta"}, 3},
    {13, 6090, 6134, {"alif", "ba", "ain", "ghain", "dhad", "shad", "zai", "ya"}, 7},
    {14, 6135, 6179, {"ya", "zai", "ain", "ha", "tsa", "sin", "ghain", "ta"}, 7},
    {15, 6180, 6224, {"alif", "ba", "ain", "ha", "qaf", "sin", "shad", "dhad"}, 7},
    {16, 6225, 6269, {"alif", "dhad", "ain", "ha", "kaf", "qaf", "ya", "ta"}, 7},
    {17, 6270, 6314, {"alif", "ba", "ain", "ha", "tsa", "sin", "nun", "ta"}, 7},
    {18, 6315, 6359, {"alif", "ba", "ain", "ha", "tsa", "sin", "qaf", "kaf"}, 7},
    {19, 6360, 6404, {"qaf", "zai", "tha", "ha", "ya", "sin", "kaf", "ta"}, 7},
}};
// clang-format on

const LevelRow& row(int level) { return kLevelRows[static_cast<std::size_t>(level - 1)]; }

std::vector<int> nextLevels(int level) {
  std::vector<int> out;
  // An empty list cannot be drawn from; the game binds its draw only to levels whose result frame
  // is not 0.
  if (row(level).resultFrame == 0) return out;
  if (level == 1) {
    for (int k = 2; k <= kLevels; ++k) out.push_back(k);
    return out;
  }
  out.push_back(kLevels);
  for (int k = 3; k < kLevels; ++k) out.push_back(k);
  // Level 5 gives 19, 3, 4, 2, 6 and on to 18; level 19 gives 2, 3 and on to 18. Level 2 matches
  // no entry, so its 17 stay as built.
  for (int& k : out)
    if (k == level) k = 2;
  return out;
}

}  // namespace bubble
