#pragma once
// Test support: a world draw context that only counts what it is given (primitives, vertices and a sum of
// the x coordinates, so a benchmark cannot optimise the drawing away). For timing drawables.
#include "gi/AcGiCommonDraw.h"

class CountingDraw : public AcGiWorldDraw {
 public:
  CountingDraw();
  ~CountingDraw() override;

  Adesk::Boolean regenAbort() const override { return false; }
  AcGiRegenType regenType() const override { return kAcGiStandardDisplay; }
  Adesk::Boolean isDragging() const override { return false; }
  AcGiSubEntityTraits& subEntityTraits() const override;
  AcGiWorldGeometry& geometry() const override;

  struct Counts {
    long primitives = 0;
    long vertices = 0;
    double sumX = 0.0;
  };
  Counts counts;
  void reset() { counts = Counts{}; }

  struct Impl;

 private:
  Impl* impl_;
};
