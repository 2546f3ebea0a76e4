// Explode and transform of a 10^6-vertex survey string against their plain peers: building the host 3-D
// polyline from the vertices directly, and transforming the raw vertex array. Then what `zqhost explode` does
// with a drawing of N strings of 4 vertices (N = 10^4, 10^5): read the DXF, explode each string in its own
// EXPLODE command and write the DXF, against reading the same drawing alone.
//
// Prints Google Benchmark's rows, then a table whose last column is the ratio ours / the peer.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "BenchTable.h"
#include "ModuleWorld.h"
#include "StringsDrawing.h"
#include "SurveyString.h"
#include "TELKString.h"
#include "db/AcDb3dPolyline.h"
#include "ed/EditCommands.h"
#include "win/CodePage.h"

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

const std::string kDir = "/dev/shm/zq-bench-explode";

// Every string of model space, found before the first explode appends to the block.
std::vector<AcDbObjectId> stringsOf(AcDbDatabase& db) {
  std::vector<AcDbObjectId> ids;
  AcDbBlockTableRecord* ms = nullptr;
  if (acdbOpenObject(ms, db.modelSpaceId(), AcDb::kForRead) != Acad::eOk) return ids;
  ids = ms->entityIds();
  ms->close();
  return ids;
}

void BM_ExplodeDrawing(benchmark::State& state) {
  world();
  const std::wstring in = winstub::utf8ToWide(zqbench::stringsDrawing(kDir, static_cast<int>(state.range(0))));
  const std::wstring out = winstub::utf8ToWide(kDir + "/out.dxf");
  for (auto _ : state) {
    AcDbDatabase db(false, true);
    if (db.dxfIn(in.c_str()) != Acad::eOk) state.SkipWithError("the DXF did not read");
    for (const AcDbObjectId& id : stringsOf(db))
      if (edstub::explodeCommand(id) != Acad::eOk) state.SkipWithError("a string did not explode");
    if (db.dxfOut(out.c_str()) != Acad::eOk) state.SkipWithError("the DXF was not written");
  }
}

void BM_ReadDrawing(benchmark::State& state) {
  world();
  const std::wstring in = winstub::utf8ToWide(zqbench::stringsDrawing(kDir, static_cast<int>(state.range(0))));
  for (auto _ : state) {
    AcDbDatabase db(false, true);
    if (db.dxfIn(in.c_str()) != Acad::eOk) state.SkipWithError("the DXF did not read");
  }
}

BENCHMARK(BM_Explode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildPolylineDirectly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Transform)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TransformRawArray)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExplodeDrawing)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadDrawing)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  zqbench::TableReporter reporter;
  if (!zqbench::runBenchmarks(argc, argv, reporter)) return 1;
  zqbench::printRatioHeader(36, "10^6-vertex string", "ours ms", "peer ms", "ours / peer");
  zqbench::printRatioRow(reporter, 36, "explode / polyline from vertices", "BM_Explode", "BM_BuildPolylineDirectly");
  zqbench::printRatioRow(reporter, 36, "transformBy / raw array", "BM_Transform", "BM_TransformRawArray");
  zqbench::printRatioHeader(36, "strings of 4 vertices", "explode ms", "read ms", "explode / read");
  zqbench::printRatioRow(reporter, 36, "10^4 entities", "BM_ExplodeDrawing/10000", "BM_ReadDrawing/10000");
  zqbench::printRatioRow(reporter, 36, "10^5 entities", "BM_ExplodeDrawing/100000", "BM_ReadDrawing/100000");
  benchmark::Shutdown();
  return 0;
}
