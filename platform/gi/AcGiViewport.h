#pragma once
// The viewport a viewport draw works for: its transforms between model and eye coordinates (eye z points
// from the view's target towards the viewer) and its display corners.
#include "adesk/adesk.h"
#include "ge/AcGeMatrix3d.h"
#include "ge/AcGePoint2d.h"

class ZQ_EXPORT AcGiViewport {
 public:
  virtual ~AcGiViewport() = default;
  virtual void getModelToEyeTransform(AcGeMatrix3d& xMat) const = 0;
  virtual void getEyeToModelTransform(AcGeMatrix3d& xMat) const = 0;
  virtual void getViewportDcCorners(AcGePoint2d& lowerLeft, AcGePoint2d& upperRight) const = 0;
};
