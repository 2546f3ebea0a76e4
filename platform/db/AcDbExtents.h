#pragma once
// An axis-aligned box. S: empty extents have min = +big and max = -big, so adding any point makes a box.
#include "adesk/AcadErrorStatus.h"
#include "ge/AcGeMatrix3d.h"
#include "ge/AcGePoint3d.h"

class AcDbBlockTableRecord;

class ZQ_EXPORT AcDbExtents {
 public:
  AcDbExtents();
  AcDbExtents(const AcGePoint3d& min, const AcGePoint3d& max);
  AcGePoint3d minPoint() const { return min_; }
  AcGePoint3d maxPoint() const { return max_; }
  bool isEmpty() const { return min_.x > max_.x; }
  // eInvalidExtents when min is not below max on every axis.
  Acad::ErrorStatus set(const AcGePoint3d& min, const AcGePoint3d& max);
  void addPoint(const AcGePoint3d& pt);
  void addExt(const AcDbExtents& ext);
  // The extents of every live entity of the block, in block coordinates, from their getGeomExtents.
  Acad::ErrorStatus addBlockExt(AcDbBlockTableRecord* block);
  void expandBy(const AcGeVector3d& v);
  void transformBy(const AcGeMatrix3d& m);

 private:
  AcGePoint3d min_, max_;
};
