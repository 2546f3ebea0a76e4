#include "db/AcDbHostHooks.h"

namespace {
AcDbWriteOpenHook gWriteOpen = nullptr;
AcDbDestroyHook gDestroy = nullptr;
AcDbFileEventHook gFileEvent = nullptr;
AcDbCloneEventHook gCloneEvent = nullptr;
}  // namespace

AcDbWriteOpenHook acdbSetWriteOpenHook(AcDbWriteOpenHook hook) {
  AcDbWriteOpenHook old = gWriteOpen;
  gWriteOpen = hook;
  return old;
}
void acdbCallWriteOpenHook(const AcDbObject* obj) {
  if (gWriteOpen) gWriteOpen(obj);
}

AcDbDestroyHook acdbSetDatabaseDestroyHook(AcDbDestroyHook hook) {
  AcDbDestroyHook old = gDestroy;
  gDestroy = hook;
  return old;
}
void acdbCallDatabaseDestroyHook(AcDbDatabase* db) {
  if (gDestroy) gDestroy(db);
}

AcDbFileEventHook acdbSetFileEventHook(AcDbFileEventHook hook) {
  AcDbFileEventHook old = gFileEvent;
  gFileEvent = hook;
  return old;
}
void acdbCallFileEventHook(AcDbDatabase* db, AcDbFileEvent event, const ACHAR* path) {
  if (gFileEvent) gFileEvent(db, event, path);
}

AcDbCloneEventHook acdbSetCloneEventHook(AcDbCloneEventHook hook) {
  AcDbCloneEventHook old = gCloneEvent;
  gCloneEvent = hook;
  return old;
}
void acdbCallCloneEventHook(const AcDbCloneEventInfo& info) {
  if (gCloneEvent) gCloneEvent(info);
}
