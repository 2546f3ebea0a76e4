// The true geometry of a long fitted string (no geometry text), built cold and served from the cache, against
// copying its vertices once. Cold building should stay linear in the vertex count: its ratio to the copy
// should be about the same for 10^4 and 10^5 vertices.
//
// Prints Google Benchmark's rows, then a table whose last column is the ratio ours / the copy; its last row
// compares cold building of 10^5 vertices with ten times that of 10^4 (1 is linear).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ClassList.h"
#include "EditorHooks.h"
#include "HostFixture.h"
#include "Preferences.h"
#include "TELKString.h"
#include "db/AcDbBlockTable.h"
#include "db/AcDbDatabase.h"
#include "ed/AcApDocManager.h"

namespace {

// A road-like alignment at survey coordinates: straights, curves of several radii and rough stretches,
// sampled every 2 to 5 m with millimetre noise (as in bench_fitting).
AcGePoint3dArray surveyString(int n) {
  AcGePoint3dArray pts(n, 1);
  unsigned seed = 99;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) / double(1u << 24);
  };
  double x = 512345.0, y = 6123456.0, z = 120.0, dir = 0.3;
  int k = 0;
  while (k < n) {
    int kind = k / 250 % 4;
    double radius = 300.0 + 200.0 * (k / 1000 % 3);
    for (int j = 0; j < 250 && k < n; ++j, ++k) {
      double step = 2.0 + 3.0 * next();
      if (kind == 1) dir += step / radius;
      if (kind == 3) dir -= step / radius;
      if (kind == 2 && j % 20 < 5) dir += (next() - 0.5) * 0.6;
      x += step * std::sin(dir);
      y += step * std::cos(dir);
      z += (next() - 0.5) * 0.1;
      pts.append(AcGePoint3d(x + (next() - 0.5) * 0.002, y + (next() - 0.5) * 0.002, z));
    }
  }
  return pts;
}

struct World {
  TestHost host;
  std::unique_ptr<AcDbDatabase> db;
  std::map<int, AcDbObjectId> strings;

  World() {
    for (const ModuleClass& c : moduleClasses()) c.rxInit();
    acrxBuildClassHierarchy();
    registerTELKBaseClasses();
    // The suite's working tolerances for survey data (as bench_fitting calls the routine).
    geompreferences.straightTolerance = 0.01;
    geompreferences.arcCentrePercent = 0.01;
    geompreferences.arcAngle = 15.0;
    db = std::make_unique<AcDbDatabase>();
    acDocManager->appendDocument(db.get());
    for (int n : {10000, 100000}) strings[n] = add(n);
  }

  AcDbObjectId add(int n) {
    auto* s = new TELKString(surveyString(n));
    AcDbBlockTableRecord* ms = nullptr;
    acdbOpenObject(ms, db->modelSpaceId(), AcDb::kForWrite);
    AcDbObjectId id;
    ms->appendAcDbEntity(id, s);
    s->close();
    ms->close();
    return id;
  }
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

void BM_CopyVertices(benchmark::State& state) {
  TELKString* s = nullptr;
  acdbOpenObject(s, world().strings[int(state.range(0))], AcDb::kForRead);
  const AcGePoint3dArray& pts = s->styles.data[0].points;
  std::vector<AcGePoint3d> out(static_cast<std::size_t>(pts.length()));
  for (auto _ : state) {
    const AcGePoint3d* from = pts.asArrayPtr();
    for (int i = 0; i < pts.length(); ++i) out[static_cast<std::size_t>(i)] = from[i];
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  s->close();
}

BENCHMARK(BM_GeometryCold)->Arg(10000)->Arg(100000)->ArgName("vertices")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GeometryCached)->Arg(100000)->ArgName("vertices")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyVertices)->Arg(10000)->Arg(100000)->ArgName("vertices")->Unit(benchmark::kMillisecond);

// Keeps each run's time per iteration for the table.
class TableReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> ms;
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs)
      if (!r.error_occurred) ms[r.benchmark_name()] = r.GetAdjustedRealTime();
  }
};

}  // namespace

int main(int argc, char** argv) {
  mallopt(M_MMAP_THRESHOLD, 1 << 30);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  TableReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\n%-30s %12s %12s %12s\n", "fitted string", "ours ms", "copy ms", "ours / copy");
  const struct {
    const char* row;
    const char* bench;
    const char* size;
  } rows[] = {{"geometry cold, 10^4 vertices", "BM_GeometryCold", "10000"},
              {"geometry cold, 10^5 vertices", "BM_GeometryCold", "100000"},
              {"geometry cached, 10^5 vertices", "BM_GeometryCached", "100000"}};
  for (const auto& r : rows) {
    const std::string arg = std::string("/vertices:") + r.size;
    const auto o = reporter.ms.find(r.bench + arg), c = reporter.ms.find("BM_CopyVertices" + arg);
    if (o == reporter.ms.end() || c == reporter.ms.end()) continue;
    std::printf("%-30s %12.3f %12.3f %12.2f\n", r.row, o->second, c->second, c->second > 0 ? o->second / c->second : 0.0);
  }
  const auto small = reporter.ms.find("BM_GeometryCold/vertices:10000"),
             large = reporter.ms.find("BM_GeometryCold/vertices:100000");
  if (small != reporter.ms.end() && large != reporter.ms.end() && small->second > 0)
    std::printf("%-30s %12.3f %12.3f %12.2f\n", "geometry cold, 10^5 : 10x10^4", large->second, 10 * small->second,
                large->second / (10 * small->second));
  benchmark::Shutdown();
  return 0;
}
