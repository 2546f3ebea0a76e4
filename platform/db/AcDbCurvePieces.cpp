/*
 * Breaks the host's lines, polylines, arcs, circles and rays into segment, ray and arc pieces and
 * answers snaps and intersections on them. Snaps are computed per piece in plan, with a single
 * nearest candidate kept across all pieces. An intersection flattens each piece of both operands
 * into a Flat in the plane's 2-D frame, solves line-line, line-circle or circle-circle into Hit
 * candidates, keeps only those lying on both pieces by parameter range or arc angle, and lifts the
 * survivors back to 3-D on the first operand, dropping near-duplicates.
 */
#include "db/AcDbCurvePieces.h"

#include <cmath>
#include <limits>
#include <numbers>

#include "db/AcDbArc.h"
#include "db/AcDbCircle.h"
#include "db/AcDbLine.h"
#include "db/AcDbPolyline.h"
#include "db/AcDbRay.h"

namespace {
// Slack on line parameters, so a crossing computed at t = 1.0000000001 on a segment's end still
// counts.
constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kParamTol = 1e-9;
constexpr double kInf = std::numeric_limits<double>::infinity();

// Reduces an angle into [0, 2π); fmod keeps the sign of its input, so -π/2 comes back as -π/2 and
// the correction turns it into 3π/2.
double angleIn(double a) {
  a = std::fmod(a, kTwoPi);
  return a < 0 ? a + kTwoPi : a;
}

struct V2 {
  double x = 0, y = 0;
};
V2 operator-(V2 a, V2 b) { return {a.x - b.x, a.y - b.y}; }
double dot(V2 a, V2 b) { return a.x * b.x + a.y * b.y; }
double cross(V2 a, V2 b) { return a.x * b.y - a.y * b.x; }
V2 plan(const AcGePoint3d& p) { return {p.x, p.y}; }

// A piece in the coordinates of a projection plane: lines as p + t d for t in [lo, hi], arcs as centre c and
// radius r (the angle test stays with the piece).
struct Flat {
  const AcDbCurvePiece* piece;
  bool line;
  V2 p, d;
  double lo, hi;
  V2 c;
  double r;
};

struct Frame {
  AcGePoint3d o;
  AcGeVector3d u, v;
  bool arcsFlat;  // arcs project to circles
  // Plane coordinates of q: its offset from the frame origin dotted with each frame axis.
  V2 at(const AcGePoint3d& q) const {
    AcGeVector3d w = q - o;
    return {w.dotProduct(u), w.dotProduct(v)};
  }
};

// Fails for a piece that has no usable flat form: an arc when the plane is not parallel to XY or
// its radius is not positive (a NaN radius also fails the test), and a line whose projection is a
// single point, such as a segment along the plane normal. A segment runs over t in [0, 1]; only a
// segment's start can open to -∞, while a ray keeps lo = 0 and runs to +∞.
bool flatten(const AcDbCurvePiece& pc, const Frame& f, Flat& out) {
  out.piece = &pc;
  if (pc.kind == AcDbCurvePiece::kArc) {
    if (!f.arcsFlat || !(pc.radius > 0)) return false;
    out.line = false;
    out.c = f.at(pc.centre);
    out.r = pc.radius;
    return true;
  }
  out.line = true;
  out.p = f.at(pc.start);
  out.d = f.at(pc.end) - out.p;
  if (dot(out.d, out.d) == 0.0) return false;
  out.lo = pc.openStart && pc.kind == AcDbCurvePiece::kSegment ? -kInf : 0.0;
  out.hi = pc.openEnd || pc.kind == AcDbCurvePiece::kRay ? kInf : 1.0;
  return true;
}

// Infinite bounds stay infinite after the tolerance is added, so an opened end accepts every
// finite t.
bool inRange(const Flat& f, double t) { return t >= f.lo - kParamTol && t <= f.hi + kParamTol; }

// The 3-D point of a flat piece at a plane point (lines by their parameter, arcs on their own plane).
AcGePoint3d lift(const Flat& f, const Frame& fr, V2 q, double t) {
  const AcDbCurvePiece& pc = *f.piece;
  // Lines are lifted from their own 3-D ends, so the point's height follows the piece rather than
  // the plane. Arcs flatten only on planes parallel to XY, so their lifted points stay at the
  // centre's z.
  if (f.line) return pc.start + (pc.end - pc.start) * t;
  return pc.centre + fr.u * (q.x - f.c.x) + fr.v * (q.y - f.c.y);
}

double angleAt(const Flat& f, const Frame& fr, V2 q) {
  // The parameter is ignored for arcs; the angle is measured in world X and Y about the centre,
  // matching the angles the arc stores.
  AcGePoint3d p = lift(f, fr, q, 0);
  return std::atan2(p.y - f.piece->centre.y, p.x - f.piece->centre.x);
}

bool keeps(const Flat& f, const Frame& fr, V2 q, double t) {
  return f.line ? inRange(f, t) : f.piece->onArc(angleAt(f, fr, q));
}

// Candidate crossings of a and b: plane points with a's parameter (lines) and b's.
struct Hit {
  V2 q;
  double ta, tb;
};

// Solves p_a + ta·d_a = p_b + tb·d_b with cross products. The parallel test is relative, since
// |den| = |d_a||d_b|·sin θ, so any pair within sin θ ≤ 1e-12 gives nothing, overlapping collinear
// lines included. Example: a from (0,0) along (2,0) and b from (1,-1) along (0,2) give den = 4, ta
// = 2/4 = 0.5 and tb = 2/4 = 0.5, so the hit is (1,0).
void lineLine(const Flat& a, const Flat& b, std::vector<Hit>& hits) {
  double den = cross(a.d, b.d);
  double scale = std::sqrt(dot(a.d, a.d) * dot(b.d, b.d));
  if (std::fabs(den) <= 1e-12 * scale) return;  // parallel: no single crossing
  V2 w = b.p - a.p;
  double ta = cross(w, b.d) / den, tb = cross(w, a.d) / den;
  hits.push_back({{a.p.x + a.d.x * ta, a.p.y + a.d.y * ta}, ta, tb});
}

void lineCircle(const Flat& l, const Flat& c, std::vector<Hit>& hits, bool lineFirst) {
  V2 w = l.p - c.c;
  double A = dot(l.d, l.d), B = 2 * dot(w, l.d), C = dot(w, w) - c.r * c.r;
  double disc = B * B - 4 * A * C;
  double tol = 1e-12 * std::max(1.0, B * B);
  if (disc < -tol) return;
  if (disc < 0) disc = 0;
  double s = std::sqrt(disc);
  double roots[2] = {(-B - s) / (2 * A), (-B + s) / (2 * A)};
  int n = s == 0 ? 1 : 2;
  for (int i = 0; i < n; ++i) {
    double t = roots[i];
    V2 q{l.p.x + l.d.x * t, l.p.y + l.d.y * t};
    hits.push_back(lineFirst ? Hit{q, t, 0} : Hit{q, 0, t});
  }
}

// x is the distance from a's centre along the centre line to the common chord, and h is half that
// chord. Example: radius 5 at (0,0) and radius 5 at (8,0) give x = 4 and h = 3, hence the hits
// (4,3) and (4,-3). Concentric circles, equal ones included, give nothing; a tangency (h = 0)
// gives one point.
void circleCircle(const Flat& a, const Flat& b, std::vector<Hit>& hits) {
  V2 w = b.c - a.c;
  double d = std::sqrt(dot(w, w));
  if (d == 0 || d > a.r + b.r + 1e-12 * d || d < std::fabs(a.r - b.r) - 1e-12 * d) return;
  double x = (d * d + a.r * a.r - b.r * b.r) / (2 * d);
  double h2 = a.r * a.r - x * x;
  double h = h2 > 0 ? std::sqrt(h2) : 0;
  V2 m{a.c.x + w.x * x / d, a.c.y + w.y * x / d};
  hits.push_back({{m.x - w.y * h / d, m.y + w.x * h / d}, 0, 0});
  if (h > 0) hits.push_back({{m.x + w.y * h / d, m.y - w.x * h / d}, 0, 0});
}

// Only the first piece's start and the last piece's end are opened, so a polyline's inner spans
// keep their ranges; an arc with either end open passes every angle in onArc.
void markEnds(std::vector<AcDbCurvePiece>& pieces, bool extend) {
  if (!extend || pieces.empty()) return;
  pieces.front().openStart = true;
  pieces.back().openEnd = true;
}

// When the argument is asked instead, the roles swap, so the extension flags swap too and the same
// operand is still the one extended; the other modes read the same either way.
AcDb::Intersect exchanged(AcDb::Intersect t) {
  if (t == AcDb::kExtendThis) return AcDb::kExtendArg;
  if (t == AcDb::kExtendArg) return AcDb::kExtendThis;
  return t;
}
}  // namespace

void acdbPolylinePieces(const AcDbPolyline& pl, std::vector<AcDbCurvePiece>& out);

AcDbCurvePiece AcDbCurvePiece::segment(const AcGePoint3d& a, const AcGePoint3d& b) {
  AcDbCurvePiece p;
  p.kind = kSegment;
  p.start = a;
  p.end = b;
  return p;
}

// end = base + dir, so the flat line's parameter counts lengths of dir; with a unit direction it
// is the distance from the base.
AcDbCurvePiece AcDbCurvePiece::ray(const AcGePoint3d& base, const AcGeVector3d& dir) {
  AcDbCurvePiece p;
  p.kind = kRay;
  p.start = base;
  p.end = base + dir;
  return p;
}

AcDbCurvePiece AcDbCurvePiece::arc(const AcGePoint3d& c, double r, double a0, double a1) {
  AcDbCurvePiece p;
  p.kind = kArc;
  p.centre = c;
  p.radius = r;
  p.startAngle = a0;
  p.endAngle = a1;
  // Full when the sweep is a whole number of turns, and also when a0 equals a1; circle sets full
  // itself instead of relying on this angle arithmetic.
  p.full = angleIn(a1 - a0) == 0.0;
  p.start = p.arcPoint(a0);
  p.end = p.arcPoint(a1);
  return p;
}

AcDbCurvePiece AcDbCurvePiece::circle(const AcGePoint3d& c, double r) {
  AcDbCurvePiece p = arc(c, r, 0.0, kTwoPi);
  p.full = true;
  return p;
}

// Points lie in the plane z = centre.z at the angle from the X axis; nothing here uses a normal.
AcGePoint3d AcDbCurvePiece::arcPoint(double angle) const {
  return {centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle), centre.z};
}

bool AcDbCurvePiece::onArc(double angle, double tol) const {
  if (full || openStart || openEnd) return true;
  // The sweep and the offset from the start are both reduced into [0, 2π). The second test accepts
  // angles a hair below the start that wrap to just under 2π. Example: start 350°, end 10° gives
  // span 20°; an angle of 5° gives d = 15° and is on the arc, while 180° gives d = 190° and is
  // not.
  double span = angleIn(endAngle - startAngle);
  double d = angleIn(angle - startAngle);
  return d <= span + tol || d >= kTwoPi - tol;
}

// Appends to out without clearing it, and leaves it untouched when answering false; a polyline
// with fewer than two vertices adds nothing but still answers true.
bool acdbCurvePieces(const AcDbEntity* ent, std::vector<AcDbCurvePiece>& out) {
  if (const AcDbLine* l = AcDbLine::cast(ent)) {
    out.push_back(AcDbCurvePiece::segment(l->startPoint(), l->endPoint()));
    return true;
  }
  if (const AcDbPolyline* pl = AcDbPolyline::cast(ent)) {
    acdbPolylinePieces(*pl, out);
    return true;
  }
  if (const AcDbArc* a = AcDbArc::cast(ent)) {
    out.push_back(AcDbCurvePiece::arc(a->center(), a->radius(), a->startAngle(), a->endAngle()));
    return true;
  }
  if (const AcDbCircle* c = AcDbCircle::cast(ent)) {
    out.push_back(AcDbCurvePiece::circle(c->center(), c->radius()));
    return true;
  }
  if (const AcDbRay* r = AcDbRay::cast(ent)) {
    out.push_back(AcDbCurvePiece::ray(r->basePoint(), r->unitDir()));
    return true;
  }
  return false;
}

// Each mode appends per piece as the pieces are visited, except Near: it keeps only the single
// plan-closest candidate over all pieces, compared by squared distance, and appends it after the
// loop.
void acdbCurvePieceSnaps(const std::vector<AcDbCurvePiece>& pieces, AcDb::OsnapMode mode, const AcGePoint3d& pick,
                         const AcGePoint3d& last, AcGePoint3dArray& out) {
  V2 pk = plan(pick), ls = plan(last);
  bool haveNear = false;
  double nearDist = 0;
  AcGePoint3d nearPoint;
  auto offerNear = [&](const AcGePoint3d& p) {
    V2 w = plan(p) - pk;
    double d = dot(w, w);
    if (!haveNear || d < nearDist) haveNear = true, nearDist = d, nearPoint = p;
  };
  for (const AcDbCurvePiece& pc : pieces) {
    bool arc = pc.kind == AcDbCurvePiece::kArc;
    switch (mode) {
      case AcDb::kOsModeEnd:
        // Full circles have no ends, and a ray gives only its base, since its end field is just a
        // point along it.
        if (!arc || !pc.full) out.append(pc.start);
        if (pc.kind == AcDbCurvePiece::kSegment || (arc && !pc.full)) out.append(pc.end);
        break;
      case AcDb::kOsModeMid:
        if (pc.kind == AcDbCurvePiece::kSegment) out.append(pc.start + (pc.end - pc.start) * 0.5);
        else if (arc && !pc.full) out.append(pc.arcPoint(pc.startAngle + angleIn(pc.endAngle - pc.startAngle) / 2));
        break;
      case AcDb::kOsModeCen:
        if (arc) out.append(pc.centre);
        break;
      case AcDb::kOsModeQuad:
        if (arc)
          for (int k = 0; k < 4; ++k)
            if (pc.onArc(k * std::numbers::pi / 2)) out.append(pc.arcPoint(k * std::numbers::pi / 2));
        break;
      case AcDb::kOsModeNear:
      case AcDb::kOsModePerp: {
        // Near measures from the pick point and Perp from the last point.
        V2 from = mode == AcDb::kOsModeNear ? pk : ls;
        if (!arc) {
          V2 a = plan(pc.start), d = plan(pc.end) - a;
          double len2 = dot(d, d);
          if (len2 == 0) {
            if (mode == AcDb::kOsModeNear) offerNear(pc.start);
            break;
          }
          // Perp keeps the foot only within the piece's range, with tolerance. Near clamps it
          // instead, so an outside foot snaps to the end: segment (0,0)–(10,0) with pick (12,3)
          // gives t = 1.2, clamped to 1, which is (10,0).
          double t = dot(from - a, d) / len2;
          double hi = pc.kind == AcDbCurvePiece::kRay ? kInf : 1.0;
          if (mode == AcDb::kOsModePerp) {
            if (t >= -kParamTol && t <= hi + kParamTol) out.append(pc.start + (pc.end - pc.start) * t);
          } else {
            offerNear(pc.start + (pc.end - pc.start) * std::clamp(t, 0.0, hi));
          }
          break;
        }
        V2 w = from - plan(pc.centre);
        // From the centre every point of the arc is equally near, so Near offers the start and
        // Perp gives nothing.
        if (dot(w, w) == 0) {
          if (mode == AcDb::kOsModeNear) offerNear(pc.start);
          break;
        }
        double a = std::atan2(w.y, w.x);
        if (mode == AcDb::kOsModePerp) {
          // The two candidates are the near and far points on the line through the centre, each
          // kept only if it lies on the arc.
          for (double b : {a, a + std::numbers::pi})
            if (pc.onArc(b)) out.append(pc.arcPoint(b));
        } else if (pc.onArc(a)) {
          offerNear(pc.arcPoint(a));
        } else {
          offerNear(pc.start);
          offerNear(pc.end);
        }
        break;
      }
      case AcDb::kOsModeTan: {
        if (!arc) break;
        V2 w = ls - plan(pc.centre);
        double d = std::sqrt(dot(w, w));
        // From inside or on the circle there is no tangent. Otherwise delta = acos(r/d): with r =
        // 1 and d = 2 it is π/3, so the tangent points lie 60° either side of the direction to the
        // last point.
        if (d <= pc.radius) break;
        double base = std::atan2(w.y, w.x), delta = std::acos(pc.radius / d);
        for (double b : {base + delta, base - delta})
          if (pc.onArc(b)) out.append(pc.arcPoint(b));
        break;
      }
      default: break;
    }
  }
  if (haveNear) out.append(nearPoint);
}

// Answers eNotApplicable when self is not a host curve. Points are appended after whatever the
// array already holds, and both lists are rebuilt on each call, so the extension marks never reach
// the entities.
Acad::ErrorStatus acdbCurveIntersect(const AcDbEntity* self, const AcDbEntity* other, AcDb::Intersect type,
                                     const AcGePlane* plane, AcGePoint3dArray& points, Adesk::GsMarker thisMarker,
                                     Adesk::GsMarker otherMarker) {
  if (self == nullptr || other == nullptr) return Acad::eNullEntityPointer;
  std::vector<AcDbCurvePiece> mine, theirs;
  if (!acdbCurvePieces(self, mine)) return Acad::eNotApplicable;
  if (!acdbCurvePieces(other, theirs)) {
    // Not a host curve: the argument answers with this curve as its argument.
    AcDb::Intersect swapped = exchanged(type);
    // The markers swap along with the operands.
    return plane ? other->intersectWith(self, swapped, *plane, points, otherMarker, thisMarker)
                 : other->intersectWith(self, swapped, points, otherMarker, thisMarker);
  }
  markEnds(mine, type == AcDb::kExtendThis || type == AcDb::kExtendBoth);
  markEnds(theirs, type == AcDb::kExtendArg || type == AcDb::kExtendBoth);

  Frame fr;
  const AcGePlane& pl = plane ? *plane : AcGePlane::kXYPlane;
  pl.getCoordSystem(fr.o, fr.u, fr.v);
  // Arcs flatten only when the plane normal is ±Z within 1e-9.
  fr.arcsFlat = std::fabs(std::fabs(pl.normal().z) - 1.0) <= 1e-9;

  // Duplicates are checked only among the points this call adds, not among those already in the
  // array.
  int first = points.length();
  auto add = [&](const AcGePoint3d& p) {
    for (int i = first; i < points.length(); ++i)
      if (points[i].distanceTo(p) <= 1e-9 * std::max(1.0, p.asVector().length())) return;
    points.append(p);
  };
  std::vector<Hit> hits;
  for (const AcDbCurvePiece& a : mine) {
    Flat fa;
    if (!flatten(a, fr, fa)) continue;
    for (const AcDbCurvePiece& b : theirs) {
      Flat fb;
      if (!flatten(b, fr, fb)) continue;
      hits.clear();
      if (fa.line && fb.line) lineLine(fa, fb, hits);
      else if (fa.line) lineCircle(fa, fb, hits, true);
      else if (fb.line) lineCircle(fb, fa, hits, false);
      else circleCircle(fa, fb, hits);
      for (const Hit& h : hits)
        if (keeps(fa, fr, h.q, h.ta) && keeps(fb, fr, h.q, h.tb)) add(lift(fa, fr, h.q, h.ta));
    }
  }
  return Acad::eOk;
}
