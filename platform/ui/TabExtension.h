#pragma once
// Tabs of the host's dialogs, and the Options-dialog driver of the headless host.
//
// An application registers for a dialog with acedRegisterExtendedTab(its file name, "OptionsDialog"); the
// host keeps one registration per (application, dialog), which stays when the application unloads. Each
// opening of that dialog sends kInitDialogMsg, with a CAdUiTabExtensionManager as packet, to every loaded
// application registered for it; each AddTab instantiates the page's dialog template from the resources
// given, joins the page to it and runs OnInitDialog.
#include <string>
#include <vector>

#include "adesk/adesk.h"
#include "ui/TabChildDialog.h"
#include "win/wintypes.h"

class ZQ_EXPORT CAdUiTabExtensionManager {
 public:
  explicit CAdUiTabExtensionManager(const std::wstring& dialogName) : dialogName_(dialogName) {}
  virtual ~CAdUiTabExtensionManager() = default;
  // False when the page is null or the dialog template is missing (the page is then not the host's).
  virtual bool AddTab(HINSTANCE resources, UINT dialogId, const ACHAR* title, CAdUiTabChildDialog* page);
  const std::wstring& dialogName() const { return dialogName_; }

 private:
  std::wstring dialogName_;
};

ZQ_EXPORT bool acedRegisterExtendedTab(const ACHAR* appName, const ACHAR* dialogName);
// The file path (Windows form) of the application whose start is running; "" outside one.
ZQ_EXPORT const ACHAR* acedGetAppName();

namespace uistub {

struct OptionsTab {
  std::wstring title;
  HINSTANCE resources;
  UINT dialogId;
  HWND window;
  CAdUiTabChildDialog* page;
};

// The registrations, in order, as (application, dialog).
ZQ_EXPORT std::vector<std::pair<std::wstring, std::wstring>> extendedTabs();
ZQ_EXPORT void clearExtendedTabs();

// Opens the Options dialog (closing one still open by Cancel); answers its tabs.
ZQ_EXPORT const std::vector<OptionsTab>& openOptionsDialog();
ZQ_EXPORT const std::vector<OptionsTab>& optionsTabs();
// OK, Cancel: every page's OnMainDialogOK / OnMainDialogCancel, then the dialog closes (windows destroyed,
// then each page's PostNcDestroy). Apply: every page's OnMainDialogApply; the dialog stays open.
// Help: the page of tab `tab` gets OnMainDialogHelp.
ZQ_EXPORT void optionsOK();
ZQ_EXPORT void optionsCancel();
ZQ_EXPORT void optionsApply();
ZQ_EXPORT void optionsHelp(size_t tab = 0);

// Control helpers on a page's window: a slider moved to pos (then WM_HSCROLL with TB_THUMBPOSITION), a
// button clicked (a check box toggles, then BN_CLICKED), text typed into an edit (then EN_CHANGE), and the
// help key over a control (WM_HELP for that control; hold F1 down with winstub::setKeyDown as needed).
ZQ_EXPORT void moveSlider(HWND dialog, int id, int pos);
ZQ_EXPORT void clickButton(HWND dialog, int id);
ZQ_EXPORT void typeText(HWND dialog, int id, const std::wstring& text);
ZQ_EXPORT LRESULT helpOver(HWND dialog, int id);

// The controls of a page, one line each in template order: id, kind, text, and the state that applies
// (check, slider range and position), with "hidden" for a hidden control.
ZQ_EXPORT std::vector<std::wstring> describeControls(HWND dialog);

}  // namespace uistub
