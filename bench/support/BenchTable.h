// What the Google Benchmark programs share for their closing table: a reporter that keeps each run's time per
// iteration, and the heap setting that keeps large blocks out of fresh pages.
#pragma once

#include <benchmark/benchmark.h>
#include <malloc.h>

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

}  // namespace zqbench
