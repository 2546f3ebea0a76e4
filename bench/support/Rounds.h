// For the programs that time two sides of one input in alternating rounds: each input runs both sides once
// untimed, then in each round ours and the peer back to back, the side that goes first alternating. A row
// gives the medians of the rounds' times and the median of the rounds' ratios.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "BenchTable.h"  // median

namespace zqbench {

inline double secondsSince(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// One row: the two sides' runs on one input (each answers its time in seconds), and what the rounds measured.
// prepare, when set, makes the input; it runs before each timed loop of the row (so it must be cheap once done),
// never inside one.
struct RoundRow {
  std::string name;
  int rounds = 5;
  std::function<void()> prepare;
  std::function<double()> ours, peer;
  std::vector<double> oursTimes, peerTimes;

  double ratio() const {
    std::vector<double> ratios;
    for (std::size_t r = 0; r < oursTimes.size() && r < peerTimes.size(); ++r)
      if (peerTimes[r] > 0) ratios.push_back(oursTimes[r] / peerTimes[r]);
    return median(ratios);
  }
  bool ran() const { return !oursTimes.empty() && !peerTimes.empty(); }
};

inline void registerTimedRun(const std::string& name, const std::function<void()>& prepare,
                             const std::function<double()>& run, std::vector<double>* times) {
  benchmark::RegisterBenchmark(name.c_str(),
                               [prepare, run, times](benchmark::State& state) {
                                 if (prepare) prepare();
                                 for (auto _ : state) {
                                   const double t = run();
                                   if (times) times->push_back(t);
                                 }
                               })
      ->Iterations(1)
      ->Unit(benchmark::kMillisecond);
}

// Registers each row's warm-up and rounds, row by row (a --benchmark_filter on the row's name skips it).
inline void registerRounds(std::vector<RoundRow>& rows, const char* peerName) {
  for (RoundRow& row : rows) {
    registerTimedRun(row.name + "/warm-up/ours", row.prepare, row.ours, nullptr);
    registerTimedRun(row.name + "/warm-up/" + peerName, row.prepare, row.peer, nullptr);
    for (int round = 1; round <= row.rounds; ++round) {
      const std::string prefix = row.name + "/round " + std::to_string(round);
      const bool oursFirst = round % 2 == 1;
      for (int side = 0; side < 2; ++side) {
        if ((side == 0) == oursFirst) registerTimedRun(prefix + "/ours", row.prepare, row.ours, &row.oursTimes);
        else registerTimedRun(prefix + "/" + peerName, row.prepare, row.peer, &row.peerTimes);
      }
    }
  }
}

}  // namespace zqbench
