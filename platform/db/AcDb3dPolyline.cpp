#include "db/AcDb3dPolyline.h"

#include "db/AcDbDwgFields.h"
#include "db/AcDbDxfFieldTable.h"
#include "db/AcDbHostClass.h"
#include "db/AcDbLine.h"
#include "db/acutPrintf.h"
#include "gi/AcGiCommonDraw.h"
#include "gi/AcGiGeometry.h"

ZQ_DB_CLASS(AcDb3dPolyline, AcDbCurve, L"POLYLINE");

AcDb3dPolyline::AcDb3dPolyline() = default;
AcDb3dPolyline::AcDb3dPolyline(AcDb::Poly3dType, const AcGePoint3dArray& vertices, Adesk::Boolean closed)
    : points_(vertices), flags_(closed ? kClosed : 0) {}
AcDb3dPolyline::~AcDb3dPolyline() = default;

Acad::ErrorStatus AcDb3dPolyline::makeClosed() {
  assertWriteEnabled();
  flags_ |= kClosed;
  return Acad::eOk;
}
Acad::ErrorStatus AcDb3dPolyline::makeOpen() {
  assertWriteEnabled();
  flags_ &= static_cast<Adesk::Int16>(~kClosed);
  return Acad::eOk;
}
Acad::ErrorStatus AcDb3dPolyline::appendVertex(const AcGePoint3d& point) {
  assertWriteEnabled();
  points_.append(point);
  return Acad::eOk;
}
Acad::ErrorStatus AcDb3dPolyline::setVertexAt(int index, const AcGePoint3d& point) {
  if (index < 0 || index >= points_.length()) return Acad::eInvalidIndex;
  assertWriteEnabled();
  points_[index] = point;
  return Acad::eOk;
}

Adesk::Boolean AcDb3dPolyline::worldDraw(AcGiWorldDraw* mode) {
  if (mode == nullptr || points_.length() < 2) return true;
  if (!isClosed()) {
    mode->geometry().polyline(static_cast<Adesk::UInt32>(points_.length()), points_.asArrayPtr());
    return true;
  }
  AcGePoint3dArray ring = points_;
  ring.append(points_.first());
  mode->geometry().polyline(static_cast<Adesk::UInt32>(ring.length()), ring.asArrayPtr());
  return true;
}

Acad::ErrorStatus AcDb3dPolyline::getGeomExtents(AcDbExtents& extents) const {
  assertReadEnabled();
  extents = AcDbExtents();
  if (points_.isEmpty()) return Acad::eInvalidExtents;
  for (int k = 0; k < points_.length(); ++k) extents.addPoint(points_[k]);
  return Acad::eOk;
}

Acad::ErrorStatus AcDb3dPolyline::transformBy(const AcGeMatrix3d& xform) {
  assertWriteEnabled();
  for (int k = 0; k < points_.length(); ++k) points_[k].transformBy(xform);
  return Acad::eOk;
}

// One line per segment, the closing one included, each with this polyline's properties.
Acad::ErrorStatus AcDb3dPolyline::explode(AcDbVoidPtrArray& entitySet) const {
  assertReadEnabled();
  const int n = points_.length();
  const int spans = isClosed() && n > 2 ? n : n - 1;
  for (int k = 0; k < spans; ++k) {
    auto* line = new AcDbLine(points_[k], points_[(k + 1) % n]);
    line->setPropertiesFrom(this);
    entitySet.append(line);
  }
  return Acad::eOk;
}

void AcDb3dPolyline::list() const {
  AcDbEntity::list();
  acutPrintf(L"%18s%s\n", L"", isClosed() ? L"Closed" : L"Open");
  for (int k = 0; k < points_.length(); ++k)
    acutPrintf(L"%18sat point, X = %-9.16q0, Y = %-9.16q0, Z = %-9.16q0\n", L"", points_[k].x, points_[k].y,
               points_[k].z);
}

struct AcDb3dPolyline::Layout {
  template <class IO, class Self>
  static void fields(IO& io, Self& r) {
    io.template item<Adesk::Int16>(r.flags_);
    io.template list<Adesk::Int32>(r.points_, [](auto& in, auto& p) { in.template item<AcGePoint3d>(p); });
  }
};

Acad::ErrorStatus AcDb3dPolyline::dwgOutFields(AcDbDwgFiler* filer) const {
  assertReadEnabled();
  return acdbDwgWriteAfter<AcDbCurve, Layout>(*this, filer);
}
Acad::ErrorStatus AcDb3dPolyline::dwgInFields(AcDbDwgFiler* filer) {
  assertWriteEnabled();
  return acdbDwgReadAfter<AcDbCurve, Layout>(*this, filer);
}
Acad::ErrorStatus AcDb3dPolyline::dxfOutFields(AcDbDxfFiler* filer) const {
  assertReadEnabled();
  return AcDbCurve::dxfOutFields(filer);
}
Acad::ErrorStatus AcDb3dPolyline::dxfInFields(AcDbDxfFiler*) {
  assertWriteEnabled();
  return Acad::eMakeMeProxy;
}
