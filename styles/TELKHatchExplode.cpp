// Exploding a hatched segment into host hatches: line families with a user-defined pattern, or "SOLID".
// or block references of a symbol placed along line families.
#include <cmath>
#include <memory>
#include <vector>

#include "TELKHatch.h"
#include "TELKString.h"
#include "db/AcDbBlockReference.h"
#include "db/AcDbBlockTable.h"
#include "db/AcDbHatch.h"

namespace {

struct ExplodeSettings {
  double x = 1;
  Adesk::UInt16 color = 0;
};

// x raw (no packed form); the colour as the drawing decodes it, 0 giving the string's.
ExplodeSettings explodeSettings(const TELKString* string, int styleIndex) {
  // The line scale is 1 by 1 when the string is null or the style index is outside the string's
  // styles.
  ExplodeSettings out;
  AcGeScale2d ls(1.0, 1.0);
  if (string != nullptr && styleIndex >= 0 && styleIndex < string->numStyles()) ls = string->getLineScale(styleIndex);
  out.x = ls.sx;
  // A negative sy encodes the colour as -sy - 1, so sy = -5 gives 4 and sy = 7 gives 7; any result
  // outside 0..256 becomes 0, which then falls back to the string's colour.
  const double c = ls.sy >= 0 ? ls.sy : -ls.sy - 1;
  out.color = static_cast<Adesk::UInt16>(c >= 0 && c < 257 ? static_cast<int>(c) : 0);
  if (out.color == 0 && string != nullptr) out.color = string->colorIndex();
  return out;
}

// A new host hatch with the boundary's loops; null when the boundary gives none.
std::unique_ptr<AcDbHatch> hatchWithLoops(const TELKHatch& style, const AcGePoint3dArray& boundary) {
  // getLoops appends a closing point and removes repeated points, so it works on a copy and leaves
  // the caller's boundary as given.
  AcGePoint3dArray copy = boundary;
  ArrayPtrClass<AcGePoint3dArray> loops;
  if (style.getLoops(copy, loops) == 0) return nullptr;
  auto hatch = std::make_unique<AcDbHatch>();
  hatch->setNormal(AcGeVector3d(0, 0, 1));
  hatch->setElevation(0);
  hatch->setAssociative(true);
  for (int i = 0; i < loops.length(); ++i) {
    AcGePoint2dArray vertices;
    for (int k = 0; k < loops[i].length(); ++k) vertices.append(AcGePoint2d(loops[i][k].x, loops[i][k].y));
    hatch->appendLoop(0, vertices, AcGeDoubleArray());
  }
  return hatch;
}

}  // namespace

Acad::ErrorStatus TELKHatch::explodeHatching(AcArray<void*>& entities, AcGePoint3dArray& boundary,
                                             const TELKString* string, int styleIndex) const {
  // A style with a symbol is always placed as block references, whatever its spacings; otherwise a
  // first spacing of about 0.001 (between 0.00099 and 0.0011) selects the solid fill, and any
  // other value selects line families.
  if (!style.symbolId.isNull()) return explodeSymbolHatching(entities, boundary, string, styleIndex);
  if (style.spacing1 > 0.00099 && style.spacing1 < 0.0011)
    return explodePlainHatching(entities, boundary, string, styleIndex);
  return explodeCrossHatching(entities, boundary, string, styleIndex);
}

Acad::ErrorStatus TELKHatch::explodeCrossHatching(AcArray<void*>& entities, AcGePoint3dArray& boundary,
                                                  const TELKString* string, int styleIndex) const {
  assertReadEnabled();
  const ExplodeSettings set = explodeSettings(string, styleIndex);
  // A second spacing of at least 1e-9 adds a second family with the second angle; a zero or
  // negative one leaves a single family.
  const int families = style.spacing2 >= 1e-9 ? 2 : 1;
  Acad::ErrorStatus answer = Acad::eOk;
  for (int f = 0; f < families; ++f) {
    // Each family gets its own hatch with the same loops; when the boundary gives no loops,
    // nothing is appended and eOk is returned.
    std::unique_ptr<AcDbHatch> hatch = hatchWithLoops(*this, boundary);
    if (hatch == nullptr) return Acad::eOk;
    hatch->setPatternSpace((f == 0 ? style.spacing1 : style.spacing2) * set.x);
    hatch->setPatternAngle(f == 0 ? style.angle1 : style.angle2);
    hatch->setPattern(AcDbHatch::kUserDefined, L"");
    const Acad::ErrorStatus es = hatch->evaluateHatch(false);
    // A failed evaluation frees that family's hatch, keeps the first error and still tries the
    // other family.
    if (es != Acad::eOk) {
      if (answer == Acad::eOk) answer = es;
      continue;
    }
    hatch->setColorIndex(set.color, true);
    // Ownership passes to entities; the caller receives AcDbEntity pointers stored as void*.
    entities.append(static_cast<AcDbEntity*>(hatch.release()));
  }
  return answer;
}

Acad::ErrorStatus TELKHatch::explodePlainHatching(AcArray<void*>& entities, AcGePoint3dArray& boundary,
                                                  const TELKString* string, int styleIndex) const {
  assertReadEnabled();
  const ExplodeSettings set = explodeSettings(string, styleIndex);
  std::unique_ptr<AcDbHatch> hatch = hatchWithLoops(*this, boundary);
  if (hatch == nullptr) return Acad::eOk;
  hatch->setPattern(AcDbHatch::kPreDefined, L"SOLID");
  const Acad::ErrorStatus es = hatch->evaluateHatch(false);
  if (es != Acad::eOk) return es;
  hatch->setColorIndex(set.color, true);
  entities.append(static_cast<AcDbEntity*>(hatch.release()));
  return Acad::eOk;
}

namespace {

// angle is the lines' direction, spacing the distance between lines, offset where placing starts
// along each line, shift an extra start added on odd-numbered lines, and steps the three distances
// repeated in turn between placements.
struct Family {
  double angle, offset, shift, spacing, steps[3];
};

}  // namespace

Acad::ErrorStatus TELKHatch::explodeSymbolHatching(AcArray<void*>& entities, AcGePoint3dArray& boundary,
                                                   const TELKString* string, int styleIndex) const {
  assertReadEnabled();
  const ExplodeSettings set = explodeSettings(string, styleIndex);
  const double s2 = style.spacing2;
  std::vector<Family> families;
  // A first spacing of 0 gives four fixed families whose distances all scale with the second
  // spacing.
  if (style.spacing1 == 0) {
    families = {{0.6545, 0, 1.123 * s2, 1.567 * s2, {1.52 * s2, 1.7 * s2, 1.625 * s2}},
                {0.1309, 0, 2.123 * s2, 2.567 * s2, {6.82 * s2, 1.37 * s2, 0.525 * s2}},
                {-0.5672, 1.23, 2.6234 * s2, 1.678 * s2, {0.5 * s2, 1.8 * s2, 2.35 * s2}},
                {-0.7418, 1.23, 1.6234 * s2, 2.678 * s2, {0.25 * s2, 1.18 * s2, 1.35 * s2}}};
  } else {
    // The second angle and spacing define the offset to the neighbouring row. For a difference of
    // pi/3 and s2 = 2, the shift along a line is 1 and the spacing between lines is about 1.732.
    const double shift = s2 * std::cos(style.angle2 - style.angle1);
    // The lines are spaced by the sine's magnitude: a second angle below the first gives the lines the
    // mirrored angle above it gives, where a negative space would give none. A spacing2 of 0 or less
    // still gives none, as in the drawing.
    const double spacing = s2 * std::fabs(std::sin(style.angle2 - style.angle1));
    families = {
        {style.angle1, 0, shift == 0 ? s2 : shift, spacing == 0 ? s2 : spacing, {0.1, style.spacing1 - 0.1, 0.1}}};
  }
  // A single hatch is re-patterned and re-evaluated for each family; only its lines are read, and
  // it is never appended.
  std::unique_ptr<AcDbHatch> hatch = hatchWithLoops(*this, boundary);
  if (hatch == nullptr) return Acad::eOk;

  AcDbBlockTableRecord* block = nullptr;
  // Points are computed even when the symbol cannot be opened, but no references are made from
  // them.
  const bool opened =
      !telkIsNoSymbol(style.symbolId) && acdbOpenObject(block, style.symbolId, AcDb::kForRead) == Acad::eOk;
  Acad::ErrorStatus answer = Acad::eOk;
  long long placed = 0;
  for (const Family& fam : families) {
    hatch->setPatternAngle(fam.angle);
    hatch->setPatternSpace(fam.spacing * set.x);
    hatch->setPattern(AcDbHatch::kUserDefined, L"");
    const Acad::ErrorStatus es = hatch->evaluateHatch(false);
    if (es != Acad::eOk) {
      if (answer == Acad::eOk) answer = es;
      continue;
    }
    const double steps[3] = {fam.steps[0] * set.x, fam.steps[1] * set.x, fam.steps[2] * set.x};
    if (!(steps[0] > 0) || !(steps[1] > 0) || !(steps[2] > 0)) {
      if (answer == Acad::eOk) answer = Acad::eInvalidInput;
      continue;
    }
    const double shortest = std::min({steps[0], steps[1], steps[2]});
    std::vector<AcGePoint3d> points;
    const long long before = placed;
    for (int j = 0; j < hatch->numHatchLines(); ++j) {
      AcGePoint2d a, b;
      if (hatch->getHatchLineDataAt(j, a, b) != Acad::eOk) continue;
      const double d = std::hypot(b.x - a.x, b.y - a.y);
      double pos = fam.offset * set.x + (j % 2 == 1 ? fam.shift * set.x : 0);
      // Placements on this line, counted before any is made.
      const double most = pos < d ? (d - pos) / shortest + 1 : 0;
      // Going past the limit ends this family's lines, but the points already gathered for it are
      // still placed below.
      if (!(placed + most <= static_cast<double>(kMaxHatchSymbols))) {
        if (answer == Acad::eOk) answer = Acad::eGeneralModelingFailure;
        break;
      }
      for (int k = 0; pos < d; k = (k + 1) % 3) {
        points.emplace_back(a.x + (b.x - a.x) * pos / d, a.y + (b.y - a.y) * pos / d, 0);
        pos += steps[k];
      }
      // placed counts over all families: the earlier families' total plus this family's points so
      // far.
      placed = before + static_cast<long long>(points.size());
    }
    if (!opened) continue;
    for (const AcGePoint3d& p : points) {
      auto* ref = new AcDbBlockReference(p, style.symbolId);
      if (string != nullptr) ref->setPropertiesFrom(string);
      // Symbols scale with the line scale in plan only and are turned to their family's angle.
      ref->setScaleFactors(AcGeScale3d(set.x, set.x, 1));
      ref->setColorIndex(set.color, true);
      ref->setRotation(fam.angle);
      entities.append(static_cast<AcDbEntity*>(ref));
    }
  }
  // The block was opened only to test the symbol, so it is closed once every family is done.
  if (block != nullptr) block->close();
  return answer;
}
