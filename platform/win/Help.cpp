/*
 * Records every HtmlHelpW and WinHelpW call in a process-wide list, which tests read through
 * helpCalls and empty with clearHelpCalls.
 */
#include "win/Help.h"

#include "win/Window.h"

namespace winstub {
namespace {
std::vector<HelpCall>& calls() {
  static auto* c = new std::vector<HelpCall>;  // kept to process exit
  return *c;
}
}  // namespace

const std::vector<HelpCall>& helpCalls() { return calls(); }
void clearHelpCalls() { calls().clear(); }

}  // namespace winstub

HWND HtmlHelpW(HWND caller, LPCWSTR file, UINT command, ULONG_PTR data) {
  winstub::calls().push_back({L"HtmlHelpW", caller, file ? file : L"", command, data, {}});
  static HWND helpWindow = nullptr;
  // The help window is created on the first call and again whenever the previous one is no longer
  // a window; otherwise repeated calls answer the same handle.
  if (!IsWindow(helpWindow)) helpWindow = winstub::createWindow(L"HH Parent", L"Help");
  return helpWindow;
}

BOOL WinHelpW(HWND caller, LPCWSTR file, UINT command, ULONG_PTR data) {
  winstub::HelpCall call{L"WinHelpW", caller, file ? file : L"", command, data, {}};
  if (command == HELP_WM_HELP && data) {
    const auto* pairs = reinterpret_cast<const DWORD*>(data);
    // The loop stops at the first 0,0 pair or after kMaxHelpPairs pairs, and the closing pair is
    // not stored.
    for (int i = 0; i < winstub::kMaxHelpPairs && (pairs[2 * i] || pairs[2 * i + 1]); ++i) {
      call.table.push_back(pairs[2 * i]);
      call.table.push_back(pairs[2 * i + 1]);
    }
  }
  winstub::calls().push_back(std::move(call));
  return TRUE;
}
