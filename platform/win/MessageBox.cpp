/*
 * Records each message box instead of showing it, and answers the value a test chose, IDOK unless
 * changed.
 */
#include "win/MessageBox.h"

#include "win/CodePage.h"

namespace winstub {
namespace {
struct State {
  std::vector<MessageBoxCall> calls;
  int answer = IDOK;
};
State& state() {
  static auto* s = new State;  // kept to process exit
  return *s;
}
}  // namespace

const std::vector<MessageBoxCall>& messageBoxes() { return state().calls; }
void clearMessageBoxes() { state().calls.clear(); }
void setMessageBoxAnswer(int answer) { state().answer = answer; }

}  // namespace winstub

int MessageBoxW(HWND, LPCWSTR text, LPCWSTR caption, UINT type) {
  // A null caption is recorded as "Error" and a null text as "".
  winstub::state().calls.push_back({text ? text : L"", caption ? caption : L"Error", type});
  return winstub::state().answer;
}

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  const std::wstring t = text ? winstub::acpToWide(text) : L"";
  const std::wstring c = caption ? winstub::acpToWide(caption) : L"Error";
  // The ANSI form converts through the ANSI code page and forwards to MessageBoxW, so each call is
  // recorded once, in wide form.
  return MessageBoxW(owner, t.c_str(), c.c_str(), type);
}
