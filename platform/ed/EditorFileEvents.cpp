// Passes the database library's whole-drawing file events and database destruction on to the running
// editor's reactors. Installed once when the library loads; a test may swap the hooks and put these back.
#include "db/AcDbHostHooks.h"
#include "ed/AcEditor.h"

namespace {
void forwardFileEvent(AcDbDatabase* db, AcDbFileEvent event, const ACHAR* path) {
  AcEditor* ed = acedEditorOrNull();
  if (ed == nullptr) return;
  switch (event) {
    case AcDbFileEvent::kBeginSave: ed->fireBeginSave(db, path); break;
    case AcDbFileEvent::kSaveComplete: ed->fireSaveComplete(db, path); break;
    case AcDbFileEvent::kBeginDxfOut: ed->fireBeginDxfOut(db); break;
    case AcDbFileEvent::kDxfOutComplete: ed->fireEndDxfOut(db); break;
    case AcDbFileEvent::kDxfInComplete: ed->fireDxfInComplete(db); break;
    case AcDbFileEvent::kDwgFileOpened: ed->fireDwgFileOpened(db, path); break;
    case AcDbFileEvent::kAbortSave: ed->fireAbortSave(db); break;
    case AcDbFileEvent::kAbortDxfOut: ed->fireAbortDxfOut(db); break;
  }
}

void forwardDestroy(AcDbDatabase* db) {
  if (AcEditor* ed = acedEditorOrNull()) ed->fireDatabaseToBeDestroyed(db);
}

const bool gInstalled = [] {
  acdbSetFileEventHook(&forwardFileEvent);
  acdbSetDatabaseDestroyHook(&forwardDestroy);
  return true;
}();
}  // namespace
