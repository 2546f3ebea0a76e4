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
#include "ModuleEditorFixture.h"
#include "db/AcDbDatabase.h"
#include "ed/AcApDocManager.h"
#include "rx/AcRxClass.h"

class EditorReactorTest : public zqtest::ModuleEditorTest {
 protected:
  void TearDown() override {
    ModuleEditorTest::TearDown();
    saveInProgress = 0;
  }
};
