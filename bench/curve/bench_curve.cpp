// TRIM of a 10^6-vertex string through the host's command (split, hand-over, merge of the kept pieces) against
// copying its vertices once, and the closest point on it against a plain loop of point-to-segment distances.
// Both should stay a small constant factor of their peer.
//
// Prints Google Benchmark's rows, then a table whose last column is the ratio ours / the peer.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "BenchTable.h"
#include "CopyVertices.h"
#include "EditorHooks.h"
#include "ModuleWorld.h"
#include "SurveyString.h"
#include "TELKString.h"
#include "TrimCommandEmulators.h"
#include "ed/AcEditor.h"
#include "ge/AcGeLineSeg3d.h"

namespace {
constexpr int kVertices = 1000000;

AcGePoint3dArray surveyString(int n) {
  AcGePoint3dArray pts(n, 1);
  for (const AcGePoint3d& p : zqbench::surveyString(n)) pts.append(p);
  return pts;
}

struct World : zqbench::ModuleWorld {
  AcGePoint3dArray points = surveyString(kVertices);
  AcDbObjectId string;

  World() {
    addEditorReactor(acedEditorOrNull());
    string = addTrimmable();
  }
  AcDbObjectId addTrimmable() {
    auto* s = new TELKString(points);
    s->setFeatureType(1);
    return addToModelSpace(s);
  }
};

World& world() {
  static World w;
  return w;
}

void BM_Trim(benchmark::State& state) {
  AcGeDoubleArray cuts;
  cuts.append(kVertices / 4 + 0.5);      // NOLINT(bugprone-integer-division): a vertex index
  cuts.append(3 * kVertices / 4 + 0.5);  // NOLINT(bugprone-integer-division): a vertex index
  for (auto _ : state) {
    state.PauseTiming();
    const AcDbObjectId id = world().addTrimmable();
    state.ResumeTiming();
    if (zqtest::trimCommand(id, cuts, zqtest::dropPiece(1)) != Acad::eOk) state.SkipWithError("TRIM failed");
  }
}

void BM_CopyVertices(benchmark::State& state) { zqbench::copyVertices(state, world().string); }

AcGePoint3d probe() { return AcGePoint3d(1234.5, -678.9, 10.0); }

void BM_ClosestPoint(benchmark::State& state) {
  TELKString* s = nullptr;
  acdbOpenObject(s, world().string, AcDb::kForRead);
  AcGePoint3d out;
  for (auto _ : state) {
    s->getClosestPointTo(probe(), out, false);
    benchmark::DoNotOptimize(out);
  }
  s->close();
}

// The peer: the nearest of the spans by a plain loop of point-to-segment distances.
void BM_SegmentLoop(benchmark::State& state) {
  const AcGePoint3dArray& p = world().points;
  const AcGePoint3d q = probe();
  for (auto _ : state) {
    double best = 1e300;
    AcGePoint3d at;
    for (int i = 0; i + 1 < p.length(); ++i) {
      const AcGeVector3d d = p[i + 1] - p[i];
      const double l2 = d.lengthSqrd();
      double t = l2 > 0 ? (q - p[i]).dotProduct(d) / l2 : 0.0;
      t = t < 0 ? 0 : (t > 1 ? 1 : t);
      const AcGePoint3d c = p[i] + d * t;
      const double dist = c.distanceTo(q);
      if (dist < best) best = dist, at = c;
    }
    benchmark::DoNotOptimize(at);
  }
}

BENCHMARK(BM_Trim)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_CopyVertices)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClosestPoint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SegmentLoop)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  zqbench::TableReporter reporter;
  if (!zqbench::runBenchmarks(argc, argv, reporter)) return 1;
  zqbench::printRatioHeader(34, "10^6-vertex string", "ours ms", "peer ms", "ours / peer");
  zqbench::printRatioRow(reporter, 34, "TRIM : copy of the vertices", "BM_Trim/iterations:5", "BM_CopyVertices");
  zqbench::printRatioRow(reporter, 34, "closest point : segment loop", "BM_ClosestPoint", "BM_SegmentLoop");
  benchmark::Shutdown();
  return 0;
}
