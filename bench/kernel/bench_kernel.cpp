// Insertion into ZQTriangle and into CGAL's Constrained_Delaunay_triangulation_2, side by side: uniform random
// points and a survey grid (10^5, 10^6, 10^7) and 10^5 breakline segments. Prints our time over CGAL's and
// the memory per point.
//
// Every input runs each side once untimed before its rounds, and then in rounds: in each round the input runs
// ours and CGAL's back to back, the side that goes first alternating from round to round. So no side is timed
// on colder memory than the other (a first run in a fresh process pays for new pages and a growing heap). A row
// gives the medians of the rounds' times and the median of the rounds' ratios. The 10^7 inputs run fewer
// rounds; `--benchmark_filter=-10000000` leaves them out.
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
#include <utility>
#include <vector>

#include "BenchTable.h"
#include "ZQTriangle.h"

namespace {

using Epick = CGAL::Exact_predicates_inexact_constructions_kernel;
using Cdt = CGAL::Constrained_Delaunay_triangulation_2<Epick, CGAL::Default, CGAL::Exact_predicates_tag>;

constexpr int kRounds = 5;
constexpr int kLargeRounds = 2;  // for the 10^7 inputs

// A point set and the frame both sides triangulate it in.
struct PointSet {
  std::vector<TinPoint> points;
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

PointSet randomPoints(int n) {
  std::mt19937_64 rng(42);
  std::uniform_real_distribution<double> u(0, 1e5), uz(0, 100);
  PointSet s{std::vector<TinPoint>(n), 0, 0, 1e5, 1e5};
  for (auto& p : s.points) p = {u(rng), u(rng), uz(rng)};
  return s;
}

// Levels taken on a square grid of 1 m at survey coordinates, row by row, each position off by up to 5 mm
// as a staked point is; the terrain is a gentle slope with a ripple.
PointSet surveyGrid(int n) {
  const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
  std::mt19937_64 rng(11);
  std::uniform_real_distribution<double> noise(-0.005, 0.005);
  const double east = 512345.0, north = 6123456.0;
  PointSet s{{}, east - 1, north - 1, east + side, north + side};
  s.points.reserve(static_cast<std::size_t>(n));
  for (int k = 0; k < n; ++k) {
    const double i = k % side, j = k / side;
    s.points.push_back({east + i + noise(rng), north + j + noise(rng), 100 + 0.02 * i + std::sin(j / 40.0)});
  }
  return s;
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
double zqPoints(const PointSet& set, double* bytesPerPoint) {
  const std::vector<TinPoint>& pts = set.points;
  auto t0 = std::chrono::steady_clock::now();
  ZQTriangle k;
  k.flatRuleOff = 1;
  k.reserve(static_cast<int>(pts.size()));
  k.setExtents(&set.x0, &set.y0, &set.x1, &set.y1);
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
  int rounds = kRounds;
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

std::vector<Epick::Point_2> planOf(const PointSet& s) {
  std::vector<Epick::Point_2> out;
  out.reserve(s.points.size());
  for (const auto& p : s.points) out.emplace_back(p.x, p.y);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  // Inputs are made once, when a row first runs, so a filtered run makes only what it needs.
  struct Input {
    std::string name;
    std::function<PointSet()> make;
    PointSet set;
    std::vector<Epick::Point_2> plan;
    bool made = false;
    Input(std::string n, std::function<PointSet()> m) : name(std::move(n)), make(std::move(m)) {}
    void ensure() {
      if (made) return;
      set = make();
      plan = planOf(set);
      made = true;
    }
  };
  std::vector<Input> inputs;
  for (int n : {100000, 1000000, 10000000}) {
    inputs.emplace_back("uniform " + std::to_string(n), [n] { return randomPoints(n); });
    inputs.emplace_back("survey grid " + std::to_string(n), [n] { return surveyGrid(n); });
  }
  std::vector<std::vector<TinPoint>> lines;
  std::vector<Row> rows(inputs.size() + 1);
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    Input* in = &inputs[i];
    Row* row = &rows[i];
    row->name = in->name;
    if (in->name.find("10000000") != std::string::npos) row->rounds = kLargeRounds;
    row->ours = [in, row] {
      in->ensure();
      return zqPoints(in->set, &row->bytesPerPoint);
    };
    row->reference = [in] {
      in->ensure();
      return cgalPoints(in->plan);
    };
  }
  Row& breaklines = rows.back();
  breaklines.name = "breakline segments 100000";
  breaklines.ours = [&] {
    if (lines.empty()) lines = zigzagLines(100000);
    return zqBreaklines(lines, &breaklines.bytesPerPoint);
  };
  breaklines.reference = [&] {
    if (lines.empty()) lines = zigzagLines(100000);
    return cgalBreaklines(lines);
  };

  // Row by row: both sides once untimed, then the rounds, the side that goes first alternating.
  for (Row& row : rows) {
    registerRun(row.name + "/warm-up/ours", row.ours, nullptr);
    registerRun(row.name + "/warm-up/CGAL", row.reference, nullptr);
    for (int round = 1; round <= row.rounds; ++round) {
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

  zqbench::keepLargeBlocksInHeap();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  std::printf("\nmedians of the rounds (%d, %d at 10^7) after a warm-up of each input\n", kRounds, kLargeRounds);
  std::printf("%-26s %10s %10s %8s %14s\n", "input", "ours (s)", "CGAL (s)", "ratio", "bytes/point");
  for (const Row& row : rows) {
    const std::size_t runs = std::min(row.oursTimes.size(), row.referenceTimes.size());
    if (runs == 0) continue;
    std::vector<double> ratios;
    for (std::size_t r = 0; r < runs; ++r)
      if (row.referenceTimes[r] > 0) ratios.push_back(row.oursTimes[r] / row.referenceTimes[r]);
    std::printf("%-26s %10.3f %10.3f %8.2f %14.1f\n", row.name.c_str(), median(row.oursTimes),
                median(row.referenceTimes), median(ratios), row.bytesPerPoint);
  }
  benchmark::Shutdown();
  return 0;
}
