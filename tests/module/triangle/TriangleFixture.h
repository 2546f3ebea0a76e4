#pragma once
// A host with the object module's classes registered and one working drawing, and the surfaces the tests
// share: two clockwise faces over the unit square's halves, every display setting away from its default.
#include <gtest/gtest.h>

#include <memory>

#include "HostFixture.h"
#include "ModuleDrawingFixture.h"
#include "TELKTriangle.h"
#include "db/AcDbDatabase.h"

// Two faces: (0,0,1) (0,2,2) (2,2,3) and (0,0,1) (2,2,3) (2,0,2), colours 0 and -5 (clockwise in plan).
std::unique_ptr<TELKTriangle> makeTwoFaceSurface();

class TriangleTest : public zqtest::ModuleDrawingTest {
 protected:
  // Appends e to model space and closes it.
  AcDbObjectId addToModelSpace(AcDbEntity* e);
};
