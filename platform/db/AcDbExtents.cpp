/*
 * Grows an axis-aligned box from points, other boxes and block contents, and maps it through a
 * matrix by re-boxing its eight corners. An empty box holds min at +1e99 and max at -1e99 on each
 * axis, so the first addPoint sets both corners to that point.
 */
#include "db/AcDbExtents.h"

#include <algorithm>

#include "db/AcDbBlockTable.h"
#include "db/AcDbEntity.h"

namespace {
constexpr double kBig = 1e99;
}

AcDbExtents::AcDbExtents() : min_(kBig, kBig, kBig), max_(-kBig, -kBig, -kBig) {}
// Builds from the empty box, so swapped corners still give a proper box: (1,5,0) and (3,2,0) give
// min (1,2,0) and max (3,5,0).
AcDbExtents::AcDbExtents(const AcGePoint3d& min, const AcGePoint3d& max) : AcDbExtents() {
  addPoint(min);
  addPoint(max);
}

Acad::ErrorStatus AcDbExtents::set(const AcGePoint3d& min, const AcGePoint3d& max) {
  if (min.x > max.x || min.y > max.y || min.z > max.z) return Acad::eInvalidExtents;
  min_ = min;
  max_ = max;
  return Acad::eOk;
}

void AcDbExtents::addPoint(const AcGePoint3d& p) {
  min_.set(std::min(min_.x, p.x), std::min(min_.y, p.y), std::min(min_.z, p.z));
  max_.set(std::max(max_.x, p.x), std::max(max_.y, p.y), std::max(max_.z, p.z));
}

void AcDbExtents::addExt(const AcDbExtents& ext) {
  if (ext.isEmpty()) return;
  addPoint(ext.min_);
  addPoint(ext.max_);
}

Acad::ErrorStatus AcDbExtents::addBlockExt(AcDbBlockTableRecord* block) {
  if (block == nullptr) return Acad::eNullObjectPointer;
  for (const AcDbObjectId& id : block->entityIds()) {
    AcDbEntity* ent = nullptr;
    if (acdbOpenObject(ent, id, AcDb::kForRead) != Acad::eOk) continue;
    AcDbExtents e;
    if (ent->getGeomExtents(e) == Acad::eOk) addExt(e);
    ent->close();
  }
  return Acad::eOk;
}

void AcDbExtents::expandBy(const AcGeVector3d& v) {
  if (isEmpty()) return;
  addPoint(min_ + v);
  addPoint(max_ + v);
}

void AcDbExtents::transformBy(const AcGeMatrix3d& m) {
  if (isEmpty()) return;
  AcGePoint3d lo = min_, hi = max_;
  *this = AcDbExtents();
  // Bits 0, 1 and 2 of i pick hi or lo for x, y and z, so all eight corners are mapped and
  // re-boxed.
  for (int i = 0; i < 8; ++i) {
    AcGePoint3d c(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z);
    addPoint(c.transformBy(m));
  }
}
