// The object snaps and intersections of the host's line and lightweight polyline, answered on their pieces
// (db/AcDbCurvePieces.h), as the arc, circle and ray answer theirs.
#include <cmath>

#include "db/AcDbCurvePieces.h"
#include "db/AcDbLine.h"
#include "db/AcDbPolyline.h"

namespace {
std::vector<AcDbCurvePiece> piecesOf(const AcDbEntity* ent) {
  std::vector<AcDbCurvePiece> out;
  acdbCurvePieces(ent, out);
  return out;
}
}  // namespace

// A polyline's pieces in world coordinates: a segment per straight span, an arc per bulged one (a clockwise
// bulge as the counter-clockwise arc from its end to its start).
void acdbPolylinePieces(const AcDbPolyline& pl, std::vector<AcDbCurvePiece>& out) {
  unsigned int n = pl.numVerts();
  unsigned int spans = pl.isClosed() ? n : (n > 0 ? n - 1 : 0);
  for (unsigned int i = 0; i < spans && n > 1; ++i) {
    AcGePoint3d a, b;
    double bulge = 0.0;
    pl.getPointAt(i, a);
    pl.getPointAt((i + 1) % n, b);
    pl.getBulgeAt(i, bulge);
    if (std::fabs(bulge) < 1e-12 || a.isEqualTo(b)) {
      out.push_back(AcDbCurvePiece::segment(a, b));
      continue;
    }
    double chord = std::hypot(b.x - a.x, b.y - a.y);
    double sweep = 4.0 * std::atan(bulge);
    double r = chord / (2.0 * std::sin(std::fabs(sweep) / 2.0));
    // The centre lies off the chord's middle, on its left for a counter-clockwise bulge (beyond the chord past
    // a half turn).
    double h = r * std::cos(std::fabs(sweep) / 2.0);  // negative past a half turn
    double mx = (a.x + b.x) / 2, my = (a.y + b.y) / 2;
    double ux = -(b.y - a.y) / chord, uy = (b.x - a.x) / chord;
    double side = bulge > 0 ? 1.0 : -1.0;
    AcGePoint3d c(mx + ux * h * side, my + uy * h * side, a.z);
    double aa = std::atan2(a.y - c.y, a.x - c.x), ab = std::atan2(b.y - c.y, b.x - c.x);
    AcDbCurvePiece pc = bulge > 0 ? AcDbCurvePiece::arc(c, r, aa, ab) : AcDbCurvePiece::arc(c, r, ab, aa);
    out.push_back(pc);
  }
}

Acad::ErrorStatus AcDbLine::getOsnapPoints(AcDb::OsnapMode mode, Adesk::GsMarker, const AcGePoint3d& pick,
                                           const AcGePoint3d& last, const AcGeMatrix3d&, AcGePoint3dArray& snaps,
                                           AcDbIntArray&) const {
  assertReadEnabled();
  acdbCurvePieceSnaps(piecesOf(this), mode, pick, last, snaps);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbLine::intersectWith(const AcDbEntity* ent, AcDb::Intersect type, AcGePoint3dArray& points,
                                          Adesk::GsMarker thisMarker, Adesk::GsMarker otherMarker) const {
  assertReadEnabled();
  return acdbCurveIntersect(this, ent, type, nullptr, points, thisMarker, otherMarker);
}

Acad::ErrorStatus AcDbLine::intersectWith(const AcDbEntity* ent, AcDb::Intersect type, const AcGePlane& plane,
                                          AcGePoint3dArray& points, Adesk::GsMarker thisMarker,
                                          Adesk::GsMarker otherMarker) const {
  assertReadEnabled();
  return acdbCurveIntersect(this, ent, type, &plane, points, thisMarker, otherMarker);
}

Acad::ErrorStatus AcDbPolyline::getOsnapPoints(AcDb::OsnapMode mode, Adesk::GsMarker, const AcGePoint3d& pick,
                                               const AcGePoint3d& last, const AcGeMatrix3d&, AcGePoint3dArray& snaps,
                                               AcDbIntArray&) const {
  assertReadEnabled();
  acdbCurvePieceSnaps(piecesOf(this), mode, pick, last, snaps);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::intersectWith(const AcDbEntity* ent, AcDb::Intersect type, AcGePoint3dArray& points,
                                              Adesk::GsMarker thisMarker, Adesk::GsMarker otherMarker) const {
  assertReadEnabled();
  return acdbCurveIntersect(this, ent, type, nullptr, points, thisMarker, otherMarker);
}

Acad::ErrorStatus AcDbPolyline::intersectWith(const AcDbEntity* ent, AcDb::Intersect type, const AcGePlane& plane,
                                              AcGePoint3dArray& points, Adesk::GsMarker thisMarker,
                                              Adesk::GsMarker otherMarker) const {
  assertReadEnabled();
  return acdbCurveIntersect(this, ent, type, &plane, points, thisMarker, otherMarker);
}
