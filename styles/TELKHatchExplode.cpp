// Exploding a hatched segment into host hatches: line families with a user-defined pattern, or "SOLID".
// Symbol hatching does not explode yet (eNotImplementedYet, nothing added).
#include <memory>

#include "TELKHatch.h"
#include "TELKString.h"
#include "db/AcDbHatch.h"

namespace {

struct ExplodeSettings {
  double x = 1;
  Adesk::UInt16 color = 0;
};

// x raw (no packed form); the colour as the drawing decodes it, 0 giving the string's.
ExplodeSettings explodeSettings(const TELKString* string, int styleIndex) {
  ExplodeSettings out;
  AcGeScale2d ls(1.0, 1.0);
  if (string != nullptr && styleIndex >= 0 && styleIndex < string->numStyles()) ls = string->getLineScale(styleIndex);
  out.x = ls.sx;
  const double c = ls.sy >= 0 ? ls.sy : -ls.sy - 1;
  out.color = static_cast<Adesk::UInt16>(c >= 0 && c < 257 ? static_cast<int>(c) : 0);
  if (out.color == 0 && string != nullptr) out.color = string->colorIndex();
  return out;
}

// A new host hatch with the boundary's loops; null when the boundary gives none.
std::unique_ptr<AcDbHatch> hatchWithLoops(const TELKHatch& style, const AcGePoint3dArray& boundary) {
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
  if (!style.symbolId.isNull()) return Acad::eNotImplementedYet;
  if (style.spacing1 > 0.00099 && style.spacing1 < 0.0011)
    return explodePlainHatching(entities, boundary, string, styleIndex);
  return explodeCrossHatching(entities, boundary, string, styleIndex);
}

Acad::ErrorStatus TELKHatch::explodeCrossHatching(AcArray<void*>& entities, AcGePoint3dArray& boundary,
                                                  const TELKString* string, int styleIndex) const {
  assertReadEnabled();
  const ExplodeSettings set = explodeSettings(string, styleIndex);
  const int families = style.spacing2 >= 1e-9 ? 2 : 1;
  Acad::ErrorStatus answer = Acad::eOk;
  for (int f = 0; f < families; ++f) {
    std::unique_ptr<AcDbHatch> hatch = hatchWithLoops(*this, boundary);
    if (hatch == nullptr) return Acad::eOk;
    hatch->setPatternSpace((f == 0 ? style.spacing1 : style.spacing2) * set.x);
    hatch->setPatternAngle(f == 0 ? style.angle1 : style.angle2);
    hatch->setPattern(AcDbHatch::kUserDefined, L"");
    const Acad::ErrorStatus es = hatch->evaluateHatch(false);
    if (es != Acad::eOk) {
      if (answer == Acad::eOk) answer = es;
      continue;
    }
    hatch->setColorIndex(set.color, true);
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
