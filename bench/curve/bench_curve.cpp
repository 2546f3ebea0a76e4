// TRIM of a 10^6-vertex string through the host's command (split, hand-over, merge of the kept pieces) against
// copying its vertices once, and the closest point on it against a plain loop of point-to-segment distances.
// Both should stay a small constant factor of their peer. TRIM and the copy run in alternating rounds after a
// warm-up (the row's ratio is the median of the rounds' ratios).
//
// Prints Google Benchmark's rows, then a table whose last column is the ratio ours / the peer.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "BenchTable.h"
#include "EditorHooks.h"
#include "ModuleWorld.h"
#include "Rounds.h"
#include "SurveyString.h"
#include "TELKString.h"
#include "ed/AcEditor.h"
#include "ed/TrimCommands.h"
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

// One TRIM of a fresh copy of the string (its making untimed), in seconds.
double trimOnce() {
  AcGeDoubleArray cuts;
  cuts.append(kVertices / 4 + 0.5);      // NOLINT(bugprone-integer-division): a vertex index
  cuts.append(3 * kVertices / 4 + 0.5);  // NOLINT(bugprone-integer-division): a vertex index
  const AcDbObjectId id = world().addTrimmable();
  const auto t0 = std::chrono::steady_clock::now();
  const Acad::ErrorStatus es = edstub::trimCommand(id, cuts, edstub::dropPiece(1));
  const double t = zqbench::secondsSince(t0);
  if (es != Acad::eOk) std::fprintf(stderr, "TRIM failed\n");
  return t;
}

// The peer: one copy of the string's vertices into a warm array (the mean of kCopies, each short).
double copyOnce() {
  constexpr int kCopies = 20;
  TELKString* s = nullptr;
  if (acdbOpenObject(s, world().string, AcDb::kForRead) != Acad::eOk) return 0;
  const AcGePoint3dArray& pts = s->styles.data[0].points;
  static std::vector<AcGePoint3d> out;
  out.resize(static_cast<std::size_t>(pts.length()));
  const auto t0 = std::chrono::steady_clock::now();
  for (int k = 0; k < kCopies; ++k) {
    const AcGePoint3d* from = pts.asArrayPtr();
    for (int i = 0; i < pts.length(); ++i) out[static_cast<std::size_t>(i)] = from[i];
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  const double t = zqbench::secondsSince(t0) / kCopies;
  s->close();
  return t;
}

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

BENCHMARK(BM_ClosestPoint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SegmentLoop)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  std::vector<zqbench::RoundRow> rows(1);
  rows[0].name = "TRIM";
  rows[0].rounds = 7;
  rows[0].prepare = [] { world(); };
  rows[0].ours = trimOnce;
  rows[0].peer = copyOnce;
  zqbench::registerRounds(rows, "copy");
  zqbench::TableReporter reporter;
  if (!zqbench::runBenchmarks(argc, argv, reporter)) return 1;
  zqbench::printRatioHeader(34, "10^6-vertex string", "ours ms", "peer ms", "ours / peer");
  if (rows[0].ran())
    zqbench::printRatioLine(34, "TRIM : copy of the vertices", 1e3 * zqbench::median(rows[0].oursTimes),
                            1e3 * zqbench::median(rows[0].peerTimes), rows[0].ratio());
  zqbench::printRatioRow(reporter, 34, "closest point : segment loop", "BM_ClosestPoint", "BM_SegmentLoop");
  benchmark::Shutdown();
  return 0;
}
