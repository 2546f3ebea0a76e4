// The peer of the string benchmarks: one copy of a string's first-segment vertices into an array.
#pragma once

#include <benchmark/benchmark.h>

#include <vector>

#include "TELKString.h"

namespace zqbench {

inline void copyVertices(benchmark::State& state, AcDbObjectId id) {
  TELKString* s = nullptr;
  if (acdbOpenObject(s, id, AcDb::kForRead) != Acad::eOk) {
    state.SkipWithError("the string does not open");
    return;
  }
  const AcGePoint3dArray& pts = s->styles.data[0].points;
  std::vector<AcGePoint3d> out(static_cast<std::size_t>(pts.length()));
  for (auto _ : state) {
    const AcGePoint3d* from = pts.asArrayPtr();
    for (int i = 0; i < pts.length(); ++i) out[static_cast<std::size_t>(i)] = from[i];
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  s->close();
}

}  // namespace zqbench
