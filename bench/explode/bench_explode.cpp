// Explode and transform of a 10^6-vertex survey string against their plain peers: building the host 3-D
// polyline from the vertices directly, and transforming the raw vertex array.
//
// Prints Google Benchmark's rows, then a table whose last column is the ratio ours / the peer.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "BenchTable.h"
#include "ModuleWorld.h"
#include "SurveyString.h"
#include "TELKString.h"
#include "db/AcDb3dPolyline.h"

namespace {

constexpr int kVertices = 1000000;

struct World : zqbench::ModuleWorld {
  AcGePoint3dArray points{kVertices, 1};
  std::unique_ptr<TELKString> str;
  World() {
    for (const AcGePoint3d& p : zqbench::surveyString(kVertices)) points.append(p);
    str = std::make_unique<TELKString>(points);
  }
};

World& world() {
  static World w;
  return w;
}

void BM_Explode(benchmark::State& state) {
  const TELKString& s = *world().str;
  for (auto _ : state) {
    AcDbVoidPtrArray set;
    s.explode(set);
    benchmark::DoNotOptimize(set.asArrayPtr());
    for (int i = 0; i < set.length(); ++i) delete static_cast<AcDbEntity*>(set[i]);
  }
}

void BM_BuildPolylineDirectly(benchmark::State& state) {
  const TELKString& s = *world().str;
  const AcGePoint3dArray& pts = world().points;
  for (auto _ : state) {
    auto* pl = new AcDb3dPolyline(AcDb::k3dSimplePoly, pts);
    pl->setPropertiesFrom(&s);
    benchmark::DoNotOptimize(pl);
    delete pl;
  }
}

// A move there and back per iteration, so the points stay where they were.
void BM_Transform(benchmark::State& state) {
  TELKString& s = *world().str;
  const AcGeMatrix3d there = AcGeMatrix3d::translation(AcGeVector3d(1, 2, 0.5));
  const AcGeMatrix3d back = AcGeMatrix3d::translation(AcGeVector3d(-1, -2, -0.5));
  for (auto _ : state) {
    s.transformBy(there);
    s.transformBy(back);
    benchmark::DoNotOptimize(s.styles.data[0].points.asArrayPtr());
  }
}

void BM_TransformRawArray(benchmark::State& state) {
  AcGePoint3dArray pts = world().points;
  const AcGeMatrix3d there = AcGeMatrix3d::translation(AcGeVector3d(1, 2, 0.5));
  const AcGeMatrix3d back = AcGeMatrix3d::translation(AcGeVector3d(-1, -2, -0.5));
  for (auto _ : state) {
    for (int k = 0; k < pts.length(); ++k) pts[k].transformBy(there);
    for (int k = 0; k < pts.length(); ++k) pts[k].transformBy(back);
    benchmark::DoNotOptimize(pts.asArrayPtr());
  }
}

BENCHMARK(BM_Explode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildPolylineDirectly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Transform)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TransformRawArray)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  zqbench::keepLargeBlocksInHeap();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  zqbench::TableReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\n%-36s %12s %12s %12s\n", "10^6-vertex string", "ours ms", "peer ms", "ours / peer");
  const struct {
    const char* row;
    const char* ours;
    const char* peer;
  } rows[] = {{"explode / polyline from vertices", "BM_Explode", "BM_BuildPolylineDirectly"},
              {"transformBy / raw array", "BM_Transform", "BM_TransformRawArray"}};
  for (const auto& r : rows) {
    const auto o = reporter.ms.find(r.ours), p = reporter.ms.find(r.peer);
    if (o == reporter.ms.end() || p == reporter.ms.end()) continue;
    std::printf("%-36s %12.3f %12.3f %12.2f\n", r.row, o->second, p->second, p->second > 0 ? o->second / p->second : 0.0);
  }
  benchmark::Shutdown();
  return 0;
}
