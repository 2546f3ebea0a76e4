// The string's true geometry: a stream of run records (5, n, then n points x y z) and arc records (7, 1,
// centre x, centre y, 0, s, a1, a2; counterclockwise from a1 to a2, s = r when the string runs
// counterclockwise and -r when clockwise), read from the geometry text's codes or fitted to segment 0's
// points with do_geom. Everything a build uses lives in the call.
#include <cmath>
#include <numbers>
#include <vector>

#include "GeometryFitting.h"
#include "GeometryTextWatch.h"
#include "Preferences.h"
#include "TELKString.h"
#include "TELKStringReader.h"
#include "ge/AcGeLine3d.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr int kRun = 5;
constexpr int kArc = 7;

// The cells of one build.
class Stream {
 public:
  void integer(int v) {
    TelkGeometry c;
    c.code.integer = v;
    c.code.zero = 0;
    cells.push_back(c);
  }
  void value(double v) {
    TelkGeometry c;
    c.value = v;
    cells.push_back(c);
  }
  void point(double x, double y) {
    value(x);
    value(y);
    value(0.0);
  }
  // A run through the plan points of pts[from..to].
  template <class P>
  void run(const P* pts, int from, int to) {
    integer(kRun);
    integer(to - from + 1);
    for (int k = from; k <= to; ++k) point(pts[k].x, pts[k].y);
  }
  void run2(double x1, double y1, double x2, double y2) {
    integer(kRun);
    integer(2);
    point(x1, y1);
    point(x2, y2);
  }
  void arc(double cx, double cy, double s, double a1, double a2) {
    integer(kArc);
    integer(1);
    value(cx);
    value(cy);
    value(0.0);
    value(s);
    value(a1);
    value(a2);
  }
  bool empty() const { return cells.empty(); }

  std::vector<TelkGeometry> cells;
};

bool startsWith(const char* code, const char* prefix) {
  for (; *prefix != '\0'; ++prefix, ++code)
    if (*code != *prefix) return false;
  return true;
}

template <std::size_t N>
bool startsWithAny(const char* code, const char* const (&list)[N]) {
  for (const char* p : list)
    if (startsWith(code, p)) return true;
  return false;
}

const char* const kStraightCodes[] = {"PBT", "PC", "PT", "TS", "TT", "ST", "PAT"};
const char* const kArcCodes[] = {"SC", "PBC", "PAC", "PCC", "PRC", "CS", "PT", "PC"};
const char* const kTransitionCodes[] = {"SC", "SS", "TS", "CS", "ST"};

bool samePlanPoint(const AcGePoint3d& a, const AcGePoint3d& b) {
  return AcGePoint3d(a.x, a.y, 0).distanceTo(AcGePoint3d(b.x, b.y, 0)) <= 0.0001;
}

// The run of a transition from start to end: through segment 0's vertices from the first one at start on,
// up to the first one at end (or the last vertex); the chord when no vertex lies at start.
void transitionRun(Stream& out, const AcGePoint3dArray* vertices, const AcGePoint3d& start, const AcGePoint3d& end) {
  const int n = vertices ? vertices->length() : 0;
  int first = -1;
  for (int k = 0; k < n && first < 0; ++k)
    if (samePlanPoint((*vertices)[k], start)) first = k;
  if (first < 0) {
    out.run2(start.x, start.y, end.x, end.y);
    return;
  }
  int last = n - 1;
  for (int k = first + 1; k < n; ++k)
    if (samePlanPoint((*vertices)[k], end)) {
      last = k;
      break;
    }
  out.integer(kRun);
  out.integer(last - first + 1);
  out.point(start.x, start.y);
  for (int k = first + 1; k <= last; ++k) out.point((*vertices)[k].x, (*vertices)[k].y);
}

// The arc from the arc start (start angle a) to p over chainage length len with radius r; nothing when the
// normals at its ends do not meet.
void arcRecord(Stream& out, const AcGePoint3d& start, double a, const AcGePoint3d& p, double len, double r) {
  if (r == 0.0 || !std::isfinite(len / r)) return;  // no radius: no centre
  double b = a - len / r;
  if (r > 0) {
    a += kPi;
    b += kPi;
  }
  AcGeLine3d l1(start, AcGeVector3d(0, 1, 0).rotateBy(a + kPi / 2, AcGeVector3d::kZAxis));
  AcGeLine3d l2(p, AcGeVector3d(0, 1, 0).rotateBy(b + kPi / 2, AcGeVector3d::kZAxis));
  AcGePoint3d centre;
  if (!l1.intersectWith(l2, centre)) return;
  if (r <= 0) out.arc(centre.x, centre.y, -r, a - kTwoPi, b - kTwoPi);
  else out.arc(centre.x, centre.y, -r, b - kTwoPi, a - kTwoPi);
}

// The stream of the geometry text's horizontal codes.
void codedGeometry(Stream& out, const TELKStringReader& records, const AcGePoint3dArray* vertices) {
  bool straightOpen = false, arcOpen = false, transitionOpen = false;
  AcGePoint3d straightStart, arcStart, transitionStart;
  double arcAngle = 0.0;
  bool haveLatest = false;
  double latestChainage = 0.0, latestRadius = 0.0;
  for (int i = 0; i < records.length(); ++i) {
    const StringReaderRecord& r = records[i];
    const char* code = r.cells[8].code;
    const AcGePoint3d p(r.cells[0].value, r.cells[1].value, 0);

    if (startsWithAny(code, kStraightCodes) && !startsWith(code, "PCC")) {
      if (straightOpen) {
        out.run2(straightStart.x, straightStart.y, p.x, p.y);
        straightOpen = startsWith(code, "TT");
        straightStart = p;
      } else {
        straightOpen = true;
        straightStart = p;
      }
    }
    if (startsWithAny(code, kArcCodes)) {
      if (arcOpen) {
        // Without an earlier coded record there is no radius to lay the arc out with.
        if (haveLatest) arcRecord(out, arcStart, arcAngle, p, r.cells[3].value - latestChainage, latestRadius);
        arcOpen = startsWith(code, "PCC") || startsWith(code, "PRC");
      } else {
        arcOpen = true;
      }
      if (arcOpen) {
        arcStart = p;
        arcAngle = kTwoPi - r.cells[4].value;
      }
    }
    if (startsWithAny(code, kTransitionCodes)) {
      if (transitionOpen) {
        transitionRun(out, vertices, transitionStart, p);
        transitionOpen = startsWith(code, "SS");
      } else {
        transitionOpen = true;
      }
      if (transitionOpen) transitionStart = p;
    }
    // Only a code the element lists class lays out the next arc ("DS" and "V..." records do not).
    if (TELKStringReader::isHorizontalElementCode(code)) {
      haveLatest = true;
      latestChainage = r.cells[3].value;
      latestRadius = r.cells[5].value;
    }
  }
}

// The angle of p about c, 0 when p is (practically) the centre.
double angleAbout(double x, double y, double cx, double cy) {
  double dx = x - cx, dy = y - cy;
  if (std::fabs(dy) <= 1e-8 && std::fabs(dx) <= 1e-9) return 0.0;
  return std::atan2(dy, dx);
}

// Whether an element of do_geom with k != 0 is an arc about its centre: a parabola element carries no centre
// (0, 0), so its end points do not lie on the circle of radius |k| about the origin.
bool isArcElement(const FitElement& e, double arcTol) {
  if (e.cx != 0.0 || e.cy != 0.0) return true;
  const double r = std::fabs(e.k);
  const double tol = 4.0 * std::fabs(arcTol) * r + 1e-9 * (1.0 + r);
  return std::fabs(std::hypot(e.x1, e.y1) - r) <= tol && std::fabs(std::hypot(e.x2, e.y2) - r) <= tol;
}

// The first index from `from` on whose point is exactly (x, y); -1 when there is none.
int indexOf(const std::vector<FitPoint>& pts, int from, double x, double y) {
  for (int k = from < 0 ? 0 : from; k < static_cast<int>(pts.size()); ++k)
    if (pts[k].x == x && pts[k].y == y) return k;
  return -1;
}

// Fits points[0..n) and appends the records.
void fitRun(Stream& out, const AcGePoint3d* points, int n, const preferences& prefs) {
  if (n <= 0) return;
  if (n < 3) {
    out.run(points, 0, n - 1);
    return;
  }
  std::vector<FitPoint> pts;
  pts.reserve(static_cast<std::size_t>(n));
  for (int k = 0; k < n; ++k)
    if (pts.empty() || points[k].x != pts.back().x || points[k].y != pts.back().y)
      pts.push_back({points[k].x, points[k].y});
  const int m = static_cast<int>(pts.size());
  if (m < 2) {
    out.run(pts.data(), 0, m - 1);
    return;
  }
  std::vector<FitElement> elements(static_cast<std::size_t>(m));
  const int count =
      do_geom(3, prefs.straightTolerance, prefs.arcCentrePercent, prefs.arcAngle, 0.0, pts.data(), m, elements.data());

  // Points no fit covers (single-point elements, or a gap between elements) make one run of their own that
  // ends at the first point of the element after them.
  int cursor = 0;      // the last point covered so far
  int uncovered = -1;  // first point of an uncovered stretch
  auto closeStretch = [&](int upTo) {
    int from = uncovered >= 0 ? uncovered : cursor;
    if (upTo - from >= 1) out.run(pts.data(), from, upTo);
    uncovered = -1;
  };
  for (int i = 0; i < count; ++i) {
    const FitElement& e = elements[static_cast<std::size_t>(i)];
    const bool single = e.k == 0.0 && e.x1 == e.x2 && e.y1 == e.y2;
    const int s = indexOf(pts, cursor, e.x1, e.y1);
    if (single) {
      if (s >= 0) {
        if (uncovered < 0) uncovered = s > cursor ? cursor : s;
        cursor = s;
      }
      continue;
    }
    const int t = s >= 0 ? indexOf(pts, s + 1, e.x2, e.y2) : -1;
    if (s >= 0 && (uncovered >= 0 || s > cursor)) closeStretch(s);
    if (e.k == 0.0) {  // NOLINT(bugprone-branch-clone): a line, an arc, a curve run as lines
      out.run2(e.x1, e.y1, e.x2, e.y2);
    } else if (isArcElement(e, prefs.arcCentrePercent)) {
      const double ang1 = angleAbout(e.x1, e.y1, e.cx, e.cy), ang2 = angleAbout(e.x2, e.y2, e.cx, e.cy);
      if (e.k < 0) out.arc(e.cx, e.cy, -e.k, ang1, ang2);
      else out.arc(e.cx, e.cy, -e.k, ang2, ang1);
    } else if (t >= 0) {
      out.run(pts.data(), s, t);  // a parabola: the points it covers
    } else {
      out.run2(e.x1, e.y1, e.x2, e.y2);
    }
    if (t >= 0) cursor = t;
  }
  if (uncovered >= 0 || cursor < m - 1) closeStretch(m - 1);
}

void fittedGeometry(Stream& out, const TELKString& str) {
  if (str.styles.length() == 0) return;
  const TelkStyleIndex& seg = str.styles.data[0];
  const AcGePoint3d* points = seg.points.asArrayPtr();
  const int n = seg.points.length();
  const preferences& prefs = *getGeompreferences();
  if (seg.discontinuities.length() == 0) {
    fitRun(out, points, n, prefs);
    return;
  }
  std::vector<int> list;
  list.push_back(0);
  for (int k = 0; k < seg.discontinuities.length(); ++k)
    if (seg.discontinuities[k] >= 0) list.push_back(seg.discontinuities[k]);
  list.push_back(n);
  for (std::size_t k = 0; k + 1 < list.size(); ++k) {
    const int g = list[k], f = list[k + 1];
    if (f - g > 1 && f <= n) fitRun(out, points + g, f - g, prefs);
  }
}

}  // namespace

void TELKString::getGeometry(ArrayClass<TelkGeometry>& out) const {
  auto* self = const_cast<TELKString*>(this);
  if (telkgeometry::cacheServes(*this)) {
    out = geometryCache;
    return;
  }
  self->dropGeometryCache();
  self->releaseGeometryWatch();
  telkgeometry::recordSource(*self);

  Stream stream;
  TELKStringReader records;
  // Reading the text opens the extension dictionary only; the string itself is not changed.
  if (records.ReadXData(self) > 0)
    codedGeometry(stream, records, styles.length() > 0 ? &styles.data[0].points : nullptr);
  if (stream.empty()) fittedGeometry(stream, *this);

  out.clear();
  out.setGrowBy(50);
  const int n = static_cast<int>(stream.cells.size());
  if (n > 0) {
    out.setLength(n);
    for (int k = 0; k < n; ++k) out.at(k) = stream.cells[static_cast<std::size_t>(k)];
  }
  self->geometryCache = out;
}

int TELKString::snapToGeometry() const {
  getHasRealGeometryValue();
  return hasRealGeometry == 1 || getGeompreferences()->geomSnap ? 1 : 0;
}

int TELKString::makeKnotVector(int count, int degree, int type, AcGeDoubleArray& knots) {
  const int length = count + degree + 1;
  knots.setLogicalLength(length > 0 ? length : 0);
  for (int i = 0; i < length; ++i) {
    double knot = i - degree;
    if (type != 2) {
      if (knot < 0) knot = 0;
      if (knot > count - degree) knot = count - degree;
    }
    knots[i] = knot;
  }
  return 0;
}
