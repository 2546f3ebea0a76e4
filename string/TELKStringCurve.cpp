// TELKString's answers to the host's curve queries. Every query works on segment 0: its stored vertices, or
// its view points (the vertices with each null or plan-only level replaced by the preferences' null level).
// Parameter t runs from 0 to n - 1; span i is the straight piece from view point i to view point i + 1, and
// the whole part of a parameter is limited to n - 2 so that the last span serves the end parameter.
#include <cmath>

#include "CTELKARXDatabaseInfo.h"
#include "Preferences.h"
#include "TELKString.h"
#include "TELKStringSmoothing.h"
#include "db/AcDbSpline.h"
#include "ge/AcGeCompositeCurve3d.h"
#include "ge/AcGeLine3d.h"
#include "ge/AcGeLineSeg3d.h"

namespace {
constexpr Acad::ErrorStatus kNotOnString = Acad::eInvalidInput;  // status 3

// The whole part of t, limited to [0, n - 2] (0 for fewer than two points).
int spanOf(double t, int n) {
  int k = static_cast<int>(std::floor(t));
  if (k > n - 2) k = n - 2;
  return k < 0 ? 0 : k;
}

// The first / last span of non-zero length (-1: none).
int firstRealSpan(const AcGePoint3dArray& p) {
  for (int i = 0; i + 1 < p.length(); ++i)
    if (!p[i].isEqualTo(p[i + 1])) return i;
  return -1;
}
int lastRealSpan(const AcGePoint3dArray& p) {
  for (int i = p.length() - 2; i >= 0; --i)
    if (!p[i].isEqualTo(p[i + 1])) return i;
  return -1;
}

// The composite curve of the spans (each from its end vertex to its start vertex), zero-length ones left out.
AcGeCompositeCurve3d spansCurve(const AcGePoint3dArray& p) {
  AcArray<AcGeLineSeg3d> segs;
  for (int i = 0; i + 1 < p.length(); ++i)
    if (!p[i].isEqualTo(p[i + 1])) segs.append(AcGeLineSeg3d(p[i + 1], p[i]));
  AcGeVoidPointerArray list;
  for (int i = 0; i < segs.length(); ++i) list.append(&segs[i]);
  return AcGeCompositeCurve3d(list);
}
}  // namespace

Acad::ErrorStatus TELKString::getVertices(AcGePoint3dArray& out) const {
  assertReadEnabled();
  if (styles.length() == 0) return kNotOnString;
  out = styles.data[0].points;
  return Acad::eOk;
}

Acad::ErrorStatus TELKString::getViewPoints(AcGePoint3dArray& out, int segment) const {
  assertReadEnabled();
  if (segment < 0 || segment >= styles.length()) return kNotOnString;
  const double nullLevel = getGeompreferences()->nullLevel;
  out = styles.data[segment].points;
  for (int i = 0; i < out.length(); ++i)
    if (telkstring::isNullLevel(out[i].z)) out[i].z = nullLevel;
  return Acad::eOk;
}

// ---- closure ----

// Always closed while the drawing's hatch command runs (its boundary search takes strings as loops). Fewer
// than three vertices never close anything.
Adesk::Boolean TELKString::isClosed() const {
  assertReadEnabled();
  if (custDatabase.getDatabase(database())->bhatchActive) return Adesk::kTrue;
  if (styles.length() == 0) return Adesk::kFalse;
  const AcGePoint3dArray& p = styles.data[0].points;
  if (p.length() < 3) return Adesk::kFalse;
  return p.first().isEqualTo(p.last()) ? Adesk::kTrue : Adesk::kFalse;
}

Adesk::Boolean TELKString::isPeriodic() const {
  assertReadEnabled();
  AcGePoint3dArray p;
  if (getViewPoints(p) != Acad::eOk || p.length() < 2) return Adesk::kFalse;
  double period = 0.0;
  return spansCurve(p).isPeriodic(period) ? Adesk::kTrue : Adesk::kFalse;
}

void TELKString::makeClosed() {
  assertWriteEnabled();
  if (styles.length() == 0 || isClosed()) return;
  TelkStyleIndex& seg = styles.data[0];
  if (seg.points.length() < 2) return;
  markChanged();
  const AcGePoint3d first = seg.points.first();
  seg.points.append(first);
}

// The last vertex goes, and with it any break that named it.
void TELKString::makeOpen() {
  assertWriteEnabled();
  if (styles.length() == 0 || !isClosed()) return;
  TelkStyleIndex& seg = styles.data[0];
  if (seg.points.isEmpty()) return;
  markChanged();
  seg.points.removeLast();
  const int n = seg.points.length();
  for (int i = seg.discontinuities.length() - 1; i >= 0; --i)
    if (std::abs(seg.discontinuities[i]) >= n) seg.discontinuities.removeAt(i);
}

// ---- parameters, points and distances ----

Acad::ErrorStatus TELKString::getStartParam(double& param) const {
  assertReadEnabled();
  if (styles.length() == 0) return kNotOnString;
  param = 0.0;
  return Acad::eOk;
}

Acad::ErrorStatus TELKString::getEndParam(double& param) const {
  assertReadEnabled();
  if (styles.length() == 0) return kNotOnString;
  param = styles.data[0].points.length() - 1;
  return Acad::eOk;
}

Acad::ErrorStatus TELKString::getStartPoint(AcGePoint3d& point) const {
  AcGePoint3dArray p;
  if (getViewPoints(p) != Acad::eOk || p.isEmpty()) return kNotOnString;
  point = p.first();
  return Acad::eOk;
}

Acad::ErrorStatus TELKString::getEndPoint(AcGePoint3d& point) const {
  AcGePoint3dArray p;
  if (getViewPoints(p) != Acad::eOk || p.isEmpty()) return kNotOnString;
  point = p.last();
  return Acad::eOk;
}

// Only the two vertices of the span are read, each with the null level put as getViewPoints puts it.
Acad::ErrorStatus TELKString::getPointAtParam(double param, AcGePoint3d& point) const {
  assertReadEnabled();
  if (styles.length() == 0) return kNotOnString;
  const AcGePoint3dArray& p = styles.data[0].points;
  const int n = p.length();
  if (n == 0 || !(param >= 0.0) || param > n - 1) return kNotOnString;
  const double nullLevel = getGeompreferences()->nullLevel;
  auto view = [nullLevel](AcGePoint3d v) {
    if (telkstring::isNullLevel(v.z)) v.z = nullLevel;
    return v;
  };
  if (n == 1) {
    point = view(p[0]);
    return Acad::eOk;
  }
  const int k = spanOf(param, n);
  const AcGePoint3d a = view(p[k]), b = view(p[k + 1]);
  point = a + (b - a) * (param - k);
  return Acad::eOk;
}

Acad::ErrorStatus TELKString::getParamAtPoint(const AcGePoint3d& point, double& param) const {
  AcGePoint3dArray p;
  if (getViewPoints(p) != Acad::eOk) return kNotOnString;
  for (int i = 0; i + 1 < p.length(); ++i) {
    if (p[i].isEqualTo(p[i + 1])) continue;
    if (point.isEqualTo(p[i])) {
      param = i;
      return Acad::eOk;
    }
    if (point.isEqualTo(p[i + 1])) {
      param = i + 1;
      return Acad::eOk;
    }
    if (AcGeLineSeg3d(p[i], p[i + 1]).isOn(point)) {
      param = i + point.distanceTo(p[i]) / p[i].distanceTo(p[i + 1]);
      return Acad::eOk;
    }
  }
  return kNotOnString;
}

Acad::ErrorStatus TELKString::getDistAtParam(double param, double& dist) const {
  AcGePoint3dArray p;
  if (getViewPoints(p) != Acad::eOk) return kNotOnString;
  const int n = p.length();
  if (n == 0 || !(param >= 0.0) || param > n - 1) return kNotOnString;
  if (n == 1) {
    dist = 0.0;
    return Acad::eOk;
  }
  const int k = spanOf(param, n);
  double d = 0.0;
  for (int i = 0; i < k; ++i) d += p[i].distanceTo(p[i + 1]);
  dist = d + (param - k) * p[k].distanceTo(p[k + 1]);
  return Acad::eOk;
}

// The total length gives the end parameter; a negative distance a parameter before the start, along the
// first span of non-zero length.
Acad::ErrorStatus TELKString::getParamAtDist(double dist, double& param) const {
  AcGePoint3dArray p;
  if (getViewPoints(p) != Acad::eOk || p.isEmpty() || !std::isfinite(dist)) return kNotOnString;
  const int n = p.length();
  if (dist < 0.0) {
    const int f = firstRealSpan(p);
    if (f < 0) return kNotOnString;
    param = dist / p[f].distanceTo(p[f + 1]);
    return Acad::eOk;
  }
  double r = dist;
  for (int i = 0; i + 1 < n; ++i) {
    const double len = p[i].distanceTo(p[i + 1]);
    if (len > r) {
      param = i + r / len;
      return Acad::eOk;
    }
    r -= len;
  }
  if (r <= AcGeContext::gTol.equalPoint()) {
    param = n - 1;
    return Acad::eOk;
  }
  return kNotOnString;
}

// A point on a span gives its distance along the string; one on the first span's line before the start a
// negative distance, one on the last span's line beyond the end the total and its distance past the end.
Acad::ErrorStatus TELKString::getDistAtPoint(const AcGePoint3d& point, double& dist) const {
  AcGePoint3dArray p;
  if (getViewPoints(p) != Acad::eOk || p.isEmpty()) return kNotOnString;
  const int n = p.length();
  if (n == 1) {
    if (!point.isEqualTo(p[0])) return kNotOnString;
    dist = 0.0;
    return Acad::eOk;
  }
  double sum = 0.0;
  for (int i = 0; i + 1 < n; ++i) {
    if (AcGeLineSeg3d(p[i], p[i + 1]).isOn(point)) {
      dist = sum + point.distanceTo(p[i]);
      return Acad::eOk;
    }
    sum += p[i].distanceTo(p[i + 1]);
  }
  const int f = firstRealSpan(p), l = lastRealSpan(p);
  if (f < 0) return kNotOnString;
  const AcGeVector3d startDir = p[f + 1] - p[f];
  if (AcGeLine3d(p[f], p[f + 1]).isOn(point) && (point - p[0]).dotProduct(startDir) < 0.0) {
    dist = -point.distanceTo(p[0]);
    return Acad::eOk;
  }
  const AcGeVector3d endDir = p[l + 1] - p[l];
  if (AcGeLine3d(p[l], p[l + 1]).isOn(point) && (point - p[n - 1]).dotProduct(endDir) > 0.0) {
    dist = sum + p[n - 1].distanceTo(point);
    return Acad::eOk;
  }
  return kNotOnString;
}

// Before the start and beyond the end the point runs on along the nearest span of non-zero length.
Acad::ErrorStatus TELKString::getPointAtDist(double dist, AcGePoint3d& point) const {
  AcGePoint3dArray p;
  if (getViewPoints(p) != Acad::eOk || p.length() < 2 || !std::isfinite(dist)) return kNotOnString;
  const int n = p.length();
  const int f = firstRealSpan(p), l = lastRealSpan(p);
  if (f < 0) return kNotOnString;
  if (dist < 0.0) {
    point = p[0] + (p[f + 1] - p[f]).normal() * dist;
    return Acad::eOk;
  }
  double before = 0.0;
  for (int i = 0; i + 1 < n; ++i) {
    const double len = p[i].distanceTo(p[i + 1]);
    if (dist < before + len) {
      point = p[i] + (p[i + 1] - p[i]) * ((dist - before) / len);
      return Acad::eOk;
    }
    before += len;
  }
  point = p[n - 1] + (p[l + 1] - p[l]).normal() * (dist - before);
  return Acad::eOk;
}

// ---- derivatives: those of the span's line at the point ----

Acad::ErrorStatus TELKString::getFirstDeriv(double param, AcGeVector3d& firstDeriv) const {
  AcGePoint3dArray p;
  if (getViewPoints(p) != Acad::eOk || p.length() < 2) return kNotOnString;
  AcGePoint3d at;
  if (Acad::ErrorStatus es = getPointAtParam(param, at); es != Acad::eOk) return es;
  const int k = spanOf(param, p.length());
  firstDeriv = p[k + 1] - p[k];
  return Acad::eOk;
}

Acad::ErrorStatus TELKString::getSecondDeriv(double param, AcGeVector3d& secDeriv) const {
  AcGePoint3dArray p;
  if (getViewPoints(p) != Acad::eOk || p.length() < 2) return kNotOnString;
  AcGePoint3d at;
  if (Acad::ErrorStatus es = getPointAtParam(param, at); es != Acad::eOk) return es;
  secDeriv = AcGeVector3d(0, 0, 0);
  return Acad::eOk;
}

Acad::ErrorStatus TELKString::getFirstDeriv(const AcGePoint3d& point, AcGeVector3d& firstDeriv) const {
  double t = 0.0;
  if (Acad::ErrorStatus es = getParamAtPoint(point, t); es != Acad::eOk) return es;
  return getFirstDeriv(t, firstDeriv);
}

Acad::ErrorStatus TELKString::getSecondDeriv(const AcGePoint3d& point, AcGeVector3d& secDeriv) const {
  double t = 0.0;
  if (Acad::ErrorStatus es = getParamAtPoint(point, t); es != Acad::eOk) return es;
  return getSecondDeriv(t, secDeriv);
}

// ---- closest points ----

namespace {
// A span's result takes the null level as z when either end of it is stored with a null level.
void applyNullRule(const AcGePoint3dArray& stored, int span, AcGePoint3d& result) {
  if (span < 0 || span + 1 >= stored.length()) return;
  if (telkstring::isNullLevel(stored[span].z) || telkstring::isNullLevel(stored[span + 1].z))
    result.z = getGeompreferences()->nullLevel;
}
}  // namespace

Acad::ErrorStatus TELKString::getClosestPointTo(const AcGePoint3d& givenPoint, AcGePoint3d& pointOnCurve,
                                                Adesk::Boolean extend) const {
  AcGePoint3dArray p;
  if (Acad::ErrorStatus es = getViewPoints(p); es != Acad::eOk) return es;
  const int n = p.length();
  if (n == 0) return kNotOnString;
  const AcGePoint3dArray& stored = styles.data[0].points;
  if (n == 1) {
    pointOnCurve = p[0];
    return Acad::eOk;
  }
  int best = -1;
  double bestDist = 0.0;
  AcGePoint3d bestPoint;
  for (int i = 0; i + 1 < n; ++i) {
    const AcGePoint3d c = p[i].isEqualTo(p[i + 1]) ? p[i] : AcGeLineSeg3d(p[i], p[i + 1]).closestPointTo(givenPoint);
    const double d = c.distanceTo(givenPoint);
    if (best < 0 || d < bestDist) best = i, bestDist = d, bestPoint = c;
  }
  int bestSpan = best;
  if (extend) {
    const int f = firstRealSpan(p), l = lastRealSpan(p);
    if (f == 0) {
      const AcGePoint3d c = AcGeLine3d(p[0], p[1] - p[0]).closestPointTo(givenPoint);
      if (c.distanceTo(givenPoint) < bestDist) bestDist = c.distanceTo(givenPoint), bestPoint = c, bestSpan = 0;
    }
    if (l == n - 2) {
      const AcGePoint3d c = AcGeLine3d(p[n - 2], p[n - 1]).closestPointTo(givenPoint);
      if (c.distanceTo(givenPoint) < bestDist) bestDist = c.distanceTo(givenPoint), bestPoint = c, bestSpan = n - 2;
    }
  }
  applyNullRule(stored, bestSpan, bestPoint);
  pointOnCurve = bestPoint;
  return Acad::eOk;
}

Acad::ErrorStatus TELKString::getClosestPointTo(const AcGePoint3d& givenPoint, const AcGeVector3d& direction,
                                                AcGePoint3d& pointOnCurve, Adesk::Boolean extend) const {
  return getClosestPointTo(givenPoint, direction, pointOnCurve, extend, 0);
}

// Spans are compared as seen along direction: projected onto the plane through the origin normal to it, and
// measured in that plane. The result is the span's point seen nearest, on the span itself.
Acad::ErrorStatus TELKString::getClosestPointTo(const AcGePoint3d& givenPoint, const AcGeVector3d& direction,
                                                AcGePoint3d& pointOnCurve, Adesk::Boolean extend, int segment) const {
  AcGePoint3dArray p;
  if (getViewPoints(p, segment) != Acad::eOk || p.isEmpty()) return kNotOnString;
  if (direction.isZeroLength()) return kNotOnString;
  const AcGeVector3d d = direction.normal();
  auto project = [&d](const AcGePoint3d& q) { return q - d * q.asVector().dotProduct(d); };
  const AcGePoint3dArray& stored = styles.data[segment].points;
  const int n = p.length();
  const AcGePoint3d given = project(givenPoint);
  if (n == 1) {
    pointOnCurve = p[0];
    return Acad::eOk;
  }
  int best = -1;
  double bestDist = 0.0;
  for (int i = 0; i + 1 < n; ++i) {
    const AcGePoint3d a = project(p[i]), b = project(p[i + 1]);
    double dist;
    if (a.isEqualTo(b)) {
      if (i != 0) continue;
      dist = a.distanceTo(given);
    } else {
      dist = AcGeLineSeg3d(a, b).closestPointTo(given).distanceTo(given);
    }
    if (best < 0 || dist < bestDist) best = i, bestDist = dist;
  }
  auto onSpan = [&](int i) {
    if (project(p[i]).isEqualTo(project(p[i + 1]))) return p[i];
    return AcGeLineSeg3d(p[i], p[i + 1]).projClosestPointTo(givenPoint, d);
  };
  AcGePoint3d result = onSpan(best);
  int span = best;
  if (extend) {
    for (int i : {0, n - 2}) {
      const AcGePoint3d a = project(p[i]), b = project(p[i + 1]);
      if (a.isEqualTo(b)) continue;
      const double dist = AcGeLine3d(a, b).closestPointTo(given).distanceTo(given);
      if (dist < bestDist) {
        bestDist = dist;
        result = AcGeLine3d(p[i], p[i + 1]).projClosestPointTo(givenPoint, d);
        span = i;
      }
    }
  }
  applyNullRule(stored, span, result);
  pointOnCurve = result;
  return Acad::eOk;
}

// ---- spline ----

Acad::ErrorStatus TELKString::getSpline(AcDbSpline*& spline) const {
  AcGePoint3dArray p;
  if (getViewPoints(p) != Acad::eOk || p.length() < 2) return kNotOnString;
  AcGeDoubleArray knots, weights;
  makeKnotVector(p.length(), 1, 0, knots);
  for (int i = 0; i < p.length(); ++i) weights.append(1.0);
  auto* s = new AcDbSpline(1, Adesk::kFalse, Adesk::kFalse, Adesk::kFalse, p, knots, weights);
  s->setPropertiesFrom(this);
  spline = s;
  return Acad::eOk;
}

// ---- area and planarity ----

// The area of segment 0's vertices seen in plan (levels set to 0), the polygon closed from the last vertex
// back to the first; fewer than two vertices leave area as it was.
Acad::ErrorStatus TELKString::getArea(double& area) const {
  assertReadEnabled();
  if (styles.length() == 0) return Acad::eOk;
  const AcGePoint3dArray& p = styles.data[0].points;
  const int n = p.length();
  if (n < 2) return Acad::eOk;
  double twice = 0.0;
  for (int i = 0; i < n; ++i) {
    const AcGePoint3d& a = p[i];
    const AcGePoint3d& b = p[(i + 1) % n];
    twice += a.x * b.y - b.x * a.y;
  }
  area = std::fabs(twice) / 2.0;
  return Acad::eOk;
}

// Both answer from the view points; the plane passes through the first of them.
Adesk::Boolean TELKString::isPlanar() const {
  AcGePlane plane;
  AcDb::Planarity planarity = AcDb::kNonPlanar;
  if (getPlane(plane, planarity) != Acad::eOk) return Adesk::kFalse;
  return planarity != AcDb::kNonPlanar ? Adesk::kTrue : Adesk::kFalse;
}

Acad::ErrorStatus TELKString::getPlane(AcGePlane& plane, AcDb::Planarity& planarity) const {
  assertReadEnabled();
  if (Acad::ErrorStatus es = trueGeometryPlane(plane, planarity); es != Acad::eNotApplicable) return es;
  AcGePoint3dArray p;
  planarity = AcDb::kNonPlanar;
  if (getViewPoints(p) != Acad::eOk || p.length() < 2) return Acad::eOk;
  const int f = firstRealSpan(p);
  bool straight = f < 0;
  if (!straight) {
    const AcGeLine3d line(p[f], p[f + 1]);
    straight = true;
    for (int i = 0; i < p.length() && straight; ++i) straight = line.isOn(p[i]);
  }
  if (straight) {
    // One straight: linear, in the plane through it that contains its normal's arbitrary axis.
    if (f < 0) {
      plane.set(p[0], AcGeVector3d::kZAxis);
    } else {
      const AcGeVector3d dir = (p[f + 1] - p[f]).normal();
      plane.set(p[f], dir.perpVector());
    }
    planarity = AcDb::kLinear;
    return Acad::eOk;
  }
  AcGePlane found;
  if (spansCurve(p).isPlanar(found)) {
    plane.set(p[0], found.normal());
    planarity = AcDb::kPlanar;
  }
  return Acad::eOk;
}
