// TELKQVAlign in the host: drawing in its frame (grades, curves, construction lines, VIP and high/low
// markers), snaps, extents, the move of its frame, the listing and the reactions to the object it follows.
#include <cmath>

#include "CTELKARXDatabaseInfo.h"
#include "StringConv.h"
#include "SuiteLink.h"
#include "TELKQVAlign.h"
#include "TELKQVFollow.h"
#include "TELKQVShared.h"
#include "db/AcDbDatabase.h"
#include "db/acutPrintf.h"
#include "gi/AcGiCommonDraw.h"
#include "gi/AcGiGeometry.h"
#include "gi/AcGiSubEntityTraits.h"
#include "gi/AcGiViewport.h"

namespace {
constexpr Adesk::LongPtr kWholeProfileMarker = 999;
constexpr int kCurvePoints = 21;
constexpr int kMarkersPerVip = 21;

void drawLine(AcGiCommonDraw* mode, const AcGePoint3d& a, const AcGePoint3d& b, Adesk::LongPtr marker) {
  const AcGePoint3d pts[2] = {a, b};
  mode->geometry().polyline(2, pts, nullptr, marker);
}

// A marker at frame point p: a circle facing the viewer and a cross drawn in eye coordinates. A negative
// size is that per cent of the smaller side of the viewport.
void drawMarker(AcGiViewportDraw* mode, const AcGePoint3d& p, double size) {
  const AcGiViewport& vp = mode->viewport();
  double h = size / 2;
  if (size < 0) {
    AcGePoint2d lo, hi;
    vp.getViewportDcCorners(lo, hi);
    const double w = std::fabs(hi.x - lo.x), t = std::fabs(hi.y - lo.y);
    h = (w < t ? w : t) * std::fabs(size) / 200;
  }
  AcGeMatrix3d eyeToModel, modelToEye;
  vp.getEyeToModelTransform(eyeToModel);
  vp.getModelToEyeTransform(modelToEye);
  AcGeVector3d normal = (p + AcGeVector3d::kZAxis).transformBy(eyeToModel) - AcGePoint3d(p).transformBy(eyeToModel);
  normal.normalize(AcGeContext::gTol);
  mode->geometry().circle(p, h, normal);
  const AcGePoint3d e = AcGePoint3d(p).transformBy(modelToEye);
  auto& geom = static_cast<AcGiViewportGeometry&>(mode->geometry());
  const AcGePoint3d across[2] = {AcGePoint3d(e.x + h, e.y, e.z), AcGePoint3d(e.x - h, e.y, e.z)};
  const AcGePoint3d up[2] = {AcGePoint3d(e.x, e.y + h, e.z), AcGePoint3d(e.x, e.y - h, e.z)};
  geom.polylineEye(2, across);
  geom.polylineEye(2, up);
}
}  // namespace

using telkqv::flat;

void TELKQVAlign::curveEnds(int i, AcGePoint3d& start, AcGePoint3d& end) const {
  AcGePoint3dArray two;
  getVertCurve(vips_[i - 1], vips_[i], vips_[i + 1], curveLength(i), 2, two);
  start = two[0];
  end = two[1];
}

void TELKQVAlign::planVertices(AcGePoint3dArray& out) const {
  out.setLogicalLength(0);
  const int n = vips_.length();
  if (n == 0) return;
  out.append(WorldToScreen(flat(vips_[0])));
  if (n == 1) return;
  for (int j = 1; j + 1 < n; ++j) {
    if (curveLength(j) == 0.0) {
      out.append(WorldToScreen(flat(vips_[j])));
      continue;
    }
    AcGePoint3dArray curve;
    getVertCurve(vips_[j - 1], vips_[j], vips_[j + 1], curveLength(j), kCurvePoints, curve);
    out.append(curve);
  }
  out.append(WorldToScreen(flat(vips_[n - 1])));
}

bool TELKQVAlign::editorBusy() const {
  if (qvaRunning_ == 0 || database() == nullptr) return false;
  return getCustDatabase()->getDatabase(database())->updateActive != 0;
}

// ---- drawing ----

Adesk::Boolean TELKQVAlign::worldDraw(AcGiWorldDraw* mode) {
  assertReadEnabled();
  if (mode->regenAbort()) return Adesk::kTrue;
  AcGiSubEntityTraits& traits = mode->subEntityTraits();
  traits.setColor(colorIndex());
  traits.setSelectionMarker(1);
  const int n = vips_.length();
  if (n < 2) return Adesk::kFalse;

  // Grades, from the end of one curve to the start of the next.
  AcGePoint3d cur = WorldToScreen(flat(vips_[0]));
  Adesk::LongPtr m = 1;
  for (int j = 1; j + 1 < n; ++j, m += kMarkersPerVip) {
    if (curveLength(j) == 0.0) {
      const AcGePoint3d v = WorldToScreen(flat(vips_[j]));
      drawLine(mode, cur, v, m);
      cur = v;
    } else {
      AcGePoint3d start, end;
      curveEnds(j, start, end);
      drawLine(mode, cur, start, m);
      cur = end;
    }
  }
  drawLine(mode, cur, WorldToScreen(flat(vips_[n - 1])), m);

  // Curves.
  traits.setColor(curveColour_ != 0 ? static_cast<Adesk::UInt16>(curveColour_) : colorIndex());
  for (int j = 1; j + 1 < n; ++j) {
    if (curveLength(j) == 0.0) continue;
    AcGePoint3dArray curve;
    getVertCurve(vips_[j - 1], vips_[j], vips_[j + 1], curveLength(j), kCurvePoints, curve);
    mode->geometry().polyline(curve.length(), curve.asArrayPtr(), nullptr, 2 + kMarkersPerVip * (j - 1));
  }

  // Construction lines from the curve ends towards the VIP, while dragged or edited.
  if (mode->isDragging() || qvaRunning_ != 0) {
    traits.setSelectionMarker(kWholeProfileMarker);
    traits.setColor(7);
    for (int j = 1; j + 1 < n; ++j) {
      if (curveLength(j) == 0.0) continue;
      AcGePoint3dArray three;
      getVertCurve(vips_[j - 1], vips_[j], vips_[j + 1], curveLength(j), 3, three);
      const AcGePoint3d p = WorldToScreen(flat(vips_[j]));
      const AcGePoint3d pts[3] = {three[0] + (p - three[0]) / 2, p, three[2] + (p - three[2]) / 2};
      mode->geometry().polyline(3, pts, nullptr, -1);
    }
  }
  return Adesk::kFalse;
}

void TELKQVAlign::viewportDraw(AcGiViewportDraw* mode) {
  assertReadEnabled();
  if (drawMarkers_ == 0) return;
  AcGiSubEntityTraits& traits = mode->subEntityTraits();
  traits.setSelectionMarker(kWholeProfileMarker);
  double size = database() != nullptr ? database()->pdsize() : 0.0;
  if (size == 0.0) size = -5.0;
  traits.setColor(markerColour_ != 0 ? static_cast<Adesk::UInt16>(markerColour_) : colorIndex());
  if (isBaseline_ == 0) return;
  for (int i = 0; i < vips_.length(); ++i) drawMarker(mode, WorldToScreen(flat(vips_[i])), size);
  traits.setColor(1);
  AcGePoint2dArray turning;
  getHiLoPoints(turning);
  for (int i = 0; i < turning.length(); ++i) drawMarker(mode, WorldToScreen(flat(turning[i])), size);
}

// ---- snaps, grips, extents ----

bool TELKQVAlign::snapSegment(Adesk::GsMarker marker, AcGePoint3d& start, AcGePoint3d& end) const {
  const int n = vips_.length();
  if (marker < 1 || n < 2) return false;
  const long long i = (marker - 1) / kMarkersPerVip;
  const long long r = (marker - 1) % kMarkersPerVip;
  if (r == 0) {
    if (i > n - 2) return false;
    AcGePoint3d unused;
    if (i == 0) start = WorldToScreen(flat(vips_[0]));
    else curveEnds(static_cast<int>(i), unused, start);
    if (i == n - 2) end = WorldToScreen(flat(vips_[n - 1]));
    else curveEnds(static_cast<int>(i) + 1, end, unused);
    return true;
  }
  // A chord of the curve at inner VIP i + 1; a VIP without a curve has no chords.
  const int j = static_cast<int>(i) + 1;
  if (j > n - 2 || curveLength(j) == 0.0) return false;
  AcGePoint3dArray curve;
  getVertCurve(vips_[j - 1], vips_[j], vips_[j + 1], curveLength(j), kCurvePoints, curve);
  start = curve[static_cast<int>(r) - 1];
  end = curve[static_cast<int>(r)];
  return true;
}

Acad::ErrorStatus TELKQVAlign::getGeomExtents(AcDbExtents& extents) const {
  assertReadEnabled();
  AcGePoint3dArray pts;
  planVertices(pts);
  for (int i = 0; i < pts.length(); ++i) extents.addPoint(AcGePoint3d(pts[i].x, pts[i].y, 0));
  return Acad::eOk;
}

Acad::ErrorStatus TELKQVAlign::getGripPoints(AcGePoint3dArray&, AcDbIntArray&, AcDbIntArray&) const {
  assertReadEnabled();
  return Acad::eOk;
}

Acad::ErrorStatus TELKQVAlign::moveGripPointsAt(const AcDbIntArray&, const AcGeVector3d&) {
  assertWriteEnabled();
  return Acad::eOk;
}

// ---- move, listing ----

// Only the frame's origin moves: a rotation or scaling moves the origin and leaves the VIPs, the scale and
// the direction as they are.
Acad::ErrorStatus TELKQVAlign::transformBy(const AcGeMatrix3d& xform) {
  assertWriteEnabled();
  const AcGePoint3d moved = AcGePoint3d(origin_.x, origin_.y, 0).transformBy(xform);
  origin_.set(moved.x, moved.y);
  return Acad::eOk;
}

void TELKQVAlign::list() const {
  assertReadEnabled();
  SuiteLink link;
  acutPrintf(L"\n%s\n", StringConv(link.getText(15130)).wideText());
  AcDbCurve::list();
  TELKBase::list();
  acutPrintf(L"Origin X = %-9.16q0, Y = %-9.16q0\n", origin_.x, origin_.y);
  acutPrintf(L"Design K Values Crest = %-9.16q0, Sag = %-9.16q0\n", summit_, sag_);
  acutPrintf(L"Datum = %-9.16q0\nVertical Scale = %f\n", datm_, scale_);
  for (int i = 0; i < vips_.length(); ++i) {
    const double len = curveLength(i);
    if (len != 0.0) acutPrintf(L"Station = %-9.16q0, Z = %-9.16q0 Len = %-9.16q0\n", vips_[i].x, vips_[i].y, len);
    else acutPrintf(L"Station = %-9.16q0, Z = %-9.16q0\n", vips_[i].x, vips_[i].y);
  }
}

// ---- following the string or the baseline profile ----

void TELKQVAlign::modified(const AcDbObject* dbObj) {
  if (dbObj == nullptr) return;
  if (isBaseline_ != 0) {
    TELKBase* base = TELKBase::cast(dbObj);
    if (base == nullptr) return;
    const int index = telkqv::notifierModelIndex(*base);
    const std::string name = telkqv::notifierStringName(*base);
    if (getModelIndex() == index && name == getStringName()) return;
    if (!telkqv::reopenForWrite(this)) return;
    assertWriteEnabled();
    setModelIndex(index);
    setStringName(name.c_str());
    return;
  }
  // A dependent profile follows only design profiles; notices of other objects are ignored.
  if (dbObj->isUndoing()) return;
  const TELKQVAlign* baseline = TELKQVAlign::cast(dbObj);
  if (baseline == nullptr) return;
  if (reverseProfile_ == baseline->reverseProfile_ && datm_ == baseline->datm_ &&
      origin_.isEqualTo(baseline->origin_) && scale_ == baseline->scale_)
    return;
  if (!telkqv::reopenForWrite(this)) return;
  assertWriteEnabled();
  datm_ = baseline->datm_;
  origin_ = baseline->origin_;
  scale_ = baseline->scale_;
  reverseProfile_ = baseline->reverseProfile_;
}

// Erasing the followed object erases the profile; unerasing does not bring it back. A dependent profile
// stays while its baseline is erased by an explode.
void TELKQVAlign::erased(const AcDbObject* dbObj, Adesk::Boolean erasing) {
  if (dbObj == nullptr || dbObj->isUndoing() || !erasing) return;
  if (isBaseline_ == 0) {
    if (TELKQVAlign::cast(dbObj) == nullptr) return;
    if (telkqv::exploding(this)) return;
  }
  if (!telkqv::reopenForWrite(this)) return;
  assertWriteEnabled();
  erase();
}
