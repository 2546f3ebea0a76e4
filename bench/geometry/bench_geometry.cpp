// The true geometry of a long fitted string (no geometry text), built cold and served from the cache, against
// copying its vertices once. Cold building should stay linear in the vertex count: its ratio to the copy
// should be about the same for 10^4 and 10^5 vertices.
//
// Prints Google Benchmark's rows, then a table whose last column is the ratio ours / the copy; its last row
// compares cold building of 10^5 vertices with ten times that of 10^4 (1 is linear).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "BenchTable.h"
#include "CopyVertices.h"
#include "ModuleWorld.h"
#include "Preferences.h"
#include "SurveyString.h"
#include "TELKString.h"

namespace {

// The survey string of bench_fitting, as a string's vertex array.
AcGePoint3dArray surveyString(int n) {
  AcGePoint3dArray pts(n, 1);
  for (const AcGePoint3d& p : zqbench::surveyString(n)) pts.append(p);
  return pts;
}

struct World : zqbench::ModuleWorld {
  std::map<int, AcDbObjectId> strings;

  World() {
    // The suite's working tolerances for survey data (as bench_fitting calls the routine).
    geompreferences.straightTolerance = 0.01;
    geompreferences.arcCentrePercent = 0.01;
    geompreferences.arcAngle = 15.0;
    for (int n : {10000, 100000}) strings[n] = add(n);
  }

  AcDbObjectId add(int n) { return addToModelSpace(new TELKString(surveyString(n))); }
};

World& world() {
  static World w;
  return w;
}

void BM_GeometryCold(benchmark::State& state) {
  TELKString* s = nullptr;
  acdbOpenObject(s, world().strings[int(state.range(0))], AcDb::kForRead);
  ArrayClass<TelkGeometry> out;
  for (auto _ : state) {
    s->geometryCache.clear();  // as a change of the string's data leaves it
    s->getGeometry(out);
    benchmark::DoNotOptimize(out.data);
  }
  state.counters["cells"] = out.length();
  s->close();
}

void BM_GeometryCached(benchmark::State& state) {
  TELKString* s = nullptr;
  acdbOpenObject(s, world().strings[int(state.range(0))], AcDb::kForRead);
  ArrayClass<TelkGeometry> out;
  s->getGeometry(out);
  for (auto _ : state) {
    s->getGeometry(out);
    benchmark::DoNotOptimize(out.data);
  }
  s->close();
}

void BM_CopyVertices(benchmark::State& state) { zqbench::copyVertices(state, world().strings[int(state.range(0))]); }

BENCHMARK(BM_GeometryCold)->Arg(10000)->Arg(100000)->ArgName("vertices")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GeometryCached)->Arg(100000)->ArgName("vertices")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyVertices)->Arg(10000)->Arg(100000)->ArgName("vertices")->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  zqbench::TableReporter reporter;
  if (!zqbench::runBenchmarks(argc, argv, reporter)) return 1;
  zqbench::printRatioHeader(30, "fitted string", "ours ms", "copy ms", "ours / copy");
  const struct {
    const char* row;
    const char* bench;
    const char* size;
  } rows[] = {{"geometry cold, 10^4 vertices", "BM_GeometryCold", "10000"},
              {"geometry cold, 10^5 vertices", "BM_GeometryCold", "100000"},
              {"geometry cached, 10^5 vertices", "BM_GeometryCached", "100000"}};
  for (const auto& r : rows) {
    const std::string arg = std::string("/vertices:") + r.size;
    zqbench::printRatioRow(reporter, 30, r.row, r.bench + arg, "BM_CopyVertices" + arg);
  }
  const auto small = reporter.ms.find("BM_GeometryCold/vertices:10000"),
             large = reporter.ms.find("BM_GeometryCold/vertices:100000");
  if (small != reporter.ms.end() && large != reporter.ms.end() && small->second > 0)
    zqbench::printRatioLine(30, "geometry cold, 10^5 : 10x10^4", large->second, 10 * small->second);
  benchmark::Shutdown();
  return 0;
}
