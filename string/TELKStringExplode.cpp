// Explode: a string as plain host entities. Each style segment becomes polylines, one per piece between its
// gaps (or, with the geometry-explode preference, the true-geometry polyline); a hatched segment becomes the
// entities of its hatch style and, when its outline is shown, outline polylines; texts become AcDbText,
// symbols block references and pips lines. While the host's hatch command runs, only segment 0 is offered,
// flattened, with no announcement.
//
// Levels: -999 and -998 (anything below -998 + 1e-5) go to the null-level preference, as in drawing.
#include <algorithm>
#include <cmath>

#include "CTELKARXDatabaseInfo.h"
#include "Preferences.h"
#include "StringConv.h"
#include "StringStyleLookup.h"
#include "TELKReactor.h"
#include "TELKString.h"
#include "TELKStringSmoothing.h"
#include "db/AcDb3dPolyline.h"
#include "db/AcDbBlockReference.h"
#include "db/AcDbBlockTable.h"
#include "db/AcDbDatabase.h"
#include "db/AcDbExtents.h"
#include "db/AcDbHostApplicationServices.h"
#include "db/AcDbLine.h"
#include "db/AcDbPolyline.h"
#include "db/AcDbText.h"

namespace {

constexpr double kQuarterTurn = 1.5707963267948966;

double atLevel(double z, double nullLevel) { return telkstring::isNullLevel(z) ? nullLevel : z; }

double boxSide(double lo, double hi) {
  const double side = (hi > 0.0 ? hi : 0.0) - (lo < 0.0 ? lo : 0.0);
  return side == 0.0 ? 1.0 : side;
}

}  // namespace

Acad::ErrorStatus TELKString::explode(AcDbVoidPtrArray& entitySet) const {
  assertReadEnabled();
  AcDbDatabase* db = database();
  const bool bhatch = getCustDatabase()->getDatabase(db)->bhatchActive != 0;
  if (!bhatch) {
    callNotifiers(custExploding, getTELKBase(this));
    if (notifyEnabled) getTELKReact()->exploding(this);
  }

  const preferences* prefs = getGeompreferences();
  const bool trueGeometry = prefs->geomExplode != 0;
  // With coded geometry text the true-geometry polyline is the whole alignment, so it stands for every
  // segment; fitted geometry is segment 0's only, and the other segments keep their own pieces.
  bool coded = false;
  if (trueGeometry) {
    getHasRealGeometryValue();
    coded = hasRealGeometry == 1;
  }
  const bool contour = (featureType() & 1) != 0;
  const int last = bhatch ? (styles.length() > 0 ? 1 : 0) : styles.length();
  AcGePoint3dArray copy, smoothed;
  for (int s = 0; s < last; ++s) {
    const TelkStyleIndex& seg = styles.data[s];
    const int n = seg.points.length();
    copy = seg.points;
    for (int k = 0; k < n; ++k) copy[k].z = bhatch ? 0.0 : atLevel(copy[k].z, prefs->nullLevel);
    const bool hatched = seg.hatching != 0;
    const bool outline = !hatched || seg.lineScale.sy < 0.0;

    if (trueGeometry && (s == 0 || coded)) {
      // The true geometry once, for segment 0; its closure follows the segment's own end points.
      if (s == 0) {
        if (hatched) {
          int index = s;
          explodeHatching(entitySet, copy.asArrayPtr(), n, index);
        }
        if (outline) explodeLine(entitySet, copy.asArrayPtr(), n, s);
      } else if (hatched) {
        int index = s;
        explodeHatching(entitySet, copy.asArrayPtr(), n, index);
      }
      continue;
    }

    // Pieces at the positive breaks; a break outside the segment or not beyond the piece's start is passed
    // over, as in drawing. Contours ignore breaks.
    int start = 0;
    if (!contour) {
      for (int b = 0; b < seg.discontinuities.length(); ++b) {
        const int v = seg.discontinuities[b];
        if (v <= 0 || v > n || v <= start) continue;
        const AcGePoint3d* at = copy.asArrayPtr() + start;
        int count = v - start;
        if (telkstring::smoothSegmentPiece(seg, at, count, smoothed, nullptr)) {
          at = smoothed.asArrayPtr();
          count = smoothed.length();
        }
        if (outline) explodePiece(entitySet, at, count, s, false);
        start = v;
      }
    }
    if (hatched) {
      int index = s;
      explodeHatching(entitySet, copy.asArrayPtr(), n, index);
    }
    // The last piece is handed over unsmoothed.
    if (start < n - 1 && outline) explodePiece(entitySet, copy.asArrayPtr() + start, n - start, s, false);
  }

  if (text.length() > 0) explodeText(entitySet);
  if (symbols.length() > 0) explodeSymbol(entitySet);
  if (pips.length() > 0) explodePips(entitySet);
  return Acad::eOk;
}

Acad::ErrorStatus TELKString::explodeLine(AcArray<void*>& entitySet, const AcGePoint3d* points, int count,
                                          int styleIndex) const {
  return explodePiece(entitySet, points, count, styleIndex, getGeompreferences()->geomExplode != 0);
}

Acad::ErrorStatus TELKString::explodePiece(AcArray<void*>& entitySet, const AcGePoint3d* points, int count,
                                           int styleIndex, bool trueGeometry) const {
  if (points == nullptr || count < 2) return Acad::eOk;
  const double nullLevel = getGeompreferences()->nullLevel;
  AcDbCurve* curve = nullptr;
  if (trueGeometry) {
    AcGePoint3dArray given;
    for (int k = 0; k < count; ++k) given.append(points[k]);
    AcDbEntity* element = nullptr;
    getElement(given, element, 1);
    if (element == nullptr) return Acad::eOk;
    curve = static_cast<AcDbCurve*>(element);
  } else {
    bool closed = false;
    int used = count;
    if (count > 2 && points[0].isEqualTo(points[count - 1])) {
      closed = true;
      --used;
    }
    const double level = points[0].z;
    bool flat = true;
    for (int k = 1; k < used && flat; ++k) flat = std::fabs(points[k].z - level) <= 1e-6;
    if (flat) {
      auto* pl = new AcDbPolyline(static_cast<unsigned int>(used));
      for (int k = 0; k < used; ++k) pl->addVertexAt(pl->numVerts(), AcGePoint2d(points[k].x, points[k].y));
      pl->setElevation(atLevel(level, nullLevel));
      if (closed) pl->setClosed(true);
      curve = pl;
    } else {
      AcGePoint3dArray vertices(used, 1);
      vertices.setLogicalLength(used);
      std::copy(points, points + used, vertices.asArrayPtr());
      curve = new AcDb3dPolyline(AcDb::k3dSimplePoly, std::move(vertices), closed);
    }
  }

  curve->setPropertiesFrom(this);
  if (styleIndex >= 0 && styleIndex < styles.length()) {
    const TelkStyleIndex& seg = styles.data[styleIndex];
    if (seg.lineColour != 0) curve->setColorIndex(static_cast<Adesk::UInt16>(seg.lineColour));
    if (seg.lineThickness != -2) curve->setLineWeight(AcDb::lineWeightOf(seg.lineThickness));
    if (seg.hatching == 0) {
      if (!seg.macroId.isNull()) curve->setLinetype(seg.macroId);
      if (seg.lineScale.sx > 0.0) curve->setLinetypeScale(linetypeScale() * seg.lineScale.sx);
    }
  }
  entitySet.append(curve);
  return Acad::eOk;
}

Acad::ErrorStatus TELKString::explodeHatching(AcArray<void*>& entitySet, const AcGePoint3d* points, int count,
                                              int& styleIndex) const {
  AcGePoint3dArray boundary;
  for (int k = 0; points != nullptr && k < count; ++k) boundary.append(points[k]);
  const AcDbObjectId id =
      styleIndex >= 0 && styleIndex < styles.length() ? styles.data[styleIndex].macroId : AcDbObjectId();
  // A style that does not open gives lines 0.1 apart instead.
  stringStyleLookup().explodeHatching(id, entitySet, boundary, this, styleIndex);
  return Acad::eOk;
}

Acad::ErrorStatus TELKString::explodeText(AcArray<void*>& entitySet) const {
  const double nullLevel = getGeompreferences()->nullLevel;
  AcDbDatabase* db = database() ? database() : acdbHostApplicationServices()->workingDatabase();
  for (int g = 0; g < text.length(); ++g) {
    const TelkText& group = text.data[g];
    const AcDbObjectId style = group.textStyleId.isNull() && db ? db->textstyle() : group.textStyleId;
    for (int e = 0; e < group.elements.length(); ++e) {
      const TelkTextElement& item = group.elements[e];
      AcGePoint3d position = item.position;
      position.z = atLevel(position.z, nullLevel);
      StringConv conv(item.text ? item.text : "");
      auto* t = new AcDbText(position, conv.wideText(), style, group.height, item.rotation + kQuarterTurn);
      t->setPropertiesFrom(this);
      if (group.colour != 0) t->setColorIndex(static_cast<Adesk::UInt16>(group.colour));
      t->setWidthFactor(group.widthFactor);
      entitySet.append(t);
    }
  }
  return Acad::eOk;
}

Acad::ErrorStatus TELKString::explodeSymbol(AcArray<void*>& entitySet) const {
  const double nullLevel = getGeompreferences()->nullLevel;
  for (int g = 0; g < symbols.length(); ++g) {
    const TelkSymbol& group = symbols.data[g];
    AcDbBlockTableRecord* block = nullptr;
    if (acdbOpenObject(block, group.blockId, AcDb::kForRead) != Acad::eOk) continue;
    AcDbExtents box;
    box.addBlockExt(block);
    block->close();
    const double width = box.isEmpty() ? 1.0 : boxSide(box.minPoint().x, box.maxPoint().x);
    const double height = box.isEmpty() ? 1.0 : boxSide(box.minPoint().y, box.maxPoint().y);
    const double sx = group.size.x / width;
    const double sy = group.size.y != 0.0 ? group.size.y / height : sx;
    // A scale of 0 would give a reference that cannot be shown or transformed: the group is skipped.
    if (sx == 0.0 || sy == 0.0 || !std::isfinite(sx) || !std::isfinite(sy)) continue;
    for (int e = 0; e < group.elements.length(); ++e) {
      const TelkSymbolElement& item = group.elements[e];
      AcGePoint3d position = item.position;
      position.z = atLevel(position.z, nullLevel);
      auto* ref = new AcDbBlockReference(position, group.blockId);
      ref->setPropertiesFrom(this);
      ref->setScaleFactors(AcGeScale3d(sx, sy, 1.0));
      ref->setRotation(item.rotation);
      if (group.colour != 0) ref->setColorIndex(static_cast<Adesk::UInt16>(group.colour));
      entitySet.append(ref);
    }
  }
  return Acad::eOk;
}

Acad::ErrorStatus TELKString::explodePips(AcArray<void*>& entitySet) const {
  const double nullLevel = getGeompreferences()->nullLevel;
  for (int i = 0; i + 1 < pips.length(); i += 2) {
    AcGePoint3d a = pips[i], b = pips[i + 1];
    a.z = atLevel(a.z, nullLevel);
    b.z = atLevel(b.z, nullLevel);
    auto* line = new AcDbLine(a, b);
    line->setPropertiesFrom(this);
    entitySet.append(line);
  }
  return Acad::eOk;
}
