#pragma once
// Dialog templates as module resources. A module registers each of its dialogs under its HINSTANCE and a
// resource id at load (beside its string table); the tab driver instantiates a template into a tree of
// stand-in windows: the dialog, then one child per control in template order, each with its class, id and
// written caption. Controls keep their state (check, slider range and position) in the window tree, and
// answer the button and slider messages of ui/UiMessages.h.
#include <string>
#include <vector>

#include "adesk/adesk.h"
#include "win/wintypes.h"

struct DialogControl {
  int id;
  std::wstring className;  // "Static", "Edit", "Button", "msctls_trackbar32"
  std::wstring caption;
  enum Kind { kStatic, kEdit, kGroup, kCheck, kPush, kSlider } kind;
  bool visible = true;
};

struct DialogTemplate {
  int width = 0, height = 0;  // dialog units
  std::wstring font;
  int fontSize = 8;
  std::vector<DialogControl> controls;
};

namespace uistub {

ZQ_EXPORT void registerDialogTemplate(HINSTANCE instance, UINT id, DialogTemplate dialog);
ZQ_EXPORT void unregisterDialogTemplates(HINSTANCE instance);
// Null when the module has no such dialog.
ZQ_EXPORT const DialogTemplate* findDialogTemplate(HINSTANCE instance, UINT id);

// A window tree for the template: the dialog (class "#32770", empty text) under parent, its controls as
// children. Answers null when the template is missing.
ZQ_EXPORT HWND createDialogWindows(HINSTANCE instance, UINT id, HWND parent);
// A control's kind as the template gave it (kStatic for a window that is no control of a template).
ZQ_EXPORT DialogControl::Kind controlKind(HWND control);
ZQ_EXPORT bool isWindowVisible(HWND window);

}  // namespace uistub
