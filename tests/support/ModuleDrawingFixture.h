#pragma once
// A host with the object module's classes registered as its start-up leaves them, and one drawing that is
// a document's and the working one; all taken down again after each test. For test folders that reach
// module/ (the composition root), which include this header only.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "CTELKARXDatabaseInfo.h"
#include "HostFixture.h"
#include "ModuleClasses.h"
#include "db/AcDbDatabase.h"
#include "ed/AcApDocManager.h"

namespace zqtest {

// db_ is the test's drawing; newDrawing() opens more. TearDown takes the TELKBase registration back, drops
// each drawing's module record, closes the documents and deletes the drawings. A fixture that needs more
// overrides SetUp and TearDown and calls these first and last.
class ModuleDrawingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    registerModuleClasses();
    db_ = std::make_unique<AcDbDatabase>();
    acDocManager->appendDocument(db_.get());
  }
  void TearDown() override {
    removeTELKBaseClasses();
    if (db_) custDatabase.closeDatabase(db_.get());
    for (auto& db : moreDrawings_) custDatabase.closeDatabase(db.get());
    acDocManager->closeAll();
    moreDrawings_.clear();
    db_.reset();
  }

  // Another drawing with a document of its own (db_'s stays the current one); deleted at TearDown.
  AcDbDatabase* newDrawing() {
    moreDrawings_.push_back(std::make_unique<AcDbDatabase>());
    acDocManager->appendDocument(moreDrawings_.back().get());
    return moreDrawings_.back().get();
  }

  TestHost host_;
  std::unique_ptr<AcDbDatabase> db_;

 private:
  std::vector<std::unique_ptr<AcDbDatabase>> moreDrawings_;
};

}  // namespace zqtest
