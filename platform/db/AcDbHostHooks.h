#pragma once
// Where the host's other layers (documents, the editor) hear of database events. Each setter installs one
// function (null removes it) and answers the previous one; the database library calls it as described.
#include "adesk/AcadErrorStatus.h"
#include "adesk/adesk.h"

class AcDbDatabase;
class AcDbIdMapping;
class AcDbObject;
class AcDbObjectId;
class AcGePoint3d;

// At every write open (open for write, upgradeOpen, upgradeFromNotify, an object added to a database): the
// document layer records whether the object's document was locked at that moment (the lock audit).
using AcDbWriteOpenHook = void (*)(const AcDbObject* obj);
ZQ_EXPORT AcDbWriteOpenHook acdbSetWriteOpenHook(AcDbWriteOpenHook hook);
ZQ_EXPORT void acdbCallWriteOpenHook(const AcDbObject* obj);

// First thing when a database is destroyed, before any object hears goodbye.
using AcDbDestroyHook = void (*)(AcDbDatabase* db);
ZQ_EXPORT AcDbDestroyHook acdbSetDatabaseDestroyHook(AcDbDestroyHook hook);

// Just before a database's objects and ids go (when it is destroyed, after the destroy hook, and when its
// contents are cleared for a read), before any object hears goodbye: every listener added hears it, in the
// order added. A library that keeps ids of objects (in memory or not) forgets that database's ones here,
// while the ids can still be read. A listener is added once however often it is added; one that leaves
// while the listeners are called is not called after.
using AcDbIdsGoingListener = void (*)(AcDbDatabase* db);
ZQ_EXPORT void acdbAddIdsGoingListener(AcDbIdsGoingListener listener);
ZQ_EXPORT void acdbRemoveIdsGoingListener(AcDbIdsGoingListener listener);
ZQ_EXPORT void acdbCallIdsGoingListeners(AcDbDatabase* db);

// Around whole-drawing files: saveAs sends kBeginSave then kSaveComplete (after a successful write) or
// kAbortSave (after a failed one), dxfOut kBeginDxfOut then kDxfOutComplete or kAbortDxfOut, dxfIn
// kDxfInComplete after a successful read, readDwgFile kDwgFileOpened after a successful read. path is the
// file name as given.
enum class AcDbFileEvent {
  kBeginSave,
  kSaveComplete,
  kBeginDxfOut,
  kDxfOutComplete,
  kDxfInComplete,
  kDwgFileOpened,
  kAbortSave,
  kAbortDxfOut
};
using AcDbFileEventHook = void (*)(AcDbDatabase* db, AcDbFileEvent event, const ACHAR* path);
ZQ_EXPORT AcDbFileEventHook acdbSetFileEventHook(AcDbFileEventHook hook);
ZQ_EXPORT void acdbCallFileEventHook(AcDbDatabase* db, AcDbFileEvent event, const ACHAR* path);
ZQ_EXPORT void acdbCallDatabaseDestroyHook(AcDbDatabase* db);

// Around clone operations (db/clone/AcDbCloneOperations.h): deepCloneObjects and wblockCloneObjects send
// kBeginDeepClone (first call on a map), kBeginDeepCloneXlation and kEndDeepClone, or kAbortDeepClone when
// the operation failed; the wblock forms send kBeginWblock first, then the deep-clone events of their map,
// then kEndWblock or kAbortWblock. Fields an event does not use are null.
enum class AcDbCloneEvent {
  kBeginDeepClone,
  kBeginDeepCloneXlation,
  kEndDeepClone,
  kAbortDeepClone,
  kBeginWblock,
  kEndWblock,
  kAbortWblock
};
struct AcDbCloneEventInfo {
  AcDbCloneEvent event;
  AcDbDatabase* to = nullptr;              // the destination: kBeginDeepClone and the wblock events
  AcDbDatabase* from = nullptr;            // kBeginWblock: the source
  AcDbIdMapping* map = nullptr;            // the deep-clone events
  const AcDbObjectId* blockId = nullptr;   // kBeginWblock of a block
  const AcGePoint3d* basePoint = nullptr;  // kBeginWblock of entities with a base point
  Acad::ErrorStatus* status = nullptr;     // kBeginDeepCloneXlation: where a listener may report a failure
};
using AcDbCloneEventHook = void (*)(const AcDbCloneEventInfo& info);
ZQ_EXPORT AcDbCloneEventHook acdbSetCloneEventHook(AcDbCloneEventHook hook);
ZQ_EXPORT void acdbCallCloneEventHook(const AcDbCloneEventInfo& info);
