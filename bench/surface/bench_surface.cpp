// A surface entity built from survey points: the kernel's triangulation of the points, then every triangle
// inside the frame added to a new surface by addFace, against the kernel's triangulation of the same points
// alone. Survey grids of 10^5 and 10^6 points, in alternating rounds after a warm-up of each input.
//
// Prints Google Benchmark's rows, then a table whose last column is the median of the rounds' ratios.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "BenchTable.h"
#include "ModuleWorld.h"
#include "Rounds.h"
#include "SurveyGrid.h"
#include "TELKTriangle.h"
#include "ZQTriangle.h"

namespace {

constexpr int kRounds = 5;

std::unique_ptr<ZQTriangle> triangulate(const zqbench::SurveyGrid& grid) {
  auto k = std::make_unique<ZQTriangle>();
  k->flatRuleOff = 1;
  k->reserve(static_cast<int>(grid.points.size()));
  k->setExtents(&grid.x0, &grid.y0, &grid.x1, &grid.y1);
  k->insertString(grid.points.data(), static_cast<int>(grid.points.size()), ZQTriangle::kPoints, 0);
  return k;
}

// The peer: the triangulation alone (without its destruction).
double kernelOnly(const zqbench::SurveyGrid& grid) {
  const auto t0 = std::chrono::steady_clock::now();
  const auto k = triangulate(grid);
  const double t = zqbench::secondsSince(t0);
  benchmark::DoNotOptimize(k->triangleCount());
  return t;
}

// Ours: the triangulation and the surface made of its faces (without the destruction of either).
double surfaceFromFaces(const zqbench::SurveyGrid& grid) {
  const auto t0 = std::chrono::steady_clock::now();
  const auto k = triangulate(grid);
  auto surface = std::make_unique<TELKTriangle>();
  for (int t = 0; t < k->triangleCount(); ++t) {
    const TinTriangle& tri = k->triangle(t);
    if (tri.vertex[0] < 4 || tri.vertex[1] < 4 || tri.vertex[2] < 4) continue;  // the frame's corners
    AcGePoint3d v[3];
    for (int i = 0; i < 3; ++i) {
      const TinPoint& p = k->point(tri.vertex[i]);
      v[i].set(p.x, p.y, p.z);
    }
    surface->addFace(v[0], v[1], v[2], 0);
  }
  const double t = zqbench::secondsSince(t0);
  benchmark::DoNotOptimize(surface->vertices.length());
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  zqbench::ModuleWorld world;  // the module's classes registered
  std::vector<zqbench::SurveyGrid> grids;
  const std::vector<int> sizes = {100000, 1000000};
  grids.reserve(sizes.size());
  std::vector<zqbench::RoundRow> rows;
  for (int n : sizes) grids.push_back(zqbench::surveyGrid(n));
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    const zqbench::SurveyGrid* grid = &grids[i];
    zqbench::RoundRow row;
    row.name = "survey grid " + std::to_string(sizes[i]);
    row.rounds = kRounds;
    row.ours = [grid] { return surfaceFromFaces(*grid); };
    row.peer = [grid] { return kernelOnly(*grid); };
    rows.push_back(std::move(row));
  }
  zqbench::registerRounds(rows, "kernel");

  zqbench::keepLargeBlocksInHeap();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  std::printf("\nmedians of %d rounds after a warm-up of each input\n", kRounds);
  zqbench::printRatioHeader(34, "surface from faces", "ours s", "kernel s", "ours / kernel");
  for (const zqbench::RoundRow& row : rows)
    if (row.ran())
      zqbench::printRatioLine(34, row.name.c_str(), zqbench::median(row.oursTimes), zqbench::median(row.peerTimes),
                              row.ratio());
  benchmark::Shutdown();
  return 0;
}
