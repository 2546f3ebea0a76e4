#pragma once
// The MFC subset of a tab page of the host's Options dialog (CAdUiTabChildDialog, also known by its
// program-interface name CAcUiTabChildDialog): a window attached to a dialog-template tree, data exchange
// with its controls, a message map, and the main dialog's OK, Cancel, Apply and Help.
//
// Message routing: WM_INITDIALOG -> OnInitDialog; WM_COMMAND (code in the high word, control id in the low)
// -> the map's ON_BN_CLICKED / ON_EN_CHANGE entry; WM_HSCROLL -> OnHScroll when the map has ON_WM_HSCROLL;
// WM_HELP -> OnHelpInfo when it has ON_WM_HELPINFO. The host owns an added page: PostNcDestroy's base
// handling deletes it, after its windows are gone.
#include <string>

#include "adesk/adesk.h"
#include "ui/UiMessages.h"
#include "win/wintypes.h"

class CAdUiTabChildDialog;
class CScrollBar;

struct AFX_MSGMAP_ENTRY {
  UINT message;  // WM_COMMAND, WM_HSCROLL, WM_HELP; 0 ends the table
  UINT code;     // notification code of a WM_COMMAND
  int id;        // control id of a WM_COMMAND
  void (CAdUiTabChildDialog::*handler)();
};

#define DECLARE_MESSAGE_MAP() \
 protected:                   \
  const AFX_MSGMAP_ENTRY* messageEntries() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)               \
  const AFX_MSGMAP_ENTRY* theClass::messageEntries() const { \
    using ThisClass = theClass;                              \
    static const AFX_MSGMAP_ENTRY entries[] = {
#define ON_COMMAND_CODE_(code, id, fn) \
  {WM_COMMAND, static_cast<UINT>(code), id, static_cast<void (CAdUiTabChildDialog::*)()>(&ThisClass::fn)},
#define ON_BN_CLICKED(id, fn) ON_COMMAND_CODE_(BN_CLICKED, id, fn)
#define ON_EN_CHANGE(id, fn) ON_COMMAND_CODE_(EN_CHANGE, id, fn)
#define ON_WM_HSCROLL() {WM_HSCROLL, 0, 0, nullptr},
#define ON_WM_HELPINFO() {WM_HELP, 0, 0, nullptr},
#define END_MESSAGE_MAP() \
  { 0, 0, 0, nullptr }    \
  }                       \
  ;                       \
  return entries;         \
  }

// Data exchange between members and controls: m_bSaveAndValidate reads the controls.
class CDataExchange {
 public:
  CDataExchange(HWND dialog, bool save) : m_hDialog(dialog), m_bSaveAndValidate(save) {}
  HWND m_hDialog;
  bool m_bSaveAndValidate;
};

// Text of a control as a double ("%.15g"; text that is no number leaves the member as it was), or a text.
ZQ_EXPORT void DDX_Text(CDataExchange* dx, int id, double& value);
ZQ_EXPORT void DDX_Text(CDataExchange* dx, int id, std::wstring& value);
ZQ_EXPORT void DDX_Check(CDataExchange* dx, int id, int& value);
ZQ_EXPORT void DDX_Slider(CDataExchange* dx, int id, int& value);

// A slider control over a window of the tree.
class ZQ_EXPORT CSliderCtrl {
 public:
  explicit CSliderCtrl(HWND window = nullptr) : m_hWnd(window) {}
  void SetRange(int minimum, int maximum, bool redraw = false);
  void SetPos(int pos);
  int GetPos() const;
  int GetRangeMin() const;
  int GetRangeMax() const;
  HWND m_hWnd;
};

class ZQ_EXPORT CAdUiTabChildDialog {
 public:
  CAdUiTabChildDialog();
  virtual ~CAdUiTabChildDialog();
  CAdUiTabChildDialog(const CAdUiTabChildDialog&) = delete;
  CAdUiTabChildDialog& operator=(const CAdUiTabChildDialog&) = delete;

  // Joins the page to its window tree (the tab driver does this before WM_INITDIALOG).
  void attach(HWND window);
  HWND GetSafeHwnd() const { return m_hWnd; }
  HWND GetDlgItem(int id) const;
  void SetWindowText(const ACHAR* text);
  std::wstring GetWindowText() const;
  DWORD GetWindowContextHelpId() const;

  // Runs DoDataExchange; save reads the controls into the members.
  bool UpdateData(bool save = true);
  void SetDirty(bool dirty = true) { dirty_ = dirty; }
  bool isDirty() const { return dirty_; }

  virtual BOOL OnInitDialog() { return TRUE; }
  virtual void DoDataExchange(CDataExchange*) {}
  virtual void OnMainDialogOK() {}
  virtual void OnMainDialogCancel() {}
  virtual void OnMainDialogApply() {}
  virtual void OnMainDialogHelp() {}
  virtual void OnHScroll(UINT code, UINT pos, CScrollBar* bar) { (void)code, (void)pos, (void)bar; }
  virtual BOOL OnHelpInfo(HELPINFO* info) {
    (void)info;
    return FALSE;
  }
  // Called once the page's windows are destroyed; the base deletes the page.
  virtual void PostNcDestroy();

 protected:
  virtual const AFX_MSGMAP_ENTRY* messageEntries() const;

 private:
  bool route(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result);
  HWND m_hWnd = nullptr;
  bool dirty_ = false;
};
using CAcUiTabChildDialog = CAdUiTabChildDialog;

// The host's numeric edit and owner-draw check box are plain controls here.
ZQ_EXPORT void InitAcUiDLL();
ZQ_EXPORT int acUiInitCount();

// Extension-library attach of a module (recorded; always succeeds).
struct AFX_EXTENSION_MODULE {
  bool initialised = false;
  HINSTANCE instance = nullptr;
};
ZQ_EXPORT BOOL AfxInitExtensionModule(AFX_EXTENSION_MODULE& module, HINSTANCE instance);
ZQ_EXPORT void AfxTermExtensionModule(AFX_EXTENSION_MODULE& module);
class ZQ_EXPORT CDynLinkLibrary {
 public:
  explicit CDynLinkLibrary(AFX_EXTENSION_MODULE& module) : module_(&module) {}
  AFX_EXTENSION_MODULE* module_;
};
