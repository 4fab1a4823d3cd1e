// The scoring rules the quiz and the bubble game share: points for an answer, the floor at 0, stars.
#pragma once

namespace app {

constexpr int kRightPoints = 10;
constexpr int kWrongPoints = 5;

// A wrong answer costs 5 points, except that a score of 0 stays 0.
constexpr int afterWrongAnswer(int score) { return score <= 0 ? score : score - kWrongPoints; }

// The label of the star clip that shows a score: three stars from 150, two from 90, else one.
constexpr const char* starLabel(int score) { return score >= 150 ? "bintang3" : score >= 90 ? "bintang2" : "bintang1"; }

}  // namespace app
