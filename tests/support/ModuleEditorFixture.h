#pragma once
// The module's drawing fixture with its editor reactor on the editor, as the module's start-up leaves it;
// taken down again after each test. For test folders that reach module/ (the composition root), which
// include this header only.
#include <gtest/gtest.h>

#include "EditorReactor.h"
#include "ModuleDrawingFixture.h"
#include "ed/AcEditor.h"

namespace zqtest {

class ModuleEditorTest : public ModuleDrawingTest {
 protected:
  void SetUp() override {
    ModuleDrawingTest::SetUp();
    editor_ = acedEditorOrNull();
    ASSERT_NE(editor_, nullptr);
    addEditorReactor(editor_);
  }
  void TearDown() override {
    if (editor_) removeEditorReactor(editor_);
    ModuleDrawingTest::TearDown();
  }

  AcEditor* editor_ = nullptr;
};

}  // namespace zqtest
