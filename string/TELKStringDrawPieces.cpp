// Drawing one piece of a segment: through the style object of its linetype, or as a plain polyline, whole or
// span by span along the smoothed points.
#include <type_traits>

#include "StringStyleLookup.h"
#include "TELKString.h"
#include "db/AcDbLinetypeTable.h"
#include "gi/AcGiCommonDraw.h"
#include "gi/DrawScope.h"

void drawPolylineOrPoint(AcGiCommonDraw* draw, const AcGePoint3d* points, int count, Adesk::LongPtr marker) {
  if (draw == nullptr || points == nullptr || count < 1) return;
  if (count == 1) {
    const AcGePoint3d twice[2] = {points[0], points[0]};
    draw->geometry().polyline(2, twice, nullptr, marker);
    return;
  }
  draw->geometry().polyline(static_cast<Adesk::UInt32>(count), points, nullptr, marker);
}

namespace {

// A piece with the traits as they stand: whole, or, along smoothed points, one polyline per span from element
// start i to element start i + 1 inclusive, carrying marker base + i.
void drawPlainPiece(AcGiCommonDraw* draw, AcGiSubEntityTraits& traits, const AcGePoint3d* points, int count,
                    int markerBase, const AcArray<int>& elementStarts) {
  if (elementStarts.length() == 0) {
    drawPolylineOrPoint(draw, points, count, markerBase);
    return;
  }
  for (int i = 0; i + 1 < elementStarts.length(); ++i) {
    const int from = elementStarts[i], to = elementStarts[i + 1];
    if (to <= from || from < 0 || to >= count) continue;
    traits.setSelectionMarker(markerBase + i);
    drawPolylineOrPoint(draw, points + from, to - from + 1, -1);
  }
}

}  // namespace

Acad::ErrorStatus TELKString::drawMacroLine(const DrawCall& call, int plan, const AcGePoint3d* points, int count,
                                            int styleIndex, int markerBase, const AcArray<int>& elementStarts) const {
  AcDbObjectId linetype;
  if (styles.length() > 0) {
    const int s = styleIndex < 0 ? 0 : styleIndex >= styles.length() ? styles.length() - 1 : styleIndex;
    linetype = styles.data[s].macroId;
  }
  if (linetype.isNull()) linetype = call.effectiveLinetype;

  // Within a draw scope the drawing does not change: the linetype last found to draw plain, in the same
  // drawing, draws plain again with no lookup.
  struct Plain {
    Adesk::UInt64 scope = 0;
    AcDbObjectId linetype;
    const AcDbDatabase* db = nullptr;
  };
  static_assert(std::is_trivially_destructible_v<Plain>, "no destructor per thread: the module can unload");
  thread_local Plain last;
  const Adesk::UInt64 scope = gistub::DrawScope::scope();
  if (scope != 0 && last.scope == scope && last.linetype == linetype && last.db == database()) {
    drawPlainPiece(call.draw, call.traits, points, count, markerBase, elementStarts);
    return Acad::eOk;
  }
  AcDbObject* style = nullptr;
  int isMacro = 0;
  if (findMacroForLinetype(style, linetype, isMacro, this) != Acad::eOk) return Acad::eStyleOpenFailed;
  if (!isMacro && scope != 0) last = Plain{scope, linetype, database()};
  int index = styleIndex;
  Acad::ErrorStatus drawn = Acad::eOk;
  if (isMacro && stringStyleLookup().drawMacroLinetype(style, call.draw, plan, points, count, this, index, markerBase,
                                                       elementStarts, drawn)) {
    style->close();
    return Acad::eOk;
  }
  // A plain linetype: the piece is drawn in the entity's own linetype, which the traits carry.
  drawPlainPiece(call.draw, call.traits, points, count, markerBase, elementStarts);
  style->close();
  return Acad::eOk;
}

Acad::ErrorStatus TELKString::drawLine(const DrawCall& call, int plan, const AcGePoint3d* points, int count,
                                       int markerBase, const AcArray<int>& elementStarts) const {
  AcDbObject* style = nullptr;
  int isMacro = 0;
  if (findMacroForLinetype(style, call.effectiveLinetype, isMacro, this) == Acad::eOk) {
    // A macro linetype draws the outline at the entity's own linetype scale (style index -1).
    int index = -1;
    Acad::ErrorStatus es = Acad::eOk;
    if (isMacro && stringStyleLookup().drawMacroLinetype(style, call.draw, plan, points, count, this, index, markerBase,
                                                         elementStarts, es)) {
      style->close();
      return es;
    }
    style->close();
  }
  // Plain, or the lookup failed: the outline in the effective linetype.
  const AcDbObjectId remembered = call.traits.lineTypeId();
  call.traits.setLineType(call.effectiveLinetype);
  drawPlainPiece(call.draw, call.traits, points, count, markerBase, elementStarts);
  call.traits.setLineType(remembered);
  return Acad::eOk;
}

Acad::ErrorStatus TELKString::drawHatching(const DrawCall& call, const AcGePoint3d* points, int count,
                                           int styleIndex) const {
  const AcDbObjectId id = styleIndex >= 0 && styleIndex < styles.length() ? styles[styleIndex].macroId : AcDbObjectId();
  const Adesk::UInt16 colour = call.traits.color();  // the outline keeps the segment's colour
  // A style that does not open draws lines 0.1 apart instead.
  const Acad::ErrorStatus es = stringStyleLookup().drawHatching(id, call.draw, points, count, this, styleIndex);
  call.traits.setColor(colour);
  return es;
}
