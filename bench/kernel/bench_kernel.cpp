// Insertion into ZQTriangle and into CGAL's Constrained_Delaunay_triangulation_2, side by side: uniform random
// points and a survey grid (10^5, 10^6, 10^7) and 10^5 breakline segments. Prints our time over CGAL's and
// the memory per point.
//
// Every input runs each side once untimed before its rounds, and then in rounds: in each round the input runs
// ours and CGAL's back to back, the side that goes first alternating from round to round. So no side is timed
// on colder memory than the other (a first run in a fresh process pays for new pages and a growing heap). A row
// gives the medians of the rounds' times and the median of the rounds' ratios, and beside it the median of the
// ratios of the processor times the runs took (steadier when other work shares the core). The 10^7 inputs run
// fewer rounds; `--benchmark_filter=-10000000` leaves them out.
#include <benchmark/benchmark.h>

#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "BenchTable.h"
#include "Rounds.h"
#include "SurveyGrid.h"
#include "ZQTriangle.h"

namespace {

using Epick = CGAL::Exact_predicates_inexact_constructions_kernel;
using Cdt = CGAL::Constrained_Delaunay_triangulation_2<Epick, CGAL::Default, CGAL::Exact_predicates_tag>;

constexpr int kRounds = 5;
constexpr int kLargeRounds = 2;  // for the 10^7 inputs

// A point set and the frame both sides triangulate it in.
using PointSet = zqbench::SurveyGrid;

PointSet randomPoints(int n) {
  std::mt19937_64 rng(42);
  std::uniform_real_distribution<double> u(0, 1e5), uz(0, 100);
  PointSet s{std::vector<TinPoint>(n), 0, 0, 1e5, 1e5};
  for (auto& p : s.points) p = {u(rng), u(rng), uz(rng)};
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
  const double t = zqbench::secondsSince(t0);
  *bytesPerPoint = static_cast<double>(k.memoryBytes()) / k.pointCount();
  benchmark::DoNotOptimize(k.triangleCount());
  return t;
}

double cgalPoints(const std::vector<Epick::Point_2>& pts) {
  auto t0 = std::chrono::steady_clock::now();
  Cdt cdt;
  cdt.insert(pts.begin(), pts.end());
  const double t = zqbench::secondsSince(t0);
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
  const double t = zqbench::secondsSince(t0);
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
  const double t = zqbench::secondsSince(t0);
  benchmark::DoNotOptimize(cdt.number_of_faces());
  return t;
}

// The processor time of this thread, in seconds.
double threadSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + 1e-9 * static_cast<double>(ts.tv_nsec);
}

// A run that also keeps the processor time it took.
std::function<double()> keepingProcessorTime(std::function<double()> run, std::vector<double>* seconds) {
  return [run = std::move(run), seconds] {
    const double t0 = threadSeconds();
    const double wall = run();
    seconds->push_back(threadSeconds() - t0);
    return wall;
  };
}

// The median of the rounds' ratios of processor times; each side's first run is its warm-up.
double processorRatio(const std::vector<double>& ours, const std::vector<double>& peer) {
  std::vector<double> ratios;
  for (std::size_t r = 1; r < ours.size() && r < peer.size(); ++r)
    if (peer[r] > 0) ratios.push_back(ours[r] / peer[r]);
  return ratios.empty() ? 0 : zqbench::median(ratios);
}

std::vector<Epick::Point_2> planOf(const PointSet& s) {
  std::vector<Epick::Point_2> out;
  out.reserve(s.points.size());
  for (const auto& p : s.points) out.emplace_back(p.x, p.y);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  // Inputs are made once, before a row's first timed loop, so a filtered run makes only what it needs.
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
    inputs.emplace_back("survey grid " + std::to_string(n), [n] { return zqbench::surveyGrid(n); });
  }
  std::vector<std::vector<TinPoint>> lines;
  std::vector<double> bytesPerPoint(inputs.size(), 0.0);
  double breaklineBytes = 0;
  std::vector<zqbench::RoundRow> rows(inputs.size() + 1);
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    Input* in = &inputs[i];
    zqbench::RoundRow* row = &rows[i];
    row->name = in->name;
    row->rounds = in->name.find("10000000") != std::string::npos ? kLargeRounds : kRounds;
    row->prepare = [in] { in->ensure(); };
    row->ours = [in, i, &bytesPerPoint] { return zqPoints(in->set, &bytesPerPoint[i]); };
    row->peer = [in] { return cgalPoints(in->plan); };
  }
  zqbench::RoundRow& breaklines = rows.back();
  breaklines.rounds = kRounds;
  breaklines.name = "breakline segments 100000";
  breaklines.prepare = [&] {
    if (lines.empty()) lines = zigzagLines(100000);
  };
  breaklines.ours = [&] { return zqBreaklines(lines, &breaklineBytes); };
  breaklines.peer = [&] { return cgalBreaklines(lines); };

  std::vector<std::vector<double>> oursSeconds(rows.size()), peerSeconds(rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    rows[i].ours = keepingProcessorTime(rows[i].ours, &oursSeconds[i]);
    rows[i].peer = keepingProcessorTime(rows[i].peer, &peerSeconds[i]);
  }
  zqbench::registerRounds(rows, "CGAL");

  zqbench::keepLargeBlocksInHeap();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  std::printf("\nmedians of the rounds (%d, %d at 10^7) after a warm-up of each input\n", kRounds, kLargeRounds);
  std::printf("%-26s %10s %10s %12s %10s %8s\n", "input", "ours (s)", "CGAL (s)", "bytes/point", "cpu ratio", "ratio");
  for (const zqbench::RoundRow& row : rows) {
    if (!row.ran()) continue;
    const std::size_t at = static_cast<std::size_t>(&row - rows.data());
    const double bytes = at < bytesPerPoint.size() ? bytesPerPoint[at] : breaklineBytes;
    std::printf("%-26s %10.3f %10.3f %12.1f %10.2f %8.2f\n", row.name.c_str(), zqbench::median(row.oursTimes),
                zqbench::median(row.peerTimes), bytes, processorRatio(oursSeconds[at], peerSeconds[at]), row.ratio());
  }
  benchmark::Shutdown();
  return 0;
}
