#pragma once
// A module host with one working drawing, a text style and a block, and builders of the small strings the
// grip, snap and subentity tests use.
#include <memory>

#include "ModuleEditorFixture.h"
#include "TELKString.h"
#include "db/AcDbDatabase.h"

class GripsTest : public zqtest::ModuleEditorTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A string through points (segment 0) of the feature type; later segments from more.
  static std::unique_ptr<TELKString> makeString(std::initializer_list<AcGePoint3d> points, unsigned long type = 2);
  static void addSegment(TELKString& s, std::initializer_list<AcGePoint3d> points);
  // One text "ABC" of height 2 and width factor 1 at position; one symbol at position.
  void addText(TELKString& s, const AcGePoint3d& position, double rotation = 0.0) const;
  void addSymbol(TELKString& s, const AcGePoint3d& position) const;
  // Appends to model space and closes; the id.
  AcDbObjectId add(std::unique_ptr<TELKString> s) const;
  // The coded sample: north 100, a quarter turn of radius 50 (centre (50, 100)) to the east, east 100, at
  // level 5, with its geometry text.
  AcDbObjectId addCodedSample() const;

  AcDbObjectId textStyle_, block_;
};
