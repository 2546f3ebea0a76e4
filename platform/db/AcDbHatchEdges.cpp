#include "db/AcDbHatchEdges.h"

#include <algorithm>
#include <cmath>

#include "ge/AcGeNurbsEval.h"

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

// The edge's curve in the plane (z 0): from its control points, or through its fit points when it has none
// (with its tangents when given); false when the data make no curve.
bool curveOf(const Edge& e, AcGeNurbsEval::Curve& c) {
  if (e.controlPoints.isEmpty()) {
    AcGePoint3dArray fit;
    for (const AcGePoint2d& p : e.fitPoints) fit.append(AcGePoint3d(p.x, p.y, 0));
    const auto tangent = [&](const AcGeVector2d& v) {
      return e.hasTangents ? AcGeVector3d(v.x, v.y, 0) : AcGeVector3d(0, 0, 0);
    };
    return AcGeNurbsEval::interpolate(fit, e.degree, tangent(e.startTangent), tangent(e.endTangent), false, c);
  }
  c.degree = e.degree;
  for (const AcGePoint2d& p : e.controlPoints) c.control.append(AcGePoint3d(p.x, p.y, 0));
  c.knots = e.knots;
  c.weights = e.weights;
  return AcGeNurbsEval::usable(c);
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
      AcGeNurbsEval::Curve c;
      return curveOf(e, c);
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
        // Fit points that make no curve (fewer than two distinct) are followed as they stand.
        AcGeNurbsEval::Curve c;
        if (!curveOf(e, c)) {
          for (int k = 0; k + 1 < e.fitPoints.length(); ++k) add(vertices, bulges, e.fitPoints[k], 0);
          break;
        }
        const int spans = std::max(1, c.control.length() - c.degree);
        const AcGePoint3dArray pts = AcGeNurbsEval::sample(c, std::max(4, kChordsPerSpline / spans));
        for (int k = 0; k + 1 < pts.length(); ++k) add(vertices, bulges, AcGePoint2d(pts[k].x, pts[k].y), 0);
        break;
      }
      default: break;
    }
  }
}

}  // namespace AcDbHatchEdges
