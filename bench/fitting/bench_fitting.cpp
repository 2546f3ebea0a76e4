// Fitting and smoothing of long survey strings. The cost per point should stay flat from 10^5 to 10^6
// points: compare the "per point" counters of the two sizes.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "CurveSmoothing.h"
#include "GeometryFitting.h"

namespace {

// A road-like alignment at survey coordinates: straights, curves of several radii and rough stretches,
// sampled every 2 to 5 m with millimetre noise.
std::vector<AcGePoint3d> surveyString(int n) {
  std::vector<AcGePoint3d> pts;
  pts.reserve(n);
  unsigned seed = 99;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) / double(1u << 24);
  };
  double x = 512345.0, y = 6123456.0, z = 120.0, dir = 0.3;
  int k = 0;
  while (k < n) {
    int kind = k / 250 % 4;
    int run = 250;
    double radius = 300.0 + 200.0 * (k / 1000 % 3);
    for (int j = 0; j < run && k < n; ++j, ++k) {
      double step = 2.0 + 3.0 * next();
      if (kind == 1) dir += step / radius;
      if (kind == 3) dir -= step / radius;
      if (kind == 2 && j % 20 < 5) dir += (next() - 0.5) * 0.6;  // a rough stretch
      x += step * std::sin(dir);
      y += step * std::cos(dir);
      z += (next() - 0.5) * 0.1;
      pts.emplace_back(x + (next() - 0.5) * 0.002, y + (next() - 0.5) * 0.002, z);
    }
  }
  return pts;
}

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

// glibc hands blocks above 32 MB straight back to the kernel, so the 10^6-point output (reserved anew on each
// call, as the smoothing does) would pay fresh page faults on every iteration while the 10^5-point one reuses
// the heap. Keeping large blocks in the heap measures the routines rather than the allocator's threshold;
// pass --fresh-pages to measure with glibc's defaults.
int main(int argc, char** argv) {
  bool freshPages = false;
  for (int k = 1; k < argc; ++k)
    if (std::strcmp(argv[k], "--fresh-pages") == 0) {
      freshPages = true;
      for (int j = k; j + 1 < argc; ++j) argv[j] = argv[j + 1];
      --argc;
      break;
    }
  if (!freshPages) {
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
