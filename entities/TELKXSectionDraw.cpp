// TELKXSection: the section frame, the cached lines, drawing, the geometry queries, grips, transforms,
// explode and the listing.
#include <cmath>
#include <cstdio>
#include <memory>

#include "StringConv.h"
#include "SuiteLink.h"
#include "TELKXSecData.h"
#include "TELKXSection.h"
#include "TELKXSectionStyle.h"
#include "db/AcDbDatabase.h"
#include "db/AcDbExtents.h"
#include "db/AcDbLinetypeTable.h"
#include "db/AcDbPolyline.h"
#include "db/acutPrintf.h"
#include "gi/AcGiCommonDraw.h"
#include "gi/AcGiGeometry.h"
#include "gi/AcGiSubEntityTraits.h"

namespace {
// A level that drawing and extents leave out.
constexpr double kNullLevel = -999.0;

// The drawing flag of a point from the signs of its x and y.
int vertexFlag(const AcGePoint3d& p) {
  // Flag 1 (x below 0, y above 0) ends the drawn run after this vertex and hides the vertices that
  // follow; flag 2 (x above 0, y below 0) brings drawing back from this vertex on. A zero x or y
  // gives 0.
  if (p.x < 0 && p.y > 0) return 1;
  if (p.x > 0 && p.y < 0) return 2;
  return 0;
}

// Each point becomes the vertex (offset, z) in the section's plane, with its flag pushed
// alongside, so vertices and vertexFlags keep equal lengths.
void fillVertices(XSectionModelLine& line, const TELKXSecData::XSec& points) {
  for (int k = 0; k < points.length(); ++k) {
    const XSecPoint& p = points[k];
    line.vertices.emplace_back(p.offset, p.point.z);
    line.vertexFlags.push_back(vertexFlag(p.point));
  }
}

// Gives a null id when there is no database, when the table can't be opened or when the name is
// absent.
AcDbObjectId linetypeRecord(AcDbDatabase* db, const ACHAR* name) {
  AcDbObjectId id;
  if (db == nullptr) return id;
  AcDbLinetypeTable* table = nullptr;
  if (db->getLinetypeTable(table, AcDb::kForRead) != Acad::eOk || table == nullptr) return id;
  table->getAt(name, id);
  table->close();
  return id;
}
}  // namespace

// ---- the section frame ----

AcGeMatrix3d TELKXSection::sectionMatrix() const {
  // The frame's z is the unit normal, x a vector perpendicular to it and y = z × x, placed at
  // origin_; the trailing scaling acts in section coordinates, so scale_ 2 doubles distances from
  // the origin.
  const AcGeVector3d z = normal_.normal();
  const AcGeVector3d x = z.perpVector();
  const AcGeVector3d y = z.crossProduct(x);
  AcGeMatrix3d m;
  m.setCoordSystem(origin_, x, y, z);
  return m * AcGeMatrix3d::scaling(scale_);
}

// A vertex (o, h) maps to (o, (h − datm) × vertE) before the frame: with datum 100, exaggeration 5
// and level 102 it lies 10 units up, or 20 with scale 2.
AcGePoint3d TELKXSection::toDrawing(const AcGeMatrix3d& m, const AcGePoint2d& vertex) const {
  return AcGePoint3d(vertex.x, (vertex.y - datm_) * vertE_, 0).transformBy(m);
}

void TELKXSection::getECS(AcGeMatrix3d& matrix) const {
  assertReadEnabled();
  matrix = sectionMatrix().inverse();
}

// ---- the cached lines ----

void TELKXSection::updateInfo() {
  TELKXSectionStyle* style = nullptr;
  // With a style, line i takes its colour, linetype, scale and drag flag from the style entry for
  // its model's prefix.
  if (acdbOpenObject(style, styleId_, AcDb::kForRead) == Acad::eOk && style != nullptr) {
    drawChainage_ = style->getDrawChainage();
    lines_.clear();
    TELKXSecData* data = nullptr;
    // If the data can't be opened, the cache stays empty.
    if (acdbOpenObject(data, crossObjectId_, AcDb::kForRead) != Acad::eOk || data == nullptr) {
      style->close();
      return;
    }
    const ArrayPtrClass<TELKXSecData::XSec>* entries = data->getChainage(chainage_);
    // Kept so that modified() can tell when the data at this chainage has changed since this read.
    seenVersion_ = static_cast<short>(data->chainageVersion(chainage_));
    const ArrayPtrClass<TELKXSecData::ChainageModelName>& models = data->getModels();
    const int count = entries != nullptr ? entries->length() : 0;
    for (int i = 0; i < count && models.length() > 0; ++i) {
      // Lists past the last model reuse that model's prefix: with three models, list 4 takes model
      // 3's. A prefix without a style entry skips its list, and a skipped slot stays a default
      // line when a later list resizes lines_.
      const int m = i < models.length() ? i : models.length() - 1;
      TELKXSectionStyle::line styleLine;
      if (!style->getStyle(models[m].prefix, styleLine)) continue;
      if (static_cast<int>(lines_.size()) <= i) lines_.resize(i + 1);
      XSectionModelLine& line = lines_[i];
      line.colour = styleLine.colour;
      line.linetype = styleLine.linetype;
      line.scale = styleLine.scale;
      line.drawWhileDragging = styleLine.flag;
      line.modelIndex = static_cast<char>(i);
      fillVertices(line, (*entries)[i]);
    }
    data->close();
    style->close();
    return;
  }
  // Without a style every model is drawn in colour i.
  lines_.clear();
  // Without a style, list i takes colour index i and the line's other defaults, so list 0 gets
  // colour 0 and worldDraw gives it the section's colour.
  TELKXSecData* data = nullptr;
  if (acdbOpenObject(data, crossObjectId_, AcDb::kForRead) != Acad::eOk || data == nullptr) return;
  if (const ArrayPtrClass<TELKXSecData::XSec>* entries = data->getChainage(chainage_)) {
    lines_.resize(entries->length());
    for (int i = 0; i < entries->length(); ++i) {
      XSectionModelLine& line = lines_[i];
      line.colour = static_cast<short>(i);
      line.modelIndex = static_cast<char>(i);
      fillVertices(line, (*entries)[i]);
    }
  }
  data->close();
}

// ---- drawing ----

Adesk::Boolean TELKXSection::worldDraw(AcGiWorldDraw* mode) {
  // While dragging, the cache isn't rebuilt, so needsUpdate_ stays set until a draw that isn't a
  // drag; ignoreDragging_ makes a drag draw like any other.
  const bool dragging = mode->isDragging() && !ignoreDragging_;
  if (!dragging && needsUpdate_) {
    needsUpdate_ = 0;
    updateInfo();
  }
  const AcGeMatrix3d m = sectionMatrix();
  const Adesk::UInt16 ownColour = colorIndex();
  const AcDbObjectId ownLinetype = linetypeId();
  // A line whose linetype is the "BYLAYER" record draws by layer; every other one (BYBLOCK included) takes
  // the section's linetype.
  const AcDbObjectId byLayer = linetypeRecord(database(), L"BYLAYER");
  AcGiSubEntityTraits& traits = mode->subEntityTraits();
  for (std::size_t b = 0; b < lines_.size(); ++b) {
    const XSectionModelLine& line = lines_[b];
    // Line b takes marker b + 1, set before the drag skip, so markers match the index that
    // intersectWith and getOsnapPoints decode as marker − 1.
    traits.setSelectionMarker(static_cast<Adesk::LongPtr>(b + 1));
    if (dragging && line.drawWhileDragging == 0) continue;
    // A line's own colour wins only when it is nonzero and the section's colour index is 256.
    traits.setColor(line.colour != 0 && ownColour == 256 ? static_cast<Adesk::UInt16>(line.colour) : ownColour);
    if (!line.linetype.isNull() && line.linetype == byLayer) traits.setLineType(line.linetype);
    else traits.setLineType(ownLinetype);
    AcGePoint3dArray run;
    int depth = 0;
    // Flags split the line: with flags 0, 1, 0, 2, 0, vertices 0 and 1 make one polyline, vertex 2
    // is hidden at depth 1, and vertices 3 and 4 make a second. A vertex at the null level is left
    // out and its neighbours join up.
    for (std::size_t k = 0; k < line.vertices.size(); ++k) {
      const int flag = k < line.vertexFlags.size() ? line.vertexFlags[k] : 0;
      if (flag == 2) --depth;
      if (depth == 0 && line.vertices[k].y != kNullLevel) run.append(toDrawing(m, line.vertices[k]));
      if (flag == 1) {
        if (run.length() > 0) mode->geometry().polyline(run.length(), run.asArrayPtr());
        run.setLogicalLength(0);
        ++depth;
      }
    }
    if (run.length() > 0) mode->geometry().polyline(run.length(), run.asArrayPtr());
  }
  // A style whose chainage switch is off draws no label.
  if (drawChainage_ == 0) return Adesk::kTrue;
  // The label's marker lies past every line's.
  traits.setSelectionMarker(static_cast<Adesk::LongPtr>(lines_.size() + 1));
  traits.setColor(ownColour);
  char text[64];
  std::snprintf(text, sizeof text, "Chainage %7.2f\n", chainage_);
  // The label sits 15 units left of and 1.5 below the origin in world x and y, whatever the
  // normal, with its height 1.5 × scale_.
  const AcGePoint3d at = origin_ - AcGeVector3d(15.0, 1.5, 0);
  mode->geometry().text(at, normal_, AcGeVector3d(1, 0, 0), 1.5 * scale_, 1.5 * scale_, 0.0,
                        StringConv(text).wideText());
  return Adesk::kTrue;
}

// All drawing is view-independent and done in worldDraw.
void TELKXSection::viewportDraw(AcGiViewportDraw*) {}

Acad::ErrorStatus TELKXSection::getGeomExtents(AcDbExtents& extents) const {
  assertReadEnabled();
  TELKXSecData* data = nullptr;
  // Extents come from the data object's points, not from the cached lines, and skip points at the
  // null level; a data object that can't be opened leaves the extents unchanged and still reports
  // eOk.
  if (acdbOpenObject(data, crossObjectId_, AcDb::kForRead) != Acad::eOk || data == nullptr) return Acad::eOk;
  if (const ArrayPtrClass<TELKXSecData::XSec>* entries = data->getChainage(chainage_)) {
    const AcGeMatrix3d m = sectionMatrix();
    for (int i = 0; i < entries->length(); ++i)
      for (int k = 0; k < (*entries)[i].length(); ++k) {
        const XSecPoint& p = (*entries)[i][k];
        if (p.point.z == kNullLevel) continue;
        extents.addPoint(toDrawing(m, AcGePoint2d(p.offset, p.point.z)));
      }
  }
  data->close();
  return Acad::eOk;
}

// ---- the temporary polylines ----

// In the section's plane: the polyline's own system has the section's axes (its x axis is the normal's
// perpendicular), so a section point lies at origin's plane coordinates + scale × (o, h).
AcDbPolyline* TELKXSection::getPolyline(int i) const {
  // An index outside the cached lines gives null; otherwise the caller owns the new polyline,
  // which belongs to no database.
  if (i < 0 || i >= static_cast<int>(lines_.size())) return nullptr;
  const AcGeVector3d z = normal_.normal();
  const AcGePoint3d base = AcGePoint3d(origin_).transformBy(AcGeMatrix3d::worldToPlane(z));
  auto* pl = new AcDbPolyline();
  pl->setNormal(z);
  pl->setElevation(base.z);
  const XSectionModelLine& line = lines_[i];
  for (std::size_t k = 0; k < line.vertices.size(); ++k) {
    const AcGePoint2d& v = line.vertices[k];
    pl->addVertexAt(static_cast<unsigned>(k),
                    AcGePoint2d(base.x + scale_ * v.x, base.y + scale_ * (v.y - datm_) * vertE_));
  }
  return pl;
}

Acad::ErrorStatus TELKXSection::intersectWith(const AcDbEntity* ent, AcDb::Intersect intType,
                                              const AcGePlane& projPlane, AcGePoint3dArray& points,
                                              Adesk::GsMarker thisGsMarker, Adesk::GsMarker otherGsMarker) const {
  Acad::ErrorStatus es = Acad::eOk;
  for (int i = 0; i < static_cast<int>(lines_.size()); ++i) {
    // Marker 0 tests every line; any other marker tests only line marker − 1. Each line is tested
    // through a temporary polyline, and the first failing status is returned at once.
    if (thisGsMarker != 0 && thisGsMarker != i + 1) continue;
    std::unique_ptr<AcDbPolyline> pl(getPolyline(i));
    es = pl->intersectWith(ent, intType, projPlane, points, 0, otherGsMarker);
    if (es != Acad::eOk) return es;
  }
  return es;
}

Acad::ErrorStatus TELKXSection::intersectWith(const AcDbEntity* ent, AcDb::Intersect intType, AcGePoint3dArray& points,
                                              Adesk::GsMarker thisGsMarker, Adesk::GsMarker otherGsMarker) const {
  Acad::ErrorStatus es = Acad::eOk;
  for (int i = 0; i < static_cast<int>(lines_.size()); ++i) {
    if (thisGsMarker != 0 && thisGsMarker != i + 1) continue;
    std::unique_ptr<AcDbPolyline> pl(getPolyline(i));
    es = pl->intersectWith(ent, intType, points, 0, otherGsMarker);
    if (es != Acad::eOk) return es;
  }
  return es;
}

Acad::ErrorStatus TELKXSection::getOsnapPoints(AcDb::OsnapMode osnapMode, Adesk::GsMarker gsSelectionMark,
                                               const AcGePoint3d& pickPoint, const AcGePoint3d& lastPoint,
                                               const AcGeMatrix3d& viewXform, AcGePoint3dArray& snapPoints,
                                               AcDbIntArray& geomIds) const {
  assertReadEnabled();
  // Markers outside 1 to the line count give no snap points and eOk.
  if (gsSelectionMark < 1 || gsSelectionMark > static_cast<Adesk::GsMarker>(lines_.size())) return Acad::eOk;
  std::unique_ptr<AcDbPolyline> pl(getPolyline(static_cast<int>(gsSelectionMark - 1)));
  return pl->getOsnapPoints(osnapMode, 0, pickPoint, lastPoint, viewXform, snapPoints, geomIds);
}

// ---- grips ----

Acad::ErrorStatus TELKXSection::getGripPoints(AcGePoint3dArray& gripPoints, AcDbIntArray&, AcDbIntArray&) const {
  // The grips are the stretch points; the index arrays are left empty.
  return getStretchPoints(gripPoints);
}

Acad::ErrorStatus TELKXSection::getStretchPoints(AcGePoint3dArray& points) const {
  assertReadEnabled();
  // Point 0 is the origin; the vertices of each line drawn while dragging follow in order, and
  // moveVertices decodes the same order.
  if (!Master()) return Acad::eOk;
  points.append(origin_);
  const AcGeMatrix3d m = sectionMatrix();
  for (const XSectionModelLine& line : lines_) {
    if (line.drawWhileDragging == 0) continue;
    for (const AcGePoint2d& v : line.vertices) points.append(toDrawing(m, v));
  }
  return Acad::eOk;
}

Acad::ErrorStatus TELKXSection::moveGripPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset) {
  return moveVertices(indices, offset);
}

Acad::ErrorStatus TELKXSection::moveStretchPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset) {
  return moveVertices(indices, offset);
}

Acad::ErrorStatus TELKXSection::moveVertices(const AcDbIntArray& indices, const AcGeVector3d& offset) {
  if (!Master()) return Acad::eOk;
  assertWriteEnabled();
  // A flat frame maps every vertex onto one line: no vertex move can be taken back from it.
  if (vertE_ == 0.0 || scale_ == 0.0)
    for (int n = 0; n < indices.length(); ++n)
      if (indices[n] > 0) return Acad::eInvalidInput;
  // The stored lists at this chainage are copied so that moved vertices can be written back; with
  // no id or no data object, only the cached lines move.
  TELKXSecData* data = nullptr;
  ArrayPtrClass<TELKXSecData::XSec> copy;
  if (!objectId().isNull() && acdbOpenObject(data, crossObjectId_, AcDb::kForRead) == Acad::eOk && data != nullptr)
    data->getChainage(chainage_, copy);
  else data = nullptr;
  const AcGeMatrix3d m = sectionMatrix();
  const AcGeMatrix3d inverse = m.inverse();
  bool changed = false;
  for (int n = 0; n < indices.length(); ++n) {
    const int g = indices[n];
    if (g == 0) {
      origin_ += offset;
      continue;
    }
    if (g < 0) continue;
    // Line by line, t drops the counts of the drag lines before it: with lines of 3 and 4
    // vertices, index 5 gives t 4, then vertex 1 of the second line.
    int t = g - 1;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
      XSectionModelLine& line = lines_[i];
      if (line.drawWhileDragging == 0) continue;
      const int count = static_cast<int>(line.vertices.size());
      if (t >= count) {
        t -= count;
        continue;
      }
      // The vertex moves in drawing space, the inverse frame takes it back to unscaled section
      // coordinates, and y / vertE + datm gives the level: y 10 with datum 100 and exaggeration 5
      // gives 102.
      AcGePoint3d p = toDrawing(m, line.vertices[t]) + offset;
      p.transformBy(inverse);
      line.vertices[t].set(p.x, p.y / vertE_ + datm_);
      // Only offset and z are written back; the stored point's x and y stay, and a vertex with no
      // stored counterpart moves in the cache alone.
      if (data != nullptr && static_cast<int>(i) < copy.length() && t < copy[static_cast<int>(i)].length()) {
        XSecPoint& point = copy[static_cast<int>(i)][t];
        point.offset = line.vertices[t].x;
        point.point.z = line.vertices[t].y;
        changed = true;
      }
      break;
    }
  }
  if (data != nullptr) {
    // If the data can't be opened for write, the moves stay only in the cached lines, and a later
    // rebuild from the data drops them.
    if (changed && data->upgradeOpen() == Acad::eOk) {
      downgradeOpen();
      data->setChainage(chainage_, copy);
      upgradeOpen();
      // The lines are rebuilt from the stored data on the next draw.
      needsUpdate_ = 1;
    }
    data->close();
  }
  return Acad::eOk;
}

// ---- transforms and explode ----

// Only the master moves and scales; its normal stays. A copy just made of a master takes the one transform
// that places it, then follows the rule of its registration.
Acad::ErrorStatus TELKXSection::transformBy(const AcGeMatrix3d& xform) {
  // The placing flag is spent by the first transform, master or not.
  const bool placing = placingCopy_;
  placingCopy_ = false;
  if (!placing && !Master()) return Acad::eOk;
  assertWriteEnabled();
  origin_.transformBy(xform);
  // Only origin and scale change: a rotation moves the origin but leaves the normal, and the
  // transform's scale factor multiplies scale_.
  scale_ *= xform.scale();
  return Acad::eOk;
}

Acad::ErrorStatus TELKXSection::getTransformedCopy(const AcGeMatrix3d& xform, AcDbEntity*& ent) const {
  ent = nullptr;
  auto* copy = TELKXSection::cast(clone());
  if (copy == nullptr) return Acad::eNotApplicable;
  copy->transformBy(xform);
  ent = copy;
  return Acad::eOk;
}

Acad::ErrorStatus TELKXSection::explode(AcDbVoidPtrArray& entitySet) const {
  assertReadEnabled();
  const Adesk::UInt16 ownColour = colorIndex();
  std::unique_ptr<ACHAR[]> ownName(linetype());
  // A section whose linetype is BYLAYER gives each polyline its line's linetype; any other gives
  // the section's linetype id. A line's colour is used when it is nonzero and the section's colour
  // index isn't 256. The caller owns the new polylines.
  const bool byLayer = ownName != nullptr && std::wcscmp(ownName.get(), L"BYLAYER") == 0;
  for (int i = 0; i < static_cast<int>(lines_.size()); ++i) {
    AcDbPolyline* pl = getPolyline(i);
    pl->setPropertiesFrom(this);
    const XSectionModelLine& line = lines_[i];
    pl->setColorIndex(ownColour != 256 && line.colour != 0 ? static_cast<Adesk::UInt16>(line.colour) : ownColour);
    pl->setLinetype(byLayer ? line.linetype : linetypeId());
    entitySet.append(pl);
  }
  return Acad::eOk;
}

// ---- listing ----

void TELKXSection::list() const {
  assertReadEnabled();
  AcDbCurve::list();
  // The deflection stays 0 when the data object can't be opened, and is listed only when its size
  // is above 0.001.
  double deflection = 0.0;
  TELKXSecData* data = nullptr;
  if (acdbOpenObject(data, crossObjectId_, AcDb::kForRead) == Acad::eOk && data != nullptr) {
    acutPrintf(L"ZQ Model : %s\n", StringConv(data->getSectionModel()).wideText());
    deflection = data->getDeflection(chainage_);
    data->close();
  }
  SuiteLink link;
  acutPrintf(L"%s : %-9.16q0\n", StringConv(link.getText(5605)).wideText(), chainage_);
  if (std::fabs(deflection) > 0.001) acutPrintf(L"%s : %-9.16q0\n", L"Skewed", deflection);
  acutPrintf(L"Origin: %-9.16q0, %-9.16q0, %-9.16q0\n", origin_.x, origin_.y, origin_.z);
  acutPrintf(L"Vertical Exaggeration : %-9.16q0\n", vertE_);
  acutPrintf(L"Scale : %-9.16q0\n", scale_);

  // The data object is opened again for the points; with a style, the reference model and string
  // are listed, and lists whose prefix has no style entry are skipped.
  if (acdbOpenObject(data, crossObjectId_, AcDb::kForRead) != Acad::eOk || data == nullptr) return;
  const ArrayPtrClass<TELKXSecData::ChainageModelName>& models = data->getModels();
  const ArrayPtrClass<TELKXSecData::XSec>* entries = data->getChainage(chainage_);
  const int count = entries != nullptr ? entries->length() : 0;
  // The label is copied into a zeroed buffer with one byte to spare, so the string ends even when
  // the stored label fills all its bytes.
  auto label = [](const XSecPoint& p) {
    char text[TELKXSecData::kLabelSize] = {};
    std::memcpy(text, p.label, TELKXSecData::kLabelSize - 1);
    return std::string(text);
  };
  TELKXSectionStyle* style = nullptr;
  if (acdbOpenObject(style, styleId_, AcDb::kForRead) == Acad::eOk && style != nullptr) {
    acutPrintf(L"Reference Model : %s\n", StringConv(data->getRefModel()).wideText());
    acutPrintf(L"Reference String : %s\n", StringConv(data->getRefString()).wideText());
    for (int i = 0; i < count && models.length() > 0; ++i) {
      // Lists past the last model are listed under that model's name and prefix.
      const TELKXSecData::ChainageModelName& model = models[i < models.length() ? i : models.length() - 1];
      TELKXSectionStyle::line styleLine;
      if (!style->getStyle(model.prefix, styleLine)) continue;
      acutPrintf(L"\nModel %s\n", StringConv(model.name).wideText());
      acutPrintf(L"Prefix %c\n", static_cast<wchar_t>(static_cast<unsigned char>(model.prefix)));
      acutPrintf(L"X, Y, Z, Offset, String Cut\n");
      const TELKXSecData::XSec& points = (*entries)[i];
      for (int k = 0; k < points.length(); ++k) {
        const XSecPoint& p = points[k];
        acutPrintf(L"%-9.16q0 %-9.16q0 %-9.16q0 %-9.16q0 %s\n", p.point.x, p.point.y, p.point.z, p.offset,
                   StringConv(label(p).c_str()).wideText());
      }
    }
    style->close();
  } else {
    // Without a style, every list is listed, in plain decimals and with no reference lines.
    for (int i = 0; i < count && models.length() > 0; ++i) {
      const TELKXSecData::ChainageModelName& model = models[i < models.length() ? i : models.length() - 1];
      acutPrintf(L"Model %s\n", StringConv(model.name).wideText());
      const TELKXSecData::XSec& points = (*entries)[i];
      for (int k = 0; k < points.length(); ++k) {
        const XSecPoint& p = points[k];
        acutPrintf(L"%f %f %f %f %s\n", p.point.x, p.point.y, p.point.z, p.offset,
                   StringConv(label(p).c_str()).wideText());
      }
    }
  }
  data->close();
}
