/*
 * Evaluates a polyline by its parameter. spanAt turns a parameter into a span index and a
 * fraction, evalPoint interpolates along that span, and paramOf searches every span for the
 * nearest point, which closestPointTo then evaluates.
 */
#include "ge/AcGePolyline3d.h"

#include <cmath>
#include <limits>

int AcGePolyline3d::spanAt(double param, double& fraction) const {
  int spans = mPoints.length() - 1;
  if (spans < 1) {
    fraction = 0.0;
    return -1;
  }
  // A NaN or negative parameter maps to span 0 and one past the end maps to the last span, so the
  // fraction can leave [0, 1] and extend the end spans; with 3 points, param 2.5 gives span 1,
  // fraction 1.5.
  double k = std::floor(param);
  if (!(k >= 0.0)) k = 0.0;
  if (k > spans - 1) k = spans - 1;
  fraction = param - k;
  return static_cast<int>(k);
}

AcGePoint3d AcGePolyline3d::evalPoint(double param) const {
  if (mPoints.isEmpty()) return AcGePoint3d::kOrigin;
  double f;
  int k = spanAt(param, f);
  if (k < 0) return mPoints[0];
  return mPoints[k] + (mPoints[k + 1] - mPoints[k]) * f;
}

AcGePoint3d AcGePolyline3d::evalPoint(double param, int numDeriv, AcGeVector3dArray& derivs) const {
  derivs.setLogicalLength(0);
  double f;
  int k = spanAt(param, f);
  // Only the first derivative is the span vector; higher ones, and all of them with fewer than two
  // points, are zero vectors.
  for (int d = 0; d < numDeriv; ++d)
    derivs.append(d == 0 && k >= 0 ? mPoints[k + 1] - mPoints[k] : AcGeVector3d::kIdentity);
  return evalPoint(param);
}

double AcGePolyline3d::paramOf(const AcGePoint3d& p, const AcGeTol& tol) const {
  double best = std::numeric_limits<double>::infinity(), param = 0.0;
  for (int k = 0; k + 1 < mPoints.length(); ++k) {
    AcGeLineSeg3d span(mPoints[k], mPoints[k + 1]);
    double t = span.paramOf(p, tol);
    // Clamping keeps each candidate on its span, and the strict < below keeps the earlier span on
    // a tie.
    t = t < 0.0 ? 0.0 : t > 1.0 ? 1.0 : t;
    double d = span.evalPoint(t).distanceTo(p);
    if (d < best) {
      best = d;
      param = k + t;
    }
  }
  return param;
}

AcGePoint3d AcGePolyline3d::closestPointTo(const AcGePoint3d& p, const AcGeTol& tol) const {
  if (mPoints.length() == 1) return mPoints[0];
  return evalPoint(paramOf(p, tol));
}
