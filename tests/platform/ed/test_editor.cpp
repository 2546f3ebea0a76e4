/*
 * Checks that the editor is reachable only in a host built with one, and how reactors are told
 * that a command is starting. Recorder logs each call as name:command and can, from inside that
 * call, add another reactor or remove itself, so the tests watch the list change during a
 * notification round.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HostFixture.h"
#include "ed/AcEditor.h"

namespace {

struct Recorder : AcEditorReactor {
  std::vector<std::wstring>* log;
  std::wstring name;
  AcEditorReactor* addOnFirst = nullptr;
  bool removeSelf = false;
  Recorder(std::vector<std::wstring>* l, std::wstring n) : log(l), name(std::move(n)) {}
  void commandWillStart(const ACHAR* cmd) override {
    log->push_back(name + L":" + cmd);
    // std::exchange clears addOnFirst as it adds, so the extra reactor is added on the first call
    // only.
    if (addOnFirst) acedEditorOrNull()->addReactor(std::exchange(addOnFirst, nullptr));
    if (removeSelf) acedEditorOrNull()->removeReactor(this);
  }
};

TEST(Editor, OnlyInAHostWithAnEditor) {
  {
    TestHost host;
    EXPECT_NE(acedEditorOrNull(), nullptr);
  }
  HostOptions dbx;
  dbx.editor = false;
  TestHost host(dbx);
  EXPECT_EQ(acedEditorOrNull(), nullptr);
}

TEST(Editor, EachReactorHearsEachNotificationOnceWhileTheListChanges) {
  TestHost host;
  std::vector<std::wstring> log;
  Recorder a(&log, L"a"), b(&log, L"b"), c(&log, L"c");
  AcEditor* ed = acedEditorOrNull();
  ed->addReactor(&a);
  ed->addReactor(&a);  // held once
  ed->addReactor(&b);
  a.addOnFirst = &c;    // added while telling: told in the same round
  b.removeSelf = true;  // removes itself while told
  ed->fireCommandWillStart(L"TRIM");
  // In round one a is heard once despite two adds, b before it leaves, and c in the round it
  // joined.
  EXPECT_EQ(log, (std::vector<std::wstring>{L"a:TRIM", L"b:TRIM", L"c:TRIM"}));
  log.clear();
  ed->fireCommandWillStart(L"LINE");
  EXPECT_EQ(log, (std::vector<std::wstring>{L"a:LINE", L"c:LINE"}));
  ed->removeReactor(&a);
  ed->removeReactor(&c);
}

}  // namespace
