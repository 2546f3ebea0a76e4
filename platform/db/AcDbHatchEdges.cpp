#include "db/AcDbHatchEdges.h"

#include <algorithm>
#include <cmath>

#include "ge/AcGeNurbs2dPoints.h"

namespace AcDbHatchEdges {

namespace {

constexpr double kTwoPi = 2 * M_PI;
constexpr int kChordsPerSpline = 64;  // a spline's chords, spread over its spans (4 a span at least)
constexpr int kChordsPerCircle = 64;  // an elliptic arc's chords for a whole turn

bool finite(const AcGePoint2d& p) { return std::isfinite(p.x) && std::isfinite(p.y); }
bool finite(const AcGeVector2d& v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// The sweep of an arc from start to end (radians) in its own direction: in (0, 2 pi], a whole turn when the
// two are equal.
double sweepOf(double start, double end) {
  double d = std::fmod(end - start, kTwoPi);
  if (d <= 1e-12) d += kTwoPi;
  return d;
}

// The arc's first angle and signed sweep in the plane: a clockwise arc runs from -start clockwise.
void planeAngles(const Edge& e, double& a0, double& sweep) {
  const double d = sweepOf(e.startAngle, e.endAngle);
  a0 = e.ccw ? e.startAngle : -e.startAngle;
  sweep = e.ccw ? d : -d;
}

AcGeNurbs2d nurbsOf(const Edge& e) {
  AcGeNurbs2d c;
  c.degree = e.degree;
  c.knots = e.knots.asArrayPtr();
  c.numKnots = e.knots.length();
  c.controlPoints = e.controlPoints.asArrayPtr();
  c.numControlPoints = e.controlPoints.length();
  c.weights = e.weights.isEmpty() ? nullptr : e.weights.asArrayPtr();
  return c;
}

void add(AcGePoint2dArray& vertices, AcGeDoubleArray& bulges, const AcGePoint2d& p, double bulge) {
  vertices.append(p);
  bulges.append(bulge);
}

}  // namespace

bool isKnownType(int type) { return type >= Edge::kLine && type <= Edge::kSpline; }

bool isSound(const Edge& e) {
  switch (e.type) {
    case Edge::kLine: return finite(e.start) && finite(e.end);
    case Edge::kCirArc:
      return finite(e.center) && e.radius > 0 && std::isfinite(e.radius) && std::isfinite(e.startAngle) &&
             std::isfinite(e.endAngle);
    case Edge::kEllArc:
      return finite(e.center) && finite(e.majorAxis) && !e.majorAxis.isZeroLength() && e.minorRatio > 0 &&
             std::isfinite(e.minorRatio) && std::isfinite(e.startAngle) && std::isfinite(e.endAngle);
    case Edge::kSpline: {
      if (!e.weights.isEmpty() && e.weights.length() != e.controlPoints.length()) return false;
      for (const AcGePoint2d& p : e.fitPoints)
        if (!finite(p)) return false;
      if (e.controlPoints.isEmpty() && e.knots.isEmpty()) return !e.fitPoints.isEmpty();
      return acgeNurbs2dIsValid(nurbsOf(e));
    }
    default: return false;
  }
}

void follow(const std::vector<Edge>& edges, AcGePoint2dArray& vertices, AcGeDoubleArray& bulges) {
  vertices.setLogicalLength(0);
  bulges.setLogicalLength(0);
  for (const Edge& e : edges) {
    if (!isSound(e)) continue;
    switch (e.type) {
      case Edge::kLine: add(vertices, bulges, e.start, 0); break;
      case Edge::kCirArc: {
        double a0 = 0, sweep = 0;
        planeAngles(e, a0, sweep);
        const int parts = std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / (M_PI / 2) - 1e-9)));
        for (int k = 0; k < parts; ++k) {
          const double a = a0 + sweep * k / parts;
          add(vertices, bulges, e.center + AcGeVector2d(std::cos(a), std::sin(a)) * e.radius,
              std::tan(sweep / parts / 4));
        }
        break;
      }
      case Edge::kEllArc: {
        double a0 = 0, sweep = 0;
        planeAngles(e, a0, sweep);
        const AcGeVector2d minor = AcGeVector2d(-e.majorAxis.y, e.majorAxis.x) * e.minorRatio;
        const int parts = std::max(2, static_cast<int>(std::ceil(std::fabs(sweep) / kTwoPi * kChordsPerCircle)));
        for (int k = 0; k < parts; ++k) {
          const double t = a0 + sweep * k / parts;
          add(vertices, bulges, e.center + e.majorAxis * std::cos(t) + minor * std::sin(t), 0);
        }
        break;
      }
      case Edge::kSpline: {
        std::vector<AcGePoint2d> pts;
        if (e.controlPoints.isEmpty()) pts.assign(e.fitPoints.begin(), e.fitPoints.end());
        else {
          const int spans = std::max(1, e.controlPoints.length() - e.degree);
          pts = acgeNurbs2dSample(nurbsOf(e), std::max(4, kChordsPerSpline / spans));
        }
        for (std::size_t k = 0; k + 1 < pts.size(); ++k) add(vertices, bulges, pts[k], 0);
        break;
      }
      default: break;
    }
  }
}

}  // namespace AcDbHatchEdges
