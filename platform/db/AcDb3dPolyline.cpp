/*
 * Implements a 3-D polyline entity as an array of points plus a flag word in which only the closed
 * bit is kept. Drawing, extents, transform and explode all read the points directly; a closed
 * polyline adds a segment from the last vertex back to the first. DWG filing stores flags, points
 * and the VERTEX/SEQEND handles remembered from DXF. DXF output writes the POLYLINE groups
 * followed by one VERTEX sub-record per point and a SEQEND. DXF input accepts only that same shape
 * and answers eMakeMeProxy for anything else.
 */
#include "db/AcDb3dPolyline.h"

#include "db/AcDbDwgFields.h"
#include "db/AcDbHostClass.h"
#include "db/AcDbLine.h"
#include "db/AcDbRecordFields.h"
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
  // The cast is needed because ~kClosed is an int; every bit other than the closed bit stays as it
  // was.
  flags_ &= static_cast<Adesk::Int16>(~kClosed);
  return Acad::eOk;
}
Acad::ErrorStatus AcDb3dPolyline::appendVertex(const AcGePoint3d& point) {
  assertWriteEnabled();
  points_.append(point);
  return Acad::eOk;
}
Acad::ErrorStatus AcDb3dPolyline::setVertexAt(int index, const AcGePoint3d& point) {
  // Valid indices are 0 to length-1; a bad index answers eInvalidIndex before the object is
  // checked for write.
  if (index < 0 || index >= points_.length()) return Acad::eInvalidIndex;
  assertWriteEnabled();
  points_[index] = point;
  return Acad::eOk;
}

Adesk::Boolean AcDb3dPolyline::worldDraw(AcGiWorldDraw* mode) {
  // With fewer than two points nothing is drawn, yet true is still returned.
  if (mode == nullptr || points_.length() < 2) return true;
  if (!isClosed()) {
    mode->geometry().polyline(static_cast<Adesk::UInt32>(points_.length()), points_.asArrayPtr());
    return true;
  }
  // A closed ring is drawn from a copy with the first point appended; for example, 3 points are
  // drawn as a 4-point polyline.
  AcGePoint3dArray ring = points_;
  ring.append(points_.first());
  mode->geometry().polyline(static_cast<Adesk::UInt32>(ring.length()), ring.asArrayPtr());
  return true;
}

Acad::ErrorStatus AcDb3dPolyline::getGeomExtents(AcDbExtents& extents) const {
  assertReadEnabled();
  extents = AcDbExtents();
  // An empty polyline answers eInvalidExtents and leaves the extents reset.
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
  // A closed polyline with 4 points gives 4 lines, the last running 3→0 through the modulo. A
  // closed 2-point polyline gives 1 line, so the same span is not doubled. An open polyline gives
  // n-1 lines, and 0 points gives no lines at all.
  const int spans = isClosed() && n > 2 ? n : n - 1;
  for (int k = 0; k < spans; ++k) {
    // The new lines go to the caller through entitySet; this object keeps no pointer to them.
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
    // One function serves both reading and writing, so the field order here is the file order in
    // both directions.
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
namespace {
// The polyline as its DXF groups: the POLYLINE record's own, then one VERTEX record per vertex and SEQEND
// (the groups of each, from its 0 on), written from the polyline and read before it adopts them.
struct DxfSubRecord {
  std::wstring type;
  AcDbHandle handle;
  bool hasHandle = false;
  AcDbObjectId owner;  // only written: the reader knows the polyline
  std::vector<std::wstring> markers;
  std::wstring layer;
  bool hasLayer = false;
  AcGePoint3d point;
  bool hasPoint = false;
  // -1 means no 70 group was read. Output sets 32 for vertices and leaves SEQEND at -1.
  Adesk::Int16 flags = -1;
  bool isVertex() const { return type == L"VERTEX"; }
};
struct DxfPolyline {
  Adesk::Int16 flags = -1;
  bool flat = true;  // the elevation point is the origin
  std::vector<DxfSubRecord> records;
};

using Sub = AcDbFieldKinds<DxfSubRecord>;
bool vertexOnly(const DxfSubRecord& r) { return r.isVertex(); }
void addMarker(DxfSubRecord& r, const AcDbDxfValue& v, AcDbFieldRead&) { r.markers.push_back(v.s); }

constexpr auto kDxfSubRecord = acdbFields<DxfSubRecord>({
    Sub::text<&DxfSubRecord::type>(0),
    Sub::Field{5, [](const DxfSubRecord& r, AcDbDxfFiler* f, int c) { f->writeHandle(c, r.handle); },
               [](DxfSubRecord& r, const AcDbDxfValue& v, AcDbFieldRead&) {
                 // The field is read at most once. hasHandle records that a handle was present,
                 // since a default AcDbHandle cannot be told apart from a missing one.
                 r.handle = AcDbHandle(v.handle), r.hasHandle = true;
               }}
        .when([](const DxfSubRecord& r) { return r.hasHandle; })
        .once(),
    Sub::Field{330, [](const DxfSubRecord& r, AcDbDxfFiler* f, int c) { f->writeObjectId(c, r.owner); }},
    Sub::Field{100, [](const DxfSubRecord&, AcDbDxfFiler* f, int c) { f->writeString(c, L"AcDbEntity"); }, &addMarker},
    Sub::text<&DxfSubRecord::layer>(8).reading([](DxfSubRecord& r, const AcDbDxfValue& v, AcDbFieldRead& rd) {
      // A second layer group that names a different layer turns the whole polyline into a proxy.
      if (r.hasLayer && r.layer != v.s) rd.proxy();
      r.layer = v.s, r.hasLayer = true;
    }),
    Sub::Field{100,
               [](const DxfSubRecord&, AcDbDxfFiler* f, int c) {
                 f->writeString(c, L"AcDbVertex");
                 f->writeString(c, L"AcDb3dPolylineVertex");
               },
               &addMarker}
        .when(vertexOnly),
    Sub::point<&DxfSubRecord::point>(10)
        .when(vertexOnly)
        .reading([](DxfSubRecord& r, const AcDbDxfValue& v, AcDbFieldRead&) {
          // A 2-D point is read with z = 0.
          r.point.set(v.v[0], v.v[1], v.dims == 3 ? v.v[2] : 0.0), r.hasPoint = true;
        })
        .once(),
    Sub::int16<&DxfSubRecord::flags>(70).when(vertexOnly),
});
constexpr auto kDxfPolyline = acdbFields<DxfPolyline>({
    AcDbFieldKinds<DxfPolyline>::only<1>(66).requiredOr(Acad::eMakeMeProxy),
    AcDbFieldKinds<DxfPolyline>::Field{
        10, [](const DxfPolyline&, AcDbDxfFiler* f, int c) { f->writePoint3d(c, AcGePoint3d::kOrigin); },
        [](DxfPolyline& p, const AcDbDxfValue& v, AcDbFieldRead&) {
          // Output always writes the origin. Input keeps the record only if every coordinate read
          // is zero; a 2-D value counts as z = 0.
          p.flat = v.v[0] == 0.0 && v.v[1] == 0.0 && (v.dims < 3 || v.v[2] == 0.0);
        }},
    AcDbFieldKinds<DxfPolyline>::int16<&DxfPolyline::flags>(70),
    AcDbFieldKinds<DxfPolyline>::repeated<&DxfPolyline::records, kDxfSubRecord>(),
});

// Whether a sub-record is one the class keeps: the markers of its kind in order (a prefix of them), the
// polyline's layer, and for a vertex its point and no flag but the 3-D vertex's.
bool keeps(const DxfSubRecord& r, const std::wstring& layer) {
  static const wchar_t* const kMarkers[] = {L"AcDbEntity", L"AcDbVertex", L"AcDb3dPolylineVertex"};
  const bool vertex = r.isVertex();
  if (!vertex && r.type != L"SEQEND") return false;
  // The markers must be a prefix of the list, in order: a vertex may carry AcDbEntity, AcDbVertex,
  // AcDb3dPolylineVertex (or the first one or two of them), and SEQEND may carry at most
  // AcDbEntity.
  if (r.markers.size() > (vertex ? 3U : 1U)) return false;
  for (std::size_t k = 0; k < r.markers.size(); ++k)
    if (r.markers[k] != kMarkers[k]) return false;
  if (r.hasLayer && r.layer != layer) return false;
  if (!vertex) return !r.hasPoint && r.flags == -1;
  // A vertex needs a point and a flag that is either absent or 32. SEQEND is rejected if it
  // carries a point or any flag.
  return r.hasPoint && (r.flags == -1 || r.flags == 32);
}
}  // namespace

Acad::ErrorStatus AcDb3dPolyline::dxfOutFields(AcDbDxfFiler* filer) const {
  assertReadEnabled();
  if (Acad::ErrorStatus es = AcDbCurve::dxfOutFields(filer); es != Acad::eOk) return es;
  filer->writeString(100, L"AcDb3dPolyline");
  DxfPolyline d;
  // k3d is always set on output, because input rejects a polyline that lacks it.
  d.flags = static_cast<Adesk::Int16>(flags_ | k3d);
  const std::wstring layer = acdbSymbolName(layerId(), L"0");
  // Handles are written only when there is one for each vertex plus one for SEQEND; for example, 3
  // points need 4 handles. Otherwise no sub-record gets a 5 group.
  const bool handles = fileHandles_.size() == static_cast<std::size_t>(points_.length()) + 1;
  for (int k = 0; k <= points_.length(); ++k) {
    DxfSubRecord& r = d.records.emplace_back();
    r.type = k < points_.length() ? L"VERTEX" : L"SEQEND";
    if (handles) r.handle = fileHandles_[static_cast<std::size_t>(k)], r.hasHandle = true;
    r.owner = objectId();
    r.layer = layer;
    if (k < points_.length()) r.point = points_[k], r.flags = 32;
  }
  acdbFieldsDxfWrite<kDxfPolyline>(filer, d);
  return filer->filerStatus();
}

// The POLYLINE record's own groups, then its VERTEX records and SEQEND, each checked group by group.
Acad::ErrorStatus AcDb3dPolyline::dxfInFields(AcDbDxfFiler* filer) {
  assertWriteEnabled();
  if (Acad::ErrorStatus es = AcDbCurve::dxfInFields(filer); es != Acad::eOk) return es;
  if (!filer->atSubclassData(L"AcDb3dPolyline")) return Acad::eMakeMeProxy;
  DxfPolyline d;
  if (Acad::ErrorStatus es = acdbFieldsDxfRead<kDxfPolyline>(filer, d, AcDbOtherGroups::kMakeProxy); es != Acad::eOk)
    return es;
  const Adesk::Int16 flags = d.flags;
  // The read must consume every group. The elevation must be the origin, and the flags must
  // include k3d with no bits other than kClosed and k3d. At least one record must be read, and the
  // last one must be SEQEND.
  if (!filer->atEOF() || !d.flat || flags < 0 || (flags & k3d) == 0 || (flags & ~(kClosed | k3d)) != 0 ||
      d.records.empty() || d.records.back().isVertex())
    return Acad::eMakeMeProxy;
  const std::wstring layer = acdbSymbolName(layerId(), L"0");
  AcGePoint3dArray points;
  std::vector<AcDbHandle> handles;
  bool allHandles = true;
  for (std::size_t k = 0; k < d.records.size(); ++k) {
    const DxfSubRecord& r = d.records[k];
    // Every record but the last must be a VERTEX, and the last must not be.
    if (!keeps(r, layer) || r.isVertex() != (k + 1 < d.records.size())) return Acad::eMakeMeProxy;
    if (r.isVertex()) points.append(r.point);
    if (r.hasHandle) handles.push_back(r.handle);
    allHandles = allHandles && r.hasHandle;
  }
  // Points and flags are built locally and stored only after every check has passed, so a proxy
  // answer leaves this object's geometry as it was.
  points_ = points;
  flags_ = static_cast<Adesk::Int16>(flags & kClosed);
  // Handles are kept only if every sub-record had one, and the count must equal the vertices plus
  // SEQEND; otherwise any earlier handles are dropped.
  if (allHandles && handles.size() == static_cast<std::size_t>(points.length()) + 1) fileHandles_ = std::move(handles);
  else fileHandles_.clear();
  return Acad::eOk;
}
