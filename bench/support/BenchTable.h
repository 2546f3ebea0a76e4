// What the Google Benchmark programs share for their closing table: a reporter that keeps each run's time per
// iteration, and the heap setting that keeps large blocks out of fresh pages.
#pragma once

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace zqbench {

// Prints Google Benchmark's rows and keeps each run's adjusted time per iteration by its name.
class TableReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> ms;
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs)
      if (!r.error_occurred) ms[r.benchmark_name()] = r.GetAdjustedRealTime();
  }
};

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
  if (form == RatioForm::general4)
    std::printf("%-*s %12.3f %12.3f %12.4g\n", width, label, ours, peer, ratio);
  else
    std::printf("%-*s %12.3f %12.3f %12.2f\n", width, label, ours, peer, ratio);
}

// One row of the closing table: both times and ours / peer (0 when the peer took no time).
inline void printRatioLine(int width, const char* label, double ours, double peer, RatioForm form = RatioForm::fixed2) {
  printRatioLine(width, label, ours, peer, peer > 0 ? ours / peer : 0.0, form);
}

// The row of the runs named `ours` and `peer`; nothing when either did not run.
inline void printRatioRow(const TableReporter& reporter, int width, const char* label, const std::string& ours,
                          const std::string& peer, RatioForm form = RatioForm::fixed2) {
  const auto o = reporter.ms.find(ours), p = reporter.ms.find(peer);
  if (o == reporter.ms.end() || p == reporter.ms.end()) return;
  printRatioLine(width, label, o->second, p->second, form);
}

}  // namespace zqbench
