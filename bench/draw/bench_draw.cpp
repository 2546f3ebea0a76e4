// Drawing a 10^6-point string into a context that only counts, against copying its vertices into an array:
// what the drawing costs beyond touching each point once. With a null level in the string the drawing copies
// the segment to raise it, so that row shows the copy the drawing makes.
//
// Prints Google Benchmark's rows, then a table whose last column is the ratio ours / the copy.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "BenchTable.h"
#include "CopyVertices.h"
#include "CountingDraw.h"
#include "ModuleWorld.h"
#include "TELKString.h"

namespace {

constexpr int kPoints = 1000000;

struct World : zqbench::ModuleWorld {
  AcDbObjectId plain, withNull;

  World() {
    plain = add(false);
    withNull = add(true);
  }

  AcDbObjectId add(bool nullLevel) {
    auto* s = new TELKString;
    AcGePoint3dArray pts(kPoints, 1);
    for (int i = 0; i < kPoints; ++i) pts.append(AcGePoint3d(i * 0.5, (i % 7) * 0.25, 10 + (i % 3)));
    if (nullLevel) pts[kPoints / 2].z = -999;
    s->setPoints(pts);
    return addToModelSpace(s);
  }
};

World& world() {
  static World w;
  return w;
}

void BM_DrawString(benchmark::State& state) {
  const AcDbObjectId id = state.range(0) ? world().withNull : world().plain;
  TELKString* s = nullptr;
  acdbOpenObject(s, id, AcDb::kForRead);
  CountingDraw draw;
  for (auto _ : state) {
    draw.reset();
    benchmark::DoNotOptimize(s->worldDraw(&draw));
    benchmark::DoNotOptimize(draw.counts.sumX);
  }
  if (draw.counts.vertices != kPoints) state.SkipWithError("the string did not draw all its points");
  s->close();
}

void BM_CopyVertices(benchmark::State& state) {
  zqbench::copyVertices(state, state.range(0) ? world().withNull : world().plain);
}

BENCHMARK(BM_DrawString)->Arg(0)->Arg(1)->ArgName("nullLevel")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyVertices)->Arg(0)->Arg(1)->ArgName("nullLevel")->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // The 24 MB blocks stay in the heap, so the rows measure the code, not page faults.
  zqbench::TableReporter reporter;
  if (!zqbench::runBenchmarks(argc, argv, reporter)) return 1;
  zqbench::printRatioHeader(28, "10^6-point string", "draw ms", "copy ms", "draw / copy");
  for (int nullLevel = 0; nullLevel < 2; ++nullLevel) {
    const std::string arg = "/nullLevel:" + std::to_string(nullLevel);
    zqbench::printRatioRow(reporter, 28, nullLevel ? "with a null level" : "without a null level",
                           "BM_DrawString" + arg, "BM_CopyVertices" + arg);
  }
  benchmark::Shutdown();
  return 0;
}
