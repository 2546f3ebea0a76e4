/*
 * Keeps two process-wide tables: templates keyed by module and resource id, and per-control state
 * keyed by window handle. createDialogWindows makes a "#32770" window, then one child per template
 * control, seeds that control's state entry and installs a handler that answers button and slider
 * messages from it. An entry lives until its control gets WM_DESTROY; a window without one falls
 * back to defaults in controlKind and isWindowVisible.
 */
#include "ui/DialogTemplate.h"

#include <algorithm>
#include <map>
#include <utility>

#include "ui/UiMessages.h"

namespace {

struct ControlState {
  DialogControl::Kind kind = DialogControl::kStatic;
  bool visible = true;
  int check = BST_UNCHECKED;
  int rangeMin = 0, rangeMax = 100, pos = 0;
};

std::map<std::pair<HINSTANCE, UINT>, DialogTemplate>& templates() {
  static std::map<std::pair<HINSTANCE, UINT>, DialogTemplate> t;
  return t;
}

std::map<HWND, ControlState>& controls() {
  static std::map<HWND, ControlState> c;
  return c;
}

// Button and slider messages change the control's state, as the common controls do; a position is kept
// inside the range.
bool controlMessage(HWND w, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  auto it = controls().find(w);
  if (it == controls().end()) return false;
  ControlState& c = it->second;
  // The upper bound is at least rangeMin, so clamp stays valid when the range is inverted: with
  // min 50 and max 10, a position of 80 becomes 50.
  auto clamp = [&c] { c.pos = std::clamp(c.pos, c.rangeMin, std::max(c.rangeMin, c.rangeMax)); };
  switch (msg) {
    // Drops the state and returns false, so the destroy message is not reported as handled.
    case WM_DESTROY: controls().erase(it); return false;
    case BM_GETCHECK: result = c.check; return true;
    case BM_SETCHECK:
      c.check = static_cast<int>(wParam);
      result = 0;
      return true;
    case TBM_GETPOS: result = c.pos; return true;
    case TBM_GETRANGEMIN: result = c.rangeMin; return true;
    case TBM_GETRANGEMAX: result = c.rangeMax; return true;
    case TBM_SETPOS:
      // The position comes from lParam; wParam, the redraw flag, is ignored.
      c.pos = static_cast<int>(lParam);
      clamp();
      result = 0;
      return true;
    case TBM_SETRANGEMIN:
      c.rangeMin = static_cast<int>(lParam);
      clamp();
      result = 0;
      return true;
    case TBM_SETRANGEMAX:
      c.rangeMax = static_cast<int>(lParam);
      clamp();
      result = 0;
      return true;
    default: return false;
  }
}

}  // namespace

namespace uistub {

// A second registration under the same module and id replaces the first.
void registerDialogTemplate(HINSTANCE instance, UINT id, DialogTemplate dialog) {
  templates()[{instance, id}] = std::move(dialog);
}

void unregisterDialogTemplates(HINSTANCE instance) {
  std::erase_if(templates(), [instance](const auto& e) { return e.first.first == instance; });
}

const DialogTemplate* findDialogTemplate(HINSTANCE instance, UINT id) {
  auto it = templates().find({instance, id});
  return it == templates().end() ? nullptr : &it->second;
}

HWND createDialogWindows(HINSTANCE instance, UINT id, HWND parent) {
  const DialogTemplate* t = findDialogTemplate(instance, id);
  if (!t) return nullptr;
  HWND dialog = winstub::createWindow(L"#32770", L"", parent);
  for (const DialogControl& c : t->controls) {
    HWND w = winstub::createWindow(c.className, c.caption, dialog, c.id);
    // operator[] creates the state with defaults, so check, range and position start fresh; only
    // kind and visibility come from the template.
    ControlState& s = controls()[w];
    s.kind = c.kind;
    s.visible = c.visible;
    winstub::setWindowHandler(
        w, [](HWND h, UINT msg, WPARAM wp, LPARAM lp, bool, LRESULT& r) { return controlMessage(h, msg, wp, lp, r); });
  }
  return dialog;
}

DialogControl::Kind controlKind(HWND control) {
  auto it = controls().find(control);
  return it == controls().end() ? DialogControl::kStatic : it->second.kind;
}

bool isWindowVisible(HWND window) {
  auto it = controls().find(window);
  return it == controls().end() ? IsWindow(window) != FALSE : it->second.visible;
}

}  // namespace uistub
