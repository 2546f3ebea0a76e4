/*
 * Evaluates, samples and builds NURBS curves held in Curve's arrays. pointAt, sampleParams and
 * sample check the curve with usable(), through domain(), before spanOf and deBoor run, so those
 * helpers can index knots and control points freely. sample() evaluates exactly the parameters
 * sampleParams() picks. interpolate() builds a clamped cubic: it first fixes the four end control
 * points from the end tangents, then solves a tridiagonal system built with cubicBasis for the
 * inner ones, and writes out only after usable() accepts the result.
 */
#include "ge/AcGeNurbsEval.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace AcGeNurbsEval {
namespace {
// Points within each span of a curve of degree 2 or more.

bool finite(const AcGePoint3d& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// The span k (degree <= k < control count) with knot k <= t < knot k + 1; for t at the end, the last span of
// non-zero length. t lies in the domain.
int spanOf(const Curve& c, double t) {
  const AcGeDoubleArray& u = c.knots;
  const int n = c.control.length();
  if (t >= u[n]) {
    int k = n - 1;
    while (k > c.degree && !(u[k] < u[k + 1])) --k;
    return k;
  }
  // lo starts valid because t >= u[degree], and hi because t < u[n] on this path. The loop ends
  // with them adjacent, so the span found is never empty.
  int lo = c.degree, hi = n;  // u[lo] <= t < u[hi]
  while (hi - lo > 1) {
    const int mid = lo + (hi - lo) / 2;
    if (t < u[mid]) hi = mid;
    else lo = mid;
  }
  return lo;
}

AcGePoint3d deBoor(const Curve& c, double t) {
  const int p = c.degree;
  const int k = spanOf(c, t);
  const AcGeDoubleArray& u = c.knots;
  const bool rational = !c.weights.isEmpty();
  // Each row holds x, y and z times the weight, plus the weight itself, so one blend serves
  // rational and plain curves alike. usable() caps the degree at kMaxDegree, which bounds the
  // rows.
  std::array<std::array<double, 4>, kMaxDegree + 1> d{};
  for (int j = 0; j <= p; ++j) {
    const int i = k - p + j;
    const double w = rational ? c.weights[i] : 1.0;
    d[j] = {c.control[i].x * w, c.control[i].y * w, c.control[i].z * w, w};
  }
  for (int r = 1; r <= p; ++r)
    for (int j = p; j >= r; --j) {
      const int i = k - p + j;
      const double span = u[i + p - r + 1] - u[i];
      // When a repeated knot makes the interval zero, a = 0 takes the left point unchanged.
      const double a = span > 0.0 ? (t - u[i]) / span : 0.0;
      for (int e = 0; e < 4; ++e) d[j][e] = (1.0 - a) * d[j - 1][e] + a * d[j][e];
    }
  const double w = d[p][3];
  // Inside the span every a lies in 0..1, so a blend of positive weights stays positive; for a
  // non-rational curve w is 1.
  return {d[p][0] / w, d[p][1] / w, d[p][2] / w};
}

// The non-zero cubic basis functions at t in span s (knot s <= t < knot s + 1).
std::array<double, 4> cubicBasis(const AcGeDoubleArray& u, int s, double t) {
  std::array<double, 4> n{1.0, 0.0, 0.0, 0.0};
  std::array<double, 4> left{}, right{};
  for (int j = 1; j <= 3; ++j) {
    // Triangular Cox–de Boor recurrence: after step j, n[0..j] hold the degree-j basis functions
    // of span s at t. left and right hold the distances from t to the knots below and above it.
    left[j] = t - u[s + 1 - j];
    right[j] = u[s + j] - t;
    double saved = 0.0;
    for (int r = 0; r < j; ++r) {
      const double den = right[r + 1] + left[j - r];
      // Repeated knots can make the denominator zero; that term is then taken as zero.
      const double tmp = den > 0.0 ? n[r] / den : 0.0;
      n[r] = saved + right[r + 1] * tmp;
      saved = left[j - r] * tmp;
    }
    n[j] = saved;
  }
  return n;
}

// The unit tangent at q0 of the parabola through q0, q1, q2 (chords h1, h2); the chord's when that is none.
AcGeVector3d parabolaTangent(const AcGePoint3d& q0, const AcGePoint3d& q1, const AcGePoint3d& q2, double h1,
                             double h2) {
  const AcGeVector3d d1 = (q1 - q0) / h1, d2 = (q2 - q1) / h2;
  // This is the chord-parameterised parabola's derivative at q0: the first slope corrected by the
  // change in slope. For example, equal chords give 1.5 d1 - 0.5 d2.
  AcGeVector3d t = d1 - (d2 - d1) * (h1 / (h1 + h2));
  // If the correction cancels d1 exactly, the direction of the first chord is used instead.
  if (t.isZeroLength()) t = d1;
  return t.normal();
}
}  // namespace

bool usable(const Curve& c) {
  const int p = c.degree, n = c.control.length();
  // Degree and counts are checked before any indexing, so the loops below and knots[n] stay in
  // bounds.
  if (p < 1 || p > kMaxDegree || n < p + 1 || c.knots.length() != n + p + 1) return false;
  if (!c.weights.isEmpty() && c.weights.length() != n) return false;
  for (int i = 0; i < n; ++i)
    if (!finite(c.control[i])) return false;
  for (int i = 0; i < c.knots.length(); ++i)
    if (!std::isfinite(c.knots[i]) || (i > 0 && c.knots[i] < c.knots[i - 1])) return false;
  for (int i = 0; i < c.weights.length(); ++i)
    if (!(c.weights[i] > 0.0) || !std::isfinite(c.weights[i])) return false;
  return c.knots[n] > c.knots[p];
}

bool domain(const Curve& c, double& lower, double& upper) {
  if (!usable(c)) return false;
  lower = c.knots[c.degree];
  upper = c.knots[c.control.length()];
  return true;
}

bool pointAt(const Curve& c, double t, AcGePoint3d& point) {
  double lo = 0.0, hi = 0.0;
  if (!domain(c, lo, hi)) return false;
  // A NaN would pass through std::clamp unchanged, so it is replaced by the domain's start first.
  point = deBoor(c, std::clamp(std::isnan(t) ? lo : t, lo, hi));
  return true;
}

AcGeDoubleArray sampleParams(const Curve& c, int perSpan) {
  AcGeDoubleArray out;
  double lo = 0.0, hi = 0.0;
  if (!domain(c, lo, hi)) return out;
  const int n = c.control.length();
  int spans = 0;
  for (int k = c.degree; k < n; ++k)
    if (c.knots[k] < c.knots[k + 1]) ++spans;
  // With more non-empty spans than kMaxSegments, the spans are ignored and the domain is cut into
  // kMaxSegments equal parts (kMaxSegments + 1 parameters).
  if (spans > kMaxSegments) {
    for (int i = 0; i <= kMaxSegments; ++i) out.append(lo + (hi - lo) * i / kMaxSegments);
    return out;
  }
  // Degree-1 spans are straight, so the knots alone suffice. Otherwise the count per span is
  // capped so the total stays within kMaxSegments. Example: 300 spans at perSpan 16 get 4096 / 300
  // = 13 each; a perSpan below 1 still gives 1.
  const int per = c.degree == 1 ? 1 : std::max(1, std::min(perSpan, kMaxSegments / spans));
  out.append(lo);
  for (int k = c.degree; k < n; ++k) {
    const double a = c.knots[k], b = c.knots[k + 1];
    if (!(a < b)) continue;
    // Each span adds per - 1 inner parameters and its end. Its start is lo or the previous span's
    // end, and spans before the first non-empty one all sit at lo, so no parameter repeats.
    for (int i = 1; i < per; ++i) out.append(a + (b - a) * i / per);
    out.append(b);
  }
  return out;
}

AcGePoint3dArray sample(const Curve& c, int perSpan) {
  AcGePoint3dArray out;
  const AcGeDoubleArray params = sampleParams(c, perSpan);
  for (int i = 0; i < params.length(); ++i) out.append(deBoor(c, params[i]));
  return out;
}

bool interpolate(const AcGePoint3dArray& fit, int degree, const AcGeVector3d& startTangent,
                 const AcGeVector3d& endTangent, bool closed, Curve& out) {
  AcGePoint3dArray q;
  for (int i = 0; i < fit.length(); ++i) {
    if (!finite(fit[i])) return false;
    // Only exact repeats are dropped, since a zero chord would give two fit points the same
    // parameter.
    if (q.isEmpty() || q.last().distanceTo(fit[i]) > 0.0) q.append(fit[i]);
  }
  if (q.length() < 2) return false;
  // A closed curve repeats its first point at the end unless it already ends there.
  if (closed && q.first().distanceTo(q.last()) > 0.0) q.append(q.first());
  const int m = q.length() - 1;  // the last fit point's index
  AcGeDoubleArray u;
  u.append(0.0);
  // Chord-length parameters: u[k] is the path length up to q[k]. Example: (0,0,0), (3,4,0),
  // (3,4,12) give 0, 5, 17.
  for (int k = 1; k <= m; ++k) u.append(u[k - 1] + q[k].distanceTo(q[k - 1]));
  // A sum that overflows makes the total infinite, which is refused.
  if (!std::isfinite(u[m])) return false;
  if (degree == 1) {
    Curve line;
    line.degree = 1;
    line.control = q;
    line.knots.append(0.0);
    // The knots are u with both ends doubled, so control point k sits at parameter u[k]. Example:
    // the points above give knots 0, 0, 5, 17, 17.
    for (int k = 0; k <= m; ++k) line.knots.append(u[k]);
    line.knots.append(u[m]);
    out = std::move(line);
    return true;
  }
  const double h1 = u[1] - u[0], hm = u[m] - u[m - 1];

  AcGeVector3d d0 = startTangent, dm = endTangent;
  // A tangent counts as given only when it is finite and non-zero; otherwise it is estimated.
  const bool given0 = std::isfinite(d0.length()) && !d0.isZeroLength();
  const bool givenM = std::isfinite(dm.length()) && !dm.isZeroLength();
  if (closed && !given0 && !givenM && m >= 2) {
    // A closed curve with no tangents gets one shared direction, from the point before the seam to
    // the point after it. If those two points coincide, the start's parabola is used instead.
    d0 = dm = (q[1] - q[m - 1]).isZeroLength() ? parabolaTangent(q[0], q[1], q[2], h1, u[2] - u[1])
                                               : (q[1] - q[m - 1]).normal();
  } else {
    if (given0) d0 = d0.normal();
    else if (m == 1) d0 = (q[1] - q[0]).normal();
    else d0 = parabolaTangent(q[0], q[1], q[2], h1, u[2] - u[1]);
    if (givenM) dm = dm.normal();
    else if (m == 1) dm = (q[1] - q[0]).normal();
    else dm = -parabolaTangent(q[m], q[m - 1], q[m - 2], hm, u[m - 1] - u[m - 2]);
  }

  Curve c;
  c.degree = 3;
  // Four knots at 0, each inner parameter once, then four at u[m]: m + 7 knots for m + 3 control
  // points.
  for (int i = 0; i < 4; ++i) c.knots.append(0.0);
  for (int k = 1; k < m; ++k) c.knots.append(u[k]);
  for (int i = 0; i < 4; ++i) c.knots.append(u[m]);
  c.control.setLogicalLength(m + 3);
  c.control[0] = q[0];
  // The clamped cubic's start derivative is 3 (P1 - P0) / h1, since knot 4 is u[1] = h1. This
  // choice makes the curve leave q0 along the unit d0; the end is treated alike.
  c.control[1] = q[0] + d0 * (h1 / 3.0);
  c.control[m + 1] = q[m] - dm * (hm / 3.0);
  c.control[m + 2] = q[m];
  // The inner control points 2 .. m: one equation at each inner fit point, tridiagonal (Thomas's algorithm).
  const int unknowns = m - 1;
  if (unknowns > 0) {
    AcGeDoubleArray sub, diag, sup;
    AcGePoint3dArray rhs;
    for (int k = 1; k < m; ++k) {
      // At u[k], the start of span k + 3, only control points k, k + 1 and k + 2 contribute. Their
      // basis values are nb[0..2]; nb[3] is zero at that knot.
      const std::array<double, 4> nb = cubicBasis(c.knots, k + 3, u[k]);
      AcGeVector3d r = q[k].asVector();
      // Control points 1 and m + 1 are already fixed, so their terms move to the right-hand side.
      if (k == 1) r -= c.control[1].asVector() * nb[0];
      if (k == m - 1) r -= c.control[m + 1].asVector() * nb[2];
      sub.append(nb[0]);
      diag.append(nb[1]);
      sup.append(nb[2]);
      rhs.append(AcGePoint3d::kOrigin + r);
    }
    // Forward elimination removes each row's sub-diagonal term using the row above. A zero pivot
    // returns false instead of dividing.
    for (int r = 1; r < unknowns; ++r) {
      if (diag[r - 1] == 0.0) return false;
      const double f = sub[r] / diag[r - 1];
      diag[r] -= f * sup[r - 1];
      rhs[r] -= rhs[r - 1].asVector() * f;
    }
    for (int r = unknowns - 1; r >= 0; --r) {
      if (diag[r] == 0.0) return false;
      AcGeVector3d v = rhs[r].asVector();
      // Row r solves control point r + 2; its super-diagonal neighbour r + 3 is already known from
      // the row below.
      if (r + 1 < unknowns) v -= c.control[r + 3].asVector() * sup[r];
      c.control[r + 2] = AcGePoint3d::kOrigin + v / diag[r];
    }
  }
  // Overflowing tangents or chords leave non-finite control points, which usable() refuses; out
  // then stays untouched.
  if (!usable(c)) return false;
  out = std::move(c);
  return true;
}

}  // namespace AcGeNurbsEval
