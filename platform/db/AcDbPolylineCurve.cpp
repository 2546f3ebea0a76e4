#include <algorithm>
#include <cmath>

#include "db/AcDbPolyline.h"
#include "db/AcDbSpline.h"

// The curve protocol. Parameter = vertex index + fraction: segment i runs from vertex i to vertex i + 1 (from
// the last vertex back to the first when closed), straight for bulge 0, else a circular arc of included
// angle 4 atan(bulge), counter-clockwise for a positive bulge; the fraction of an arc is the fraction of its
// angle. Geometry is worked in plan (x, y at the elevation) and carried to world by planToWorld().
//
// S: getOffsetCurves offsets each segment (lines parallel, arcs concentric; an arc whose radius drops to 0 or
// below is left out), joins neighbours at the intersection of their carriers (the one nearest the offset
// of the shared vertex) and keeps open ends. A positive distance offsets to the right of the direction of
// travel, a negative one to the left. No self-intersection is removed. getArea is the shoelace area with
// each arc's circular segment, of the polyline closed from its last vertex to its first.
// The directional closest point is the plan closest point of the given point carried along the direction
// onto the polyline's plane. Projected curves, splines, splitting and extending are not modelled (the base).

namespace {
constexpr double kPi = 3.14159265358979323846;

struct Seg {
  AcGePoint2d a, b;
  double bulge = 0.0;
  bool arc() const { return bulge != 0.0 && !a.isEqualTo(b); }
  double theta() const { return 4.0 * std::atan(bulge); }
  double radius() const { return a.distanceTo(b) * (1.0 + bulge * bulge) / (4.0 * std::fabs(bulge)); }
  AcGePoint2d centre() const {
    const AcGeVector2d c = b - a;
    const double len = c.length();
    const double d = (len / 2.0) * (1.0 - bulge * bulge) / (2.0 * bulge);
    const AcGeVector2d left(-c.y / len, c.x / len);
    return AcGePoint2d((a.x + b.x) / 2.0, (a.y + b.y) / 2.0) + left * d;
  }
  double startAngle() const {
    const AcGePoint2d c = centre();
    return std::atan2(a.y - c.y, a.x - c.x);
  }
  double length() const { return arc() ? radius() * std::fabs(theta()) : a.distanceTo(b); }
  AcGePoint2d at(double f) const {
    if (!arc()) return a + (b - a) * f;
    const AcGePoint2d c = centre();
    const double ang = startAngle() + f * theta(), r = radius();
    return AcGePoint2d(c.x + r * std::cos(ang), c.y + r * std::sin(ang));
  }
  AcGeVector2d deriv(double f, int order) const {
    if (!arc()) return order == 1 ? b - a : AcGeVector2d(0, 0);
    const double ang = startAngle() + f * theta(), r = radius(), t = theta();
    if (order == 1) return AcGeVector2d(-std::sin(ang), std::cos(ang)) * (r * t);
    return AcGeVector2d(-std::cos(ang), -std::sin(ang)) * (r * t * t);
  }
  // The fraction of the point of the segment nearest q (extended: the whole line or circle, then the
  // fraction may leave [0, 1]).
  double nearest(const AcGePoint2d& q, bool extended) const {
    if (!arc()) {
      const AcGeVector2d c = b - a;
      const double l2 = c.lengthSqrd();
      if (l2 == 0.0) return 0.0;
      const double f = (q - a).dotProduct(c) / l2;
      return extended ? f : std::clamp(f, 0.0, 1.0);
    }
    const AcGePoint2d c = centre();
    const double t = theta();
    double rel = std::atan2(q.y - c.y, q.x - c.x) - startAngle();
    // The angle along the arc's own sense, in [0, 2 pi).
    if (t < 0) rel = -rel;
    rel = std::fmod(rel, 2 * kPi);
    if (rel < 0) rel += 2 * kPi;
    const double f = rel / std::fabs(t);
    if (f <= 1.0) return f;
    if (extended) {
      // Past the end, or (the same point) before the start: whichever lies nearer the arc.
      const double before = f - 2 * kPi / std::fabs(t);
      return -before < f - 1.0 ? before : f;
    }
    return at(0).distanceTo(q) <= at(1).distanceTo(q) ? 0.0 : 1.0;
  }
};

std::vector<Seg> segmentsOf(const std::vector<AcDbPolyline::Vertex>& v, bool closed) {
  std::vector<Seg> out;
  const std::size_t n = v.size();
  for (std::size_t i = 0; i + 1 < n || (closed && n > 1 && i < n); ++i)
    out.push_back({v[i].point, v[(i + 1) % n].point, v[i].bulge});
  return out;
}

// The line or circle an offset segment lies on, and its ends on it.
struct Carrier {
  AcGePoint2d a, b;
  bool arc = false;
  AcGePoint2d centre;
  double radius = 0.0;
  double sense = 1.0;  // +1 counter-clockwise, -1 clockwise
};

// The crossing of two carriers nearest near; false when they do not meet.
bool joinCarriers(const Carrier& s, const Carrier& t, const AcGePoint2d& near, AcGePoint2d& out) {
  std::vector<AcGePoint2d> cands;
  auto circleLine = [&cands](const Carrier& c, const Carrier& l) {
    const AcGeVector2d d = l.b - l.a, f = l.a - c.centre;
    const double A = d.dotProduct(d), B = 2 * f.dotProduct(d), C = f.dotProduct(f) - c.radius * c.radius;
    const double disc = B * B - 4 * A * C;
    if (A == 0.0 || disc < 0) return;
    for (double sign : {-1.0, 1.0}) cands.push_back(l.a + d * ((-B + sign * std::sqrt(disc)) / (2 * A)));
  };
  if (!s.arc && !t.arc) {
    const AcGeVector2d d = s.b - s.a, e = t.b - t.a;
    const double den = d.x * e.y - d.y * e.x;
    if (std::fabs(den) > 1e-12 * d.length() * e.length()) {
      const double u = ((t.a.x - s.a.x) * e.y - (t.a.y - s.a.y) * e.x) / den;
      cands.push_back(s.a + d * u);
    }
  } else if (s.arc && !t.arc) {
    circleLine(s, t);
  } else if (!s.arc && t.arc) {
    circleLine(t, s);
  } else {
    const double d = s.centre.distanceTo(t.centre), r0 = s.radius, r1 = t.radius;
    if (d > 0 && d <= r0 + r1 && d >= std::fabs(r0 - r1)) {
      const double a = (r0 * r0 - r1 * r1 + d * d) / (2 * d), h = std::sqrt(std::max(0.0, r0 * r0 - a * a));
      const AcGeVector2d u = (t.centre - s.centre) / d, v(-u.y, u.x);
      const AcGePoint2d m = s.centre + u * a;
      cands.push_back(m + v * h);
      cands.push_back(m - v * h);
    }
  }
  if (cands.empty()) return false;
  out = *std::min_element(cands.begin(), cands.end(), [&near](const AcGePoint2d& x, const AcGePoint2d& y) {
    return x.distanceTo(near) < y.distanceTo(near);
  });
  return true;
}

// The bulge of the arc of c from its start to its end in its own sense.
double bulgeOf(const Carrier& c) {
  double sweep =
      std::atan2(c.b.y - c.centre.y, c.b.x - c.centre.x) - std::atan2(c.a.y - c.centre.y, c.a.x - c.centre.x);
  sweep *= c.sense;
  sweep = std::fmod(sweep, 2 * kPi);
  if (sweep <= 0) sweep += 2 * kPi;
  return c.sense * std::tan(sweep / 4.0);
}
}  // namespace

Adesk::Boolean AcDbPolyline::isClosed() const { return (flags_ & kClosed) != 0; }
Acad::ErrorStatus AcDbPolyline::getStartPoint(AcGePoint3d& point) const {
  return vertices_.empty() ? Acad::eDegenerateGeometry : getPointAt(0, point);
}
Acad::ErrorStatus AcDbPolyline::getEndPoint(AcGePoint3d& point) const {
  if (vertices_.empty()) return Acad::eDegenerateGeometry;
  return getPointAt(isClosed() ? 0 : numVerts() - 1, point);
}
Adesk::Boolean AcDbPolyline::isPeriodic() const {
  assertReadEnabled();
  return isClosed() && vertices_.size() > 1;
}
Adesk::Boolean AcDbPolyline::isPlanar() const { return Adesk::kTrue; }
Acad::ErrorStatus AcDbPolyline::getPlane(AcGePlane& plane, AcDb::Planarity& planarity) const {
  assertReadEnabled();
  plane.set(AcGePoint3d(0, 0, elevation_).transformBy(planToWorld()), normal_);
  planarity = AcDb::kPlanar;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbPolyline::getStartParam(double& param) const {
  assertReadEnabled();
  if (vertices_.empty()) return Acad::eDegenerateGeometry;
  param = 0.0;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbPolyline::getEndParam(double& param) const {
  assertReadEnabled();
  if (vertices_.empty()) return Acad::eDegenerateGeometry;
  param = static_cast<double>(segmentsOf(vertices_, isClosed()).size());
  return Acad::eOk;
}

namespace {
// The segment holding parameter t and the fraction in it; false outside [0, count].
bool locate(double t, std::size_t count, std::size_t& k, double& f) {
  if (count == 0 || !(t >= 0.0) || t > static_cast<double>(count)) return false;
  k = std::min(static_cast<std::size_t>(std::floor(t)), count - 1);
  f = t - static_cast<double>(k);
  return true;
}
}  // namespace

Acad::ErrorStatus AcDbPolyline::getPointAtParam(double param, AcGePoint3d& point) const {
  assertReadEnabled();
  const std::vector<Seg> segs = segmentsOf(vertices_, isClosed());
  if (vertices_.size() == 1 && param == 0.0) return getPointAt(0, point);
  std::size_t k;
  double f;
  if (!locate(param, segs.size(), k, f)) return Acad::eInvalidInput;
  const AcGePoint2d p = segs[k].at(f);
  point = AcGePoint3d(p.x, p.y, elevation_).transformBy(planToWorld());
  return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::getParamAtPoint(const AcGePoint3d& point, double& param) const {
  assertReadEnabled();
  const std::vector<Seg> segs = segmentsOf(vertices_, isClosed());
  const AcGePoint3d local = AcGePoint3d(point).transformBy(planToWorld().inverse());
  if (std::fabs(local.z - elevation_) > AcGeContext::gTol.equalPoint()) return Acad::eInvalidInput;
  const AcGePoint2d q(local.x, local.y);
  for (std::size_t i = 0; i < segs.size(); ++i) {
    const double f = segs[i].nearest(q, false);
    if (segs[i].at(f).distanceTo(q) <= AcGeContext::gTol.equalPoint()) {
      param = static_cast<double>(i) + f;
      return Acad::eOk;
    }
  }
  return Acad::eInvalidInput;
}

Acad::ErrorStatus AcDbPolyline::getDistAtParam(double param, double& dist) const {
  assertReadEnabled();
  const std::vector<Seg> segs = segmentsOf(vertices_, isClosed());
  std::size_t k;
  double f;
  if (!locate(param, segs.size(), k, f)) return Acad::eInvalidInput;
  double d = 0.0;
  for (std::size_t i = 0; i < k; ++i) d += segs[i].length();
  dist = d + f * segs[k].length();
  return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::getParamAtDist(double dist, double& param) const {
  assertReadEnabled();
  const std::vector<Seg> segs = segmentsOf(vertices_, isClosed());
  if (segs.empty() || !(dist >= 0.0)) return Acad::eInvalidInput;
  double r = dist;
  for (std::size_t i = 0; i < segs.size(); ++i) {
    const double len = segs[i].length();
    if (r < len) {
      param = static_cast<double>(i) + r / len;
      return Acad::eOk;
    }
    r -= len;
  }
  if (r > AcGeContext::gTol.equalPoint()) return Acad::eInvalidInput;
  param = static_cast<double>(segs.size());
  return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::getDistAtPoint(const AcGePoint3d& point, double& dist) const {
  double t = 0.0;
  if (Acad::ErrorStatus es = getParamAtPoint(point, t); es != Acad::eOk) return es;
  return getDistAtParam(t, dist);
}

Acad::ErrorStatus AcDbPolyline::getPointAtDist(double dist, AcGePoint3d& point) const {
  double t = 0.0;
  if (Acad::ErrorStatus es = getParamAtDist(dist, t); es != Acad::eOk) return es;
  return getPointAtParam(t, point);
}

namespace {
AcGeVector3d toWorld(const AcGeVector2d& v, const AcGeMatrix3d& m) {
  return AcGeVector3d(v.x, v.y, 0.0).transformBy(m);
}
}  // namespace

Acad::ErrorStatus AcDbPolyline::getFirstDeriv(double param, AcGeVector3d& firstDeriv) const {
  assertReadEnabled();
  const std::vector<Seg> segs = segmentsOf(vertices_, isClosed());
  std::size_t k;
  double f;
  if (!locate(param, segs.size(), k, f)) return Acad::eInvalidInput;
  firstDeriv = toWorld(segs[k].deriv(f, 1), planToWorld());
  return Acad::eOk;
}
Acad::ErrorStatus AcDbPolyline::getFirstDeriv(const AcGePoint3d& point, AcGeVector3d& firstDeriv) const {
  double t = 0.0;
  if (Acad::ErrorStatus es = getParamAtPoint(point, t); es != Acad::eOk) return es;
  return getFirstDeriv(t, firstDeriv);
}
Acad::ErrorStatus AcDbPolyline::getSecondDeriv(double param, AcGeVector3d& secDeriv) const {
  assertReadEnabled();
  const std::vector<Seg> segs = segmentsOf(vertices_, isClosed());
  std::size_t k;
  double f;
  if (!locate(param, segs.size(), k, f)) return Acad::eInvalidInput;
  secDeriv = toWorld(segs[k].deriv(f, 2), planToWorld());
  return Acad::eOk;
}
Acad::ErrorStatus AcDbPolyline::getSecondDeriv(const AcGePoint3d& point, AcGeVector3d& secDeriv) const {
  double t = 0.0;
  if (Acad::ErrorStatus es = getParamAtPoint(point, t); es != Acad::eOk) return es;
  return getSecondDeriv(t, secDeriv);
}

// The nearest point in plan to the given point's plan image; with extend, the first and last segments
// run on as their lines or circles (open polylines only).
Acad::ErrorStatus AcDbPolyline::getClosestPointTo(const AcGePoint3d& givenPoint, AcGePoint3d& pointOnCurve,
                                                  Adesk::Boolean extend) const {
  assertReadEnabled();
  if (vertices_.empty()) return Acad::eDegenerateGeometry;
  const AcGeMatrix3d toPlan = planToWorld().inverse();
  const AcGePoint3d local = AcGePoint3d(givenPoint).transformBy(toPlan);
  const AcGePoint2d q(local.x, local.y);
  const std::vector<Seg> segs = segmentsOf(vertices_, isClosed());
  AcGePoint2d best = vertices_[0].point;
  double bestDist = best.distanceTo(q);
  for (std::size_t i = 0; i < segs.size(); ++i) {
    const bool ext = extend && !isClosed() && (i == 0 || i + 1 == segs.size());
    double f = segs[i].nearest(q, ext);
    if (ext && i == 0 && segs.size() > 1) f = std::min(f, 1.0);
    if (ext && i + 1 == segs.size() && segs.size() > 1) f = std::max(f, 0.0);
    const AcGePoint2d p = segs[i].at(f);
    if (p.distanceTo(q) < bestDist) best = p, bestDist = p.distanceTo(q);
  }
  pointOnCurve = AcGePoint3d(best.x, best.y, elevation_).transformBy(planToWorld());
  return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::getClosestPointTo(const AcGePoint3d& givenPoint, const AcGeVector3d& direction,
                                                  AcGePoint3d& pointOnCurve, Adesk::Boolean extend) const {
  assertReadEnabled();
  const AcGePlane plane(AcGePoint3d(0, 0, elevation_).transformBy(planToWorld()), normal_);
  if (direction.isZeroLength() || direction.isPerpendicularTo(normal_)) return Acad::eInvalidInput;
  return getClosestPointTo(givenPoint.project(plane, direction), pointOnCurve, extend);
}

Acad::ErrorStatus AcDbPolyline::getOrthoProjectedCurve(const AcGePlane& plane, AcDbCurve*& projCrv) const {
  return AcDbCurve::getOrthoProjectedCurve(plane, projCrv);
}
Acad::ErrorStatus AcDbPolyline::getProjectedCurve(const AcGePlane& plane, const AcGeVector3d& projDir,
                                                  AcDbCurve*& projCrv) const {
  return AcDbCurve::getProjectedCurve(plane, projDir, projCrv);
}

Acad::ErrorStatus AcDbPolyline::getOffsetCurves(double offsetDist, AcDbVoidPtrArray& offsetCurves) const {
  assertReadEnabled();
  const bool closed = isClosed();
  std::vector<Seg> segs = segmentsOf(vertices_, closed);
  // Each segment moved to the right of its direction; arcs keep their centre.
  std::vector<Carrier> moved;
  for (const Seg& s : segs) {
    if (s.a.isEqualTo(s.b)) continue;
    Carrier m;
    if (!s.arc()) {
      const AcGeVector2d c = (s.b - s.a).normal();
      const AcGeVector2d right(c.y, -c.x);
      m.a = s.a + right * offsetDist;
      m.b = s.b + right * offsetDist;
    } else {
      m.arc = true;
      m.centre = s.centre();
      m.sense = s.bulge > 0 ? 1.0 : -1.0;
      const double r = s.radius();
      // Counter-clockwise arcs have their centre on the left: the right grows them.
      m.radius = s.bulge > 0 ? r + offsetDist : r - offsetDist;
      if (m.radius <= 0.0) continue;
      m.a = m.centre + (s.a - m.centre) * (m.radius / r);
      m.b = m.centre + (s.b - m.centre) * (m.radius / r);
    }
    moved.push_back(m);
  }
  if (moved.empty()) return Acad::eDegenerateGeometry;
  // Neighbours meet where their carriers cross (nearest the middle of the gap between them); open ends stay.
  const std::size_t n = moved.size();
  for (std::size_t i = 0; i + 1 < n || (closed && i < n && n > 1); ++i) {
    Carrier& s = moved[i];
    Carrier& t = moved[(i + 1) % n];
    AcGePoint2d x;
    const AcGePoint2d near((s.b.x + t.a.x) / 2.0, (s.b.y + t.a.y) / 2.0);
    if (!s.b.isEqualTo(t.a) && joinCarriers(s, t, near, x)) s.b = t.a = x;
  }
  auto* out = new AcDbPolyline();
  out->setPropertiesFrom(this);
  out->setNormal(normal_);
  out->setElevation(elevation_);
  out->thickness_ = thickness_;
  out->constantWidth_ = constantWidth_;
  for (const Carrier& m : moved) out->vertices_.push_back({m.a, m.arc ? bulgeOf(m) : 0.0, -1.0, -1.0, 0});
  if (!closed) out->vertices_.push_back({moved.back().b, 0.0, -1.0, -1.0, 0});
  out->flags_ = flags_;
  offsetCurves.append(out);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::getOffsetCurvesGivenPlaneNormal(const AcGeVector3d& normal, double offsetDist,
                                                                AcDbVoidPtrArray& offsetCurves) const {
  if (!normal.isCodirectionalTo(normal_))
    return AcDbCurve::getOffsetCurvesGivenPlaneNormal(normal, offsetDist, offsetCurves);
  return getOffsetCurves(offsetDist, offsetCurves);
}

Acad::ErrorStatus AcDbPolyline::getSpline(AcDbSpline*& spline) const { return AcDbCurve::getSpline(spline); }
Acad::ErrorStatus AcDbPolyline::getSplitCurves(const AcGeDoubleArray& params, AcDbVoidPtrArray& curveSegments) const {
  return AcDbCurve::getSplitCurves(params, curveSegments);
}
Acad::ErrorStatus AcDbPolyline::getSplitCurves(const AcGePoint3dArray& points, AcDbVoidPtrArray& curveSegments) const {
  return AcDbCurve::getSplitCurves(points, curveSegments);
}
Acad::ErrorStatus AcDbPolyline::extend(double newParam) { return AcDbCurve::extend(newParam); }
Acad::ErrorStatus AcDbPolyline::extend(Adesk::Boolean extendStart, const AcGePoint3d& toPoint) {
  return AcDbCurve::extend(extendStart, toPoint);
}

Acad::ErrorStatus AcDbPolyline::getArea(double& area) const {
  assertReadEnabled();
  const std::size_t n = vertices_.size();
  if (n < 2) return Acad::eDegenerateGeometry;
  double twice = 0.0, arcs = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    const Seg s{vertices_[i].point, vertices_[(i + 1) % n].point, (isClosed() || i + 1 < n) ? vertices_[i].bulge : 0.0};
    twice += s.a.x * s.b.y - s.b.x * s.a.y;
    if (s.arc()) {
      const double t = s.theta(), r = s.radius();
      arcs += r * r / 2.0 * (t - std::sin(t));
    }
  }
  area = std::fabs(twice / 2.0 + arcs);
  return Acad::eOk;
}
