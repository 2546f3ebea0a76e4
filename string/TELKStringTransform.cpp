// Transforms of a string: every stored point moves with the null-level markers kept, sizes kept in drawing
// units scale, the geometry text is rewritten and subscribers are told. Undo is a small record holding the
// inverse matrix, unless the transform clamps a level or a hatch scale (the inverse could not bring it back):
// then the host saves the whole state instead.
//
// Levels: a point at -999 or -998 (within 1e-5) keeps its level under every transform; any other level
// transforms, except that a result below -998 + 1e-5 keeps the previous level (it would read as "no level").
#include <cmath>

#include "TELKReactor.h"
#include "TELKString.h"
#include "TELKStringReader.h"
#include "db/AcDbDwgFiler.h"
#include "ge/AcGeScale3d.h"

namespace {

constexpr double kFloor = -998.0 + 1e-5;
constexpr Adesk::Int16 kInverseTransform = 0;
// A hatched segment's x from 100 up packs codes; a plain one below it is the hatch scale.
constexpr double kPackedScale = 100.0;
constexpr double kLeastHatchScale = 0.00001;

bool isMarker(double z) { return std::fabs(z + 999.0) < 1e-5 || std::fabs(z + 998.0) < 1e-5; }

// The level a point gets under m, before the rule (only the z row, and w for a projective matrix).
double newLevel(const AcGeMatrix3d& m, const AcGePoint3d& p) {
  const auto& e = m.entry;
  const double z = e[2][0] * p.x + e[2][1] * p.y + e[2][2] * p.z + e[2][3];
  const double w = e[3][0] * p.x + e[3][1] * p.y + e[3][2] * p.z + e[3][3];
  return w != 1.0 && w != 0.0 ? z / w : z;
}

// Whether m lowers a real level below the floor (that level is then kept, and the inverse cannot restore it).
bool clamps(const AcGeMatrix3d& m, const AcGePoint3d& p) { return !isMarker(p.z) && newLevel(m, p) < kFloor; }

// Whether a scale by s takes a hatched segment's plain hatch scale out of the range a scale applies to (held
// just below the packed codes, or so small it reads as none): the inverse would not bring it back.
bool clampsHatchScale(const TelkStyleIndex& seg, double s) {
  const double x = seg.lineScale.sx;
  if (seg.hatching == 0 || !(x > kLeastHatchScale && x < kPackedScale)) return false;
  const double scaled = x * s;
  return !(scaled > kLeastHatchScale && scaled < kPackedScale);
}

void movePoint(const AcGeMatrix3d& m, AcGePoint3d& p) {
  const double z = p.z;
  p.transformBy(m);
  if (isMarker(z) || p.z < kFloor) p.z = z;
}

}  // namespace

Acad::ErrorStatus TELKString::transformBy(const AcGeMatrix3d& xform) {
  // A contour keeps its level plane: a matrix that makes the level depend on both x and y is refused.
  if (featureType() == 1 && xform(2, 0) != 0.0 && xform(2, 1) != 0.0) return Acad::eInvalidInput;

  const double s = xform.scale();
  bool clamping = false;
  for (int i = 0; i < styles.length() && !clamping; ++i) {
    clamping = clampsHatchScale(styles.data[i], s);
    const AcGePoint3dArray& pts = styles.data[i].points;
    for (int k = 0; k < pts.length() && !clamping; ++k) clamping = clamps(xform, pts[k]);
  }
  for (int k = 0; k < pips.length() && !clamping; ++k) clamping = clamps(xform, pips[k]);
  for (int g = 0; g < text.length() && !clamping; ++g)
    for (int e = 0; e < text.data[g].elements.length() && !clamping; ++e)
      clamping = clamps(xform, text.data[g].elements[e].position);
  for (int g = 0; g < symbols.length() && !clamping; ++g)
    for (int e = 0; e < symbols.data[g].elements.length() && !clamping; ++e)
      clamping = clamps(xform, symbols.data[g].elements[e].position);

  TELKStringReader reader;
  if (reader.translate(this, xform) == Acad::eGeometryNotTransformable) return Acad::eGeometryNotTransformable;

  if (clamping) {
    assertWriteEnabled();  // the whole state, which the inverse could not restore
  } else {
    assertWriteEnabled(false, true);
    if (AcDbDwgFiler* undo = undoFiler()) {
      const AcGeMatrix3d inverse = xform.inverse();
      undo->writeAddress(TELKString::desc());
      undo->writeInt16(kInverseTransform);
      for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) undo->writeDouble(inverse(r, c));
    }
  }

  for (int i = 0; i < styles.length(); ++i) {
    TelkStyleIndex& seg = styles.data[i];
    for (int k = 0; k < seg.points.length(); ++k) movePoint(xform, seg.points[k]);
    if (seg.hatching != 0) {
      // y is a colour code and a packed x holds codes: only a plain hatch scale is a size.
      double& x = seg.lineScale.sx;
      if (x > kLeastHatchScale && x < kPackedScale) {
        x *= s;
        if (x >= kPackedScale) x = std::nextafter(kPackedScale, 0.0);
      }
    } else {
      if (seg.lineScale.sx > 0.0) seg.lineScale.sx *= s;
      if (seg.lineScale.sy > 0.0) seg.lineScale.sy *= s;
    }
    seg.curveFit *= s;
  }
  for (int k = 0; k < pips.length(); ++k) movePoint(xform, pips[k]);
  for (int g = 0; g < text.length(); ++g) {
    TelkText& group = text.data[g];
    group.height *= s;
    for (int e = 0; e < group.elements.length(); ++e) movePoint(xform, group.elements[e].position);
  }
  AcGeScale3d axes;
  axes.extractScale(xform);
  for (int g = 0; g < symbols.length(); ++g) {
    TelkSymbol& group = symbols.data[g];
    group.size.set(group.size.x * axes.sx, group.size.y * axes.sy, group.size.z * axes.sz);
    for (int e = 0; e < group.elements.length(); ++e) movePoint(xform, group.elements[e].position);
  }

  // The cached true geometry and its element index describe the old points (a copy is used unclosed).
  markChanged();
  if ((stateFlags & kLoading) == 0 && notifyEnabled) getTELKReact()->transformedBy(this, xform);
  return Acad::eOk;
}

Acad::ErrorStatus TELKString::applyPartialUndo(AcDbDwgFiler* undoFiler, AcRxClass* classObj) {
  if (classObj != nullptr && classObj != TELKString::desc()) return AcDbCurve::applyPartialUndo(undoFiler, classObj);
  if (undoFiler == nullptr) return Acad::eOk;
  Adesk::Int16 kind = -1;
  undoFiler->readInt16(&kind);
  if (undoFiler->filerStatus() != Acad::eOk) return undoFiler->filerStatus();
  if (kind != kInverseTransform) return Acad::eOk;
  AcGeMatrix3d m;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) undoFiler->readDouble(&m.entry[r][c]);
  if (undoFiler->filerStatus() != Acad::eOk) return undoFiler->filerStatus();
  return transformBy(m);
}

// The copy's TELKBase flags are the persistent ones, with "copied": not the loading, announcement or
// notification state of this string.
Acad::ErrorStatus TELKString::getTransformedCopy(const AcGeMatrix3d& xform, AcDbEntity*& copy) const {
  assertReadEnabled();
  auto* out = new TELKString();
  out->setPropertiesFrom(this);
  const int notify = out->notifyEnabled;
  out->notifyEnabled = 0;
  out->setModel(getModel());
  out->notifyEnabled = notify;
  constexpr Adesk::UInt32 kTransient = kAnnounced | kAnnouncedMore | kLoading | kNotifySuspended | kSavedNotify;
  out->stateFlags = (stateFlags & ~kTransient) | kCopied;
  out->styles = styles;
  out->currentStyle = currentStyle;
  out->text = text;
  out->symbols = symbols;
  out->pips = pips;
  copy = out;
  out->transformBy(xform);
  return Acad::eOk;
}
