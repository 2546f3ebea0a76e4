#pragma once
// Turns the host's undo and redo of an entity's creation into removed and added events of the string
// reactors and notifiers. Registered by the module; acts on the objects other modules attach it to.
#include "db/AcDbObjectReactor.h"

class ZQACEntityReactor : public AcDbEntityReactor {
 public:
  ACRX_DECLARE_MEMBERS(ZQACEntityReactor);
  void unappended(const AcDbObject* obj) override;
  void reappended(const AcDbObject* obj) override;
};

// The module's one instance.
ZQACEntityReactor* zqacEntityReactor();
