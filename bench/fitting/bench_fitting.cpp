// Fitting and smoothing of long survey strings. The cost per point should stay flat from 10^5 to 10^6
// points: compare the "per point" counters of the two sizes.
#include <benchmark/benchmark.h>

#include <cstring>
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

}  // namespace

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
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
