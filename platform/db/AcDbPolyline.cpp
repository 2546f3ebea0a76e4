/*
 * Implements the lightweight polyline: vertex editing, flag and plane setters, tessellation,
 * drawing, extents, transformation, listing and filing. Every vertex accessor checks the index
 * first and answers eInvalidIndex; the setters do this before assertWriteEnabled, so a bad index
 * returns before the object is opened for write. tessellate turns vertices_, their bulges,
 * elevation_ and normal_ into world points, and both worldDraw and getGeomExtents draw on it.
 * transformBy maps each vertex from the old plane to world and then into the plane of the new
 * normal. Filing goes through the Layout table, whose field order differs between DWG and DXF.
 */
#include "db/AcDbPolyline.h"

#include <cmath>

#include "db/AcDbHostClass.h"
#include "db/AcDbRecordFields.h"
#include "db/acutPrintf.h"
#include "gi/AcGiCommonDraw.h"
#include "gi/AcGiGeometry.h"

ZQ_DB_CLASS(AcDbPolyline, AcDbCurve, L"LWPOLYLINE");

namespace {
// Exact comparison. setNormal and transformBy store unit normals, so an exact +Z matches here and
// the plane matrix can be skipped.
bool isZAxis(const AcGeVector3d& v) { return v.x == 0.0 && v.y == 0.0 && v.z == 1.0; }
}  // namespace

AcDbPolyline::AcDbPolyline() = default;
// Only reserves capacity; numVerts() stays 0 until vertices are added.
AcDbPolyline::AcDbPolyline(unsigned int reservedVertices) { vertices_.reserve(reservedVertices); }
AcDbPolyline::~AcDbPolyline() = default;

Acad::ErrorStatus AcDbPolyline::addVertexAt(unsigned int index, const AcGePoint2d& point, double bulge,
                                            double startWidth, double endWidth, Adesk::Int32 vertexId) {
  // index == size() appends at the end.
  if (index > vertices_.size()) return Acad::eInvalidIndex;
  assertWriteEnabled();
  vertices_.insert(vertices_.begin() + index, Vertex{point, bulge, startWidth, endWidth, vertexId});
  return Acad::eOk;
}
Acad::ErrorStatus AcDbPolyline::removeVertexAt(unsigned int index) {
  if (index >= vertices_.size()) return Acad::eInvalidIndex;
  assertWriteEnabled();
  vertices_.erase(vertices_.begin() + index);
  return Acad::eOk;
}
Acad::ErrorStatus AcDbPolyline::getPointAt(unsigned int index, AcGePoint2d& point) const {
  assertReadEnabled();
  if (index >= vertices_.size()) return Acad::eInvalidIndex;
  point = vertices_[index].point;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbPolyline::getPointAt(unsigned int index, AcGePoint3d& point) const {
  assertReadEnabled();
  if (index >= vertices_.size()) return Acad::eInvalidIndex;
  const AcGePoint2d& p = vertices_[index].point;
  point = AcGePoint3d(p.x, p.y, elevation_);
  // Plan x, y and the elevation give a point in the polyline's plane, which is then moved to world
  // unless the normal is +Z.
  if (!isZAxis(normal_)) point.transformBy(planToWorld());
  return Acad::eOk;
}
Acad::ErrorStatus AcDbPolyline::setPointAt(unsigned int index, const AcGePoint2d& point) {
  if (index >= vertices_.size()) return Acad::eInvalidIndex;
  assertWriteEnabled();
  vertices_[index].point = point;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbPolyline::getBulgeAt(unsigned int index, double& bulge) const {
  assertReadEnabled();
  if (index >= vertices_.size()) return Acad::eInvalidIndex;
  bulge = vertices_[index].bulge;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbPolyline::setBulgeAt(unsigned int index, double bulge) {
  if (index >= vertices_.size()) return Acad::eInvalidIndex;
  assertWriteEnabled();
  vertices_[index].bulge = bulge;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbPolyline::getWidthsAt(unsigned int index, double& startWidth, double& endWidth) const {
  assertReadEnabled();
  if (index >= vertices_.size()) return Acad::eInvalidIndex;
  startWidth = vertices_[index].startWidth;
  endWidth = vertices_[index].endWidth;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbPolyline::setWidthsAt(unsigned int index, double startWidth, double endWidth) {
  if (index >= vertices_.size()) return Acad::eInvalidIndex;
  assertWriteEnabled();
  vertices_[index].startWidth = startWidth;
  vertices_[index].endWidth = endWidth;
  return Acad::eOk;
}

void AcDbPolyline::setClosed(Adesk::Boolean closed) {
  assertWriteEnabled();
  // Only the kClosed bit changes, so kPlinegen survives. The cast is needed because | and &
  // promote the Int16 to int.
  flags_ = static_cast<Adesk::Int16>(closed ? (flags_ | kClosed) : (flags_ & ~kClosed));
}
void AcDbPolyline::setElevation(double elevation) {
  assertWriteEnabled();
  elevation_ = elevation;
}
void AcDbPolyline::setNormal(const AcGeVector3d& normal) {
  // A zero normal is ignored without opening the object for write.
  if (normal.isZeroLength()) return;
  assertWriteEnabled();
  normal_ = normal.normal();
}
Acad::ErrorStatus AcDbPolyline::setThickness(double thickness) {
  assertWriteEnabled();
  thickness_ = thickness;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbPolyline::getConstantWidth(double& width) const {
  assertReadEnabled();
  width = constantWidth_;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbPolyline::setConstantWidth(double width) {
  // Written as !(width >= 0) so that NaN is rejected along with negative widths.
  if (!(width >= 0.0)) return Acad::eInvalidInput;
  assertWriteEnabled();
  constantWidth_ = width;
  // Setting every vertex's widths to -1 makes each segment fall back to the constant width just
  // set.
  for (Vertex& v : vertices_) v.startWidth = v.endWidth = -1.0;
  return Acad::eOk;
}
void AcDbPolyline::setPlinegen(Adesk::Boolean on) {
  assertWriteEnabled();
  flags_ = static_cast<Adesk::Int16>(on ? (flags_ | kPlinegen) : (flags_ & ~kPlinegen));
}
Adesk::Boolean AcDbPolyline::hasBulges() const {
  for (const Vertex& v : vertices_)
    if (v.bulge != 0.0) return true;
  return false;
}
AcGeMatrix3d AcDbPolyline::planToWorld() const {
  return isZAxis(normal_) ? AcGeMatrix3d::kIdentity : AcGeMatrix3d::planeToWorld(normal_);
}

AcGePoint3dArray AcDbPolyline::tessellate(double maxAngle) const {
  AcGePoint3dArray out;
  const std::size_t n = vertices_.size();
  if (n == 0) return out;
  // Any non-positive, tiny or NaN angle falls back to the header's default.
  if (!(maxAngle > 1e-6)) maxAngle = 0.0872664626;
  // A single vertex never closes. When closed, there are n spans and the last one wraps to vertex
  // 0 through (i + 1) % n.
  const bool closed = (flags_ & kClosed) != 0 && n > 1;
  const std::size_t spans = closed ? n : n - 1;
  auto plan = [&](const AcGePoint2d& p) { return AcGePoint3d(p.x, p.y, elevation_); };
  out.append(plan(vertices_[0].point));
  for (std::size_t i = 0; i < spans; ++i) {
    const Vertex& a = vertices_[i];
    const AcGePoint2d& q = vertices_[(i + 1) % n].point;
    const double b = a.bulge;
    const AcGeVector2d chord = q - a.point;
    const double len = chord.length();
    // A zero or non-finite bulge, or coincident ends, leaves a straight span: only q is appended.
    if (b != 0.0 && std::isfinite(b) && len > 0.0) {
      // b = 1 sweeps π (a half circle); a negative bulge sweeps clockwise.
      const double sweep = 4.0 * std::atan(b);
      const AcGeVector2d left(-chord.y / len, chord.x / len);
      const AcGePoint2d mid(0.5 * (a.point.x + q.x), 0.5 * (a.point.y + q.y));
      // The centre lies off the chord midpoint along its left normal by len(1 - b²)/(4b). Example:
      // a chord from (0,0) to (2,0) with b = tan(π/8) ≈ 0.414 gives an offset of 1, so c = (1,1),
      // r = √2 and sweep = π/2.
      const AcGePoint2d c = mid + left * (0.5 * len * (1.0 - b * b) / (2.0 * b));
      const double r = c.distanceTo(a.point);
      const double a1 = std::atan2(a.point.y - c.y, a.point.x - c.x);
      // Gives `steps` chords per arc, clamped to 1..4096. Only the interior points k = 1..steps-1
      // are added here, because q is appended after the loop.
      int steps = static_cast<int>(std::ceil(std::fabs(sweep) / maxAngle));
      if (steps < 1) steps = 1;
      if (steps > 4096) steps = 4096;
      for (int k = 1; k < steps; ++k) {
        const double t = a1 + sweep * k / steps;
        out.append(AcGePoint3d(c.x + r * std::cos(t), c.y + r * std::sin(t), elevation_));
      }
    }
    out.append(plan(q));
  }
  // Points are built in plan coordinates and moved to world once at the end.
  if (!isZAxis(normal_)) {
    const AcGeMatrix3d m = planToWorld();
    for (int k = 0; k < out.length(); ++k) out[k].transformBy(m);
  }
  return out;
}

Adesk::Boolean AcDbPolyline::worldDraw(AcGiWorldDraw* mode) {
  // A null mode draws nothing. A one-vertex polyline yields one point and is also skipped.
  if (mode == nullptr) return true;
  const AcGePoint3dArray pts = tessellate();
  if (pts.length() >= 2) mode->geometry().polyline(static_cast<Adesk::UInt32>(pts.length()), pts.asArrayPtr());
  return true;
}

Acad::ErrorStatus AcDbPolyline::getGeomExtents(AcDbExtents& extents) const {
  assertReadEnabled();
  extents = AcDbExtents();
  // extents is reset first, so an empty polyline answers eInvalidExtents with empty extents.
  if (vertices_.empty()) return Acad::eInvalidExtents;
  // A finer angle than the drawing default, so the chords follow arcs more closely.
  const AcGePoint3dArray pts = tessellate(0.01);
  for (int k = 0; k < pts.length(); ++k) extents.addPoint(pts[k]);
  return Acad::eOk;
}

// A uniform scale with rotation, translation or mirroring (anything else: eNotApplicable): the vertices
// follow in the plane's image; a mirror that turns the normal over reverses the arcs.
Acad::ErrorStatus AcDbPolyline::transformBy(const AcGeMatrix3d& xform) {
  if (!xform.isUniScaledOrtho()) return Acad::eNotApplicable;
  assertWriteEnabled();
  // Images of the plan axes in world, then under xform, are used to detect a change of
  // orientation.
  const AcGeMatrix3d toWorld = planToWorld();
  AcGeVector3d ex(1, 0, 0), ey(0, 1, 0);
  ex.transformBy(toWorld);
  ey.transformBy(toWorld);
  AcGeVector3d n = normal_;
  ex.transformBy(xform);
  ey.transformBy(xform);
  n.transformBy(xform);
  // Returns before any member has changed.
  if (n.isZeroLength()) return Acad::eInvalidInput;
  n = n.normal();
  // If the image of ex × ey points against the new normal, the transform mirrors the plane, and
  // negating the bulges keeps each arc on its side.
  const double turn = ex.crossProduct(ey).dotProduct(n) < 0.0 ? -1.0 : 1.0;
  const AcGeMatrix3d toPlan = isZAxis(n) ? AcGeMatrix3d::kIdentity : AcGeMatrix3d::worldToPlane(n);
  // Widths of -1 (constant width) and 0 are left unscaled; only positive widths scale.
  const double s = xform.scale();
  double elevation = elevation_;
  for (std::size_t i = 0; i < vertices_.size(); ++i) {
    Vertex& v = vertices_[i];
    AcGePoint3d p(v.point.x, v.point.y, elevation_);
    p.transformBy(toWorld);
    p.transformBy(xform);
    p.transformBy(toPlan);
    v.point.set(p.x, p.y);
    // The plane maps to a plane whose normal is n, so every vertex lands at the same new-plane z;
    // the first one sets the elevation.
    if (i == 0) elevation = p.z;
    v.bulge *= turn;
    if (v.startWidth > 0.0) v.startWidth *= s;
    if (v.endWidth > 0.0) v.endWidth *= s;
  }
  // With no vertices, the image of the plan origin still carries the elevation over.
  if (vertices_.empty()) {
    AcGePoint3d p(0, 0, elevation_);
    p.transformBy(toWorld);
    p.transformBy(xform);
    p.transformBy(toPlan);
    elevation = p.z;
  }
  elevation_ = elevation;
  normal_ = n;
  constantWidth_ *= s;
  thickness_ *= s;
  return Acad::eOk;
}

void AcDbPolyline::list() const {
  AcDbEntity::list();
  // Each line is indented by printing an empty string in an 18-wide field.
  acutPrintf(L"%18s%s\n", L"", (flags_ & kClosed) ? L"Closed" : L"Open");
  acutPrintf(L"%18sConstant width %-9.16q0\n", L"", constantWidth_);
  acutPrintf(L"%18selevation %-9.16q0\n", L"", elevation_);
  for (const Vertex& v : vertices_) {
    acutPrintf(L"%18sat point  X = %-9.16q0, Y = %-9.16q0\n", L"", v.point.x, v.point.y);
    if (v.bulge != 0.0) acutPrintf(L"%18s    bulge %-9.16q0\n", L"", v.bulge);
  }
}

// Filing. The DXF vertex groups repeat: 10 opens a vertex, the groups after it until the next 10 belong to it.
struct AcDbPolyline::Layout {
  using R = AcDbPolyline;
  using F = AcDbFieldKinds<R>;
  using V = AcDbFieldKinds<Vertex>;
  // tape(k) orders the DWG vertex record as point, bulge, start width, end width, id; the listed
  // order is the DXF one. The when conditions follow the header's DXF rules. Because widths of -1
  // are left out, a vertex read without 40 or 41 keeps its default of -1.
  static constexpr auto kVertex = acdbFields<Vertex>({
      V::xy<&Vertex::point>(10).tape(0),
      V::real<&Vertex::startWidth>(40).tape(2).when([](const Vertex& v) { return v.startWidth >= 0.0; }),
      V::real<&Vertex::endWidth>(41).tape(3).when([](const Vertex& v) { return v.endWidth >= 0.0; }),
      V::real<&Vertex::bulge>(42).tape(1).when([](const Vertex& v) { return v.bulge != 0.0; }),
      V::int32<&Vertex::id>(91).tape(4).when([](const Vertex& v) { return v.id != 0; }),
  });
  // The tape numbers place the normal (4) before the vertices (5) in DWG, while in DXF 210 follows
  // the vertex groups, as listed here.
  static constexpr auto kFields = acdbFields<R>({
      F::countOf<&R::vertices_, Adesk::Int32>(90),
      F::int16<&R::flags_>(70).tape(0),
      F::real<&R::constantWidth_>(43).tape(1).when([](const R& r) { return r.constantWidth_ != 0.0; }),
      F::real<&R::elevation_>(38).tape(2).when([](const R& r) { return r.elevation_ != 0.0; }),
      F::real<&R::thickness_>(39).tape(3).when([](const R& r) { return r.thickness_ != 0.0; }),
      F::repeated<&R::vertices_, kVertex>().tape(5),
      F::vector<&R::normal_>(210).tape(4).when([](const R& r) { return !isZAxis(r.normal_); }),
  });
};

Acad::ErrorStatus AcDbPolyline::dwgOutFields(AcDbDwgFiler* filer) const {
  assertReadEnabled();
  // AcDbCurve names the parent whose fields come before these, as in the header's filing order.
  return acdbFieldsDwgOut<AcDbCurve, Layout::kFields>(*this, filer);
}
Acad::ErrorStatus AcDbPolyline::dwgInFields(AcDbDwgFiler* filer) {
  assertWriteEnabled();
  return acdbFieldsDwgIn<AcDbCurve, Layout::kFields>(*this, filer);
}
Acad::ErrorStatus AcDbPolyline::dxfOutFields(AcDbDxfFiler* filer) const {
  assertReadEnabled();
  // The class name is the subclass marker written as group 100 ahead of the fields.
  return acdbFieldsDxfOut<AcDbCurve, Layout::kFields>(*this, filer, L"AcDbPolyline");
}
// Every group must be one the class keeps, the vertex groups must follow a vertex and the count must match.
Acad::ErrorStatus AcDbPolyline::dxfInFields(AcDbDxfFiler* filer) {
  assertWriteEnabled();
  // kMakeProxy keeps a record with unknown groups as a proxy instead of loading it.
  return acdbFieldsDxfIn<AcDbCurve, Layout::kFields>(*this, filer, L"AcDbPolyline", AcDbOtherGroups::kMakeProxy);
}
