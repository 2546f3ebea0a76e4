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
  zqbench::TableReporter reporter;
  if (!zqbench::runBenchmarks(argc, argv, reporter)) return 1;
  zqbench::printRatioHeader(36, "10^6-vertex string", "ours ms", "peer ms", "ours / peer");
  zqbench::printRatioRow(reporter, 36, "explode / polyline from vertices", "BM_Explode", "BM_BuildPolylineDirectly");
  zqbench::printRatioRow(reporter, 36, "transformBy / raw array", "BM_Transform", "BM_TransformRawArray");
  benchmark::Shutdown();
  return 0;
}
