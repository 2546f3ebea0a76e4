// What the Google Benchmark programs share for their closing table: a reporter that keeps each run's time per
// iteration, and the heap setting that keeps large blocks out of fresh pages.
#pragma once

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace zqbench {

// Prints Google Benchmark's rows and keeps each run's adjusted time per iteration by its name: the last in ms,
// every repetition in order in repetitions (run with --benchmark_repetitions and
// --benchmark_enable_random_interleaving, the rows pair ours and the peer's repetitions).
class TableReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> ms;
  std::map<std::string, std::vector<double>> repetitions;
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.error_occurred || r.run_type != Run::RT_Iteration) continue;
      ms[r.benchmark_name()] = r.GetAdjustedRealTime();
      repetitions[r.benchmark_name()].push_back(r.GetAdjustedRealTime());
    }
  }
};

inline double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const std::size_t h = v.size() / 2;
  return v.size() % 2 ? v[h] : (v[h - 1] + v[h]) / 2;
}

// The two runs' median times and the median of their per-repetition ratios ours / peer (the k-th repetition
// of one against the k-th of the other); false when either did not run.
struct RatioOf {
  double ours = 0, peer = 0, ratio = 0;
};
inline bool ratioOf(const TableReporter& reporter, const std::string& ours, const std::string& peer, RatioOf& out) {
  const auto o = reporter.repetitions.find(ours), p = reporter.repetitions.find(peer);
  if (o == reporter.repetitions.end() || p == reporter.repetitions.end()) return false;
  const std::size_t n = std::min(o->second.size(), p->second.size());
  std::vector<double> ratios;
  for (std::size_t i = 0; i < n; ++i)
    if (p->second[i] > 0) ratios.push_back(o->second[i] / p->second[i]);
  out = {median(o->second), median(p->second), median(ratios)};
  return true;
}

// glibc hands blocks above 32 MB straight back to the kernel, so a large block reserved anew on each iteration
// would pay fresh page faults every time. Keeping large blocks in the heap measures the code, not the
// allocator's threshold.
inline void keepLargeBlocksInHeap() {
  mallopt(M_MMAP_THRESHOLD, 1 << 30);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
}

// Keeps large blocks in the heap, reads Google Benchmark's options and runs the benchmarks into `reporter`;
// false when the command line holds an option Google Benchmark does not know.
inline bool runBenchmarks(int& argc, char** argv, TableReporter& reporter) {
  keepLargeBlocksInHeap();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return false;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  return true;
}

// How the closing table prints a row's ratio: two decimals, or four significant digits for ratios far below 1.
enum class RatioForm { fixed2, general4 };

// The closing table's heading: a title column `width` wide, then the two times' columns and the ratio's.
inline void printRatioHeader(int width, const char* title, const char* ours, const char* peer, const char* ratio) {
  std::printf("\n%-*s %12s %12s %12s\n", width, title, ours, peer, ratio);
}

// One row of the closing table: both times and a ratio worked out by the caller (a median of ratios).
inline void printRatioLine(int width, const char* label, double ours, double peer, double ratio,
                           RatioForm form = RatioForm::fixed2) {
  if (form == RatioForm::general4) std::printf("%-*s %12.3f %12.3f %12.4g\n", width, label, ours, peer, ratio);
  else std::printf("%-*s %12.3f %12.3f %12.2f\n", width, label, ours, peer, ratio);
}

// One row of the closing table: both times and ours / peer (0 when the peer took no time).
inline void printRatioLine(int width, const char* label, double ours, double peer, RatioForm form = RatioForm::fixed2) {
  printRatioLine(width, label, ours, peer, peer > 0 ? ours / peer : 0.0, form);
}

// The row of the runs named `ours` and `peer` (median times, median of the per-repetition ratios); nothing
// when either did not run.
inline void printRatioRow(const TableReporter& reporter, int width, const char* label, const std::string& ours,
                          const std::string& peer, RatioForm form = RatioForm::fixed2) {
  RatioOf r;
  if (!ratioOf(reporter, ours, peer, r)) return;
  if (form == RatioForm::general4) std::printf("%-*s %12.3f %12.3f %12.4g\n", width, label, r.ours, r.peer, r.ratio);
  else std::printf("%-*s %12.3f %12.3f %12.2f\n", width, label, r.ours, r.peer, r.ratio);
}

}  // namespace zqbench
