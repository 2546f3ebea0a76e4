#pragma once
// A host with the module's classes registered, the module's editor reactor on the editor, and one document
// whose drawing is the working one.
#include <gtest/gtest.h>

#include <memory>

#include "CTELKARXDatabaseInfo.h"
#include "ClassList.h"
#include "EditorHooks.h"
#include "EditorReactor.h"
#include "HostFixture.h"
#include "db/AcDbDatabase.h"
#include "ed/AcApDocManager.h"
#include "rx/AcRxClass.h"

class EditorReactorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const ModuleClass& c : moduleClasses()) c.rxInit();
    acrxBuildClassHierarchy();
    registerTELKBaseClasses();
    editor_ = acedEditorOrNull();
    ASSERT_NE(editor_, nullptr);
    addEditorReactor(editor_);
    db_ = std::make_unique<AcDbDatabase>();
    acDocManager->appendDocument(db_.get());
  }
  void TearDown() override {
    removeEditorReactor(editor_);
    removeTELKBaseClasses();
    custDatabase.closeDatabase(db_.get());
    acDocManager->closeAll();
    db_.reset();
    saveInProgress = 0;
  }

  TestHost host_;
  AcEditor* editor_ = nullptr;
  std::unique_ptr<AcDbDatabase> db_;
};
