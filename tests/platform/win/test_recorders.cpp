#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "win/Help.h"
#include "win/Keyboard.h"
#include "win/MessageBox.h"
#include "win/Modules.h"
#include "win/Resources.h"

namespace {

TEST(Recorders, HelpCallsAndTheirTables) {
  winstub::clearHelpCalls();
  HWND helpWindow = HtmlHelpW(nullptr, L"C:\\help\\zqfnacad.chm", HH_HELP_CONTEXT, 800126308);
  EXPECT_NE(helpWindow, nullptr);
  // The table holds pairs of numbers and ends at the first 0,0 pair, so the 99,99 after it must
  // not be recorded.
  const DWORD table[] = {206, 800125146, 205, 800125147, 0, 0, 99, 99};
  EXPECT_TRUE(WinHelpW(nullptr, L"C:\\sys\\ponq.hlp", HELP_WM_HELP, reinterpret_cast<ULONG_PTR>(table)));
  const auto& calls = winstub::helpCalls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].function, L"HtmlHelpW");
  EXPECT_EQ(calls[0].file, L"C:\\help\\zqfnacad.chm");
  EXPECT_EQ(calls[0].command, static_cast<UINT>(HH_HELP_CONTEXT));
  EXPECT_EQ(calls[0].data, 800126308u);
  EXPECT_EQ(calls[1].table, (std::vector<DWORD>{206, 800125146, 205, 800125147}));  // read up to 0,0
  winstub::clearHelpCalls();
}

TEST(Recorders, KeysAreUpUnlessHeld) {
  // A negative return means the key is down, and 0 or more means it is up.
  EXPECT_GE(GetKeyState(VK_F1), 0);
  winstub::setKeyDown(VK_F1, true);
  EXPECT_LT(GetKeyState(VK_F1), 0);
  EXPECT_LT(GetAsyncKeyState(VK_F1), 0);
  // Holding F1 leaves the state of other keys untouched.
  EXPECT_GE(GetKeyState(VK_SHIFT), 0);
  winstub::releaseAllKeys();
  EXPECT_GE(GetKeyState(VK_F1), 0);
}

TEST(Recorders, MessageBoxes) {
  winstub::clearMessageBoxes();
  // Narrow text is stored converted from code page 1252 to wide text.
  EXPECT_EQ(MessageBoxA(nullptr, "Memory Fault \x80", "ZQ", MB_OK | MB_ICONERROR), IDOK);
  winstub::setMessageBoxAnswer(IDNO);
  // With a null caption, the recorded caption is "Error".
  EXPECT_EQ(MessageBoxW(nullptr, L"Sure?", nullptr, MB_YESNO), IDNO);
  // The answer is set back so later message boxes get IDOK again.
  winstub::setMessageBoxAnswer(IDOK);
  ASSERT_EQ(winstub::messageBoxes().size(), 2u);
  EXPECT_EQ(winstub::messageBoxes()[0].text, L"Memory Fault \u20AC");
  EXPECT_EQ(winstub::messageBoxes()[0].type, static_cast<UINT>(MB_OK | MB_ICONERROR));
  EXPECT_EQ(winstub::messageBoxes()[1].caption, L"Error");
  winstub::clearMessageBoxes();
}

TEST(Recorders, TypedResources) {
  HMODULE self = GetModuleHandleW(nullptr);
  // A "#101" name matches the numeric id given by MAKEINTRESOURCE, and type names match without
  // case, as "registry" shows.
  winstub::registerResource(self, L"REGISTRY", L"#101", {'H', 'K', 'C', 'R'});
  winstub::registerResource(self, L"#4", L"#200", {1, 2, 3});
  HRSRC script = FindResourceW(self, MAKEINTRESOURCEW(101), L"registry");
  ASSERT_NE(script, nullptr);
  EXPECT_EQ(SizeofResource(self, script), 4u);
  const void* bytes = LockResource(LoadResource(self, script));
  ASSERT_NE(bytes, nullptr);
  EXPECT_EQ(std::memcmp(bytes, "HKCR", 4), 0);
  // A null module means the program. The test expects numeric type 4 and RT_MENU to find the same
  // resource.
  HRSRC menu = FindResourceA(nullptr, MAKEINTRESOURCEA(200), MAKEINTRESOURCEA(4));
  EXPECT_EQ(menu, FindResourceW(self, MAKEINTRESOURCEW(200), RT_MENU));
  EXPECT_EQ(FindResourceW(self, L"missing", L"REGISTRY"), nullptr);
  EXPECT_EQ(LockResource(reinterpret_cast<HGLOBAL>(&bytes)), nullptr);  // not a resource: refused
  winstub::unregisterResources(self);
  EXPECT_EQ(FindResourceW(self, MAKEINTRESOURCEW(101), L"REGISTRY"), nullptr);
}

}  // namespace
