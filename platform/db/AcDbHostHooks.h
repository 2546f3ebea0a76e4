#pragma once
// Where the host's other layers (documents, the editor) hear of database events. Each setter installs one
// function (null removes it) and answers the previous one; the database library calls it as described.
#include "adesk/adesk.h"

class AcDbDatabase;
class AcDbObject;

// At every write open (open for write, upgradeOpen, upgradeFromNotify, an object added to a database): the
// document layer records whether the object's document was locked at that moment (the lock audit).
using AcDbWriteOpenHook = void (*)(const AcDbObject* obj);
ZQ_EXPORT AcDbWriteOpenHook acdbSetWriteOpenHook(AcDbWriteOpenHook hook);
ZQ_EXPORT void acdbCallWriteOpenHook(const AcDbObject* obj);

// First thing when a database is destroyed, before any object hears goodbye.
using AcDbDestroyHook = void (*)(AcDbDatabase* db);
ZQ_EXPORT AcDbDestroyHook acdbSetDatabaseDestroyHook(AcDbDestroyHook hook);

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
