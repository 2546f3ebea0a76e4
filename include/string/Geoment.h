#pragma once
// One element of an alignment: a straight, arc or transition of a string's horizontal geometry, or a
// gradient, vertical curve or transition of its vertical geometry. Compiled into the object and automation
// modules from this one declaration.
#include "ge/AcGeArrays.h"

class geoment {
 public:
  int type = 0;  // 0 straight, 1 transition, 2 arc, 3 gradient, 4 vertical curve
  AcGePoint3d startPoint;
  AcGePoint3d endPoint;
  double startChainage = 0.0;
  double endChainage = 0.0;
  double startBearing = 0.0;
  double endBearing = 0.0;
  double startRadius = 0.0;
  double endRadius = 0.0;
  char startCode[5] = {};
  char endCode[5] = {};
  AcGePoint3dArray points{0, 8};
  int curveType = 0;
  double value = 0.0;

  geoment() = default;
  geoment(const geoment& other) = default;
  geoment& operator=(const geoment& other) = default;
  virtual ~geoment() = default;

  // Copies other into this element (the codes as terminated texts).
  virtual void copyFrom(const geoment& other);
};
