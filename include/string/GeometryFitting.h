#pragma once
// The geometry fitting routine: splits a run of plan points into straights, circular arcs and, optionally,
// parabolic pieces by least squares. Exported as the plain C symbol do_geom so that other programs of the
// suite can call it.
#include "adesk/adesk.h"

extern "C" {

struct FitPoint {
  double x;
  double y;
};

// One fitted element (nine doubles, in this order).
//   k      0 for a straight or a single point; an arc's radius, positive when it turns clockwise along the
//          points and negative when counterclockwise; a parabola's 1 / (2A).
//   a1,a2  straight: both atan2(y2 - y1, x2 - x1); parabola: the slopes 2Ax + B at its first and last
//          point; arc: the directions of travel (atan2 form) at its first and last point.
//   cx,cy  arc: the centre; straight, single point and parabola: 0.
struct FitElement {
  double x1, y1;
  double x2, y2;
  double k;
  double a1, a2;
  double cx, cy;
};

// Bit 0 of flags: pass over a start point whose y is exactly -999, try the parabola fit, and report points
// that no fit covers one by one as single-point elements. Without it such points become two-point straights.
enum { kFitFlagSuiteMode = 1 };

// Fits points[0..count) and writes at most count elements to out; answers the number written (0 for a null
// array or a count below 2). arcAngle is in degrees.
ZQ_EXPORT int do_geom(int flags, double straightTol, double arcTol, double arcAngle, double parabolaTol,
                      const FitPoint* points, int count, FitElement* out);
}

static_assert(sizeof(FitPoint) == 16, "FitPoint is two doubles");
static_assert(sizeof(FitElement) == 72, "FitElement is nine doubles");
