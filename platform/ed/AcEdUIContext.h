#pragma once
// Object context menus and the right-click driver of the headless host.
//
// An application adds a context (an AcEdUIContext) for a class; the host keeps one entry per (class,
// context) and refuses a pair it already holds. A right click on a selection finds the contexts registered
// for the class of the first selected object or any of its parents (nearest class first), asks each for its
// menu, and keeps the last menu shown; choosing an item of it calls that context's onCommand.
#include <vector>

#include "adesk/adesk.h"
#include "db/AcDbObjectId.h"
#include "win/wintypes.h"

class AcRxClass;

class ZQ_EXPORT AcEdUIContext {
 public:
  virtual ~AcEdUIContext() = default;
  // The menu handle (HMENU) for the selection, or null for no menu.
  virtual void* getMenuContext(const AcRxClass* cls, const AcDbObjectIdArray& ids) = 0;
  virtual void onCommand(Adesk::UInt32 commandId) = 0;
  virtual void OnUpdateMenu() {}
};

ZQ_EXPORT bool acedAddObjectContextMenu(AcRxClass* cls, AcEdUIContext* context, const void* appId);
ZQ_EXPORT bool acedRemoveObjectContextMenu(AcRxClass* cls, AcEdUIContext* context);

// The host's graphics flush after an edit made outside a command; counted for tests.
ZQ_EXPORT void acedUpdateDisplay();

namespace edstub {

struct ContextMenuEntry {
  AcRxClass* cls;
  AcEdUIContext* context;
  const void* appId;
};
ZQ_EXPORT std::vector<ContextMenuEntry> objectContextMenus();
// While set, acedAddObjectContextMenu refuses every add (a host that cannot take the menu).
ZQ_EXPORT void refuseContextMenus(bool refuse);

// The selection right-clicked: answers the first menu a registered context gives (null when none), which
// the host then shows; the menu stays the context's. chooseMenuItem sends the command of the menu last
// shown to its context and answers false when no menu is shown.
ZQ_EXPORT HMENU rightClick(const AcDbObjectIdArray& ids);
ZQ_EXPORT bool chooseMenuItem(Adesk::UInt32 commandId);

// Graphics flushes since start (or the last reset).
ZQ_EXPORT int graphicsFlushCount();
ZQ_EXPORT void resetGraphicsFlushCount();

}  // namespace edstub
