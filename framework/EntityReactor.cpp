#include "EntityReactor.h"

#include "TELKBase.h"
#include "TELKReactor.h"
#include "db/AcDbEntity.h"
#include "rx/AcRxClass.h"

ACRX_NO_CONS_DEFINE_MEMBERS(ZQACEntityReactor, AcDbEntityReactor);

namespace {
// The TELKBase part of obj when it announces itself, else null.
TELKBase* notifyingBase(const AcDbObject* obj) {
  TELKBase* base = TELKBase::cast(obj);
  return (base != nullptr && base->notifyEnabled) ? base : nullptr;
}
}  // namespace

// The host undid the object's creation.
void ZQACEntityReactor::unappended(const AcDbObject* obj) {
  if (TELKBase* base = notifyingBase(obj)) {
    if (AcDbEntity* ent = AcDbEntity::cast(obj)) TELKreact.removed(ent);
    callNotifiers(custRemoved, base);
  }
}

// The host redid it.
void ZQACEntityReactor::reappended(const AcDbObject* obj) {
  if (TELKBase* base = notifyingBase(obj)) {
    if (AcDbEntity* ent = AcDbEntity::cast(obj)) TELKreact.added(ent);
    callNotifiers(custAdded, base);
  }
}

ZQACEntityReactor* zqacEntityReactor() {
  static ZQACEntityReactor instance;
  return &instance;
}
