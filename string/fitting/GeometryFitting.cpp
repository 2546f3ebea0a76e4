// The fitting routine's main loop: from each start point try a straight, then an arc, then (in suite mode) a
// parabola; points that nothing covers become two-point straights, or in suite mode single-point elements.
// All state is local to the call, so the routine is reentrant and keeps nothing from an earlier call.
#include <cmath>
#include <numbers>

#include "FitPieces.h"
#include "GeometryFitting.h"

namespace {

double finiteOrZero(double v) { return std::isfinite(v) ? v : 0.0; }

// Writes elements, never more than the caller's room.
class ElementWriter {
 public:
  ElementWriter(FitElement* out, int room) : mOut(out), mRoom(room) {}
  void write(const FitElement& e) {
    if (mCount < mRoom) mOut[mCount++] = e;
  }
  void writeSinglePoint(const FitPoint& p) {
    FitElement e{};
    e.x1 = e.x2 = p.x;
    e.y1 = e.y2 = p.y;
    write(e);
  }
  void writeChord(const FitPoint& a, const FitPoint& b) {
    FitElement e{};
    e.x1 = a.x;
    e.y1 = a.y;
    e.x2 = b.x;
    e.y2 = b.y;
    e.a1 = e.a2 = std::atan2(b.y - a.y, b.x - a.x);
    write(e);
  }
  int count() const { return mCount; }

 private:
  FitElement* mOut;
  int mRoom;
  int mCount = 0;
};

}  // namespace

extern "C" int do_geom(int flags, double straightTol, double arcTol, double arcAngle, double parabolaTol,
                       const FitPoint* points, int count, FitElement* out) {
  if (points == nullptr || out == nullptr || count < 2) return 0;
  const bool suiteMode = (flags & kFitFlagSuiteMode) != 0;
  fitting::FitInput in{points,
                       count,
                       finiteOrZero(straightTol),
                       finiteOrZero(arcTol),
                       finiteOrZero(arcAngle) / 180.0 * std::numbers::pi,
                       finiteOrZero(parabolaTol)};
  ElementWriter writer(out, count);

  int pending = -1;  // first point of a stretch that no fit covers (suite mode only)
  auto flush = [&](int upTo) {
    if (pending < 0) return;
    for (int j = pending; j <= upTo; ++j) writer.writeSinglePoint(points[j]);
    pending = -1;
  };

  int i = 0;
  while (i < count - 1) {
    if (suiteMode && points[i].y == -999.0) {
      ++i;
      continue;
    }
    int end = -1;
    FitElement element;
    if (fitting::fitStraight(in, i, end, element) || fitting::fitArc(in, i, end, element) ||
        (suiteMode && fitting::fitParabola(in, i, end, element))) {
      flush(i);
      writer.write(element);
      i = end;
    } else if (pending >= 0) {
      ++i;
    } else if (i == 0 || !suiteMode) {
      writer.writeChord(points[i], points[i + 1]);
      ++i;
    } else {
      pending = i;
      ++i;
    }
  }
  flush(i < count ? i : count - 1);
  return writer.count();
}
