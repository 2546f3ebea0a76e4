/*
 * Joins bounded component curves end to end into one curve whose parameter runs from 0 to the sum
 * of their interval lengths. The constructor copies each usable component and records in mStarts
 * the composite parameter where it begins; mLength holds the running total. locate turns a
 * composite parameter into a component index and that component's own parameter, which both
 * evalPoint overloads rely on. paramOf, closestPointTo and isPlanar scan every component instead.
 * Copying, assignment and destruction go through clear and each component's copy, so the composite
 * owns and deletes only its own copies.
 */
#include "ge/AcGeCompositeCurve3d.h"

#include <limits>

#include "ge/AcGeLine3d.h"

namespace {
double spanOf(const AcGeCurve3d& c) {
  double lo, hi;
  bool b0, b1;
  c.getInterval(lo, hi, b0, b1);
  return hi - lo;
}
double lowerOf(const AcGeCurve3d& c) {
  double lo, hi;
  bool b0, b1;
  c.getInterval(lo, hi, b0, b1);
  return lo;
}
}  // namespace

// For two segments with intervals [0, 1] each, mStarts becomes {0, 1} and mLength becomes 2; null
// entries and curves with an open end add nothing.
AcGeCompositeCurve3d::AcGeCompositeCurve3d(const AcGeVoidPointerArray& curves) {
  for (void* entry : curves) {
    const AcGeCurve3d* c = static_cast<const AcGeCurve3d*>(entry);
    if (c == nullptr) continue;
    double lo, hi;
    bool b0, b1;
    c->getInterval(lo, hi, b0, b1);
    if (!b0 || !b1) continue;
    // The start is appended before mLength grows, so it marks where this component begins, not
    // where it ends.
    mStarts.append(mLength);
    mCurves.append(c->copy());
    mLength += hi - lo;
  }
}

// The base copy runs first and the members keep their defaults, so the clear inside operator=
// finds empty arrays and a zero length.
AcGeCompositeCurve3d::AcGeCompositeCurve3d(const AcGeCompositeCurve3d& other) : AcGeCurve3d(other) { *this = other; }

AcGeCompositeCurve3d& AcGeCompositeCurve3d::operator=(const AcGeCompositeCurve3d& other) {
  if (this == &other) return *this;
  // Components this object already owns are deleted first; replacing the pointers without this
  // would leak them.
  clear();
  for (const AcGeCurve3d* c : other.mCurves) mCurves.append(c->copy());
  mStarts = other.mStarts;
  mLength = other.mLength;
  return *this;
}

AcGeCompositeCurve3d::~AcGeCompositeCurve3d() { clear(); }

void AcGeCompositeCurve3d::clear() {
  for (AcGeCurve3d* c : mCurves) delete c;
  mCurves.setLogicalLength(0);
  mStarts.setLogicalLength(0);
  mLength = 0.0;
}

// Walks forward while the next start is not above param, so a parameter exactly on a join goes to
// the later component. Parameters below 0 land in the first component and parameters past mLength
// land in the last, extrapolated beyond its interval. With mStarts {0, 1} and param 1.5, this
// gives i = 1 and local = lower + 0.5.
int AcGeCompositeCurve3d::locate(double param, double& local) const {
  int n = mCurves.length();
  // Callers read -1 as "no components" and answer the origin.
  if (n == 0) return -1;
  int i = 0;
  while (i + 1 < n && param >= mStarts[i + 1]) ++i;
  local = lowerOf(*mCurves[i]) + (param - mStarts[i]);
  return i;
}

AcGePoint3d AcGeCompositeCurve3d::evalPoint(double param) const {
  double local;
  int i = locate(param, local);
  return i < 0 ? AcGePoint3d::kOrigin : mCurves[i]->evalPoint(local);
}

AcGePoint3d AcGeCompositeCurve3d::evalPoint(double param, int numDeriv, AcGeVector3dArray& derivs) const {
  double local;
  int i = locate(param, local);
  if (i < 0) {
    derivs.setLogicalLength(0);
    // This keeps the rule that derivs ends with exactly numDeriv entries, even when there is no
    // curve to differentiate.
    for (int k = 0; k < numDeriv; ++k) derivs.append(AcGeVector3d::kIdentity);
    return AcGePoint3d::kOrigin;
  }
  return mCurves[i]->evalPoint(local, numDeriv, derivs);
}

// The component whose closest point is nearest p wins, and a tie keeps the earlier one because the
// comparison is strict. Its local parameter, measured from its lower bound, is clamped into [0,
// span], so the result stays inside that component's share. An empty composite answers 0.
double AcGeCompositeCurve3d::paramOf(const AcGePoint3d& p, const AcGeTol& tol) const {
  double best = std::numeric_limits<double>::infinity(), param = 0.0;
  for (int i = 0; i < mCurves.length(); ++i) {
    double local = mCurves[i]->paramOf(p, tol);
    AcGePoint3d q = mCurves[i]->closestPointTo(p, tol);
    double d = q.distanceTo(p);
    if (d < best) {
      best = d;
      double lo = lowerOf(*mCurves[i]);
      double span = spanOf(*mCurves[i]);
      double within = local - lo;
      if (within < 0.0) within = 0.0;
      if (within > span) within = span;
      param = mStarts[i] + within;
    }
  }
  return param;
}

AcGePoint3d AcGeCompositeCurve3d::closestPointTo(const AcGePoint3d& p, const AcGeTol& tol) const {
  double best = std::numeric_limits<double>::infinity();
  AcGePoint3d result = p;
  for (const AcGeCurve3d* c : mCurves) {
    AcGePoint3d q = c->closestPointTo(p, tol);
    double d = q.distanceTo(p);
    if (d < best) {
      best = d;
      result = q;
    }
  }
  // With no components this is p itself.
  return result;
}

void AcGeCompositeCurve3d::getInterval(double& lower, double& upper, bool& boundedBelow, bool& boundedAbove) const {
  lower = 0.0;
  upper = mLength;
  // An empty composite reports both ends as open, so isClosed, and therefore isPeriodic, answer
  // false for it.
  boundedBelow = boundedAbove = !mCurves.isEmpty();
}

AcGeCompositeCurve3d& AcGeCompositeCurve3d::transformBy(const AcGeMatrix3d& m) {
  for (AcGeCurve3d* c : mCurves) c->transformBy(m);
  return *this;
}

bool AcGeCompositeCurve3d::isPeriodic(double& period, const AcGeTol& tol) const {
  if (mCurves.isEmpty() || !isClosed(tol)) return false;
  period = mLength;
  return true;
}

bool AcGeCompositeCurve3d::isPlanar(AcGePlane& plane, const AcGeTol& tol) const {
  AcGePoint3dArray pts;
  for (const AcGeCurve3d* c : mCurves) {
    double lo, hi;
    bool b0, b1;
    c->getInterval(lo, hi, b0, b1);
    // Each component adds three samples: its start, middle and end parameters.
    pts.append(c->evalPoint(lo));
    pts.append(c->evalPoint((lo + hi) / 2.0));
    pts.append(c->evalPoint(hi));
  }
  if (pts.isEmpty()) return false;
  // The normal of the points' polygon (Newell), robust to nearly collinear starts.
  const AcGePoint3d& o = pts[0];
  AcGeVector3d normal;
  // The sample farthest from the first one gives the longest baseline, which keeps the axis
  // direction stable when the early samples lie close together.
  int far = 0;
  for (int k = 1; k < pts.length(); ++k)
    if (pts[k].distanceTo(o) > pts[far].distanceTo(o)) far = k;
  AcGeVector3d axis = pts[far] - o;
  // Every sample is within equalPoint of the first one, so any plane holds them; the z axis is
  // picked.
  if (axis.length() <= tol.equalPoint()) {  // all at one point
    plane.set(o, AcGeVector3d::kZAxis);
    return true;
  }
  double bestArea = 0.0;
  // The cross product with the largest length comes from the sample that forms the widest triangle
  // with the axis, and that product is taken as the normal.
  for (int k = 1; k < pts.length(); ++k) {
    AcGeVector3d n = axis.crossProduct(pts[k] - o);
    if (n.length() > bestArea) {
      bestArea = n.length();
      normal = n;
    }
  }
  AcGeLine3d line(o, axis);
  bool collinear = true;
  for (const AcGePoint3d& p : pts)
    if (!line.isOn(p, tol)) collinear = false;
  if (collinear) {  // a straight lies in many planes: take one that holds it
    plane.set(o, axis.perpVector());
    return true;
  }
  // Every sample must lie on the plane through the first sample with that normal; a single sample
  // off it means the composite is not planar.
  AcGePlane candidate(o, normal);
  for (const AcGePoint3d& p : pts)
    if (!candidate.isOn(p, tol)) return false;
  plane = candidate;
  return true;
}
