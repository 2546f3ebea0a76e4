// What `zqhost render` does with a drawing of N strings of 4 vertices (N = 10^4, 10^5): read the DXF, draw
// model space and write the SVG, against reading the same drawing alone.
//
// Run pinned to one core with repetitions interleaved (--benchmark_repetitions=5
// --benchmark_enable_random_interleaving=true): the table gives the median of the per-repetition ratios.
#include <benchmark/benchmark.h>

#include <string>

#include "BenchTable.h"
#include "ModuleWorld.h"
#include "StringsDrawing.h"
#include "db/files/DrawingFiles.h"
#include "gi/SvgRender.h"
#include "win/CodePage.h"

namespace {

const std::string kDir = "/dev/shm/zq-bench-render";

zqbench::ModuleWorld& world() {
  static zqbench::ModuleWorld w;
  return w;
}

std::string dxfOf(int n) { return zqbench::stringsDrawing(kDir, n); }

void BM_Render(benchmark::State& state) {
  world();
  const std::wstring in = winstub::utf8ToWide(dxfOf(static_cast<int>(state.range(0))));
  const std::string out = kDir + "/out.svg";
  const gistub::View view = gistub::View::plan();
  for (auto _ : state) {
    AcDbDatabase db(false, true);
    if (db.dxfIn(in.c_str()) != Acad::eOk) state.SkipWithError("the DXF did not read");
    std::string why;
    const std::string svg = svgrender::renderModelSpace(&db, view);
    if (!AcDbDrawingFiles::writeAtomically(out, svg, why)) state.SkipWithError(why.c_str());
  }
}

void BM_Read(benchmark::State& state) {
  world();
  const std::wstring in = winstub::utf8ToWide(dxfOf(static_cast<int>(state.range(0))));
  for (auto _ : state) {
    AcDbDatabase db(false, true);
    if (db.dxfIn(in.c_str()) != Acad::eOk) state.SkipWithError("the DXF did not read");
  }
}

BENCHMARK(BM_Render)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Read)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  zqbench::TableReporter reporter;
  if (!zqbench::runBenchmarks(argc, argv, reporter)) return 1;
  constexpr int w = 30;
  zqbench::printRatioHeader(w, "strings of 4 vertices", "render ms", "read ms", "render / read");
  zqbench::printRatioRow(reporter, w, "10^4 entities", "BM_Render/10000", "BM_Read/10000");
  zqbench::printRatioRow(reporter, w, "10^5 entities", "BM_Render/100000", "BM_Read/100000");
  benchmark::Shutdown();
  return 0;
}
