#pragma once
// A host with the object module's classes registered and its editor reactor on the editor, as the module's
// start-up leaves them; taken down again after each test. For test folders that reach module/ (the
// composition root), which include this header only.
#include <gtest/gtest.h>

#include "ClassList.h"
#include "EditorHooks.h"
#include "EditorReactor.h"
#include "HostFixture.h"
#include "ed/AcEditor.h"

namespace zqtest {

class ModuleEditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const ModuleClass& c : moduleClasses()) c.rxInit();
    acrxBuildClassHierarchy();
    registerTELKBaseClasses();
    editor_ = acedEditorOrNull();
    ASSERT_NE(editor_, nullptr);
    addEditorReactor(editor_);
  }
  void TearDown() override {
    removeEditorReactor(editor_);
    removeTELKBaseClasses();
  }

  TestHost host_;
  AcEditor* editor_ = nullptr;
};

}  // namespace zqtest
