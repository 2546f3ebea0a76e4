// Fitting and smoothing of long survey strings, against one copy of the same points (the peer). The cost per
// point should stay flat from 10^5 to 10^6 points: the closing table gives each measure's time against the
// copy at both sizes.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "BenchTable.h"
#include "CurveSmoothing.h"
#include "GeometryFitting.h"
#include "SurveyString.h"

namespace {

using zqbench::surveyString;

void perPoint(benchmark::State& state, int n) {
  state.SetItemsProcessed(state.iterations() * n);
  state.counters["per point"] =
      benchmark::Counter(double(n) * state.iterations(), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_Fitting(benchmark::State& state) {
  const int n = int(state.range(0));
  std::vector<AcGePoint3d> src = surveyString(n);
  std::vector<FitPoint> pts(n);
  for (int k = 0; k < n; ++k) pts[k] = {src[k].x, src[k].y};
  std::vector<FitElement> out(n);
  int elements = 0;
  for (auto _ : state) {
    // As the string calls it: suite mode, no parabolas.
    elements = do_geom(3, 0.01, 0.01, 15.0, 0.0, pts.data(), n, out.data());
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["elements"] = elements;
  perPoint(state, n);
}

void BM_FittingWithParabolas(benchmark::State& state) {
  const int n = int(state.range(0));
  std::vector<AcGePoint3d> src = surveyString(n);
  std::vector<FitPoint> pts(n);
  for (int k = 0; k < n; ++k) pts[k] = {src[k].x, src[k].y};
  std::vector<FitElement> out(n);
  for (auto _ : state) {
    do_geom(1, 0.01, 0.001, 15.0, 0.05, pts.data(), n, out.data());
    benchmark::DoNotOptimize(out.data());
  }
  perPoint(state, n);
}

void BM_Smoothing(benchmark::State& state) {
  const int n = int(state.range(0));
  const double curveFit = state.range(1) ? 0.01 : -0.01;
  std::vector<AcGePoint3d> pts = surveyString(n);
  AcGePoint3dArray out;
  AcArray<int> starts;
  for (auto _ : state) {
    smoothStringMapped(pts.data(), n, out, starts, curveFit);
    benchmark::DoNotOptimize(out.asArrayPtr());
  }
  state.counters["output points"] = out.length();
  perPoint(state, n);
}

// The peer: one copy of the survey points into a preallocated array.
void BM_CopyPoints(benchmark::State& state) {
  const int n = int(state.range(0));
  std::vector<AcGePoint3d> pts = surveyString(n);
  std::vector<AcGePoint3d> out(pts.size());
  for (auto _ : state) {
    std::memcpy(out.data(), pts.data(), pts.size() * sizeof(AcGePoint3d));
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  perPoint(state, n);
}

void printTable(const zqbench::TableReporter& reporter) {
  const auto at = [&](const std::string& name) {
    const auto it = reporter.ms.find(name);
    return it == reporter.ms.end() ? -1.0 : it->second;
  };
  const struct {
    const char* name;
    const char* bench;
  } rows[] = {{"fitting", "BM_Fitting/"},
              {"fitting with parabolas", "BM_FittingWithParabolas/"},
              {"smoothing, arcs", "BM_Smoothing/points:%d/arcMode:1"},
              {"smoothing, chords", "BM_Smoothing/points:%d/arcMode:0"}};
  std::printf("\n%-24s %10s %12s %12s %14s\n", "measure", "points", "ours ms", "copy ms", "ours / copy");
  for (const auto& r : rows)
    for (int n : {100000, 1000000}) {
      char name[96];
      if (std::strchr(r.bench, '%')) std::snprintf(name, sizeof name, r.bench, n);
      else std::snprintf(name, sizeof name, "%s%d", r.bench, n);
      const double ours = at(name);
      const double copy = at("BM_CopyPoints/" + std::to_string(n));
      if (ours < 0 || copy <= 0) continue;
      std::printf("%-24s %10d %12.3f %12.4f %14.1f\n", r.name, n, ours, copy, ours / copy);
    }
}

}  // namespace

BENCHMARK(BM_CopyPoints)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Fitting)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FittingWithParabolas)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Smoothing)
    ->ArgsProduct({{100000, 1000000}, {1, 0}})
    ->ArgNames({"points", "arcMode"})
    ->Unit(benchmark::kMillisecond);

// The 10^6-point output is reserved anew on each call, as the smoothing does; large blocks stay in the heap
// so that it does not pay fresh page faults while the 10^5-point one reuses the heap. Pass --fresh-pages to
// measure with glibc's defaults.
int main(int argc, char** argv) {
  bool freshPages = false;
  for (int k = 1; k < argc; ++k)
    if (std::strcmp(argv[k], "--fresh-pages") == 0) {
      freshPages = true;
      for (int j = k; j + 1 < argc; ++j) argv[j] = argv[j + 1];
      --argc;
      break;
    }
  if (!freshPages) zqbench::keepLargeBlocksInHeap();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  zqbench::TableReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  printTable(reporter);
  benchmark::Shutdown();
  return 0;
}
