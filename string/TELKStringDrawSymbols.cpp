// Drawing a string's symbol groups and pips.
//
// A symbol block is scaled so that its box is the group's size: the box runs from the block's origin out to
// its extents (width = max x when positive, less min x when negative; likewise height), a width or height of
// 0 counting as 1; sy follows sx when the size's y is 0. A symbol at exactly -998 is plan-only and shows only
// in plan viewports; one at exactly -999 draws at the null level.
#include <cmath>

#include "Preferences.h"
#include "TELKString.h"
#include "TELKStringSmoothing.h"
#include "db/AcDbBlockTable.h"
#include "db/AcDbExtents.h"
#include "gi/AcGiCommonDraw.h"

namespace {

double boxSide(double lo, double hi) {
  const double side = (hi > 0.0 ? hi : 0.0) - (lo < 0.0 ? lo : 0.0);
  return side == 0.0 ? 1.0 : side;
}

// Scale (sx, sy, sx), then rotation about the Z axis, then translation to the symbol's position.
AcGeMatrix3d symbolTransform(double sx, double sy, double rotation, const AcGePoint3d& at) {
  AcGeMatrix3d scale;
  scale.entry[0][0] = sx;
  scale.entry[1][1] = sy;
  scale.entry[2][2] = sx;
  return AcGeMatrix3d::translation(at.asVector()) * AcGeMatrix3d::rotation(rotation, AcGeVector3d::kZAxis) * scale;
}

}  // namespace

int TELKString::drawSymbol(const DrawCall& call, int plan, drawType kind, int hasViewport) const {
  int result = 1;
  const double nullLevel = getGeompreferences()->nullLevel;
  for (int g = 0; g < symbols.length(); ++g) {
    const TelkSymbol& group = symbols.data[g];
    AcDbBlockTableRecord* block = nullptr;
    if (acdbOpenObject(block, group.blockId, AcDb::kForRead) != Acad::eOk) continue;
    AcDbExtents box;
    box.addBlockExt(block);
    const double width = box.isEmpty() ? 1.0 : boxSide(box.minPoint().x, box.maxPoint().x);
    const double height = box.isEmpty() ? 1.0 : boxSide(box.minPoint().y, box.maxPoint().y);
    const double sx = group.size.x / width;
    const double sy = group.size.y != 0.0 ? group.size.y / height : sx;
    // A zero (or undefined) scale would make a singular model transform: such a group draws nothing.
    const bool drawable = sx != 0.0 && sy != 0.0 && std::isfinite(sx) && std::isfinite(sy);
    const Adesk::UInt16 colour = group.colour != 0 ? static_cast<Adesk::UInt16>(group.colour) : call.entityColour;
    call.traits.setColor(colour);
    const AcDbObjectId layer = call.traits.layerId();

    for (int e = 0; e < group.elements.length(); ++e) {
      const TelkSymbolElement& item = group.elements[e];
      AcGePoint3d position = item.position;
      bool drawn;
      if (position.z == -998.0) {
        if (!hasViewport) result = 0;
        drawn = plan != 0 && kind == kViewportPass;
        position.z = nullLevel;
      } else {
        drawn = (kind & 2) != 0;
        if (position.z == -999.0) position.z = nullLevel;
      }
      if (!drawn || !drawable) continue;
      call.draw->geometry().pushModelTransform(symbolTransform(sx, sy, item.rotation, position));
      call.traits.setLayer(layer);
      call.traits.setColor(colour);
      call.draw->geometry().draw(block);
      call.draw->geometry().popModelTransform();
    }
    block->close();
  }
  return result;
}

Acad::ErrorStatus TELKString::drawPips(const DrawCall& call) const {
  const double nullLevel = getGeompreferences()->nullLevel;
  for (int i = 0; i + 1 < pips.length(); i += 2) {
    AcGePoint3d pair[2] = {pips[i], pips[i + 1]};
    for (AcGePoint3d& p : pair)
      if (telkstring::isNullLevel(p.z)) p.z = nullLevel;
    call.draw->geometry().polyline(2, pair, nullptr, -1);
  }
  return Acad::eOk;
}
