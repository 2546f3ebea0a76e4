/*
 * Models windows as records in one process-wide map, keyed by handle number; the map order is
 * creation order. createWindow adds a record with the next handle number. Every message goes
 * through send. send records the message, offers it to the window's handler, and otherwise falls
 * back to defaultHandling, which only stores and reads text. Destruction walks children before
 * parents, sending WM_DESTROY to each before erasing its record. The desktop record is created
 * with the state and is never erased.
 */
#include "win/Window.h"

#include <cstring>
#include <cwchar>
#include <map>

#include "win/CaseFold.h"
#include "win/CodePage.h"
#include "win/winerror.h"

namespace winstub {
namespace {

struct WindowRecord {
  std::wstring className;
  std::wstring text;
  HWND parent = nullptr;
  int id = 0;
  DWORD helpId = 0;
  WindowHandler handler;
  // Only texts stored by default handling land here; messages records every message send accepted.
  std::vector<std::wstring> sentTexts;
  std::vector<SentMessage> messages;
};

// The smallest key in the map, so windows.begin() is always the desktop.
constexpr ULONG_PTR kDesktop = 0x1000;

struct State {
  std::map<ULONG_PTR, WindowRecord> windows;  // in creation order, which is the z-order here
  // Keys only grow, so a destroyed window's handle is never given out again.
  ULONG_PTR next = kDesktop + 1;
  State() { windows[kDesktop].className = L"#32769"; }
};

State& state() {
  // Never deleted, so destructors of other statics running at exit still find the table.
  static State* s = new State;  // kept to process exit
  return *s;
}

ULONG_PTR key(HWND w) { return reinterpret_cast<ULONG_PTR>(w); }
HWND handle(ULONG_PTR k) { return reinterpret_cast<HWND>(k); }

WindowRecord* find(HWND w) {
  auto it = state().windows.find(key(w));
  return it == state().windows.end() ? nullptr : &it->second;
}

std::wstring wideText(LPARAM lParam, bool unicode) {
  if (!lParam) return {};
  if (unicode) return reinterpret_cast<const wchar_t*>(lParam);
  // An ANSI sender's text is read as code page 1252 and widened; a null pointer reads as empty
  // text.
  return acpToWide(reinterpret_cast<const char*>(lParam));
}

// Copies text into a caller's buffer of size characters, cut and terminated; answers the count copied.
template <class C>
int copyOut(const std::basic_string<C>& text, C* buf, int size) {
  if (!buf || size <= 0) return 0;
  // Cut to leave room for the terminator: "Hello" into size 4 writes "Hel" and answers 3; into
  // size 6 it writes all 5.
  const size_t n = text.size() < static_cast<size_t>(size) ? text.size() : static_cast<size_t>(size) - 1;
  std::memcpy(buf, text.data(), n * sizeof(C));
  buf[n] = 0;
  return static_cast<int>(n);
}

LRESULT defaultHandling(HWND w, WindowRecord& r, UINT msg, WPARAM wParam, LPARAM lParam, bool unicode) {
  switch (msg) {
    case WM_SETTEXT:
      r.text = wideText(lParam, unicode);
      r.sentTexts.push_back(r.text);
      return TRUE;
    case WM_GETTEXT: {
      // wParam is the buffer size in characters, capped at INT_MAX so the int cast cannot go
      // negative.
      const int size = wParam > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(wParam);
      if (unicode) return copyOut(r.text, reinterpret_cast<wchar_t*>(lParam), size);
      return copyOut(wideToAcp(r.text), reinterpret_cast<char*>(lParam), size);
    }
    // An ANSI caller gets the length of the converted 1252 text, which copyOut would write for
    // WM_GETTEXT.
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(unicode ? r.text.size() : wideToAcp(r.text).size());
    case WM_DESTROY:
    case WM_CLOSE: (void)w; return 0;
    default: return 0;
  }
}

LRESULT send(HWND w, UINT msg, WPARAM wParam, LPARAM lParam, bool unicode) {
  WindowRecord* r = find(w);
  if (!r) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  // Recorded before the handler runs, so handled messages appear in sentMessages too.
  r->messages.push_back(SentMessage{msg, wParam, lParam});
  if (r->handler) {
    // The copy keeps the function object alive if the handler destroys the window and erases the
    // record holding it.
    WindowHandler handler = r->handler;  // the handler may destroy the window
    LRESULT result = 0;
    if (handler(w, msg, wParam, lParam, unicode, result)) return result;
    // The record may have been erased while the handler ran, so r is looked up again before
    // default handling.
    r = find(w);
    if (!r) return 0;
  }
  return defaultHandling(w, *r, msg, wParam, lParam, unicode);
}

HWND findTop(const std::wstring* className, const std::wstring* title) {
  for (auto& [k, r] : state().windows) {
    // Only top-level windows count, and the first in creation order wins; the desktop is skipped.
    if (k == kDesktop || r.parent) continue;
    if (className && !equalNoCase(r.className, *className)) continue;
    if (title && !equalNoCase(r.text, *title)) continue;
    return handle(k);
  }
  return nullptr;
}

std::vector<HWND> childrenOf(HWND parent) {
  std::vector<HWND> out;
  for (auto& [k, r] : state().windows)
    if (r.parent == parent && k != kDesktop) out.push_back(handle(k));
  return out;
}

HWND dlgItem(HWND dialog, int id) {
  for (HWND child : childrenOf(dialog))
    if (find(child)->id == id) return child;
  return nullptr;
}

bool enumDescendants(HWND parent, WNDENUMPROC callback, LPARAM lParam) {
  for (HWND child : childrenOf(parent)) {
    // The child list is taken before the callbacks run, so a child destroyed by an earlier
    // callback is skipped.
    if (!find(child)) continue;
    if (!callback(child, lParam)) return false;
    if (!enumDescendants(child, callback, lParam)) return false;
  }
  return true;
}

void destroy(HWND w) {
  // Children go first, so each child gets WM_DESTROY before its parent. The find check skips a
  // window a handler already destroyed.
  for (HWND child : childrenOf(w)) destroy(child);
  if (find(w)) send(w, WM_DESTROY, 0, 0, true);
  state().windows.erase(key(w));
}

}  // namespace

HWND createWindow(const std::wstring& className, const std::wstring& text, HWND parent, int controlId) {
  State& s = state();
  const ULONG_PTR k = s.next++;
  WindowRecord& r = s.windows[k];
  r.className = className;
  r.text = text;
  // A parent that is unknown or is the desktop makes the window top-level.
  r.parent = find(parent) && key(parent) != kDesktop ? parent : nullptr;
  r.id = controlId;
  return handle(k);
}

void setWindowHandler(HWND window, WindowHandler handler) {
  if (WindowRecord* r = find(window)) r->handler = std::move(handler);
}

std::vector<std::wstring> sentTexts(HWND window) {
  WindowRecord* r = find(window);
  return r ? r->sentTexts : std::vector<std::wstring>();
}

std::vector<SentMessage> sentMessages(HWND window) {
  WindowRecord* r = find(window);
  return r ? r->messages : std::vector<SentMessage>();
}

void destroyAllWindows() {
  std::vector<HWND> top;
  for (auto& [k, r] : state().windows)
    if (k != kDesktop && !r.parent) top.push_back(handle(k));
  for (HWND w : top) destroy(w);
  // Drops any record still left, such as one a handler created during destruction, keeping only
  // the desktop.
  state().windows.erase(std::next(state().windows.begin()), state().windows.end());
}

}  // namespace winstub

using namespace winstub;

HWND FindWindowA(LPCSTR className, LPCSTR windowName) {
  const std::wstring c = className ? acpToWide(className) : L"", t = windowName ? acpToWide(windowName) : L"";
  // A null name means any; c and t are filled only so a pointer can be taken.
  return findTop(className ? &c : nullptr, windowName ? &t : nullptr);
}
HWND FindWindowW(LPCWSTR className, LPCWSTR windowName) {
  const std::wstring c = className ? className : L"", t = windowName ? windowName : L"";
  return findTop(className ? &c : nullptr, windowName ? &t : nullptr);
}
BOOL IsWindow(HWND window) { return find(window) ? TRUE : FALSE; }
HWND GetDesktopWindow() { return handle(kDesktop); }
LRESULT SendMessageA(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
  return send(window, msg, wParam, lParam, false);
}
LRESULT SendMessageW(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
  return send(window, msg, wParam, lParam, true);
}
// No message loop here: a posted message is delivered at once.
BOOL PostMessageA(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!find(window)) return FALSE;
  // Delivered synchronously; the handler's result is discarded, and TRUE only says the window
  // existed.
  send(window, msg, wParam, lParam, false);
  return TRUE;
}
BOOL PostMessageW(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!find(window)) return FALSE;
  send(window, msg, wParam, lParam, true);
  return TRUE;
}
int GetWindowTextA(HWND window, LPSTR buf, int size) {
  if (!buf || size <= 0) return 0;
  // The buffer is terminated even when send finds no window or a handler answers without writing.
  buf[0] = 0;
  return static_cast<int>(send(window, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buf), false));
}
int GetWindowTextW(HWND window, LPWSTR buf, int size) {
  if (!buf || size <= 0) return 0;
  buf[0] = 0;
  return static_cast<int>(send(window, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buf), true));
}
int GetWindowTextLengthA(HWND window) { return static_cast<int>(send(window, WM_GETTEXTLENGTH, 0, 0, false)); }
int GetWindowTextLengthW(HWND window) { return static_cast<int>(send(window, WM_GETTEXTLENGTH, 0, 0, true)); }
BOOL SetWindowTextA(HWND window, LPCSTR text) {
  if (!find(window)) return FALSE;
  // A null text sets an empty text. The answer is FALSE when a handler returns 0 for WM_SETTEXT.
  return send(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : ""), false) ? TRUE : FALSE;
}
BOOL SetWindowTextW(HWND window, LPCWSTR text) {
  if (!find(window)) return FALSE;
  return send(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : L""), true) ? TRUE : FALSE;
}
int GetClassNameA(HWND window, LPSTR buf, int size) {
  WindowRecord* r = find(window);
  return r ? copyOut(wideToAcp(r->className), buf, size) : 0;
}
int GetClassNameW(HWND window, LPWSTR buf, int size) {
  WindowRecord* r = find(window);
  return r ? copyOut(r->className, buf, size) : 0;
}
HWND GetParent(HWND window) {
  WindowRecord* r = find(window);
  return r ? r->parent : nullptr;
}
HWND GetWindow(HWND window, UINT command) {
  WindowRecord* r = find(window);
  if (!r) return nullptr;
  if (command == GW_CHILD) {
    const auto children = childrenOf(window);
    return children.empty() ? nullptr : children.front();
  }
  // The siblings include window itself. With siblings [A, B, C] and window B, i = 1, so NEXT gives
  // C and PREV gives A. GW_OWNER and other commands give null.
  const auto siblings = childrenOf(r->parent);
  size_t i = 0;
  while (i < siblings.size() && siblings[i] != window) ++i;
  switch (command) {
    case GW_HWNDFIRST: return siblings.empty() ? nullptr : siblings.front();
    case GW_HWNDLAST: return siblings.empty() ? nullptr : siblings.back();
    case GW_HWNDNEXT: return i + 1 < siblings.size() ? siblings[i + 1] : nullptr;
    case GW_HWNDPREV: return i > 0 && i < siblings.size() ? siblings[i - 1] : nullptr;
    default: return nullptr;
  }
}
HWND GetDlgItem(HWND dialog, int id) { return find(dialog) ? dlgItem(dialog, id) : nullptr; }
int GetDlgCtrlID(HWND window) {
  WindowRecord* r = find(window);
  return r ? r->id : 0;
}
UINT GetDlgItemTextA(HWND dialog, int id, LPSTR buf, int size) {
  HWND item = GetDlgItem(dialog, id);
  if (!item) {
    if (buf && size > 0) buf[0] = 0;
    return 0;
  }
  return static_cast<UINT>(GetWindowTextA(item, buf, size));
}
UINT GetDlgItemTextW(HWND dialog, int id, LPWSTR buf, int size) {
  HWND item = GetDlgItem(dialog, id);
  if (!item) {
    if (buf && size > 0) buf[0] = 0;
    return 0;
  }
  return static_cast<UINT>(GetWindowTextW(item, buf, size));
}
// A missing item makes GetDlgItem return null, and SetWindowTextA then answers FALSE.
BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text) { return SetWindowTextA(GetDlgItem(dialog, id), text); }
BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text) { return SetWindowTextW(GetDlgItem(dialog, id), text); }
BOOL EnumChildWindows(HWND parent, WNDENUMPROC callback, LPARAM lParam) {
  if (!callback || !find(parent)) return FALSE;
  // TRUE even when a callback stopped the walk early.
  enumDescendants(parent, callback, lParam);
  return TRUE;
}
BOOL SetWindowContextHelpId(HWND window, DWORD helpId) {
  WindowRecord* r = find(window);
  if (!r) return FALSE;
  r->helpId = helpId;
  return TRUE;
}
DWORD GetWindowContextHelpId(HWND window) {
  WindowRecord* r = find(window);
  return r ? r->helpId : 0;
}
BOOL DestroyWindow(HWND window) {
  // The desktop cannot be destroyed.
  if (!find(window) || key(window) == kDesktop) return FALSE;
  destroy(window);
  return TRUE;
}
