// Insertion into ZQTriangle and into CGAL's Constrained_Delaunay_triangulation_2, side by side: random points
// (10^5, 10^6) and 10^5 breakline segments. Prints our time over CGAL's and the memory per point.
//
// Both sides run once untimed before anything is measured, and then in rounds: in each round every input runs
// ours and CGAL's back to back, the side that goes first alternating from round to round. So no side is timed
// on colder memory than the other (a first run in a fresh process pays for new pages and a growing heap), and
// each row gives the median of the rounds.
#include <benchmark/benchmark.h>

#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "ZQTriangle.h"

namespace {

using Epick = CGAL::Exact_predicates_inexact_constructions_kernel;
using Cdt = CGAL::Constrained_Delaunay_triangulation_2<Epick, CGAL::Default, CGAL::Exact_predicates_tag>;

constexpr int kRounds = 3;

std::vector<TinPoint> randomPoints(int n) {
  std::mt19937_64 rng(42);
  std::uniform_real_distribution<double> u(0, 1e5), uz(0, 100);
  std::vector<TinPoint> pts(n);
  for (auto& p : pts) p = {u(rng), u(rng), uz(rng)};
  return pts;
}

// Contour-like breaklines: rows of zigzag polylines that never cross, about `segments` segments in all.
std::vector<std::vector<TinPoint>> zigzagLines(int segments) {
  const int rows = static_cast<int>(std::sqrt(static_cast<double>(segments)));
  const int perRow = segments / rows;
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> jitter(-3, 3);
  std::vector<std::vector<TinPoint>> lines(rows);
  for (int r = 0; r < rows; ++r)
    for (int i = 0; i <= perRow; ++i) lines[r].push_back({i * 10.0, r * 10.0 + jitter(rng), r * 1.0});
  return lines;
}

double seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Each run builds one triangulation and answers its time in seconds (construction and insertion, without
// the destruction); ours also leaves its memory per point.
double zqPoints(const std::vector<TinPoint>& pts, double* bytesPerPoint) {
  auto t0 = std::chrono::steady_clock::now();
  ZQTriangle k;
  k.flatRuleOff = 1;
  double x0 = 0, y0 = 0, x1 = 1e5, y1 = 1e5;
  k.reserve(static_cast<int>(pts.size()));
  k.setExtents(&x0, &y0, &x1, &y1);
  k.insertString(pts.data(), static_cast<int>(pts.size()), ZQTriangle::kPoints, 0);
  const double t = seconds(t0);
  *bytesPerPoint = static_cast<double>(k.memoryBytes()) / k.pointCount();
  benchmark::DoNotOptimize(k.triangleCount());
  return t;
}

double cgalPoints(const std::vector<Epick::Point_2>& pts) {
  auto t0 = std::chrono::steady_clock::now();
  Cdt cdt;
  cdt.insert(pts.begin(), pts.end());
  const double t = seconds(t0);
  benchmark::DoNotOptimize(cdt.number_of_faces());
  return t;
}

double zqBreaklines(const std::vector<std::vector<TinPoint>>& lines, double* bytesPerPoint) {
  int n = 0;
  for (const auto& l : lines) n += static_cast<int>(l.size());
  auto t0 = std::chrono::steady_clock::now();
  ZQTriangle k;
  k.flatRuleOff = 1;
  double x0 = -10, y0 = -10, x1 = 1e4, y1 = 1e4;
  k.reserve(n);
  k.setExtents(&x0, &y0, &x1, &y1);
  int id = 1;
  for (const auto& l : lines) k.insertString(l.data(), static_cast<int>(l.size()), ZQTriangle::kBreakline, id++);
  const double t = seconds(t0);
  *bytesPerPoint = static_cast<double>(k.memoryBytes()) / k.pointCount();
  benchmark::DoNotOptimize(k.triangleCount());
  return t;
}

double cgalBreaklines(const std::vector<std::vector<TinPoint>>& lines) {
  auto t0 = std::chrono::steady_clock::now();
  Cdt cdt;
  for (const auto& l : lines) {
    Cdt::Vertex_handle prev = cdt.insert(Epick::Point_2(l[0].x, l[0].y));
    for (std::size_t i = 1; i < l.size(); ++i) {
      Cdt::Vertex_handle v = cdt.insert(Epick::Point_2(l[i].x, l[i].y), prev->face());
      cdt.insert_constraint(prev, v);
      prev = v;
    }
  }
  const double t = seconds(t0);
  benchmark::DoNotOptimize(cdt.number_of_faces());
  return t;
}

// One row of the table: the two sides' runs on one input, and what the rounds measured.
struct Row {
  std::string name;
  std::function<double()> ours, reference;
  std::vector<double> oursTimes, referenceTimes;
  double bytesPerPoint = 0;
};

void registerRun(const std::string& name, const std::function<double()>& run, std::vector<double>* times) {
  benchmark::RegisterBenchmark(name.c_str(),
                               [run, times](benchmark::State& state) {
                                 for (auto _ : state) {
                                   const double t = run();
                                   if (times) times->push_back(t);
                                 }
                               })
      ->Iterations(1)
      ->Unit(benchmark::kMillisecond);
}

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  const auto points5 = randomPoints(100000), points6 = randomPoints(1000000);
  std::vector<Epick::Point_2> cgal5, cgal6;
  for (const auto& p : points5) cgal5.emplace_back(p.x, p.y);
  for (const auto& p : points6) cgal6.emplace_back(p.x, p.y);
  const auto lines = zigzagLines(100000);

  std::vector<Row> rows(3);
  rows[0].name = "points 100000";
  rows[0].ours = [&] { return zqPoints(points5, &rows[0].bytesPerPoint); };
  rows[0].reference = [&] { return cgalPoints(cgal5); };
  rows[1].name = "points 1000000";
  rows[1].ours = [&] { return zqPoints(points6, &rows[1].bytesPerPoint); };
  rows[1].reference = [&] { return cgalPoints(cgal6); };
  rows[2].name = "breakline segments 100000";
  rows[2].ours = [&] { return zqBreaklines(lines, &rows[2].bytesPerPoint); };
  rows[2].reference = [&] { return cgalBreaklines(lines); };

  // The warm-up: each side once on the largest input, untimed.
  registerRun("warm-up/ours", rows[1].ours, nullptr);
  registerRun("warm-up/CGAL", rows[1].reference, nullptr);
  for (int round = 1; round <= kRounds; ++round) {
    for (Row& row : rows) {
      const std::string prefix = row.name + "/round " + std::to_string(round);
      const bool oursFirst = round % 2 == 1;
      for (int side = 0; side < 2; ++side) {
        if ((side == 0) == oursFirst)
          registerRun(prefix + "/ours", row.ours, &row.oursTimes);
        else
          registerRun(prefix + "/CGAL", row.reference, &row.referenceTimes);
      }
    }
  }

  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  std::printf("\nmedians of %d rounds after a warm-up\n", kRounds);
  std::printf("%-26s %10s %10s %8s %14s\n", "input", "ours (s)", "CGAL (s)", "ratio", "bytes/point");
  for (const Row& row : rows) {
    const double ours = median(row.oursTimes), reference = median(row.referenceTimes);
    std::printf("%-26s %10.3f %10.3f %8.2f %14.1f\n", row.name.c_str(), ours, reference,
                reference > 0 ? ours / reference : 0.0, row.bytesPerPoint);
  }
  benchmark::Shutdown();
  return 0;
}
