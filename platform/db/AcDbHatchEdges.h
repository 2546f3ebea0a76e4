#pragma once
// A hatch's edge loops (internal to the stand-in's database classes): the groups of one edge, described once
// for the DXF and DWG filers, and the polyline a loop of edges is followed as.
//
//   72 type  1 line:          10 start, 11 end
//            2 circular arc:  10 centre, 40 radius, 50/51 start/end angle (degrees), 73 counter-clockwise
//            3 elliptic arc:  10 centre, 11 major axis end (from the centre), 40 minor/major ratio, 50/51, 73
//            4 spline:        94 degree, 73 rational, 74 periodic, 95 knot count, 96 control point count,
//                             40 per knot, 10 per control point (42 its weight after it, when rational),
//                             97 fit point count and 11 per fit point (when it has some), 12/13 start and end
//                             tangents (when it has them)
//
// The DWG tape holds the same values in the same order: the type (Int16), then each value (lists as an Int32
// count and the items; the tangents after a Bool saying whether they are there).
#include <vector>

#include "db/AcDbHatch.h"

namespace AcDbHatchEdges {

using Edge = AcDbHatch::Edge;

// The values of edge e of its type, in order. IO has xy (a point), vec (a vector), real, angle (radians,
// degrees in DXF), flag (a Bool, an Int16 group), int16, count (DXF only: a list's size), reals and points
// (lists), weighted (control points with their weights after each), tangents.
template <class IO, class E>
void fields(IO& io, E& e) {
  switch (e.type) {
    case Edge::kLine:
      io.xy(10, e.start);
      io.xy(11, e.end);
      break;
    case Edge::kCirArc:
      io.xy(10, e.center);
      io.real(40, e.radius);
      io.angle(50, e.startAngle);
      io.angle(51, e.endAngle);
      io.flag(73, e.ccw);
      break;
    case Edge::kEllArc:
      io.xy(10, e.center);
      io.vec(11, e.majorAxis);
      io.real(40, e.minorRatio);
      io.angle(50, e.startAngle);
      io.angle(51, e.endAngle);
      io.flag(73, e.ccw);
      break;
    case Edge::kSpline:
      io.int16(94, e.degree);
      io.flag(73, e.rational);
      io.flag(74, e.periodic);
      io.count(95, e.knots);
      io.count(96, e.controlPoints);
      io.reals(40, e.knots);
      io.weighted(10, 42, e.controlPoints, e.weights);
      io.fitPoints(97, 11, e.fitPoints);
      io.tangents(12, 13, e.hasTangents, e.startTangent, e.endTangent);
      break;
    default: break;
  }
}

bool isKnownType(int type);

// Whether the edge's values hold together: a spline's weights are none or one per control point, and its
// control points and knots are none (fit points only) or a curve of its degree; counts and values finite.
bool isSound(const Edge& e);

// The loop as the polyline it is followed as: each edge from its start, circular arcs as bulged edges
// (quarters at most), elliptic arcs and splines as chords; the last point of each edge is the next's start.
void follow(const std::vector<Edge>& edges, AcGePoint2dArray& vertices, AcGeDoubleArray& bulges);

}  // namespace AcDbHatchEdges
