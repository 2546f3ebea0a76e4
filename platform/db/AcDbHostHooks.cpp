/*
 * Keeps one function pointer per hook in file-local state. Each setter swaps in the new function
 * and returns the old one, and each caller does nothing while the slot is null. Ids-going
 * listeners are kept instead as an ordered list without duplicates.
 */
#include "db/AcDbHostHooks.h"

#include <algorithm>
#include <vector>

namespace {
AcDbWriteOpenHook gWriteOpen = nullptr;
AcDbDestroyHook gDestroy = nullptr;
AcDbFileEventHook gFileEvent = nullptr;
AcDbCloneEventHook gCloneEvent = nullptr;

std::vector<AcDbIdsGoingListener>& idsGoingListeners() {
  static auto* all = new std::vector<AcDbIdsGoingListener>;  // kept to process exit
  return *all;
}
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

void acdbAddIdsGoingListener(AcDbIdsGoingListener listener) {
  auto& all = idsGoingListeners();
  // Null and already-present listeners are ignored, so adding one twice still calls it once.
  if (listener && std::find(all.begin(), all.end(), listener) == all.end()) all.push_back(listener);
}
void acdbRemoveIdsGoingListener(AcDbIdsGoingListener listener) { std::erase(idsGoingListeners(), listener); }
void acdbCallIdsGoingListeners(AcDbDatabase* db) {
  // Iterates over a copy so a listener may add or remove listeners mid-call. The live-list check
  // skips one removed meanwhile, while one added meanwhile waits for the next call.
  const std::vector<AcDbIdsGoingListener> listeners = idsGoingListeners();
  for (AcDbIdsGoingListener listener : listeners) {
    const auto& now = idsGoingListeners();
    if (std::find(now.begin(), now.end(), listener) != now.end()) listener(db);
  }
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
