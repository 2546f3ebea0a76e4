#pragma once
// Plan geometry of the smoothing: bearings (clockwise from the y axis), the circle through three vertices,
// the tangent at a vertex, and the level rule.
#include <cmath>

namespace smoothing {

constexpr double kFullTurn = 6.28318530717958;
constexpr double kHalfTurn = 3.14159265358979323846;
constexpr double kStraight = 9000000.0;       // signed radius of a straight
constexpr double kStraightLimit = 8999999.0;  // radii beyond this count as straight
constexpr double kNoBearing = -1.0;

// One ring entry: a fed vertex with its cumulative plan distance, tangent bearing and signed radius
// (positive clockwise).
struct Vertex {
  double x = 0.0, y = 0.0, z = 0.0;
  double dist = 0.0;
  double tangent = kNoBearing;
  double radius = kStraight;
};

inline bool hasBearing(double b) { return b >= 0.0; }
inline bool isStraight(double radius) { return !(std::fabs(radius) <= kStraightLimit); }

// Into [0, full turn); not a number stays "none".
double normalizeBearing(double a);
// Bearing from (x0, y0) to (x1, y1); none when the two lie within 0.001 (|dx| + |dy|).
double bearing(double x0, double y0, double x1, double y1);
inline double bearing(const Vertex& a, const Vertex& b) { return bearing(a.x, a.y, b.x, b.y); }
// The angle between two bearings, folded into [0, pi].
double foldedAngle(double a, double b);
inline double planDistance(const Vertex& a, const Vertex& b) { return std::hypot(b.x - a.x, b.y - a.y); }

struct Circle {
  bool exists = false;
  double cx = 0.0, cy = 0.0, radius = kStraight;
  int dir = 0;  // +1 clockwise, -1 counterclockwise
};
// The circle through three plan points; none for nearly collinear or too close points, and none (a
// straight) when the radius reaches 9000000.
Circle circleThrough(const Vertex& p0, const Vertex& p1, const Vertex& p2);

// Arc mode: tangent and signed radius at vertex `which` (0, 1 or 2) of the triple, from the circle through
// it; without a circle, the bearing from the first to the third point (to the second when that is none) and
// a straight.
void arcTangent(const Vertex& p0, const Vertex& p1, const Vertex& p2, int which, double& tangent, double& radius);
// Cubic mode: tangent at the middle vertex m between p and n.
double cubicTangent(const Vertex& p, const Vertex& m, const Vertex& n);

// Level at fraction f from a to b; a level within 0.001 of -999 is null and gives way to the other end's.
double levelAt(const Vertex& a, const Vertex& b, double f);

}  // namespace smoothing
