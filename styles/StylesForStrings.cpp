// The styles as a string reaches them (StringStyleLookup).
#include "StyleHooks.h"
#include "TELKHatch.h"
#include "TELKMacro.h"

namespace {

// A style that does not open: lines 0.1 apart instead.
TELKHatch standInHatch() {
  // Only the first spacing is set; the rest keeps TelkHatchStyle's defaults, and the null name
  // leaves the name empty because setName zero-fills it.
  TelkHatchStyle fallback;
  fallback.spacing1 = 0.1;
  return TELKHatch(nullptr, fallback);
}

// Passes a string's style requests on to TELKMacro and TELKHatch; it holds no state, so the single
// constant instance below serves every caller.
class StylesForStrings final : public StringStyleLookup {
 public:
  AcDbObjectId macroFor(const ACHAR* linetypeName, AcDbDatabase* db) const override {
    return TELKMacro::storedFor(linetypeName, db);
  }

  bool drawMacroLinetype(const AcDbObject* style, AcGiCommonDraw* draw, int plan, const AcGePoint3d* points, int count,
                         const TELKString* string, int& styleIndex, int markerBase, const AcArray<int>& elementStarts,
                         Acad::ErrorStatus& es) const override {
    // False tells the caller the style is not a macro linetype and leaves es untouched; true means
    // es holds the drawing's result.
    const TELKMacro* macro = TELKMacro::cast(style);
    if (macro == nullptr) return false;
    es = macro->drawLinetype(draw, plan, points, count, string, styleIndex, markerBase, elementStarts);
    return true;
  }

  Acad::ErrorStatus drawHatching(const AcDbObjectId& hatchStyle, AcGiCommonDraw* draw, const AcGePoint3d* points,
                                 int count, const TELKString* string, int styleIndex) const override {
    TELKHatch* hatch = nullptr;
    // The style is opened for read and closed right after drawing, so nothing stays open between
    // calls.
    if (acdbOpenObject(hatch, hatchStyle, AcDb::kForRead) == Acad::eOk) {
      const Acad::ErrorStatus es = hatch->drawHatching(draw, points, count, string, styleIndex);
      hatch->close();
      return es;
    }
    // A style that cannot be opened is still drawn, with the fallback lines, but the caller gets
    // eStyleOpenFailed.
    standInHatch().drawHatching(draw, points, count, string, styleIndex);
    return Acad::eStyleOpenFailed;
  }

  void explodeHatching(const AcDbObjectId& hatchStyle, AcArray<void*>& entities, AcGePoint3dArray& boundary,
                       const TELKString* string, int styleIndex) const override {
    TELKHatch* hatch = nullptr;
    if (acdbOpenObject(hatch, hatchStyle, AcDb::kForRead) == Acad::eOk) {
      hatch->explodeHatching(entities, boundary, string, styleIndex);
      hatch->close();
      return;
    }
    // The fallback lines are exploded in its place, and nothing tells the caller the style failed
    // to open.
    standInHatch().explodeHatching(entities, boundary, string, styleIndex);
  }

  // Once: a style already in the map is passed over by its own clone member.
  void cloneHatchStyle(const AcDbObjectId& hatchStyle, AcRxObject* owner, AcDbIdMapping& idMap,
                       bool wblock) const override {
    TELKHatch* hatch = nullptr;
    // A style that cannot be opened is not cloned and the call ends quietly.
    if (acdbOpenObject(hatch, hatchStyle, AcDb::kForRead) != Acad::eOk) return;
    AcDbObject* clone = nullptr;
    // The clone pointer is not kept; the id map passed in records where the style went.
    if (wblock) hatch->wblockClone(owner, clone, idMap, Adesk::kFalse);
    else hatch->deepClone(AcDbObject::cast(owner), clone, idMap, Adesk::kFalse);
    hatch->close();
  }
};

const StylesForStrings kStylesForStrings;

}  // namespace

const StringStyleLookup& stylesForStrings() { return kStylesForStrings; }
