/*
 * Keeps one process-wide list of context-menu entries, each pairing a class with a context, and
 * simulates a right click over it. The click walks from the first selected object's class up
 * through its parents. It asks each context registered for that class for a menu and returns the
 * first non-null one. That context is remembered, so chooseMenuItem can forward a command to it,
 * until its entry is removed. Display updates are only counted.
 */
#include "ed/AcEdUIContext.h"

#include <algorithm>
#include <atomic>

#include "rx/AcRxClass.h"

namespace {

struct MenuState {
  std::vector<edstub::ContextMenuEntry> entries;
  AcEdUIContext* shownBy = nullptr;
  bool refuse = false;
};

MenuState& state() {
  static MenuState s;
  return s;
}

std::atomic<int> gFlushes{0};

}  // namespace

bool acedAddObjectContextMenu(AcRxClass* cls, AcEdUIContext* context, const void* appId) {
  // Refusal makes every add fail. A duplicate is judged by class and context only; appId is not
  // compared.
  if (cls == nullptr || context == nullptr || state().refuse) return false;
  auto& entries = state().entries;
  for (const auto& e : entries)
    if (e.cls == cls && e.context == context) return false;
  entries.push_back({cls, context, appId});
  return true;
}

bool acedRemoveObjectContextMenu(AcRxClass* cls, AcEdUIContext* context) {
  auto& entries = state().entries;
  auto it = std::find_if(entries.begin(), entries.end(),
                         [&](const edstub::ContextMenuEntry& e) { return e.cls == cls && e.context == context; });
  if (it == entries.end()) return false;
  entries.erase(it);
  // Forgets the shown menu so chooseMenuItem cannot call a context whose entry is gone.
  if (state().shownBy == context) state().shownBy = nullptr;
  return true;
}

void acedUpdateDisplay() { ++gFlushes; }

namespace edstub {

std::vector<ContextMenuEntry> objectContextMenus() { return state().entries; }
void refuseContextMenus(bool refuse) { state().refuse = refuse; }

HMENU rightClick(const AcDbObjectIdArray& ids) {
  // Cleared first, so after an empty selection or no menu, chooseMenuItem returns false.
  state().shownBy = nullptr;
  if (ids.isEmpty()) return nullptr;
  AcRxClass* cls = ids[0].objectClass();
  for (AcRxClass* c = cls; c != nullptr; c = c->myParent()) {
    // A copy: a context may add or remove entries while it builds its menu.
    const std::vector<ContextMenuEntry> entries = state().entries;
    for (const ContextMenuEntry& e : entries) {
      if (e.cls != c) continue;
      // The context gets the object's own class, not the ancestor c it matched, plus every id.
      if (void* menu = e.context->getMenuContext(cls, ids)) {
        state().shownBy = e.context;
        return static_cast<HMENU>(menu);
      }
    }
  }
  return nullptr;
}

bool chooseMenuItem(Adesk::UInt32 commandId) {
  AcEdUIContext* context = state().shownBy;
  if (context == nullptr) return false;
  context->onCommand(commandId);
  return true;
}

int graphicsFlushCount() { return gFlushes; }
void resetGraphicsFlushCount() { gFlushes = 0; }

}  // namespace edstub
