// A 10^6-face surface: saved and read through the stand-in's container (.sdwg, in memory) against writing and
// reading its raw vertex bytes, and drawn into a context that only counts against copying its vertices.
//
// Prints Google Benchmark's rows, then a table whose last column is the ratio ours / the lower bound.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "BenchTable.h"
#include "CountingDraw.h"
#include "ModuleWorld.h"
#include "TELKTriangle.h"
#include "db/files/DwgContainer.h"

namespace {

constexpr int kFaces = 1000000;

struct World : zqbench::ModuleWorld {
  AcDbObjectId surface;
  std::string saved;

  World() {
    auto* t = new TELKTriangle;
    const int side = 708;  // 708 x 707 cells, two faces each: just over 10^6 faces, cut to kFaces
    for (int i = 0, f = 0; f < kFaces; ++i) {
      const double x = i % side, y = i / side;  // NOLINT(bugprone-integer-division): the row
      AcGePoint3d a(x, y, 10 + 0.01 * x), b(x, y + 1, 10 + 0.01 * x), c(x + 1, y + 1, 10.01 + 0.01 * x),
          d(x + 1, y, 10.01 + 0.01 * x);
      t->addFace(a, b, c, 0);
      if (++f < kFaces) t->addFace(a, c, d, 0), ++f;
    }
    t->setFlowArrows(0);
    surface = addToModelSpace(t);
    std::string why;
    AcDbDwgContainer::write(db.get(), AcDb::kDHL_CURRENT, saved, why);
  }
};

World& world() {
  static World w;
  return w;
}

// Every benchmark takes the world before its timed loop: the first call builds the surface.
void BM_SdwgWrite(benchmark::State& state) {
  AcDbDatabase* db = world().db.get();
  std::string bytes, why;
  for (auto _ : state) {
    bytes.clear();
    if (AcDbDwgContainer::write(db, AcDb::kDHL_CURRENT, bytes, why) != Acad::eOk) state.SkipWithError(why.c_str());
    benchmark::DoNotOptimize(bytes.data());
  }
}

void BM_SdwgRead(benchmark::State& state) {
  const std::string& saved = world().saved;
  std::string why;
  for (auto _ : state) {
    AcDbDatabase db(false, true);
    if (AcDbDwgContainer::read(&db, saved, why) != Acad::eOk) state.SkipWithError(why.c_str());
    benchmark::DoNotOptimize(&db);
  }
}

// The raw bytes of the vertices and face colours: what any save or read must at least move.
void BM_RawWrite(benchmark::State& state) {
  TELKTriangle* t = nullptr;
  acdbOpenObject(t, world().surface, AcDb::kForRead);
  std::string bytes;
  for (auto _ : state) {
    bytes.clear();
    bytes.append(reinterpret_cast<const char*>(t->vertices.asArrayPtr()), sizeof(AcGePoint3d) * t->vertices.length());
    bytes.append(reinterpret_cast<const char*>(t->faceColours.data), sizeof(short) * t->faceColours.length());
    benchmark::DoNotOptimize(bytes.data());
  }
  t->close();
}

void BM_RawRead(benchmark::State& state) {
  const std::size_t n = static_cast<std::size_t>(kFaces) * 3;
  std::string bytes(n * sizeof(AcGePoint3d) + kFaces * sizeof(short), '\1');
  for (auto _ : state) {
    AcGePoint3dArray points(static_cast<int>(n), 1);
    points.setLogicalLength(static_cast<int>(n));
    std::memcpy(points.asArrayPtr(), bytes.data(), n * sizeof(AcGePoint3d));
    std::vector<short> colours(kFaces);
    std::memcpy(colours.data(), bytes.data() + n * sizeof(AcGePoint3d), kFaces * sizeof(short));
    benchmark::DoNotOptimize(points.asArrayPtr());
    benchmark::DoNotOptimize(colours.data());
  }
}

void BM_Draw(benchmark::State& state) {
  TELKTriangle* t = nullptr;
  acdbOpenObject(t, world().surface, AcDb::kForRead);
  CountingDraw draw;
  for (auto _ : state) {
    draw.reset();
    benchmark::DoNotOptimize(t->worldDraw(&draw));
    benchmark::DoNotOptimize(draw.counts.sumX);
  }
  if (draw.counts.vertices < 3L * kFaces) state.SkipWithError("the surface did not draw all its vertices");
  t->close();
}

void BM_CopyVertices(benchmark::State& state) {
  TELKTriangle* t = nullptr;
  acdbOpenObject(t, world().surface, AcDb::kForRead);
  for (auto _ : state) {
    std::vector<AcGePoint3d> copy(t->vertices.asArrayPtr(), t->vertices.asArrayPtr() + t->vertices.length());
    benchmark::DoNotOptimize(copy.data());
  }
  t->close();
}

BENCHMARK(BM_SdwgWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SdwgRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Draw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyVertices)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  zqbench::TableReporter reporter;
  if (!zqbench::runBenchmarks(argc, argv, reporter)) return 1;
  zqbench::printRatioHeader(28, "10^6-face surface", "ours ms", "bound ms", "ours / bound");
  zqbench::printRatioRow(reporter, 28, "save .sdwg / raw bytes", "BM_SdwgWrite", "BM_RawWrite");
  zqbench::printRatioRow(reporter, 28, "read .sdwg / raw bytes", "BM_SdwgRead", "BM_RawRead");
  zqbench::printRatioRow(reporter, 28, "draw / copy vertices", "BM_Draw", "BM_CopyVertices");
  benchmark::Shutdown();
  return 0;
}
