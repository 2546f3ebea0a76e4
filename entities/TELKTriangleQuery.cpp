// TELKTriangle's queries: explode into host faces, extents, the point of the surface under a point (in plan,
// along a direction, or in a view for the Nearest snap).
//
// A face contains a point in plan when the point lies strictly on the right of its three edges, so only
// faces whose vertices run clockwise contain points, and a point on an edge is in no face. Faces are tried in
// order; collinear faces, and faces whose plane holds the projection direction, are skipped.
#include <algorithm>
#include <cmath>

#include "CTELKARXDatabaseInfo.h"
#include "TELKTriangle.h"
#include "TELKTriangleGeometry.h"
#include "db/AcDbExtents.h"
#include "db/AcDbFace.h"
#include "db/AcDbLine.h"
#include "ge/AcGeMatrix3d.h"
#include "ge/AcGePlane.h"
#include "ge/AcGeVector2d.h"

using namespace telktriangle;

namespace {

constexpr double kTwoPi = 6.28318530717958;
constexpr double kPi = 3.14159265358979;
// The selection markers the faces are drawn under: the shell's own, and the one the host's snap passes.
constexpr Adesk::GsMarker kFacesMarker = 0x80000001;
constexpr Adesk::GsMarker kSnapMarker = 5;

// angle(p - start) - angle(end - start), reduced to (-pi, pi].
double turn(const AcGePoint3d& p, const AcGePoint3d& start, const AcGePoint3d& end) {
  double d =
      AcGeVector2d(p.x - start.x, p.y - start.y).angle() - AcGeVector2d(end.x - start.x, end.y - start.y).angle();
  while (d > kTwoPi) d -= kTwoPi;
  while (d < 0.0) d += kTwoPi;
  if (d > kPi) d -= kTwoPi;
  return d;
}

bool containsInPlan(const AcGePoint3d& a, const AcGePoint3d& b, const AcGePoint3d& c, const AcGePoint3d& p) {
  return turn(p, a, b) < 0.0 && turn(p, b, c) < 0.0 && turn(p, c, a) < 0.0;
}

// Where the vertical line through p meets the plane of (a, b, c); false when the plane is vertical.
bool levelOnPlane(const AcGePoint3d& a, const AcGeVector3d& normal, const AcGePoint3d& p, AcGePoint3d& out) {
  if (std::fabs(normal.z) <= 1e-12) return false;
  const double z = a.z - (normal.x * (p.x - a.x) + normal.y * (p.y - a.y)) / normal.z;
  if (!std::isfinite(z)) return false;
  out.set(p.x, p.y, z);
  return true;
}

// The frame that looks along direction: z along it, x (the direction turned a quarter about the Y axis) and y
// across. Looking up or across it is right-handed (for (0, 0, 1) a half turn about z); looking down, y is
// reversed so that the frame keeps plan orientation (for (0, 0, -1) x and y are the world's): a face
// clockwise in plan stays clockwise in it, and the point found is the one along (0, 0, 1). The caller maps
// into it with its inverse and back with it.
bool frameAlong(const AcGeVector3d& direction, AcGeMatrix3d& frame) {
  if (direction.isZeroLength() || !std::isfinite(direction.length())) return false;
  const AcGeVector3d z = direction.normal();
  AcGeVector3d x = z;
  x.rotateBy(-1.570796326794895, AcGeVector3d::kYAxis);
  x -= z * x.dotProduct(z);
  if (x.isZeroLength()) x = z.perpVector();
  x = x.normal();
  const AcGeVector3d y = z.z < 0.0 ? x.crossProduct(z) : z.crossProduct(x);
  frame.setCoordSystem(AcGePoint3d::kOrigin, x, y, z);
  return true;
}

}  // namespace

bool TELKTriangle::pointOnSurface(const AcGePoint3d& p, const AcGeMatrix3d* xform, AcGePoint3d& onFace) const {
  const int n = vertices.length() / 3;
  for (int i = 0; i < n; ++i) {
    AcGePoint3d v[3] = {vertices[3 * i], vertices[3 * i + 1], vertices[3 * i + 2]};
    if (xform != nullptr)
      for (AcGePoint3d& q : v) q.transformBy(*xform);
    AcGeVector3d normal;
    if (!faceNormal(v[0], v[1], v[2], normal)) continue;
    if (!containsInPlan(v[0], v[1], v[2], p)) continue;
    if (levelOnPlane(v[0], normal, p, onFace)) return true;
  }
  return false;
}

Acad::ErrorStatus TELKTriangle::getGeomExtents(AcDbExtents& extents) const {
  assertReadEnabled();
  for (const AcGePoint3d& p : vertices) extents.addPoint(p);
  return Acad::eOk;
}

Acad::ErrorStatus TELKTriangle::getClosestPointTo(const AcGePoint3d& givenPoint, AcGePoint3d& pointOnCurve,
                                                  Adesk::Boolean) const {
  assertReadEnabled();
  AcGePoint3d found;
  if (!pointOnSurface(givenPoint, nullptr, found)) return Acad::eInvalidInput;
  pointOnCurve = found;
  return Acad::eOk;
}

Acad::ErrorStatus TELKTriangle::getClosestPointTo(const AcGePoint3d& givenPoint, const AcGeVector3d& direction,
                                                  AcGePoint3d& pointOnCurve, Adesk::Boolean) const {
  assertReadEnabled();
  AcGeMatrix3d frame;
  if (!frameAlong(direction, frame)) return Acad::eInvalidInput;
  const AcGeMatrix3d into = frame.inverse();
  AcGePoint3d p = givenPoint;
  p.transformBy(into);
  AcGePoint3d found;
  if (!pointOnSurface(p, &into, found)) return Acad::eInvalidInput;
  found.transformBy(frame);
  pointOnCurve = found;
  return Acad::eOk;
}

// The Nearest snap on the face under the pick point in the view, for the faces' own marker and the marker
// the host passes; then the string's snaps.
Acad::ErrorStatus TELKTriangle::getOsnapPoints(AcDb::OsnapMode osnapMode, Adesk::GsMarker gsSelectionMark,
                                               const AcGePoint3d& pickPoint, const AcGePoint3d& lastPoint,
                                               const AcGeMatrix3d& viewXform, AcGePoint3dArray& snapPoints,
                                               AcDbIntArray& geomIds) const {
  assertReadEnabled();
  if (osnapMode == AcDb::kOsModeNear && (gsSelectionMark == kSnapMarker || gsSelectionMark == kFacesMarker) &&
      !viewXform.isSingular()) {
    AcGePoint3d p = pickPoint;
    p.transformBy(viewXform);
    AcGePoint3d found;
    if (pointOnSurface(p, &viewXform, found)) {
      found.transformBy(viewXform.inverse());
      snapPoints.append(found);
      return TELKString::getOsnapPoints(AcDb::kOsModeNear, kSnapMarker, pickPoint, lastPoint, viewXform, snapPoints,
                                        geomIds);
    }
  }
  return TELKString::getOsnapPoints(osnapMode, gsSelectionMark, pickPoint, lastPoint, viewXform, snapPoints, geomIds);
}

// While the host's hatch command runs the surface gives nothing (its boundary search would take every face).
Acad::ErrorStatus TELKTriangle::explode(AcDbVoidPtrArray& entitySet) const {
  assertReadEnabled();
  databaseData_s* record = custDatabase.getDatabase(database());
  if (record != nullptr && record->bhatchActive) return Acad::eOk;
  TELKString::explode(entitySet);
  const int n = std::min(faceColours.length(), vertices.length() / 3);
  for (int i = 0; i < n; ++i) {
    auto* face = new AcDbFace(vertices[3 * i], vertices[3 * i + 1], vertices[3 * i + 2]);
    face->setPropertiesFrom(this);
    const short stored = faceColours.data[i];
    const int c = stored < 0 ? -stored : stored;
    if (c != 0) face->setColorIndex(static_cast<Adesk::UInt16>(c));
    entitySet.append(face);
  }
  return Acad::eOk;
}

// Step by step: another surface gives nothing; each face whose plan box meets the other entity's (widened by
// 0.01) is probed edge by edge with a host line; points this call found twice are kept once. A string is not
// boxed: its extents hold its first segment only, not the later segments' spans its marker may name.
Acad::ErrorStatus TELKTriangle::intersectFaces(const AcDbEntity* ent, const AcGePlane* plane, AcGePoint3dArray& points,
                                               Adesk::GsMarker otherGsMarker) const {
  AcDbExtents box;
  const bool boxed = !ent->isKindOf(TELKString::desc()) && ent->getGeomExtents(box) == Acad::eOk;
  const double x0 = box.minPoint().x - 0.01, y0 = box.minPoint().y - 0.01;
  const double x1 = box.maxPoint().x + 0.01, y1 = box.maxPoint().y + 0.01;
  const int first = points.length();
  const int n = vertices.length() / 3;
  for (int i = 0; i < n; ++i) {
    const AcGePoint3d* v = &vertices[3 * i];
    AcGeVector3d normal;
    if (!faceNormal(v[0], v[1], v[2], normal)) continue;
    if (boxed) {
      const double fx0 = std::min({v[0].x, v[1].x, v[2].x}), fx1 = std::max({v[0].x, v[1].x, v[2].x});
      const double fy0 = std::min({v[0].y, v[1].y, v[2].y}), fy1 = std::max({v[0].y, v[1].y, v[2].y});
      if (fx1 < x0 || fx0 > x1 || fy1 < y0 || fy0 > y1) continue;
    }
    const int edges[3][2] = {{0, 1}, {2, 1}, {2, 0}};
    for (const auto& e : edges) {
      AcDbLine probe(v[e[0]], v[e[1]]);
      const Acad::ErrorStatus es =
          plane ? probe.intersectWith(ent, AcDb::kOnBothOperands, *plane, points, 0, otherGsMarker)
                : probe.intersectWith(ent, AcDb::kOnBothOperands, points, 0, otherGsMarker);
      if (es != Acad::eOk) return es;
    }
  }
  // Only this call's points: a point equal to one found before it in this call goes.
  for (int k = points.length() - 1; k > first; --k) {
    for (int j = first; j < k; ++j) {
      if (points[k].isEqualTo(points[j])) {
        points.removeAt(k);
        break;
      }
    }
  }
  return Acad::eOk;
}

Acad::ErrorStatus TELKTriangle::intersectWith(const AcDbEntity* ent, AcDb::Intersect, AcGePoint3dArray& points,
                                              Adesk::GsMarker thisGsMarker, Adesk::GsMarker otherGsMarker) const {
  assertReadEnabled();
  if (ent == nullptr) return Acad::eNullEntityPointer;
  if (ent->isKindOf(TELKTriangle::desc())) return Acad::eOk;
  if (Acad::ErrorStatus es = intersectFaces(ent, nullptr, points, otherGsMarker); es != Acad::eOk) return es;
  return TELKString::intersectWith(ent, AcDb::kOnBothOperands, points, thisGsMarker, otherGsMarker);
}

Acad::ErrorStatus TELKTriangle::intersectWith(const AcDbEntity* ent, AcDb::Intersect, const AcGePlane& projPlane,
                                              AcGePoint3dArray& points, Adesk::GsMarker thisGsMarker,
                                              Adesk::GsMarker otherGsMarker) const {
  assertReadEnabled();
  if (ent == nullptr) return Acad::eNullEntityPointer;
  if (ent->isKindOf(TELKTriangle::desc())) return Acad::eOk;
  if (Acad::ErrorStatus es = intersectFaces(ent, &projPlane, points, otherGsMarker); es != Acad::eOk) return es;
  return TELKString::intersectWith(ent, AcDb::kOnBothOperands, projPlane, points, thisGsMarker, otherGsMarker);
}
