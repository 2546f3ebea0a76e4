#include "SampleHatches.h"

#include "DrawingBuilders.h"
#include "TELKHatch.h"
#include "TELKString.h"

namespace {

// A style stored in db under name; its id (null when the drawing refuses it).
AcDbObjectId storeStyle(AcDbDatabase& db, const char* name, const TelkHatchStyle& style) {
  auto* hatch = new TELKHatch(name, style);
  if (TELKHatch::addToDictionary(hatch, &db) != Acad::eOk) {
    if (hatch->objectId().isNull()) delete hatch;
    else hatch->close();
    return AcDbObjectId();
  }
  const AcDbObjectId id = hatch->objectId();
  hatch->close();
  return id;
}

// A block "SHRUB" drawing a closed diamond of unit size around its origin, so placed symbols show.
AcDbObjectId shrubBlock(AcDbDatabase& db) {
  const AcDbObjectId id = addBlock(db, L"SHRUB");
  AcDbBlockTableRecord* block = nullptr;
  if (id.isNull() || acdbOpenObject(block, id, AcDb::kForWrite) != Acad::eOk) return AcDbObjectId();
  auto* outline = new TELKString;
  for (const AcGePoint3d& p : {AcGePoint3d(0, -0.5, 0), AcGePoint3d(0.5, 0, 0), AcGePoint3d(0, 0.5, 0),
                               AcGePoint3d(-0.5, 0, 0), AcGePoint3d(0, -0.5, 0)})
    outline->appendPoint(p);
  const bool added = block->appendAcDbEntity(outline) == Acad::eOk;
  if (added) outline->close();
  else delete outline;
  block->close();
  return added ? id : AcDbObjectId();
}

// A design string named name whose one segment is the closed boundary of a w x h rectangle with a notch,
// at (x, y), hatched in style with line scale (sx, sy).
TELKString* hatchedString(const char* name, double x, double y, AcDbObjectId style, double sx, double sy, int colour) {
  auto* str = new TELKString;
  str->setModel("DESIGN");
  str->setStringName(name);
  str->setFeatureType(128);
  const double w = 24, h = 16;
  for (const AcGePoint3d& p : {AcGePoint3d(x, y, 0), AcGePoint3d(x + w, y, 0), AcGePoint3d(x + w, y + h, 0),
                               AcGePoint3d(x + w / 2, y + h / 2, 0), AcGePoint3d(x, y + h, 0), AcGePoint3d(x, y, 0)})
    str->appendPoint(p);
  str->styles.data[0].hatching = 1;
  str->styles.data[0].macroId = style;
  str->setLineScale(AcGeScale2d(sx, sy));
  str->setLineColour(colour);
  return str;
}

}  // namespace

bool addHatchedStrings(AcDbDatabase& db) {
  const AcDbObjectId shrub = shrubBlock(db);
  if (shrub.isNull()) return false;

  TelkHatchStyle cross;
  cross.spacing1 = 2, cross.angle1 = 0.7853981633974483;
  cross.spacing2 = 3, cross.angle2 = -0.7853981633974483;
  TelkHatchStyle grid;
  grid.symbolId = shrub;
  grid.spacing1 = 4, grid.spacing2 = 4, grid.width = 2, grid.height = 2, grid.angle1 = 0.2;
  TelkHatchStyle scatter;
  scatter.symbolId = shrub;
  scatter.spacing1 = 0, scatter.spacing2 = 0.5, scatter.width = 1.5, scatter.height = 1.5;
  TelkHatchStyle solid;
  solid.spacing1 = 0.001;
  TelkHatchStyle lines;
  lines.spacing1 = 1.5, lines.angle1 = 0.3;

  const AcDbObjectId ids[] = {storeStyle(db, "CROSS", cross), storeStyle(db, "SHRUBGRID", grid),
                              storeStyle(db, "SCATTER", scatter), storeStyle(db, "SOLID", solid),
                              storeStyle(db, "LINES", lines)};
  for (const AcDbObjectId& id : ids)
    if (id.isNull()) return false;

  // Line scale x is the hatch scale; y the fill's colour, or (below 0) an outline drawn too and colour -y - 1.
  TELKString* strings[] = {
      hatchedString("HA01", 100, 330, ids[0], 1, 5, 5),   hatchedString("HA02", 130, 330, ids[1], 1, 3, 3),
      hatchedString("HA03", 160, 330, ids[2], 1, 30, 30), hatchedString("HA04", 190, 330, ids[3], 1, 8, 8),
      hatchedString("HA05", 220, 330, ids[4], 1, -1, 1),
  };
  bool added = true;
  for (TELKString* s : strings) added = !appendToModelSpace(db, s).isNull() && added;
  return added;
}
