// Levels taken on a square grid of 1 m at survey coordinates, row by row, each position off by up to 5 mm as
// a staked point is; the terrain is a gentle slope with a ripple. The same n gives the same points in every
// program.
#pragma once

#include <cmath>
#include <random>
#include <vector>

#include "ZQTriangle.h"

namespace zqbench {

struct SurveyGrid {
  std::vector<TinPoint> points;
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // a frame around them
};

inline SurveyGrid surveyGrid(int n) {
  const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
  std::mt19937_64 rng(11);
  std::uniform_real_distribution<double> noise(-0.005, 0.005);
  const double east = 512345.0, north = 6123456.0;
  SurveyGrid s{{}, east - 1, north - 1, east + side, north + side};
  s.points.reserve(static_cast<std::size_t>(n > 0 ? n : 0));
  for (int k = 0; k < n; ++k) {
    const double i = k % side, j = k / side;  // NOLINT(bugprone-integer-division): grid row and column
    s.points.push_back({east + i + noise(rng), north + j + noise(rng), 100 + 0.02 * i + std::sin(j / 40.0)});
  }
  return s;
}

}  // namespace zqbench
