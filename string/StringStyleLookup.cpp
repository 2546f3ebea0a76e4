/*
 * Keeps one process-wide StringStyleLookup that string drawing and cloning consult.
 * setStringStyleLookup installs one and returns the one it replaced. stringStyleLookup falls back
 * to the do-nothing NoStyles instance while none is installed.
 */
#include "StringStyleLookup.h"

namespace {

// Without the styles: no macro linetype, no hatch style.
class NoStyles final : public StringStyleLookup {
 public:
  AcDbObjectId macroFor(const ACHAR*, AcDbDatabase*) const override { return AcDbObjectId(); }
  bool drawMacroLinetype(const AcDbObject*, AcGiCommonDraw*, int, const AcGePoint3d*, int, const TELKString*, int&, int,
                         const AcArray<int>&, Acad::ErrorStatus&) const override {
    // false reports that no macro linetype was drawn.
    return false;
  }
  Acad::ErrorStatus drawHatching(const AcDbObjectId&, AcGiCommonDraw*, const AcGePoint3d*, int, const TELKString*,
                                 int) const override {
    // A hatch is reported as a style that failed to open rather than as drawn.
    return Acad::eStyleOpenFailed;
  }
  void explodeHatching(const AcDbObjectId&, AcArray<void*>&, AcGePoint3dArray&, const TELKString*, int) const override {
  }
  void cloneHatchStyle(const AcDbObjectId&, AcRxObject*, AcDbIdMapping&, bool) const override {}
};

const NoStyles kNoStyles;
// Never deleted here: whoever installs a lookup keeps it alive while it is installed.
const StringStyleLookup* gLookup = nullptr;

}  // namespace

const StringStyleLookup* setStringStyleLookup(const StringStyleLookup* lookup) {
  const StringStyleLookup* previous = gLookup;
  // Passing nullptr brings back the NoStyles fallback.
  gLookup = lookup;
  return previous;
}

const StringStyleLookup& stringStyleLookup() { return gLookup != nullptr ? *gLookup : kNoStyles; }
