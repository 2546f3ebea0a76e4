// The true-geometry polyline: the string's cached geometry stream (runs and arcs) as one AcDbPolyline with
// bulges. Explode makes it when the geometry-explode preference is on; the curve protocol and intersections
// ask the polyline the same questions they would ask the string.
#include <cmath>
#include <numbers>

#include "Preferences.h"
#include "TELKString.h"
#include "db/AcDbPolyline.h"

namespace {

constexpr int kRun = 5;
constexpr int kArc = 7;
constexpr int kRunHeader = 2;
constexpr int kArcCells = 8;
constexpr double kHalfTurn = 3.14159265358979;

bool nearLevel(double z, double level) { return std::fabs(z - level) < 1e-5; }

// Adds the vertex of one arc from a1 to a2 (counter-clockwise) about c with signed radius s: at its start with
// bulge b when s is not negative, else at its end with bulge -b (the string runs clockwise along it); the
// closing vertex at the other end when last.
void addArc(AcDbPolyline& pl, double cx, double cy, double s, double a1, double a2, bool last) {
  double d = a2 - a1;
  if (d < 0.0) d += 2.0 * std::numbers::pi;
  const double b = std::tan(d / 4.0);
  const double r = std::fabs(s);
  const AcGePoint2d start(cx + r * std::cos(a1), cy + r * std::sin(a1));
  const AcGePoint2d end(cx + r * std::cos(a2), cy + r * std::sin(a2));
  if (s >= 0.0) {
    pl.addVertexAt(pl.numVerts(), start, b);
    if (last) pl.addVertexAt(pl.numVerts(), end, 0.0);
  } else {
    pl.addVertexAt(pl.numVerts(), end, -b);
    if (last) pl.addVertexAt(pl.numVerts(), start, 0.0);
  }
}

}  // namespace

int TELKString::getElement(const AcGePoint3dArray& points, AcDbEntity*& entity, int mode) const {
  entity = nullptr;
  if (mode != 1) return 1;
  auto* pl = new AcDbPolyline();
  const int n = points.length();
  if (n > 0 && points.first().isEqualTo(points.last())) pl->setClosed(true);
  if (featureType() == 1 && n > 0) {
    const double level = points.first().z;
    bool flat = true;
    for (int k = 1; k < n && flat; ++k) flat = std::fabs(points[k].z - level) < 1e-5;
    if (flat)
      pl->setElevation(nearLevel(level, -999.0) || nearLevel(level, -998.0) ? getGeompreferences()->nullLevel : level);
  }

  ArrayClass<TelkGeometry> stream;
  getGeometry(stream);
  const int cells = stream.length();
  auto integer = [&](int k) { return stream.data[k].code.integer; };
  auto value = [&](int k) { return stream.data[k].value; };
  // A record whose size does not fit what is left ends the walk.
  for (int k = 0; k + kRunHeader <= cells;) {
    const int code = integer(k);
    if (code == kRun) {
      const int count = integer(k + 1);
      if (count < 0 || count > (cells - k - kRunHeader) / 3) break;
      const int next = k + kRunHeader + 3 * count;
      const bool last = next >= cells;
      const int take = last ? count : count - 1;
      for (int i = 0; i < take; ++i) {
        const int at = k + kRunHeader + 3 * i;
        pl->addVertexAt(pl->numVerts(), AcGePoint2d(value(at), value(at + 1)), 0.0);
      }
      k = next;
    } else if (code == kArc) {
      if (k + kArcCells > cells) break;
      const double cx = value(k + 2), cy = value(k + 3), s = value(k + 5), a1 = value(k + 6), a2 = value(k + 7);
      const int next = k + kArcCells;
      const bool last = next >= cells;
      if (a1 == a2) {
        // A full circle: two half arcs in the order the string runs, then the circle's own closing vertex.
        if (s >= 0.0) {
          addArc(*pl, cx, cy, s, a1, a1 + kHalfTurn, false);
          addArc(*pl, cx, cy, s, a1 + kHalfTurn, a2, false);
        } else {
          addArc(*pl, cx, cy, s, a1 + kHalfTurn, a2, false);
          addArc(*pl, cx, cy, s, a1, a1 + kHalfTurn, false);
        }
        const double r = std::fabs(s);
        pl->addVertexAt(pl->numVerts(), AcGePoint2d(cx + r * std::cos(a1), cy + r * std::sin(a1)), 0.0);
      } else {
        addArc(*pl, cx, cy, s, a1, a2, last);
      }
      k = next;
    } else {
      break;
    }
  }
  if (pl->numVerts() < 2) {
    delete pl;
    return 1;
  }
  entity = pl;
  return 1;
}
