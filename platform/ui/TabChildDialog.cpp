/*
 * Binds a page object to its window: attach installs a handler that passes messages to route,
 * which dispatches WM_INITDIALOG and the entries of the page's message map. The DDX helpers find a
 * control by id under m_hDialog and read it when the save flag is set, else write it. CSliderCtrl
 * reaches a slider only through TBM_ messages. Module and UI-library init calls are only recorded.
 */
#include "ui/TabChildDialog.h"

#include <cwchar>
#include <vector>

namespace {

// The buffer is one longer than the text length, so the terminator fits; the result stops at the
// first null.
std::wstring controlText(HWND control) {
  const int n = GetWindowTextLengthW(control);
  std::vector<wchar_t> buf(static_cast<size_t>(n) + 1, 0);
  GetWindowTextW(control, buf.data(), n + 1);
  return buf.data();
}

int acUiInits = 0;

}  // namespace

void DDX_Text(CDataExchange* dx, int id, double& value) {
  HWND c = GetDlgItem(dx->m_hDialog, id);
  // A missing control leaves both the member and the control untouched.
  if (!c) return;
  if (dx->m_bSaveAndValidate) {
    const std::wstring text = controlText(c);
    wchar_t* end = nullptr;
    const double v = std::wcstod(text.c_str(), &end);
    // Only text that starts with a number changes the member: "12.5mm" gives 12.5, and "abc"
    // leaves it as it was.
    if (end != text.c_str()) value = v;
  } else {
    wchar_t buf[64];
    // "%.15g" keeps up to 15 significant digits and drops trailing zeros, so 0.1 is written as
    // "0.1".
    std::swprintf(buf, 64, L"%.15g", value);
    SetWindowTextW(c, buf);
  }
}

void DDX_Text(CDataExchange* dx, int id, std::wstring& value) {
  HWND c = GetDlgItem(dx->m_hDialog, id);
  if (!c) return;
  if (dx->m_bSaveAndValidate) value = controlText(c);
  else SetWindowTextW(c, value.c_str());
}

void DDX_Check(CDataExchange* dx, int id, int& value) {
  HWND c = GetDlgItem(dx->m_hDialog, id);
  if (!c) return;
  if (dx->m_bSaveAndValidate) value = static_cast<int>(SendMessageW(c, BM_GETCHECK, 0, 0));
  else SendMessageW(c, BM_SETCHECK, static_cast<WPARAM>(value), 0);
}

void DDX_Slider(CDataExchange* dx, int id, int& value) {
  CSliderCtrl slider(GetDlgItem(dx->m_hDialog, id));
  if (!slider.m_hWnd) return;
  if (dx->m_bSaveAndValidate) value = slider.GetPos();
  else slider.SetPos(value);
}

void CSliderCtrl::SetRange(int minimum, int maximum, bool) {
  SendMessageW(m_hWnd, TBM_SETRANGEMIN, 0, minimum);
  SendMessageW(m_hWnd, TBM_SETRANGEMAX, 0, maximum);
}
void CSliderCtrl::SetPos(int pos) { SendMessageW(m_hWnd, TBM_SETPOS, TRUE, pos); }
int CSliderCtrl::GetPos() const { return static_cast<int>(SendMessageW(m_hWnd, TBM_GETPOS, 0, 0)); }
int CSliderCtrl::GetRangeMin() const { return static_cast<int>(SendMessageW(m_hWnd, TBM_GETRANGEMIN, 0, 0)); }
int CSliderCtrl::GetRangeMax() const { return static_cast<int>(SendMessageW(m_hWnd, TBM_GETRANGEMAX, 0, 0)); }

CAdUiTabChildDialog::CAdUiTabChildDialog() = default;
CAdUiTabChildDialog::~CAdUiTabChildDialog() = default;

void CAdUiTabChildDialog::attach(HWND window) {
  m_hWnd = window;
  winstub::setWindowHandler(
      window, [this](HWND, UINT msg, WPARAM wp, LPARAM lp, bool, LRESULT& r) { return route(msg, wp, lp, r); });
}

HWND CAdUiTabChildDialog::GetDlgItem(int id) const { return ::GetDlgItem(m_hWnd, id); }
void CAdUiTabChildDialog::SetWindowText(const ACHAR* text) { SetWindowTextW(m_hWnd, text); }
std::wstring CAdUiTabChildDialog::GetWindowText() const { return controlText(m_hWnd); }
DWORD CAdUiTabChildDialog::GetWindowContextHelpId() const { return ::GetWindowContextHelpId(m_hWnd); }

bool CAdUiTabChildDialog::UpdateData(bool save) {
  CDataExchange dx(m_hWnd, save);
  DoDataExchange(&dx);
  return true;
}

// The page deletes itself, so it must have been created with new and must not be used after its
// windows are destroyed.
void CAdUiTabChildDialog::PostNcDestroy() { delete this; }

const AFX_MSGMAP_ENTRY* CAdUiTabChildDialog::messageEntries() const {
  // The base map holds only its zero terminator, so a page without its own map handles only
  // WM_INITDIALOG.
  static const AFX_MSGMAP_ENTRY none[] = {{0, 0, 0, nullptr}};
  return none;
}

bool CAdUiTabChildDialog::route(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  if (msg == WM_INITDIALOG) {
    result = OnInitDialog();
    return true;
  }
  for (const AFX_MSGMAP_ENTRY* e = messageEntries(); e->message != 0; ++e) {
    if (e->message != msg) continue;
    // A WM_COMMAND entry fires only when both the notification code and the control id match:
    // BN_CLICKED on id 1001 needs wParam equal to MAKEWPARAM(1001, BN_CLICKED).
    if (msg == WM_COMMAND && e->code == HIWORD(wParam) && e->id == LOWORD(wParam)) {
      (this->*e->handler)();
      result = 0;
      return true;
    }
    // WM_HSCROLL and WM_HELP entries carry no handler; any such entry routes to the virtual
    // OnHScroll or OnHelpInfo.
    if (msg == WM_HSCROLL) {
      OnHScroll(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<CScrollBar*>(lParam));
      result = 0;
      return true;
    }
    if (msg == WM_HELP) {
      result = OnHelpInfo(reinterpret_cast<HELPINFO*>(lParam));
      return true;
    }
  }
  return false;
}

void InitAcUiDLL() { ++acUiInits; }
int acUiInitCount() { return acUiInits; }

BOOL AfxInitExtensionModule(AFX_EXTENSION_MODULE& module, HINSTANCE instance) {
  module.initialised = true;
  module.instance = instance;
  return TRUE;
}
void AfxTermExtensionModule(AFX_EXTENSION_MODULE& module) { module.initialised = false; }
