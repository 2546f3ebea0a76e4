#pragma once
// Windows and messages over a table of stand-in windows. A window has a class name, a text, a parent, a
// control id and a help context id; fixtures create fake ones (createWindow), and the headless user
// interface attaches a handler to route messages to its own code.
//
// A window with no handler, or whose handler declines a message, gets the default: WM_SETTEXT sets the
// text and is recorded (sentTexts), WM_GETTEXT and WM_GETTEXTLENGTH read it, any other message answers 0.
// Handles are 0x1000 + n (the desktop is 0x1000) and never reused, so a destroyed window's handle fails
// IsWindow; they fit 32 bits, so they survive a trip through "%ld" text.
#include <functional>
#include <string>
#include <vector>

#include "win/wintypes.h"

#define WM_NULL 0x0000
#define WM_DESTROY 0x0002
#define WM_CLOSE 0x0010
#define WM_SETTEXT 0x000C
#define WM_GETTEXT 0x000D
#define WM_GETTEXTLENGTH 0x000E
#define WM_HELP 0x0053
#define WM_INITDIALOG 0x0110
#define WM_COMMAND 0x0111
#define WM_USER 0x0400

#define GW_HWNDFIRST 0
#define GW_HWNDLAST 1
#define GW_HWNDNEXT 2
#define GW_HWNDPREV 3
#define GW_OWNER 4
#define GW_CHILD 5

using WNDENUMPROC = BOOL (*)(HWND, LPARAM);

// Matches class and title without case; a null argument matches any. Top-level windows only.
HWND FindWindowA(LPCSTR className, LPCSTR windowName);
HWND FindWindowW(LPCWSTR className, LPCWSTR windowName);
BOOL IsWindow(HWND window);
HWND GetDesktopWindow();
LRESULT SendMessageA(HWND window, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT SendMessageW(HWND window, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL PostMessageA(HWND window, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL PostMessageW(HWND window, UINT msg, WPARAM wParam, LPARAM lParam);
int GetWindowTextA(HWND window, LPSTR buf, int size);
int GetWindowTextW(HWND window, LPWSTR buf, int size);
int GetWindowTextLengthA(HWND window);
int GetWindowTextLengthW(HWND window);
BOOL SetWindowTextA(HWND window, LPCSTR text);
BOOL SetWindowTextW(HWND window, LPCWSTR text);
int GetClassNameA(HWND window, LPSTR buf, int size);
int GetClassNameW(HWND window, LPWSTR buf, int size);
HWND GetParent(HWND window);
HWND GetWindow(HWND window, UINT command);
HWND GetDlgItem(HWND dialog, int id);
int GetDlgCtrlID(HWND window);
UINT GetDlgItemTextA(HWND dialog, int id, LPSTR buf, int size);
UINT GetDlgItemTextW(HWND dialog, int id, LPWSTR buf, int size);
BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text);
BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text);
// Every descendant, depth first, until the callback answers FALSE.
BOOL EnumChildWindows(HWND parent, WNDENUMPROC callback, LPARAM lParam);
BOOL SetWindowContextHelpId(HWND window, DWORD helpId);
DWORD GetWindowContextHelpId(HWND window);
BOOL DestroyWindow(HWND window);

namespace winstub {

// Answers true when it handled the message (result set); unicode tells how text pointers are to be read.
using WindowHandler =
    std::function<bool(HWND window, UINT msg, WPARAM wParam, LPARAM lParam, bool unicode, LRESULT& result)>;

HWND createWindow(const std::wstring& className, const std::wstring& text, HWND parent = nullptr, int controlId = 0);
void setWindowHandler(HWND window, WindowHandler handler);
// Every WM_SETTEXT text the window received by default handling, oldest first.
std::vector<std::wstring> sentTexts(HWND window);
// Every message sent to the window (handled or not), oldest first.
struct SentMessage {
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
};
std::vector<SentMessage> sentMessages(HWND window);
// Destroys every window but the desktop.
void destroyAllWindows();

}  // namespace winstub
