/*
 * Keeps the process-wide list of extended-tab registrations and the one open Options dialog, and
 * drives that dialog for the headless host. openOptionsDialog builds a frame, then asks each
 * loaded application registered for "OptionsDialog" to add its pages through a
 * CAdUiTabExtensionManager, whose AddTab creates each page window and stores the tab. The OK,
 * Cancel, Apply and Help drivers call the matching handler on every stored page, and OK and Cancel
 * then tear the dialog down through closeDialog.
 */
#include "ui/TabExtension.h"

#include <cwchar>
#include <utility>

#include "rx/AcRxDynamicLinker.h"
#include "ui/DialogTemplate.h"
#include "win/WinPath.h"

namespace {

// A function-local static, so the list exists before the first registration and is shared by every
// caller.
std::vector<std::pair<std::wstring, std::wstring>>& registrations() {
  static std::vector<std::pair<std::wstring, std::wstring>> r;
  return r;
}

struct OptionsDialog {
  HWND frame = nullptr;
  std::vector<uistub::OptionsTab> tabs;
};
OptionsDialog& dialog() {
  static OptionsDialog d;
  return d;
}

void closeDialog() {
  OptionsDialog& d = dialog();
  // The tabs are moved out and the member cleared before any window is destroyed, so optionsTabs()
  // already answers an empty list while frames die and pages get PostNcDestroy. The clear() is
  // needed because a moved-from vector is not guaranteed to be empty.
  std::vector<uistub::OptionsTab> tabs = std::move(d.tabs);
  d.tabs.clear();
  if (d.frame) DestroyWindow(d.frame);
  d.frame = nullptr;
  for (uistub::OptionsTab& t : tabs) t.page->PostNcDestroy();
}

std::wstring text(HWND w) {
  const int n = GetWindowTextLengthW(w);
  // One extra slot holds the terminating zero that GetWindowTextW writes.
  std::vector<wchar_t> buf(static_cast<size_t>(n) + 1, 0);
  GetWindowTextW(w, buf.data(), n + 1);
  return buf.data();
}

}  // namespace

bool CAdUiTabExtensionManager::AddTab(HINSTANCE resources, UINT dialogId, const ACHAR* title,
                                      CAdUiTabChildDialog* page) {
  OptionsDialog& d = dialog();
  // Tabs can only be added while openOptionsDialog has a frame; outside that the call fails.
  if (!page || !d.frame) return false;
  HWND w = uistub::createDialogWindows(resources, dialogId, d.frame);
  if (!w) return false;
  // The tab is stored before attach and WM_INITDIALOG, so the page's OnInitDialog already finds
  // itself in optionsTabs(); a null title is stored as empty.
  d.tabs.push_back({title ? title : L"", resources, dialogId, w, page});
  page->attach(w);
  SendMessageW(w, WM_INITDIALOG, 0, 0);
  return true;
}

bool acedRegisterExtendedTab(const ACHAR* appName, const ACHAR* dialogName) {
  if (!appName || !dialogName) return false;
  // A pair already present, compared without case on both parts, is not added again but still
  // succeeds.
  for (const auto& [app, name] : registrations())
    if (wcscasecmp(app.c_str(), appName) == 0 && wcscasecmp(name.c_str(), dialogName) == 0) return true;
  registrations().emplace_back(appName, dialogName);
  return true;
}

const ACHAR* acedGetAppName() {
  // The returned pointer stays valid only until the next call overwrites this string.
  static std::wstring name;
  const AcRxAppRecord* app = acrxGetDynamicLinker()->initialisingApp();
  name = app ? winstub::windowsPathFromLinux(app->hostPath) : L"";
  return name.c_str();
}

namespace uistub {

std::vector<std::pair<std::wstring, std::wstring>> extendedTabs() { return registrations(); }
void clearExtendedTabs() { registrations().clear(); }

const std::vector<OptionsTab>& openOptionsDialog() {
  closeDialog();
  OptionsDialog& d = dialog();
  d.frame = winstub::createWindow(L"#32770", L"Options");
  // The manager lives only for this call, so its address is not usable after it.
  CAdUiTabExtensionManager manager(L"OptionsDialog");
  for (const auto& [app, name] : registrations()) {
    if (wcscasecmp(name.c_str(), L"OptionsDialog") != 0) continue;
    // Registered by file name; the application is found by the file name the linker lists.
    const std::wstring file =
        app.substr(app.find_last_of(L"\\/") == std::wstring::npos ? 0 : app.find_last_of(L"\\/") + 1);
    // Example: a registration for C:\apps\tool.arx looks up tool.arx. A record that is not found,
    // or one without an entry point, is skipped, so unloaded applications add no tab.
    AcRxAppRecord* record = acrxGetDynamicLinker()->findApp(file.c_str());
    if (record && record->entry) record->entry(AcRx::kInitDialogMsg, &manager);
  }
  return d.tabs;
}

const std::vector<OptionsTab>& optionsTabs() { return dialog().tabs; }

void optionsOK() {
  for (OptionsTab& t : dialog().tabs) t.page->OnMainDialogOK();
  closeDialog();
}
void optionsCancel() {
  for (OptionsTab& t : dialog().tabs) t.page->OnMainDialogCancel();
  closeDialog();
}
void optionsApply() {
  for (OptionsTab& t : dialog().tabs) t.page->OnMainDialogApply();
}
void optionsHelp(size_t tab) {
  // An index past the last tab does nothing, and with no tabs every index does nothing.
  if (tab < dialog().tabs.size()) dialog().tabs[tab].page->OnMainDialogHelp();
}

void moveSlider(HWND dialogWindow, int id, int pos) {
  HWND c = GetDlgItem(dialogWindow, id);
  if (!c) return;
  SendMessageW(c, TBM_SETPOS, TRUE, pos);
  // The position is set before WM_HSCROLL, so the page's handler reads the new value from the
  // control.
  SendMessageW(dialogWindow, WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, pos), reinterpret_cast<LPARAM>(c));
}

void clickButton(HWND dialogWindow, int id) {
  HWND c = GetDlgItem(dialogWindow, id);
  if (!c) return;
  // A check box is toggled first, so a BN_CLICKED handler reading BM_GETCHECK sees the new state.
  if (controlKind(c) == DialogControl::kCheck)
    SendMessageW(c, BM_SETCHECK, SendMessageW(c, BM_GETCHECK, 0, 0) == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED, 0);
  SendMessageW(dialogWindow, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(c));
}

void typeText(HWND dialogWindow, int id, const std::wstring& value) {
  HWND c = GetDlgItem(dialogWindow, id);
  if (!c) return;
  SetWindowTextW(c, value.c_str());
  SendMessageW(dialogWindow, WM_COMMAND, MAKEWPARAM(id, EN_CHANGE), reinterpret_cast<LPARAM>(c));
}

LRESULT helpOver(HWND dialogWindow, int id) {
  HWND c = GetDlgItem(dialogWindow, id);
  // When no control has this id, the help block carries a null handle and context id 0, and the
  // message is still sent.
  HELPINFO info{sizeof(HELPINFO), HELPINFO_WINDOW, id, c, c ? GetWindowContextHelpId(c) : 0, {0, 0}};
  return SendMessageW(dialogWindow, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
}

std::vector<std::wstring> describeControls(HWND dialogWindow) {
  static const wchar_t* kKinds[] = {L"static", L"edit", L"group", L"check", L"button", L"slider"};
  std::vector<std::wstring> lines;
  lines.push_back(L"page \"" + text(dialogWindow) + L"\" help " +
                  std::to_wstring(GetWindowContextHelpId(dialogWindow)));
  for (HWND c = GetWindow(dialogWindow, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    const DialogControl::Kind kind = controlKind(c);
    // kKinds is indexed by the DialogControl::Kind value, so its order must follow that
    // enumeration. Example lines: 12 check "Snap" checked, or 7 slider 0..100 at 25.
    std::wstring line = std::to_wstring(GetDlgCtrlID(c)) + L" " + kKinds[kind];
    if (kind == DialogControl::kSlider) {
      line += L" " + std::to_wstring(SendMessageW(c, TBM_GETRANGEMIN, 0, 0)) + L".." +
              std::to_wstring(SendMessageW(c, TBM_GETRANGEMAX, 0, 0)) + L" at " +
              std::to_wstring(SendMessageW(c, TBM_GETPOS, 0, 0));
    } else {
      line += L" \"" + text(c) + L"\"";
      if (kind == DialogControl::kCheck)
        line += SendMessageW(c, BM_GETCHECK, 0, 0) == BST_CHECKED ? L" checked" : L" unchecked";
    }
    if (!isWindowVisible(c)) line += L" hidden";
    lines.push_back(line);
  }
  return lines;
}

}  // namespace uistub
