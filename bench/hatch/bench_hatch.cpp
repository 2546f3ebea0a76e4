// The solid fill of a hatched segment (a constrained triangulation of its boundary, the triangles inside it
// drawn) for 10^3- and 10^4-vertex boundaries, against CGAL's constrained Delaunay triangulation of the same
// polygon with its inside faces marked; and the boundary loops of 10^3-, 10^4- and 10^5-point boundaries
// against copying them, with their growth per tenfold points.
//
// The boundary is a star: vertices at alternating radii around a circle, a simple polygon that is not convex.
// Prints Google Benchmark's rows, then a table whose last column is the ratio ours / peer.
#include <benchmark/benchmark.h>

#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Triangulation_face_base_with_info_2.h>

#include <cmath>
#include <cstdio>
#include <list>
#include <string>
#include <vector>

#include "BenchTable.h"
#include "CountingDraw.h"
#include "ModuleWorld.h"
#include "TELKHatch.h"

namespace {

using Epick = CGAL::Exact_predicates_inexact_constructions_kernel;
using Vb = CGAL::Triangulation_vertex_base_2<Epick>;
using Fbi = CGAL::Triangulation_face_base_with_info_2<int, Epick>;  // info: nesting level, -1 unvisited
using Fb = CGAL::Constrained_triangulation_face_base_2<Epick, Fbi>;
using Tds = CGAL::Triangulation_data_structure_2<Vb, Fb>;
using Cdt = CGAL::Constrained_Delaunay_triangulation_2<Epick, Tds, CGAL::Exact_predicates_tag>;

AcGePoint3dArray star(int n) {
  AcGePoint3dArray pts(n, 1);
  for (int i = 0; i < n; ++i) {
    const double a = 2 * M_PI * i / n, r = 100 + (i % 2 ? 7 : 0);
    pts.append(AcGePoint3d(r * std::cos(a), r * std::sin(a), 10));
  }
  return pts;
}

zqbench::ModuleWorld& world() {
  static zqbench::ModuleWorld w;
  return w;
}

void BM_SolidFill(benchmark::State& state) {
  world();
  const AcGePoint3dArray pts = star(static_cast<int>(state.range(0)));
  TelkHatchStyle solid;
  solid.spacing1 = 0.001;
  TELKHatch style("SOLID", solid);
  CountingDraw draw;
  for (auto _ : state) {
    draw.reset();
    benchmark::DoNotOptimize(style.drawPlainHatching(&draw, pts.asArrayPtr(), pts.length(), nullptr, 0));
  }
  state.counters["triangles"] = static_cast<double>(draw.counts.primitives);
  if (draw.counts.primitives != pts.length() - 2) state.SkipWithError("not n - 2 triangles");
}

// The polygon as a closed constraint, then the faces inside it marked by a walk from the infinite face that
// counts constrained edges crossed (odd: inside).
void BM_CgalCdt(benchmark::State& state) {
  const AcGePoint3dArray pts = star(static_cast<int>(state.range(0)));
  std::vector<Epick::Point_2> ring;
  ring.reserve(static_cast<std::size_t>(pts.length()));
  for (int i = 0; i < pts.length(); ++i) ring.emplace_back(pts[i].x, pts[i].y);
  std::size_t inside = 0;
  for (auto _ : state) {
    Cdt cdt;
    cdt.insert_constraint(ring.begin(), ring.end(), true);
    for (auto f = cdt.all_faces_begin(); f != cdt.all_faces_end(); ++f) f->info() = -1;
    std::list<std::pair<Cdt::Face_handle, int>> todo{{cdt.infinite_face(), 0}};
    inside = 0;
    while (!todo.empty()) {
      auto [f, level] = todo.front();
      todo.pop_front();
      if (f->info() != -1) continue;
      f->info() = level;
      if (level % 2 == 1) ++inside;
      for (int k = 0; k < 3; ++k) {
        Cdt::Face_handle g = f->neighbor(k);
        if (g->info() == -1) todo.emplace_back(g, cdt.is_constrained({f, k}) ? level + 1 : level);
      }
    }
    benchmark::DoNotOptimize(inside);
  }
  state.counters["triangles"] = static_cast<double>(inside);
  if (inside != static_cast<std::size_t>(pts.length() - 2)) state.SkipWithError("not n - 2 triangles");
}

void BM_GetLoops(benchmark::State& state) {
  world();
  const AcGePoint3dArray pts = star(static_cast<int>(state.range(0)));
  TELKHatch style("LOOPS", TelkHatchStyle{});
  int loops = 0;
  for (auto _ : state) {
    AcGePoint3dArray boundary = pts;
    ArrayPtrClass<AcGePoint3dArray> out;
    loops = style.getLoops(boundary, out);
    benchmark::DoNotOptimize(out.data);
  }
  state.counters["loops"] = loops;
  if (loops < 1) state.SkipWithError("no loops");  // long boundaries are cut into bands, one loop or more each
}

void BM_CopyBoundary(benchmark::State& state) {
  const AcGePoint3dArray pts = star(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    AcGePoint3dArray boundary = pts;
    benchmark::DoNotOptimize(boundary.asArrayPtr());
    benchmark::ClobberMemory();
  }
}

BENCHMARK(BM_SolidFill)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CgalCdt)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetLoops)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyBoundary)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  zqbench::TableReporter reporter;
  if (!zqbench::runBenchmarks(argc, argv, reporter)) return 1;
  constexpr int w = 34;
  zqbench::printRatioHeader(w, "input", "ours ms", "peer ms", "ours / peer");
  zqbench::printRatioRow(reporter, w, "solid fill, 10^3 vertices", "BM_SolidFill/1000", "BM_CgalCdt/1000");
  zqbench::printRatioRow(reporter, w, "solid fill, 10^4 vertices", "BM_SolidFill/10000", "BM_CgalCdt/10000");
  zqbench::printRatioRow(reporter, w, "getLoops, 10^3 points", "BM_GetLoops/1000", "BM_CopyBoundary/1000");
  zqbench::printRatioRow(reporter, w, "getLoops, 10^4 points", "BM_GetLoops/10000", "BM_CopyBoundary/10000");
  zqbench::printRatioRow(reporter, w, "getLoops, 10^5 points", "BM_GetLoops/100000", "BM_CopyBoundary/100000");
  zqbench::printRatioRow(reporter, w, "getLoops growth, 10^4 / 10^3", "BM_GetLoops/10000", "BM_GetLoops/1000");
  zqbench::printRatioRow(reporter, w, "getLoops growth, 10^5 / 10^4", "BM_GetLoops/100000", "BM_GetLoops/10000");
  const auto perPoint = reporter.ms.find("BM_GetLoops/100000");
  if (perPoint != reporter.ms.end())
    std::printf("getLoops, 10^5 points: %.3f us per point\n", perPoint->second * 1e3 / 1e5);
  std::printf(
      "peers: CGAL's constrained Delaunay triangulation with inside faces marked; a copy of the boundary;\n"
      "growth rows: the larger boundary against the smaller\n");
  benchmark::Shutdown();
  return 0;
}
