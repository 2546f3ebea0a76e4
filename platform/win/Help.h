#pragma once
// Help calls, recorded for tests: nothing is shown. HtmlHelpW answers a stand-in help window.
// For HELP_WM_HELP the table of (control id, help id) pairs is read up to its 0,0 pair (at most
// kMaxHelpPairs pairs).
#include <string>
#include <vector>

#include "win/wintypes.h"

#define HH_DISPLAY_TOPIC 0x0000
#define HH_HELP_CONTEXT 0x000F
#define HH_CLOSE_ALL 0x0012
#define HELP_CONTEXT 0x0001
#define HELP_QUIT 0x0002
#define HELP_CONTEXTPOPUP 0x0008
#define HELP_WM_HELP 0x000C

HWND HtmlHelpW(HWND caller, LPCWSTR file, UINT command, ULONG_PTR data);
BOOL WinHelpW(HWND caller, LPCWSTR file, UINT command, ULONG_PTR data);

namespace winstub {

constexpr int kMaxHelpPairs = 256;

struct HelpCall {
  std::wstring function;  // L"HtmlHelpW" or L"WinHelpW"
  HWND caller;
  std::wstring file;
  UINT command;
  ULONG_PTR data;
  std::vector<DWORD> table;  // HELP_WM_HELP: the pairs, without the closing 0,0
};
const std::vector<HelpCall>& helpCalls();
void clearHelpCalls();

}  // namespace winstub
