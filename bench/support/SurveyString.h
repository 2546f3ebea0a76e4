// A road-like alignment at survey coordinates: straights, curves of several radii and rough stretches,
// sampled every 2 to 5 m with millimetre noise. The same seed gives the same points in every program.
#pragma once

#include <cmath>
#include <vector>

#include "ge/AcGePoint3d.h"

namespace zqbench {

inline std::vector<AcGePoint3d> surveyString(int n) {
  std::vector<AcGePoint3d> pts;
  pts.reserve(n > 0 ? static_cast<std::size_t>(n) : 0);
  unsigned seed = 99;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) / double(1u << 24);
  };
  double x = 512345.0, y = 6123456.0, z = 120.0, dir = 0.3;
  int k = 0;
  while (k < n) {
    int kind = k / 250 % 4;
    double radius = 300.0 + 200.0 * (k / 1000 % 3);
    for (int j = 0; j < 250 && k < n; ++j, ++k) {
      double step = 2.0 + 3.0 * next();
      if (kind == 1) dir += step / radius;
      if (kind == 3) dir -= step / radius;
      if (kind == 2 && j % 20 < 5) dir += (next() - 0.5) * 0.6;  // a rough stretch
      x += step * std::sin(dir);
      y += step * std::cos(dir);
      z += (next() - 0.5) * 0.1;
      pts.emplace_back(x + (next() - 0.5) * 0.002, y + (next() - 0.5) * 0.002, z);
    }
  }
  return pts;
}

}  // namespace zqbench
