// TELKQVAlign: the profile frame, the chainage table and the vertical geometry (curve points, design curve
// length, high and low points, the list of geometry elements). None of it changes a filed field.
//
// Divisions are guarded: a chainage difference below 0.0001 in curve work counts as 0.0001, a table row
// with the same `from` as the one before maps along no stretch (the lower row's `to`), a scale of 0 maps
// back to the datum, and a curve of length 0 keeps its element with radius 0.
#include <cmath>
#include <cstring>

#include "TELKQVAlign.h"
#include "TELKQVShared.h"
#include "ge/AcGeLineSeg3d.h"
#include "ge/AcGePolyline3d.h"
#include "ge/AcGeTol.h"

namespace {
constexpr double kGuard = 0.0001;
// The radius given to a grade element (and to a curve of length 0 between equal grades): "no curve".
constexpr double kStraightRadius = 999999.9;
constexpr int kGradient = 3;
constexpr int kVerticalCurve = 4;

double guarded(double dx) { return std::fabs(dx) < kGuard ? kGuard : dx; }
double grade(const AcGePoint2d& a, const AcGePoint2d& b) { return (b.y - a.y) / guarded(b.x - a.x); }
// The plain grade between two VIPs; VIPs at one chainage give a flat grade instead of a division by 0.
double plainGrade(const AcGePoint2d& a, const AcGePoint2d& b) {
  const double dx = b.x - a.x;
  return dx == 0.0 ? 0.0 : (b.y - a.y) / dx;
}
int signOf(double v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }
void setCode(char (&code)[5], const char* text) {
  std::strncpy(code, text, sizeof code - 1);
  code[sizeof code - 1] = '\0';
}

// Maps v through a table of at least two rows, from member `in` to member `out`, linearly in the stretch of v:
// the first stretch before the second row, the last after the last but one. A stretch of no length answers
// its first row's `out`.
template <class Table>
double throughTable(const Table& table, double v, double TELKQVAlign::ChainageTable::*in,
                    double TELKQVAlign::ChainageTable::*out) {
  const int last = table.length() - 1;
  int c = last;
  for (int i = 1; i < last; ++i)
    if (v < table.data[i].*in) {
      c = i;
      break;
    }
  const TELKQVAlign::ChainageTable& lo = table.data[c - 1];
  const TELKQVAlign::ChainageTable& hi = table.data[c];
  const double span = hi.*in - lo.*in;
  if (span == 0.0) return lo.*out;
  return lo.*out + (v - lo.*in) / span * (hi.*out - lo.*out);
}
}  // namespace

// ---- frame mapping ----

double TELKQVAlign::convertChainage(const double& x, bool raw) const {
  const int rows = chainageTable_.length();
  if (raw || rows < 2) return x;
  return throughTable(chainageTable_, x, &ChainageTable::from, &ChainageTable::to);
}

void TELKQVAlign::WorldToScreen(double& x, double& y) const {
  telkqv::frameToScreen(convertChainage(x, false), x, y, origin_, datm_, scale_, reverseProfile_);
}

void TELKQVAlign::ScreenToWorld(double& x, double& y) const {
  telkqv::frameToWorld(x, y, origin_, datm_, scale_, reverseProfile_);
}

AcGePoint2d TELKQVAlign::WorldToScreen(const AcGePoint2d& p) const {
  return telkqv::mappedPoint(p, [this](double& x, double& y) { WorldToScreen(x, y); });
}
AcGePoint3d TELKQVAlign::WorldToScreen(const AcGePoint3d& p) const {
  return telkqv::mappedPoint(p, [this](double& x, double& y) { WorldToScreen(x, y); });
}
AcGePoint2d TELKQVAlign::ScreenToWorld(const AcGePoint2d& p) const {
  return telkqv::mappedPoint(p, [this](double& x, double& y) { ScreenToWorld(x, y); });
}
AcGePoint3d TELKQVAlign::ScreenToWorld(const AcGePoint3d& p) const {
  return telkqv::mappedPoint(p, [this](double& x, double& y) { ScreenToWorld(x, y); });
}

// ---- vertical curves ----

namespace {
// The n points of the symmetric parabola of length len at v, in world terms (z 0).
void curveInWorld(const AcGePoint2d& prev, const AcGePoint2d& v, const AcGePoint2d& next, double len, int n,
                  AcGePoint3dArray& out) {
  out.setLogicalLength(0);
  if (n < 1) return;
  const double g1 = grade(prev, v);
  const double g2 = grade(v, next);
  const double x0 = v.x - len / 2;
  const double y0 = v.y - g1 * len / 2;
  const double step = n > 1 ? len / (n - 1) : 0.0;
  const double lg = len > 0 ? len : kGuard;
  out.append(AcGePoint3d(x0, y0, 0));
  double s = 0.0;
  for (int k = 1; k < n; ++k) {
    s += step;
    out.append(AcGePoint3d(x0 + s, y0 + g1 * s - s * s / 2 * (g1 - g2) / lg, 0));
  }
}
}  // namespace

void TELKQVAlign::getVertCurve(const AcGePoint2d& prev, const AcGePoint2d& vip, const AcGePoint2d& next, double len,
                               int n, AcGePoint3dArray& out) const {
  curveInWorld(prev, vip, next, len, n, out);
  for (int k = 0; k < out.length(); ++k) out[k] = WorldToScreen(out[k]);
}

void TELKQVAlign::getVertCurve(const AcGePoint2d& prev, const AcGePoint2d& vip, const AcGePoint2d& next, double len,
                               int n, AcGePoint3dArray& out, double scale, double datum,
                               const AcGePoint2d& origin) const {
  curveInWorld(prev, vip, next, len, n, out);
  for (int k = 0; k < out.length(); ++k) {
    out[k].x = origin.x + out[k].x;
    out[k].y = (out[k].y - datum) * scale + origin.y;
  }
}

double TELKQVAlign::calcLength(const AcGePoint2d& prev, const AcGePoint2d& vip, const AcGePoint2d& next) const {
  const double a = (grade(vip, next) - grade(prev, vip)) * 100;
  const double len = std::fabs(a) * (a > 0 ? sag_ : summit_);
  if (len < 0.001) return 0.002;
  return 2 * std::floor(len / 2);
}

void TELKQVAlign::getHiLoPoints(AcGePoint2dArray& out) const {
  out.setLogicalLength(0);
  const int n = vips_.length();
  for (int i = 1; i + 1 < n; ++i) {
    const AcGePoint2d& prev = vips_[i - 1];
    const AcGePoint2d& v = vips_[i];
    const AcGePoint2d& next = vips_[i + 1];
    const double g1 = grade(prev, v);
    const double g2 = grade(v, next);
    const double len = curveLength(i);
    if (signOf(g1) == signOf(g2) || !(len > 0)) continue;
    const double x0 = v.x - len / 2;
    const double y0 = v.y - g1 * len / 2;
    const double u = 100 * g1 * len / (100 * g1 - 100 * g2);  // the signs differ, so the divisor is not 0
    out.append(AcGePoint2d(x0 + u, y0 + 100 * g1 * u / 200));
  }
}

// ---- the element list ----

int TELKQVAlign::setGeomentList() {
  geoments_.clear();
  const int n = vips_.length();
  if (n < 2) return 0;
  const AcGePoint2d origin(0, 0);
  auto at3d = [](const AcGePoint2d& p) { return AcGePoint3d(p.x, p.y, 0); };
  // The 2-point curve at inner VIP i: its two ends, in world terms.
  auto ends = [&](int i, AcGePoint3d& bvc, AcGePoint3d& evc) {
    AcGePoint3dArray two;
    getVertCurve(vips_[i - 1], vips_[i], vips_[i + 1], curveLength(i), 2, two, 1.0, 0.0, origin);
    bvc = two[0];
    evc = two[1];
  };

  geoment work;
  work.curveType = 0;
  work.value = 0.0;
  work.startRadius = work.endRadius = kStraightRadius;

  // The first grade ends at the curve of VIP 1, or at the last VIP of a profile of two.
  AcGePoint3d bvc = at3d(vips_[n - 1]), evc = bvc;
  if (n >= 3) ends(1, bvc, evc);
  work.type = kGradient;
  work.points.setLogicalLength(0);
  work.points.append(at3d(vips_[0]));
  work.points.append(bvc);
  work.startPoint = work.points[0];
  work.endPoint = bvc;
  work.startChainage = vips_[0].x;
  work.endChainage = bvc.x;
  work.startBearing = work.endBearing = plainGrade(vips_[0], vips_[1]);
  setCode(work.startCode, "PBT");
  setCode(work.endCode, n >= 3 ? "PC" : "PAT");
  geoments_.append(work);

  for (int i = 1; i + 1 < n; ++i) {
    const bool lastCurve = i == n - 2;
    const AcGePoint3d a = evc;
    AcGePoint3d b = at3d(vips_[n - 1]);
    AcGePoint3d nextEvc = b;
    if (!lastCurve) ends(i + 1, b, nextEvc);

    const geoment before = geoments_[geoments_.length() - 1];
    geoment curve = work;
    curve.type = kVerticalCurve;
    getVertCurve(vips_[i - 1], vips_[i], vips_[i + 1], curveLength(i), 21, curve.points, 1.0, 0.0, origin);
    curve.startPoint = curve.points[0];
    curve.endPoint = curve.points[curve.points.length() - 1];
    curve.startChainage = before.endChainage;
    curve.startBearing = before.endBearing;
    curve.endChainage = a.x;
    setCode(curve.startCode, "PC");
    setCode(curve.endCode, lastCurve ? "PAT" : "PT");

    geoment straight = work;
    straight.type = kGradient;
    straight.points.setLogicalLength(0);
    straight.points.append(a);
    straight.points.append(b);
    straight.startPoint = a;
    straight.endPoint = b;
    straight.startChainage = curve.endChainage;
    straight.startBearing = straight.endBearing = plainGrade(vips_[i], vips_[i + 1]);
    straight.startRadius = straight.endRadius = kStraightRadius;

    // The curve's radius: its length over its change of grade, 100 L / A% (positive for a sag, negative
    // for a crest). No change of grade is no curve (the straight radius); a curve of length 0 is a sharp
    // change of grade, radius 0, whose kind follows the sign of the change.
    curve.endBearing = straight.startBearing;
    const double change = 100 * curve.endBearing - 100 * curve.startBearing;
    const double length = curve.endChainage - curve.startChainage;
    double radius = kStraightRadius;
    if (change != 0.0) radius = length != 0.0 ? 10000 / (change * 100 / length) : 0.0;
    curve.startRadius = curve.endRadius = radius;
    curve.curveType = (radius < 0 || (radius == 0.0 && change < 0)) ? 1 : 0;  // crest 1, sag 0
    geoments_.append(curve);

    setCode(straight.startCode, "PT");
    setCode(straight.endCode, lastCurve ? "PAT" : "PC");
    straight.endChainage = b.x;
    geoments_.append(straight);
    evc = nextEvc;
  }
  return geoments_.length();
}

int TELKQVAlign::getGeometryAtIndex(int i, geoment& out) const {
  if (i < 0 || i >= geoments_.length()) return 0;
  out = geoments_[i];
  return out.type;
}

// The frame point is mapped back to world terms (through the inverse of the chainage table), then tested
// against each element: a grade as the segment of its two points, a curve as the polyline of its points.
int TELKQVAlign::getGeometryAtPoint(const AcGePoint3d& p, geoment& out, double tolerance) const {
  AcGeTol tol;
  tol.setEqualPoint(tolerance);
  AcGePoint3d q = ScreenToWorld(p);
  q.x = unconvertChainage(q.x);
  q.z = 0;
  for (int i = 0; i < geoments_.length(); ++i) {
    const geoment& g = geoments_[i];
    bool on = false;
    if (g.type == kGradient && g.points.length() >= 2) {
      on = AcGeLineSeg3d(g.points[0], g.points[1]).isOn(q, tol);
    } else if (g.type == kVerticalCurve && g.points.length() >= 2) {
      on = AcGePolyline3d(g.points).isOn(q, tol);
    }
    if (on) {
      out = g;
      return i;
    }
  }
  return -1;
}

// The chainage drawn at distance d along the frame: the inverse of convertChainage (d itself without a
// table; a stretch of no length answers its `from`).
double TELKQVAlign::unconvertChainage(double d) const {
  const int rows = chainageTable_.length();
  if (rows < 2) return d;
  return throughTable(chainageTable_, d, &ChainageTable::to, &ChainageTable::from);
}
