#pragma once
// A host with the object module's classes registered and one working drawing that holds what strings draw
// with: a linetype, a text style, a layer and blocks (one 4 x 1 block made of a string).
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "EntityRegen.h"
#include "HostFixture.h"
#include "ModuleDrawingFixture.h"
#include "TELKString.h"
#include "db/AcDbDatabase.h"

struct DrawRefs {
  AcDbObjectId kerb;         // a linetype
  AcDbObjectId labels;       // a text style
  AcDbObjectId emptyBlock;   // a block without entities
  AcDbObjectId oblongBlock;  // a block whose box is (0, 0) to (4, 1)
};

class DrawTest : public zqtest::ModuleDrawingTest {
 protected:
  void SetUp() override;

  // A new drawing registered as a document, with the records above.
  AcDbDatabase* newDrawing(DrawRefs& refs);
  // Adds the records above to db.
  static void addRecords(AcDbDatabase* db, DrawRefs& refs);
  // Appends str to the model space of db (the fixture's drawing when null) and closes it.
  AcDbObjectId add(TELKString* str, AcDbDatabase* db = nullptr);
  // Regenerates the entity (opened for read) in the views given.
  gitest::RegenResult regen(AcDbObjectId id, const std::vector<gistub::View>& views,
                            const gitest::RegenOptions& options = {});

  DrawRefs refs_;
};

// A string of one segment through the points given.
TELKString* stringThrough(const std::vector<AcGePoint3d>& points);
// n points (i, 0, 0).
std::vector<AcGePoint3d> along(int n, double z = 0.0);
