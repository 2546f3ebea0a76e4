// A string of 10^5 spans that a level line crosses 10^3 times: its intersection with the line (every span
// probed through a temporary host line) and its Nearest snap at a picked span, against a plain loop over the
// same vertices that finds the crossings and the nearest point of that same span worked out in place.
//
// Prints Google Benchmark's rows, then a table whose last column is the ratio ours / the plain loop.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "BenchTable.h"
#include "ModuleWorld.h"
#include "TELKString.h"
#include "db/AcDbLine.h"
#include "ge/AcGeMatrix3d.h"

namespace {

constexpr int kSpans = 100000;
constexpr int kRun = 100;  // vertices between two crossings

// Vertex i at (i, 0 or 1, i / 1000): the level flips every kRun vertices, so the line y = 0.5 crosses
// kSpans / kRun spans.
AcGePoint3dArray sawtooth() {
  AcGePoint3dArray pts(kSpans + 1, 1);
  for (int i = 0; i <= kSpans; ++i) pts.append(AcGePoint3d(i, (i / kRun) % 2 ? 1.0 : 0.0, i / 1000.0));
  return pts;
}

struct World : zqbench::ModuleWorld {
  AcDbObjectId string;
  AcGePoint3dArray vertices = sawtooth();
  World() { string = addToModelSpace(new TELKString(vertices)); }
};
World& world() {
  static World w;
  return w;
}

const AcDbLine& crossingLine() {
  static const AcDbLine line({-1, 0.5, 0}, {kSpans + 1.0, 0.5, 0});
  return line;
}

void BM_StringIntersect(benchmark::State& state) {
  TELKString* s = nullptr;
  if (acdbOpenObject(s, world().string, AcDb::kForRead) != Acad::eOk) return state.SkipWithError("no string");
  const AcDbLine& line = crossingLine();
  AcGePoint3dArray pts;
  for (auto _ : state) {
    pts.setLogicalLength(0);
    s->intersectWith(&line, AcDb::kOnBothOperands, pts);
    benchmark::DoNotOptimize(pts.asArrayPtr());
  }
  state.counters["points"] = pts.length();
  s->close();
}

// The crossings of y = 0.5 with each span, with the span's level there.
void BM_LoopIntersect(benchmark::State& state) {
  const AcGePoint3dArray& v = world().vertices;
  AcGePoint3dArray pts;
  for (auto _ : state) {
    pts.setLogicalLength(0);
    for (int i = 0; i + 1 < v.length(); ++i) {
      const AcGePoint3d& a = v[i];
      const AcGePoint3d& b = v[i + 1];
      if ((a.y - 0.5) * (b.y - 0.5) > 0 || a.y == b.y) continue;
      const double t = (0.5 - a.y) / (b.y - a.y);
      pts.append(a + (b - a) * t);
    }
    benchmark::DoNotOptimize(pts.asArrayPtr());
  }
  state.counters["points"] = pts.length();
}

void BM_StringNearest(benchmark::State& state) {
  TELKString* s = nullptr;
  if (acdbOpenObject(s, world().string, AcDb::kForRead) != Acad::eOk) return state.SkipWithError("no string");
  AcGePoint3dArray pts;
  AcDbIntArray geomIds;
  const AcGePoint3d pick(kSpans / 2 + 0.3, 2, 0);  // NOLINT(bugprone-integer-division): a vertex index
  for (auto _ : state) {
    pts.setLogicalLength(0);
    s->getOsnapPoints(AcDb::kOsModeNear, kSpans / 2 + 1, pick, AcGePoint3d::kOrigin, AcGeMatrix3d::kIdentity, pts,
                      geomIds);
    benchmark::DoNotOptimize(pts.asArrayPtr());
  }
  s->close();
}

// The nearest point to the pick, in plan, of the span the snap is handed (its marker names span kSpans / 2).
void BM_LoopNearest(benchmark::State& state) {
  const AcGePoint3dArray& v = world().vertices;
  const AcGePoint3d pick(kSpans / 2 + 0.3, 2, 0);  // NOLINT(bugprone-integer-division): a vertex index
  for (auto _ : state) {
    int span = kSpans / 2;
    benchmark::DoNotOptimize(span);
    const AcGePoint3d& a = v[span];
    const AcGePoint3d& b = v[span + 1];
    const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((pick.x - a.x) * dx + (pick.y - a.y) * dy) / len2 : 0.0;
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    const AcGePoint3d found = a + (b - a) * t;
    benchmark::DoNotOptimize(found);
  }
}

BENCHMARK(BM_StringIntersect)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoopIntersect)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StringNearest)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_LoopNearest)->Unit(benchmark::kNanosecond);

}  // namespace

int main(int argc, char** argv) {
  zqbench::TableReporter reporter;
  if (!zqbench::runBenchmarks(argc, argv, reporter)) return 1;
  zqbench::printRatioHeader(34, "10^5 spans, 10^3 crossings", "ours", "loop", "ours / loop");
  zqbench::printRatioRow(reporter, 34, "intersection with a line (ms)", "BM_StringIntersect", "BM_LoopIntersect",
                         zqbench::RatioForm::general4);
  zqbench::printRatioRow(reporter, 34, "nearest snap at a span (ns)", "BM_StringNearest", "BM_LoopNearest",
                         zqbench::RatioForm::general4);
  benchmark::Shutdown();
  return 0;
}
