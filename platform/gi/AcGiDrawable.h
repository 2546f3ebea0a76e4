#pragma once
// Something the graphics system can draw: entities and block table records. worldDraw draws what looks the
// same in every view and answers false to be asked again, per viewport, through viewportDraw.
#include "adesk/adesk.h"

class AcGiWorldDraw;
class AcGiViewportDraw;

class ZQ_EXPORT AcGiDrawable {
 public:
  virtual ~AcGiDrawable() = default;
  virtual Adesk::Boolean worldDraw(AcGiWorldDraw* mode) = 0;
  virtual void viewportDraw(AcGiViewportDraw* mode) = 0;
};
