// Drawing a 10^5-vertex string in a macro linetype (a kerb with ticks, two repeats per three vertices) and
// in a ticked dash pattern, against the same string drawn plain, into a context that only counts.
//
// Prints Google Benchmark's rows, then a table whose last column is the ratio patterned / plain.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "BenchTable.h"
#include "CountingDraw.h"
#include "ModuleWorld.h"
#include "TELKMacro.h"
#include "TELKString.h"
#include "db/AcDbLinetypeTable.h"

namespace {

constexpr int kVertices = 100000;

// Each value is both the index into strings and the benchmark's argument, so the reporter names a
// run "BM_DrawString/style:" followed by this number.
enum Style { kPlain, kMacro, kDash };

struct World : zqbench::ModuleWorld {
  AcDbObjectId strings[3];

  World() {
    AcArray<int> kerb;
    for (int v : {0, 0, 3, 100, 0, 2, 50, 0, 3, 50, -25, 2, 100, 0, -1}) kerb.append(v);
    AcArray<double> ticked;
    for (double v : {0.6, 0.3, 1.5707963267948966, 0.2, 0.6}) ticked.append(v);
    // The macros are stored before the lookups below, which find their linetypes by the names
    // given here.
    store("KERB", new TELKMacro(kerb, 1));
    store("TICKED", new TELKMacro(ticked, 0));
    // The plain string gets a default, empty id, so it carries no linetype.
    strings[kPlain] = add(AcDbObjectId());
    strings[kMacro] = add(linetype(L"KERB"));
    strings[kDash] = add(linetype(L"TICKED"));
  }

  void store(const char* name, TELKMacro* m) {
    TELKMacro::addToDictionary(name, m, db.get());
    m->close();
  }
  AcDbObjectId linetype(const ACHAR* name) {
    AcDbObjectId id;
    AcDbLinetypeTable* t = nullptr;
    db->getLinetypeTable(t, AcDb::kForRead);
    // The result of getAt is not checked; on a miss the default id from above is returned.
    t->getAt(name, id);
    t->close();
    return id;
  }
  // A gently winding line of unit spans.
  AcDbObjectId add(AcDbObjectId style) {
    auto* s = new TELKString;
    AcGePoint3dArray pts(kVertices, 1);
    // Each step moves 0.96 in x and 0.28 in y, a span of exactly 1.0, except where i % 5 wraps to
    // 0. There y drops 1.12, for a span of about 1.48. For example, i = 7 gives (6.72, 0.56,
    // 10.1).
    for (int i = 0; i < kVertices; ++i) pts.append(AcGePoint3d(i * 0.96, (i % 5) * 0.28, 10 + (i % 3) * 0.1));
    s->setPoints(pts);
    s->styles.data[0].macroId = style;
    s->styles.data[0].lineScale = AcGeScale2d(1.5, 1);
    return addToModelSpace(s);
  }
};

World& world() {
  // The world is built on the first call, inside the first benchmark but before its timed loop, so
  // later runs reuse the same database and strings.
  static World w;
  return w;
}

void BM_DrawString(benchmark::State& state) {
  TELKString* s = nullptr;
  acdbOpenObject(s, world().strings[state.range(0)], AcDb::kForRead);
  CountingDraw draw;
  for (auto _ : state) {
    // The counts are cleared on each iteration, so the counters set after the loop describe a
    // single draw.
    draw.reset();
    benchmark::DoNotOptimize(s->worldDraw(&draw));
    benchmark::DoNotOptimize(draw.counts.sumX);
  }
  state.counters["polylines"] = static_cast<double>(draw.counts.primitives);
  state.counters["vertices"] = static_cast<double>(draw.counts.vertices);
  // A skipped run is an error run, which the table reporter drops, so it has no entry in ms.
  if (draw.counts.vertices < kVertices) state.SkipWithError("the string did not draw along its whole length");
  s->close();
}

BENCHMARK(BM_DrawString)->Arg(kPlain)->Arg(kMacro)->Arg(kDash)->ArgName("style")->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  zqbench::TableReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // This returns -1 when the style did not run, whether it was filtered out or skipped.
  const auto at = [&](int style) {
    const auto it = reporter.ms.find("BM_DrawString/style:" + std::to_string(style));
    return it == reporter.ms.end() ? -1.0 : it->second;
  };
  const double plain = at(kPlain);
  std::printf("\n%-32s %12s %12s %16s\n", "10^5-vertex piece", "drawn ms", "plain ms", "drawn / plain");
  const struct {
    int style;
    const char* name;
  } rows[] = {{kMacro, "macro (kerb with ticks)"}, {kDash, "dash pattern with ticks"}};
  for (const auto& r : rows) {
    const double drawn = at(r.style);
    // For example, 12 ms drawn against 4 ms plain prints 3.00.
    if (drawn < 0 || plain <= 0) continue;
    std::printf("%-32s %12.3f %12.3f %16.2f\n", r.name, drawn, plain, drawn / plain);
  }
  benchmark::Shutdown();
  return 0;
}
