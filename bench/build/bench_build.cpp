// A drawing of N strings of 4 vertices (N = 10^3, 10^4, 10^5) built through the object module's API
// (appendPoint, one model-space open for all strings), against reading the same drawing from DXF; the same
// build with one model-space open per string, as the sample program does, against one open and against
// itself at a tenth of the strings (its growth), that growth split into the build alone and the closing of the
// drawing (the document closed and the database deleted); and the peak memory of the 10^5-string build per
// string.
//
// Run pinned to one core with repetitions interleaved (--benchmark_repetitions=5
// --benchmark_enable_random_interleaving=true): the table gives the median of the per-repetition ratios.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "BenchTable.h"
#include "DrawingBuilders.h"
#include "ModuleWorld.h"
#include "TELKString.h"
#include "win/CodePage.h"

namespace {

const std::string kDir = "/dev/shm/zq-bench-build";

zqbench::ModuleWorld& world() {
  static zqbench::ModuleWorld w;
  return w;
}

TELKString* fourVertexString(int i) {
  auto* s = new TELKString;
  for (int k = 0; k < 4; ++k)
    s->appendPoint(AcGePoint3d(1000 + i * 0.37 + k * 2.5, 5000 + (i % 97) * 1.25 + k, 10 + k * 0.125));
  return s;
}

// A new drawing with its document holding n strings; openPerString opens model space once per string.
std::unique_ptr<AcDbDatabase> build(int n, bool openPerString) {
  world();
  auto db = std::make_unique<AcDbDatabase>();
  acDocManager->appendDocument(db.get());
  if (openPerString) {
    for (int i = 0; i < n; ++i) appendToModelSpace(*db, fourVertexString(i));
    return db;
  }
  AcDbBlockTableRecord* ms = nullptr;
  acdbOpenObject(ms, db->modelSpaceId(), AcDb::kForWrite);
  for (int i = 0; i < n; ++i) {
    TELKString* s = fourVertexString(i);
    ms->appendAcDbEntity(s);
    s->close();
  }
  ms->close();
  return db;
}

void drop(std::unique_ptr<AcDbDatabase>& db) {
  if (AcApDocument* doc = acDocManager->document(db.get())) acDocManager->closeDocument(doc);
  db.reset();
}

std::string dxfOf(int n) {
  std::string path = kDir + "/strings" + std::to_string(n) + ".dxf";
  if (!std::filesystem::exists(path)) {
    std::filesystem::create_directories(kDir);
    auto db = build(n, false);
    db->dxfOut(winstub::utf8ToWide(path).c_str());
    drop(db);
  }
  return path;
}

// Each benchmark starts the host before its timed loop (the first world() does).
void BM_BuildApi(benchmark::State& state) {
  world();
  for (auto _ : state) {
    auto db = build(static_cast<int>(state.range(0)), false);
    drop(db);
  }
}

void BM_BuildOpenPerString(benchmark::State& state) {
  world();
  for (auto _ : state) {
    auto db = build(static_cast<int>(state.range(0)), true);
    drop(db);
  }
}

// The open-per-string build's two halves, each timed with the other paused.
void BM_BuildAlone(benchmark::State& state) {
  world();
  for (auto _ : state) {
    auto db = build(static_cast<int>(state.range(0)), true);
    state.PauseTiming();
    drop(db);
    state.ResumeTiming();
  }
}

void BM_CloseDrawing(benchmark::State& state) {
  world();
  for (auto _ : state) {
    state.PauseTiming();
    auto db = build(static_cast<int>(state.range(0)), true);
    state.ResumeTiming();
    drop(db);
  }
}

void BM_ReadDxf(benchmark::State& state) {
  const std::wstring path = winstub::utf8ToWide(dxfOf(static_cast<int>(state.range(0))));
  for (auto _ : state) {
    AcDbDatabase db(false, true);
    if (db.dxfIn(path.c_str()) != Acad::eOk) state.SkipWithError("the DXF did not read");
  }
}

BENCHMARK(BM_BuildApi)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadDxf)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildOpenPerString)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildAlone)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CloseDrawing)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The peak resident size a build of n strings adds, per string (the child process of the peak measure).
int peakMain(int n) {
  world();
  rusage before{}, after{};
  getrusage(RUSAGE_SELF, &before);
  auto db = build(n, false);
  getrusage(RUSAGE_SELF, &after);
  std::printf("%.0f\n", (after.ru_maxrss - before.ru_maxrss) * 1024.0 / n);
  return 0;
}

// The same in a process of its own, so that no earlier run's heap hides the build's peak.
double peakBytesPerString(int n) {
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  FILE* p = popen((self + " --peak " + std::to_string(n)).c_str(), "r");
  if (p == nullptr) return -1;
  double perString = -1;
  if (std::fscanf(p, "%lf", &perString) != 1) perString = -1;
  pclose(p);
  return perString;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--peak") == 0) return peakMain(std::atoi(argv[2]));
  zqbench::TableReporter reporter;
  if (!zqbench::runBenchmarks(argc, argv, reporter)) return 1;
  constexpr int w = 40;
  zqbench::printRatioHeader(w, "strings of 4 vertices", "ours ms", "peer ms", "ours / peer");
  for (const char* n : {"1000", "10000", "100000"}) {
    const std::string arg = std::string("/") + n;
    zqbench::printRatioRow(reporter, w, (std::string("API build / DXF read, ") + n).c_str(), "BM_BuildApi" + arg,
                           "BM_ReadDxf" + arg);
  }
  for (const char* n : {"1000", "10000", "100000"}) {
    const std::string arg = std::string("/") + n;
    zqbench::printRatioRow(reporter, w, (std::string("open per string / one open, ") + n).c_str(),
                           "BM_BuildOpenPerString" + arg, "BM_BuildApi" + arg);
  }
  zqbench::printRatioRow(reporter, w, "open per string growth, 10^4 / 10^3", "BM_BuildOpenPerString/10000",
                         "BM_BuildOpenPerString/1000");
  zqbench::printRatioRow(reporter, w, "open per string growth, 10^5 / 10^4", "BM_BuildOpenPerString/100000",
                         "BM_BuildOpenPerString/10000");
  for (const char* half : {"BuildAlone", "CloseDrawing"}) {
    const std::string name = std::string("BM_") + half;
    const std::string label = std::string(half[0] == 'B' ? "  build alone" : "  closing it") + " growth, 10^";
    zqbench::printRatioRow(reporter, w, (label + "4 / 10^3").c_str(), name + "/10000", name + "/1000");
    zqbench::printRatioRow(reporter, w, (label + "5 / 10^4").c_str(), name + "/100000", name + "/10000");
  }
  std::printf("peak of the 10^5-string API build: %.0f bytes per string\n", peakBytesPerString(100000));
  benchmark::Shutdown();
  return 0;
}
