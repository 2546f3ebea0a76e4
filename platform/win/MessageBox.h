#pragma once
// Message boxes, recorded for tests: nothing is shown; the answer is IDOK unless a test sets another.
#include <string>
#include <vector>

#include "win/wintypes.h"

#define MB_OK 0x00000000L
#define MB_OKCANCEL 0x00000001L
#define MB_YESNOCANCEL 0x00000003L
#define MB_YESNO 0x00000004L
#define MB_ICONERROR 0x00000010L
#define MB_ICONQUESTION 0x00000020L
#define MB_ICONWARNING 0x00000030L
#define MB_ICONINFORMATION 0x00000040L
#define IDOK 1
#define IDCANCEL 2
#define IDYES 6
#define IDNO 7

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);

namespace winstub {

struct MessageBoxCall {
  std::wstring text;
  std::wstring caption;
  UINT type;
};
const std::vector<MessageBoxCall>& messageBoxes();
void clearMessageBoxes();
void setMessageBoxAnswer(int answer);

}  // namespace winstub
