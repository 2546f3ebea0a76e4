// Insertion into ZQTriangle and into CGAL's Constrained_Delaunay_triangulation_2, one run each, side by side:
// random points (10^5, 10^6) and 10^5 breakline segments. Prints our time over CGAL's and the memory per point.
#include <benchmark/benchmark.h>

#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "ZQTriangle.h"

namespace {

using Epick = CGAL::Exact_predicates_inexact_constructions_kernel;
using Cdt = CGAL::Constrained_Delaunay_triangulation_2<Epick, CGAL::Default, CGAL::Exact_predicates_tag>;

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

struct Timing {
  double ours = 0, reference = 0, bytesPerPoint = 0;
};
std::map<std::string, Timing>& timings() {
  static std::map<std::string, Timing> t;
  return t;
}

double seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void ZQPoints(benchmark::State& state) {
  const auto pts = randomPoints(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    ZQTriangle k;
    k.flatRuleOff = 1;
    double x0 = 0, y0 = 0, x1 = 1e5, y1 = 1e5;
    k.reserve(static_cast<int>(pts.size()));
    k.setExtents(&x0, &y0, &x1, &y1);
    k.insertString(pts.data(), static_cast<int>(pts.size()), ZQTriangle::kPoints, 0);
    Timing& t = timings()["points " + std::to_string(pts.size())];
    t.ours = seconds(t0);
    t.bytesPerPoint = static_cast<double>(k.memoryBytes()) / k.pointCount();
    benchmark::DoNotOptimize(k.triangleCount());
  }
}

void CGALPoints(benchmark::State& state) {
  const auto pts = randomPoints(static_cast<int>(state.range(0)));
  std::vector<Epick::Point_2> cp;
  for (const auto& p : pts) cp.emplace_back(p.x, p.y);
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    Cdt cdt;
    cdt.insert(cp.begin(), cp.end());
    timings()["points " + std::to_string(pts.size())].reference = seconds(t0);
    benchmark::DoNotOptimize(cdt.number_of_faces());
  }
}

void ZQBreaklines(benchmark::State& state) {
  const auto lines = zigzagLines(static_cast<int>(state.range(0)));
  int n = 0;
  for (const auto& l : lines) n += static_cast<int>(l.size());
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    ZQTriangle k;
    k.flatRuleOff = 1;
    double x0 = -10, y0 = -10, x1 = 1e4, y1 = 1e4;
    k.reserve(n);
    k.setExtents(&x0, &y0, &x1, &y1);
    int id = 1;
    for (const auto& l : lines) k.insertString(l.data(), static_cast<int>(l.size()), ZQTriangle::kBreakline, id++);
    Timing& t = timings()["breakline segments " + std::to_string(state.range(0))];
    t.ours = seconds(t0);
    t.bytesPerPoint = static_cast<double>(k.memoryBytes()) / k.pointCount();
    benchmark::DoNotOptimize(k.triangleCount());
  }
}

void CGALBreaklines(benchmark::State& state) {
  const auto lines = zigzagLines(static_cast<int>(state.range(0)));
  for (auto _ : state) {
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
    timings()["breakline segments " + std::to_string(state.range(0))].reference = seconds(t0);
    benchmark::DoNotOptimize(cdt.number_of_faces());
  }
}

BENCHMARK(ZQPoints)->Arg(100000)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(CGALPoints)->Arg(100000)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(ZQBreaklines)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(CGALBreaklines)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  std::printf("\n%-26s %10s %10s %8s %14s\n", "input", "ours (s)", "CGAL (s)", "ratio", "bytes/point");
  for (const auto& [name, t] : timings())
    std::printf("%-26s %10.3f %10.3f %8.2f %14.1f\n", name.c_str(), t.ours, t.reference,
                t.reference > 0 ? t.ours / t.reference : 0.0, t.bytesPerPoint);
  benchmark::Shutdown();
  return 0;
}
