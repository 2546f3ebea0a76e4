// The curve queries that answer with host entities: projected curves, offset curves, and the plane of the
// true-geometry polyline while OFFSET or TRIM runs.
#include "CTELKARXDatabaseInfo.h"
#include "TELKString.h"
#include "db/AcDb3dPolyline.h"
#include "db/AcDbDatabase.h"
#include "db/AcDbHostApplicationServices.h"
#include "db/AcDbPolyline.h"

namespace {
AcDbDatabase* drawingOf(const AcDbObject* obj) {
  return obj->database() ? obj->database() : acdbHostApplicationServices()->workingDatabase();
}

// A simple 3-D polyline through points, closed when the last equals the first.
AcDb3dPolyline* polylineThrough(const AcGePoint3dArray& points, const AcDbEntity* from) {
  const bool closed = points.length() > 1 && points.last().isEqualTo(points.first());
  auto* pl = new AcDb3dPolyline(AcDb::k3dSimplePoly, points, closed);
  pl->setPropertiesFrom(from);
  return pl;
}
}  // namespace

Acad::ErrorStatus TELKString::trueGeometryPlane(AcGePlane& plane, AcDb::Planarity& planarity) const {
  const databaseData_s* flags = custDatabase.getDatabase(database());
  if (flags->offsetActive == 0 && flags->trimActive == 0) return Acad::eNotApplicable;
  AcGePoint3dArray p;
  if (getViewPoints(p) != Acad::eOk || p.isEmpty()) return Acad::eInvalidInput;
  AcDbEntity* made = nullptr;
  getElement(p, made, 1);
  if (made == nullptr) return Acad::eInvalidInput;
  Acad::ErrorStatus es = Acad::eInvalidInput;
  if (auto* curve = AcDbCurve::cast(made)) es = curve->getPlane(plane, planarity);
  delete made;
  return es;
}

Acad::ErrorStatus TELKString::getOrthoProjectedCurve(const AcGePlane& plane, AcDbCurve*& projCrv) const {
  AcGePoint3dArray p;
  if (getViewPoints(p) != Acad::eOk) return Acad::eInvalidInput;
  for (int i = 0; i < p.length(); ++i) p[i] = p[i].orthoProject(plane);
  projCrv = polylineThrough(p, this);
  return Acad::eOk;
}

Acad::ErrorStatus TELKString::getProjectedCurve(const AcGePlane& plane, const AcGeVector3d& projDir,
                                                AcDbCurve*& projCrv) const {
  AcGePoint3dArray p;
  if (getViewPoints(p) != Acad::eOk) return Acad::eInvalidInput;
  if (projDir.isZeroLength() || projDir.isPerpendicularTo(plane.normal())) return Acad::eInvalidInput;
  for (int i = 0; i < p.length(); ++i) p[i] = p[i].project(plane, projDir);
  projCrv = polylineThrough(p, this);
  return Acad::eOk;
}

// With coded geometry text the offset is that of the true-geometry polyline (its arcs included), else that of
// the plan polyline of the view points. Either lies at the string's level for a contour (feature type 1),
// else at the drawing's current elevation. A positive distance offsets to the right of the direction.
Acad::ErrorStatus TELKString::getOffsetCurves(double offsetDist, AcDbVoidPtrArray& offsetCurves) const {
  AcGePoint3dArray p;
  if (getViewPoints(p) != Acad::eOk) return Acad::eInvalidInput;
  if (p.length() < 2) return Acad::eOk;
  const double level = featureType() == 1 ? p.first().z : drawingOf(this)->elevation();
  const bool closed = p.first().isEqualTo(p.last());
  if (getHasRealGeometry() == 1) {
    AcDbEntity* made = nullptr;
    getElement(p, made, 1);
    if (auto* pl = AcDbPolyline::cast(made)) {
      pl->setElevation(level);
      pl->setClosed(closed);
      const Acad::ErrorStatus es = pl->getOffsetCurves(offsetDist, offsetCurves);
      delete made;
      return es;
    }
    delete made;
  }
  AcDbPolyline plain;
  for (int i = 0; i < p.length(); ++i) plain.addVertexAt(static_cast<unsigned>(i), AcGePoint2d(p[i].x, p[i].y));
  plain.setElevation(level);
  plain.setClosed(closed);
  plain.setPropertiesFrom(this);
  return plain.getOffsetCurves(offsetDist, offsetCurves);
}
