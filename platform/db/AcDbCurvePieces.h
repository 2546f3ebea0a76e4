#pragma once
// The host curves as plane pieces (segments, rays, arcs), and the object snaps and intersections of the host
// curves computed on them (internal to the stand-in's entity classes).
//
// S: arcs and circles lie in the plane of their centre parallel to XY (their angles are measured from the X
// axis about Z). Snaps are found in plan: the nearest and perpendicular points are measured in x and y and
// answered on the curve. intersectWith intersects the two piece lists pairwise after projecting both onto a
// plane (the XY plane for the plain form) and answers the points on this entity; an arc meets nothing when
// the plane is not parallel to XY. kExtendThis / kExtendArg / kExtendBoth extend the first piece of the
// named operand at its start and its last piece at its end (segments to lines, arcs to circles). An argument
// that is no host curve is asked in turn, with kExtendThis and kExtendArg exchanged, and its points kept.
#include <vector>

#include "db/AcDbEntity.h"
#include "ge/AcGePlane.h"

struct AcDbCurvePiece {
  enum Kind { kSegment, kRay, kArc };
  Kind kind = kSegment;
  AcGePoint3d start, end;  // segment: its ends; ray: its base and a point along it
  AcGePoint3d centre;      // arc: centre, radius, angles (a full circle when `full`)
  double radius = 0.0, startAngle = 0.0, endAngle = 0.0;
  bool full = false;
  // Extension of the ends (segments and rays run on as lines; an arc extended at either end is its circle).
  bool openStart = false, openEnd = false;

  static AcDbCurvePiece segment(const AcGePoint3d& a, const AcGePoint3d& b);
  static AcDbCurvePiece ray(const AcGePoint3d& base, const AcGeVector3d& dir);
  static AcDbCurvePiece arc(const AcGePoint3d& c, double r, double a0, double a1);
  static AcDbCurvePiece circle(const AcGePoint3d& c, double r);
  AcGePoint3d arcPoint(double angle) const;
  // Whether the angle lies on the arc (within tol radians), extensions counted.
  bool onArc(double angle, double tol = 1e-9) const;
};

// The pieces of a host curve; false when ent is none the stand-in knows as a curve.
ZQ_EXPORT bool acdbCurvePieces(const AcDbEntity* ent, std::vector<AcDbCurvePiece>& out);

// The snap points of pieces in one mode (other modes add nothing).
ZQ_EXPORT void acdbCurvePieceSnaps(const std::vector<AcDbCurvePiece>& pieces, AcDb::OsnapMode mode,
                                   const AcGePoint3d& pick, const AcGePoint3d& last, AcGePoint3dArray& out);

// The two intersectWith forms of a host curve (plane null: the plain form).
ZQ_EXPORT Acad::ErrorStatus acdbCurveIntersect(const AcDbEntity* self, const AcDbEntity* other, AcDb::Intersect type,
                                               const AcGePlane* plane, AcGePoint3dArray& points,
                                               Adesk::GsMarker thisMarker, Adesk::GsMarker otherMarker);
