#include "db/AcDb3dPolyline.h"

#include "db/AcDbDwgFields.h"
#include "db/AcDbDxfFieldTable.h"
#include "db/AcDbHostClass.h"
#include "db/AcDbLine.h"
#include "db/AcDbSymbolNames.h"
#include "db/acutPrintf.h"
#include "gi/AcGiCommonDraw.h"
#include "gi/AcGiGeometry.h"

ZQ_DB_CLASS(AcDb3dPolyline, AcDbCurve, L"POLYLINE");

AcDb3dPolyline::AcDb3dPolyline() = default;
AcDb3dPolyline::AcDb3dPolyline(AcDb::Poly3dType, const AcGePoint3dArray& vertices, Adesk::Boolean closed)
    : points_(vertices), flags_(closed ? kClosed : 0) {}
AcDb3dPolyline::AcDb3dPolyline(AcDb::Poly3dType, AcGePoint3dArray&& vertices, Adesk::Boolean closed)
    : points_(std::move(vertices)), flags_(closed ? kClosed : 0) {}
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
    // The VERTEX and SEQEND handles a DXF file gave, so a drawing read from DXF writes them back.
    io.template list<Adesk::Int32>(r.fileHandles_, [](auto& in, auto& h) { in.template item<AcDbHandle>(h); });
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
  if (Acad::ErrorStatus es = AcDbCurve::dxfOutFields(filer); es != Acad::eOk) return es;
  filer->writeString(100, L"AcDb3dPolyline");
  filer->writeInt16(66, 1);
  filer->writePoint3d(10, AcGePoint3d::kOrigin);
  filer->writeInt16(70, static_cast<Adesk::Int16>(flags_ | k3d));
  const std::wstring layer = acdbSymbolName(layerId(), L"0");
  const bool handles = fileHandles_.size() == static_cast<std::size_t>(points_.length()) + 1;
  auto header = [&](const ACHAR* type, int k) {
    filer->writeString(0, type);
    if (handles) filer->writeHandle(5, fileHandles_[static_cast<std::size_t>(k)]);
    filer->writeObjectId(330, objectId());
    filer->writeString(100, L"AcDbEntity");
    filer->writeString(8, layer.c_str());
  };
  for (int k = 0; k < points_.length(); ++k) {
    header(L"VERTEX", k);
    filer->writeString(100, L"AcDbVertex");
    filer->writeString(100, L"AcDb3dPolylineVertex");
    filer->writePoint3d(10, points_[k]);
    filer->writeInt16(70, 32);
  }
  header(L"SEQEND", points_.length());
  return filer->filerStatus();
}

// The POLYLINE record's own groups, then its VERTEX records and SEQEND, each checked group by group.
Acad::ErrorStatus AcDb3dPolyline::dxfInFields(AcDbDxfFiler* filer) {
  assertWriteEnabled();
  if (Acad::ErrorStatus es = AcDbCurve::dxfInFields(filer); es != Acad::eOk) return es;
  if (!filer->atSubclassData(L"AcDb3dPolyline")) return Acad::eMakeMeProxy;
  const std::wstring layer = acdbSymbolName(layerId(), L"0");
  AcDbDxfValue v;
  bool sequence = false, flat = true;
  Adesk::Int16 flags = -1;
  while (!filer->atEOF() && filer->peekCode() != 0) {
    filer->readValue(v);
    if (v.code == 66) sequence = v.i == 1;
    else if (v.code == 10) flat = v.v[0] == 0.0 && v.v[1] == 0.0 && (v.dims < 3 || v.v[2] == 0.0);
    else if (v.code == 70) flags = static_cast<Adesk::Int16>(v.i);
    else return Acad::eMakeMeProxy;
  }
  if (filer->filerStatus() != Acad::eOk) return filer->filerStatus();
  if (!sequence || !flat || flags < 0 || (flags & k3d) == 0 || (flags & ~(kClosed | k3d)) != 0)
    return Acad::eMakeMeProxy;

  AcGePoint3dArray points;
  std::vector<AcDbHandle> handles;
  bool ended = false, allHandles = true;
  while (!filer->atEOF() && !ended) {
    filer->readValue(v);
    if (v.code != 0 || (v.s != L"VERTEX" && v.s != L"SEQEND")) return Acad::eMakeMeProxy;
    const bool vertex = v.s == L"VERTEX";
    ended = !vertex;
    bool havePoint = false, haveHandle = false;
    int markers = 0;
    while (!filer->atEOF() && filer->peekCode() != 0) {
      filer->readValue(v);
      switch (v.code) {
        case 5:
          if (haveHandle) return Acad::eMakeMeProxy;
          handles.emplace_back(v.handle);
          haveHandle = true;
          break;
        case 330: break;
        case 100: {
          static const wchar_t* const kVertex[] = {L"AcDbEntity", L"AcDbVertex", L"AcDb3dPolylineVertex"};
          if (markers >= (vertex ? 3 : 1) || v.s != kVertex[markers]) return Acad::eMakeMeProxy;
          ++markers;
          break;
        }
        case 8:
          if (v.s != layer) return Acad::eMakeMeProxy;
          break;
        case 10:
          if (!vertex || havePoint) return Acad::eMakeMeProxy;
          points.append(AcGePoint3d(v.v[0], v.v[1], v.dims == 3 ? v.v[2] : 0.0));
          havePoint = true;
          break;
        case 70:
          if (!vertex || v.i != 32) return Acad::eMakeMeProxy;
          break;
        default: return Acad::eMakeMeProxy;
      }
    }
    if (vertex && !havePoint) return Acad::eMakeMeProxy;
    allHandles = allHandles && haveHandle;
  }
  if (filer->filerStatus() != Acad::eOk) return filer->filerStatus();
  if (!ended || !filer->atEOF()) return Acad::eMakeMeProxy;
  points_ = points;
  flags_ = static_cast<Adesk::Int16>(flags & kClosed);
  if (allHandles && handles.size() == static_cast<std::size_t>(points.length()) + 1) fileHandles_ = std::move(handles);
  else fileHandles_.clear();
  return Acad::eOk;
}
