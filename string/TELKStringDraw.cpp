// Drawing a string: the world and viewport passes and the walk over the style segments, each drawn in pieces
// between its discontinuities, then the texts, symbols and pips.
//
// Selection markers: span j of the whole string (counted over all segments in order, from 0) carries marker
// 1 + j; texts -1, symbol blocks 0, pips 8193. A span over a gap keeps its number but is not drawn.
//
//   segment 0 (4 vertices)        segment 1 (3 vertices)
//   v0 --1-- v1 --2-- v2 --3-- v3  v0 --4-- v1 --5-- v2
#include <cmath>
#include <type_traits>

#include "Preferences.h"
#include "TELKString.h"
#include "TELKStringSmoothing.h"
#include "db/AcDbLayerTable.h"
#include "db/AcDbLinetypeTable.h"
#include "gi/AcGiCommonDraw.h"
#include "gi/DrawScope.h"

namespace {

bool atPlanLevel(double z) { return std::fabs(z + 998.0) < 1e-5; }

// "BYLAYER" in any case. Only the ASCII letters fold to those of the word, so comparing them is the same as
// the wide case-blind comparison, at a fraction of its cost on every draw.
bool isByLayerName(const ACHAR* name) {
  static constexpr char kWord[] = "bylayer";
  for (int i = 0; i < 7; ++i) {
    const ACHAR c = name[i];
    if (c != static_cast<ACHAR>(kWord[i]) && c != static_cast<ACHAR>(kWord[i] - 'a' + 'A')) return false;
  }
  return name[7] == 0;
}

// A piece's vertices within its segment: first and count.
struct Piece {
  int first;
  int count;
  int marker;
};

}  // namespace

Adesk::Boolean TELKString::worldDraw(AcGiWorldDraw* wd) {
  assertReadEnabled();
  if (wd == nullptr || wd->regenAbort()) return true;
  const drawType kind = wd->regenType() == kAcGiSaveWorldDrawForProxy ? kProxyPass : kWorldPass;
  return drawPolyline(wd, nullptr, kind) != 0;
}

void TELKString::viewportDraw(AcGiViewportDraw* vd) {
  assertReadEnabled();
  if (vd == nullptr || vd->regenAbort()) return;
  drawPolyline(vd, vd, kViewportPass);
}

TELKString::DrawCall TELKString::beginDrawCall(AcGiCommonDraw* draw) const {
  DrawCall call{draw, draw->subEntityTraits(), colorIndex(), linetypeId()};
  // Within a draw scope the drawing does not change, so the pair last resolved answers again unopened.
  struct Resolved {
    Adesk::UInt64 scope = 0;
    AcDbObjectId linetype, layer, effective;
  };
  static_assert(std::is_trivially_destructible_v<Resolved>, "no destructor per thread: the module can unload");
  thread_local Resolved last;
  const Adesk::UInt64 scope = gistub::DrawScope::scope();
  const AcDbObjectId layerRecord = layerId();
  if (scope != 0 && last.scope == scope && last.linetype == call.effectiveLinetype && last.layer == layerRecord) {
    call.effectiveLinetype = last.effective;
    return call;
  }
  // BYLAYER draws in the layer's linetype; a layer that does not open leaves the entity's own.
  AcDbLinetypeTableRecord* own = nullptr;
  bool byLayer = false;
  if (acdbOpenObject(own, call.effectiveLinetype, AcDb::kForRead) == Acad::eOk) {
    const ACHAR* name = own->name();
    byLayer = name != nullptr && isByLayerName(name);
    own->close();
  }
  if (byLayer) {
    AcDbLayerTableRecord* layer = nullptr;
    if (acdbOpenObject(layer, layerRecord, AcDb::kForRead) == Acad::eOk) {
      call.effectiveLinetype = layer->linetypeObjectId();
      layer->close();
    }
  }
  if (scope != 0) last = Resolved{scope, linetypeId(), layerRecord, call.effectiveLinetype};
  return call;
}

int TELKString::drawPolyline(AcGiCommonDraw* draw, AcGiViewportDraw* viewport, drawType kind) const {
  // A viewport pass draws only in plan views (the view's z is the model's z); it never draws world graphics.
  int plan = 0;
  if (viewport != nullptr) {
    AcGeMatrix3d eyeToModel;
    viewport->viewport().getEyeToModelTransform(eyeToModel);
    if (!(eyeToModel * AcGeVector3d::kZAxis).isParallelTo(AcGeVector3d::kZAxis)) return 0;
    plan = 1;
  } else {
    plan = kind == kProxyPass ? 1 : 0;
  }
  const int hasViewport = viewport != nullptr ? 1 : 0;
  const bool worldKind = (kind & 2) != 0;
  int result = 1;

  DrawCall call = beginDrawCall(draw);
  AcGiSubEntityTraits& traits = call.traits;
  const AcDb::LineWeight entityWeight = lineWeight();
  if (styles.length() > 0) traits.setSelectionMarker(1);

  const double nullLevel = getGeompreferences()->nullLevel;
  AcGePoint3dArray viewCopy;
  AcGePoint3dArray smoothed;
  AcArray<int> elementStarts;
  int runningMarker = 1;

  for (int s = 0; s < styles.length(); ++s) {
    const TelkStyleIndex& seg = styles.data[s];
    const int n = seg.points.length();
    if (n < 1) continue;
    const bool planOnly = atPlanLevel(seg.points[0].z) || seg.lineScale.sx < 0.0;
    if (planOnly && worldKind) result = 0;
    const bool drawn = planOnly ? kind != kWorldPass : kind != kViewportPass;
    if (!drawn) {
      runningMarker += n - 1;
      continue;
    }

    const AcGePoint3d* points = telkstring::segmentViewPoints(seg, nullLevel, viewCopy);
    traits.setColor(seg.lineColour != 0 ? static_cast<Adesk::UInt16>(seg.lineColour) : call.entityColour);
    traits.setLineWeight(seg.lineThickness != -2 ? static_cast<AcDb::LineWeight>(seg.lineThickness) : entityWeight);

    const bool hatched = seg.hatching != 0;
    auto drawPiece = [&](Piece piece) {
      const AcGePoint3d* at = points + piece.first;
      int count = piece.count;
      elementStarts.setLogicalLength(0);
      if (seg.lineScale.sx >= 0.0 && telkstring::smoothSegmentPiece(seg, at, count, smoothed, &elementStarts)) {
        at = smoothed.asArrayPtr();
        count = smoothed.length();
      }
      if (hatched) {
        if (seg.lineScale.sy < 0.0) drawLine(call, plan, at, count, piece.marker, elementStarts);
        return;
      }
      // A negative line scale x is a repeat count: a piece starts on a vertex that is a multiple of it, and
      // its markers move with its start.
      if (seg.lineScale.sx < 0.0) {
        const int k = std::abs(static_cast<int>(seg.lineScale.sx));
        const int r = k != 0 ? piece.first % k : 0;
        if (r != 0) {
          const int shift = k - r;
          at += shift;
          count -= shift;
          piece.marker += shift;
        }
      }
      if (count >= 1) drawMacroLine(call, plan, at, count, s, piece.marker, elementStarts);
    };

    // Pieces between the discontinuities. A break outside the segment, or one that does not lie beyond the
    // start of the current piece, is passed over.
    int start = 0;
    for (int b = 0; b < seg.discontinuities.length(); ++b) {
      const int v = seg.discontinuities[b];
      const int at = std::abs(v);
      if (v == 0 || at > n) continue;
      const int next = v > 0 ? at : at - 1;
      if (next <= start) continue;
      drawPiece({start, at - start, runningMarker + start});
      start = next;
    }
    // A hatched segment is filled once, also when its last break leaves no last piece.
    if (hatched) drawHatching(call, points, n, s);
    if (start < n - 1) drawPiece({start, n - start, runningMarker + start});
    runningMarker += n - 1;
  }

  if (text.length() > 0) {
    traits.setSelectionMarker(-1);
    if (!drawText(call, plan, kind, hasViewport)) result = 0;
  }
  if (symbols.length() > 0) {
    traits.setSelectionMarker(0);
    if (!drawSymbol(call, plan, kind, hasViewport)) result = 0;
  }
  if (pips.length() > 0) {
    if (kind == kWorldPass) {
      result = 0;
    } else if (plan) {
      traits.setSelectionMarker(8193);
      traits.setColor(call.entityColour);
      drawPips(call);
    }
  }
  return result;
}

Acad::ErrorStatus TELKString::getGeomExtents(AcDbExtents& extents) const {
  assertReadEnabled();
  if (styles.length() > 0) {
    const TelkStyleIndex& first = styles.data[0];
    for (int i = 0; i < first.points.length(); ++i) extents.addPoint(first.points[i]);
  }
  for (int g = 0; g < text.length(); ++g)
    for (int e = 0; e < text.data[g].elements.length(); ++e) extents.addPoint(text.data[g].elements[e].position);
  for (int g = 0; g < symbols.length(); ++g)
    for (int e = 0; e < symbols.data[g].elements.length(); ++e) extents.addPoint(symbols.data[g].elements[e].position);
  return Acad::eOk;
}
