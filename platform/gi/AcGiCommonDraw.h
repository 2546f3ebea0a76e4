#pragma once
// The drawing contexts a drawable is given: the common part (abort and regeneration type, dragging, traits,
// geometry), the world draw of worldDraw and the viewport draw of viewportDraw.
#include "gi/AcGi.h"
#include "gi/AcGiGeometry.h"
#include "gi/AcGiSubEntityTraits.h"
#include "gi/AcGiViewport.h"

class ZQ_EXPORT AcGiCommonDraw {
 public:
  virtual ~AcGiCommonDraw() = default;
  // True when the host asks the drawable to stop at once.
  virtual Adesk::Boolean regenAbort() const = 0;
  virtual AcGiRegenType regenType() const = 0;
  virtual Adesk::Boolean isDragging() const = 0;
  virtual AcGiSubEntityTraits& subEntityTraits() const = 0;
  virtual AcGiGeometry& geometry() const = 0;
};

class ZQ_EXPORT AcGiWorldDraw : public AcGiCommonDraw {
 public:
  AcGiWorldGeometry& geometry() const override = 0;
};

class ZQ_EXPORT AcGiViewportDraw : public AcGiCommonDraw {
 public:
  AcGiViewportGeometry& geometry() const override = 0;
  virtual const AcGiViewport& viewport() const = 0;
};
