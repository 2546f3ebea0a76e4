#pragma once
// What the profiles share as persistent reactors of the object they follow.
#include "CTELKARXDatabaseInfo.h"
#include "TELKBase.h"
#include "db/AcDbEntity.h"

namespace telkqv {

// A notifier's model index and string name, the pending ones when it has them. The notifier is closing while
// its reactors hear of it, so its fields are read without the open assertion of the TELKBase readers.
inline int notifierModelIndex(const TELKBase& b) {
  if (b.pendingModel == nullptr) return b.modelIndex;
  AcDbDatabase* db = b.getEntity()->database();
  return db == nullptr ? -1 : getCustDatabase()->getDatabase(db)->data.getModelIndex(b.pendingModel);
}
inline const char* notifierStringName(const TELKBase& b) {
  return b.pendingStringName != nullptr ? b.pendingStringName : b.stringName;
}

// Whether an explode runs in the entity's drawing.
inline bool exploding(const AcDbObject* obj) {
  return obj->database() != nullptr && getCustDatabase()->getDatabase(obj->database())->explodeActive != 0;
}

// A reactor called with its notify open closes it and opens itself for write by its id; when that fails
// it opens itself for notify again and answers false. The host's close of the notification closes the
// write open.
inline bool reopenForWrite(AcDbObject* self) {
  const AcDbObjectId id = self->objectId();
  if (id.isNull()) return false;
  self->close();
  AcDbObject* me = nullptr;
  if (acdbOpenAcDbObject(me, id, AcDb::kForWrite) == Acad::eOk) return true;
  acdbOpenAcDbObject(me, id, AcDb::kForNotify);
  return false;
}

}  // namespace telkqv
