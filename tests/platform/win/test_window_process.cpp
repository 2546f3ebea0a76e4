/*
 * Tests the winstub window and process functions. Windows made by winstub::createWindow are found,
 * messaged, walked and destroyed through Win32 calls. Processes started by CreateProcessA are
 * recorded and follow a script that can run code at start, schedule actions on a fake clock, or
 * fail. The Windows fixture destroys all windows after each test, and the Processes fixture resets
 * process state around each test. Waits and Sleep advance the fake clock and GetTickCount reads
 * it, so timing checks compare exact numbers.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "win/Process.h"
#include "win/Window.h"
#include "win/winerror.h"

namespace {

class Windows : public testing::Test {
 protected:
  void TearDown() override { winstub::destroyAllWindows(); }
};

TEST_F(Windows, FindSendAndRecord) {
  HWND engine = winstub::createWindow(L"QRT", L"TELK Graphics Engine");
  // Class and title are matched ignoring case; a null one matches any.
  EXPECT_EQ(FindWindowA("qrt", nullptr), engine);
  EXPECT_EQ(FindWindowA(nullptr, "telk graphics engine"), engine);
  EXPECT_EQ(FindWindowA("QRT", "Other"), nullptr);
  EXPECT_TRUE(IsWindow(engine));
  // The handle survives a trip through decimal text.
  char text[32];
  std::snprintf(text, sizeof text, "%ld", reinterpret_cast<long>(engine));
  EXPECT_EQ(reinterpret_cast<HWND>(std::strtol(text, nullptr, 10)), engine);

  // The narrow text is converted through the code page, 0x80 becoming U+20AC as the recorded text
  // shows; WM_SETTEXT answers TRUE.
  EXPECT_EQ(SendMessageA(engine, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("VBTELK,MODEXIST,\x80,")), TRUE);
  SendMessageW(engine, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"second"));
  // Each WM_SETTEXT is recorded in order as wide text, whichever call sent it.
  const auto texts = winstub::sentTexts(engine);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0], L"VBTELK,MODEXIST,\u20AC,");
  char buf[8];
  // Returns 6, the characters copied without the terminator, which fit in the 8-byte buffer.
  EXPECT_EQ(GetWindowTextA(engine, buf, sizeof buf), 6);
  EXPECT_STREQ(buf, "second");
  EXPECT_TRUE(DestroyWindow(engine));
  EXPECT_FALSE(IsWindow(engine));
  // A message to a destroyed window answers 0, and the window no longer matches a search.
  EXPECT_EQ(SendMessageA(engine, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("lost")), 0);
  EXPECT_EQ(FindWindowA("QRT", nullptr), nullptr);
  EXPECT_NE(winstub::createWindow(L"QRT", L""), engine);  // handles are not reused
}

TEST_F(Windows, DialogChildrenHelpIdsAndHandlers) {
  // Children are given a parent and a control id; top-level windows take neither.
  HWND dialog = winstub::createWindow(L"#32770", L"16308:Options");
  HWND hidden = winstub::createWindow(L"Static", L"MD0012", dialog, 1001);
  HWND button = winstub::createWindow(L"Button", L"3437:Help", dialog, 1002);
  HWND inner = winstub::createWindow(L"Static", L"15150:Inner", button, 1003);
  EXPECT_EQ(GetDlgItem(dialog, 1002), button);
  EXPECT_EQ(GetParent(inner), button);
  // GW_CHILD gives the first child created, GW_HWNDNEXT the next sibling, and null after the last.
  EXPECT_EQ(GetWindow(dialog, GW_CHILD), hidden);
  EXPECT_EQ(GetWindow(hidden, GW_HWNDNEXT), button);
  EXPECT_EQ(GetWindow(button, GW_HWNDNEXT), nullptr);
  char buf[16];
  EXPECT_EQ(GetDlgItemTextA(dialog, 1001, buf, sizeof buf), 6u);
  EXPECT_STREQ(buf, "MD0012");
  EXPECT_EQ(FindWindowA("Static", nullptr), nullptr);  // children are not top-level windows

  std::vector<HWND> seen;
  EnumChildWindows(
      dialog,
      [](HWND w, LPARAM p) {
        reinterpret_cast<std::vector<HWND>*>(p)->push_back(w);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&seen));
  // Enumeration reaches grandchildren too: inner, a child of button, comes after it.
  EXPECT_EQ(seen, (std::vector<HWND>{hidden, button, inner}));

  EXPECT_TRUE(SetWindowContextHelpId(button, 3437));
  EXPECT_EQ(GetWindowContextHelpId(button), 3437u);

  int calls = 0;
  // The handler returns true when it produced the result and false to let default handling run.
  winstub::setWindowHandler(button, [&](HWND, UINT msg, WPARAM, LPARAM, bool, LRESULT& result) {
    ++calls;
    if (msg != WM_USER) return false;
    result = 99;
    return true;
  });
  EXPECT_EQ(SendMessageW(button, WM_USER, 0, 0), 99);
  EXPECT_TRUE(SetWindowTextA(button, "Hilfe"));  // declined by the handler: default handling
  // The handler saw both WM_USER and the message sent by SetWindowTextA.
  EXPECT_EQ(calls, 2);
  GetWindowTextA(button, buf, sizeof buf);
  EXPECT_STREQ(buf, "Hilfe");
  EXPECT_TRUE(DestroyWindow(dialog));
  // Destroying the dialog also destroys its descendants.
  EXPECT_FALSE(IsWindow(inner));
}

class Processes : public testing::Test {
 protected:
  void SetUp() override { winstub::resetProcesses(); }
  void TearDown() override { winstub::resetProcesses(); }
};

TEST_F(Processes, RecordedAndEndingAtOnceByDefault) {
  STARTUPINFOA si{};
  PROCESS_INFORMATION pi{};
  char cmd[] = "C:\\Telk\\EXEC\\TELK.EXE project";
  // With no script set, a process is recorded with its command line and ends at once with code 0.
  ASSERT_TRUE(CreateProcessA(nullptr, cmd, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
  ASSERT_EQ(winstub::startedProcesses().size(), 1u);
  EXPECT_EQ(winstub::startedProcesses()[0].commandLine, cmd);
  EXPECT_EQ(WaitForSingleObject(pi.hProcess, 100), static_cast<DWORD>(WAIT_OBJECT_0));
  DWORD code = 1;
  EXPECT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
  EXPECT_EQ(code, 0u);
  EXPECT_TRUE(CloseHandle(pi.hProcess));
  EXPECT_TRUE(CloseHandle(pi.hThread));
  // Each handle closes once; a second close fails.
  EXPECT_FALSE(CloseHandle(pi.hThread));
}

TEST_F(Processes, ScriptedProcessEventAndFakeClock) {
  HWND engine = nullptr;
  // The script is asked for each started process and decides how it runs.
  winstub::setProcessScript([&](const winstub::StartedProcess&) {
    winstub::ProcessScript s;
    s.runsFor = INFINITE;
    s.onStart = [&] {
      // The program publishes its event after 250 ms and its window at once.
      winstub::scheduleAt(winstub::fakeClock() + 250, [] { winstub::createNamedEvent("sulvaevent", true); });
      engine = winstub::createWindow(L"QRT", L"TELK Graphics Engine");
    };
    return s;
  });
  PROCESS_INFORMATION pi{};
  char cmd[] = "daxlo.EXE";
  ASSERT_TRUE(CreateProcessA(nullptr, cmd, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &pi));
  int steps = 0;
  HANDLE event = nullptr;
  // Each 100 ms wait moves the fake clock by 100. After the first wait the clock is 100 and the
  // event does not exist yet; after the second it is 200. After the third it is 300, the action
  // scheduled at 250 has run, and OpenEventA finds the event despite the different case. So the
  // loop counts 2 steps and stops at 300.
  while (WaitForSingleObject(pi.hProcess, 100) == WAIT_TIMEOUT &&
         !(event = OpenEventA(EVENT_ALL_ACCESS, FALSE, "SULVAEVENT")))
    ++steps;
  EXPECT_EQ(steps, 2);
  ASSERT_NE(event, nullptr);
  EXPECT_EQ(winstub::fakeClock(), 300u);
  // The event already exists when found, and even an INFINITE wait on it returns at once.
  EXPECT_EQ(WaitForSingleObject(event, INFINITE), static_cast<DWORD>(WAIT_OBJECT_0));
  DWORD code = 0;
  GetExitCodeProcess(pi.hProcess, &code);
  // runsFor INFINITE keeps the process active.
  EXPECT_EQ(code, static_cast<DWORD>(STILL_ACTIVE));
  EXPECT_EQ(WaitForSingleObject(pi.hProcess, 1000), static_cast<DWORD>(WAIT_TIMEOUT));
  // A timed-out wait moves the clock by its full 1000 ms: 300 + 1000.
  EXPECT_EQ(winstub::fakeClock(), 1300u);
  EXPECT_EQ(WaitForSingleObject(pi.hProcess, INFINITE), WAIT_FAILED);  // never blocks
  Sleep(50);
  // Sleep moves the same clock that GetTickCount reports: 1300 + 50.
  EXPECT_EQ(GetTickCount(), 1350u);
  // The Processes fixture does not destroy windows, so the window the script made is removed here.
  winstub::destroyAllWindows();
}

TEST_F(Processes, AFailingStart) {
  winstub::setProcessScript([](const winstub::StartedProcess&) {
    winstub::ProcessScript s;
    s.fails = true;
    return s;
  });
  PROCESS_INFORMATION pi{};
  char cmd[] = "x.exe";
  EXPECT_FALSE(CreateProcessA(nullptr, cmd, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &pi));
  // A start that fails is still recorded.
  EXPECT_EQ(winstub::startedProcesses().size(), 1u);
}

}  // namespace
