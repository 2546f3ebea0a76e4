/*
 * Editor-reactor handlers that drive custDatabase: opening a drawing or reading a DXF creates its
 * record, saving or DXF output sets saveInProgress and writes the record back, and their
 * completion or abort clears the flag. Wblock and deep clone note the source drawing and empty
 * clonedStyleIds at the start and copy the collected styles at the end. Cancelled or failed
 * commands and modeless operations reuse the command start and end handlers.
 */
#include "EditorReactor.h"

#include "CTELKARXDatabaseInfo.h"
#include "db/clone/AcDbIdMapping.h"

int saveInProgress = 0;
AcDbObjectIdArray clonedStyleIds;
AcDbDatabase* cloneSourceDatabase = nullptr;

bool isSaveInProgress() { return saveInProgress != 0; }

// Creating the record here reads the drawing's stored objects as soon as it opens.
void CustomEdReactor::dwgFileOpened(AcDbDatabase* db, const ACHAR*) { custDatabase.getDatabase(db); }
void CustomEdReactor::dxfInComplete(AcDbDatabase* db) { custDatabase.getDatabase(db); }

// The editor holds each reactor once, so this one needs no new registration after the drop.
void CustomEdReactor::databaseToBeDestroyed(AcDbDatabase* db) {
  // Flags are not kept, so no later drawing at the same address inherits them, and a destroyed
  // drawing is never left as the clone source.
  custDatabase.closeDatabase(db);
  forgetSnapCommandsOf(db);
  if (cloneSourceDatabase == db) cloneSourceDatabase = nullptr;
}

void CustomEdReactor::beginSave(AcDbDatabase* db, const ACHAR*) {
  saveInProgress = 1;
  custDatabase.beginSave(db);
}
void CustomEdReactor::beginDxfOut(AcDbDatabase* db) {
  saveInProgress = 1;
  custDatabase.beginSave(db);
}
void CustomEdReactor::saveComplete(AcDbDatabase*, const ACHAR*) { saveInProgress = 0; }
void CustomEdReactor::abortSave(AcDbDatabase*) { saveInProgress = 0; }
void CustomEdReactor::endDxfOut(AcDbDatabase*) { saveInProgress = 0; }
void CustomEdReactor::abortDxfOut(AcDbDatabase*) { saveInProgress = 0; }

void CustomEdReactor::beginWblock(AcDbDatabase*, AcDbDatabase* from) {
  cloneSourceDatabase = from;
  clonedStyleIds.setLogicalLength(0);
}
void CustomEdReactor::beginWblock(AcDbDatabase* to, AcDbDatabase* from, AcDbObjectId) { beginWblock(to, from); }
void CustomEdReactor::beginWblock(AcDbDatabase* to, AcDbDatabase* from, const AcGePoint3d*&) { beginWblock(to, from); }
void CustomEdReactor::beginDeepClone(AcDbDatabase*, AcDbIdMapping& mapping) {
  AcDbDatabase* to = nullptr;
  AcDbDatabase* from = nullptr;
  mapping.destDb(to);
  mapping.origDb(from);
  beginWblock(to, from);
}
// Wblock has no id mapping to pass.
void CustomEdReactor::endWblock(AcDbDatabase* to) { copyClonedStyles(to, nullptr); }
void CustomEdReactor::endDeepClone(AcDbIdMapping& mapping) {
  AcDbDatabase* to = nullptr;
  mapping.destDb(to);
  copyClonedStyles(to, &mapping);
}

void CustomEdReactor::commandCancelled(const ACHAR* cmd) { commandEnded(cmd); }
void CustomEdReactor::commandFailed(const ACHAR* cmd) { commandEnded(cmd); }
void CustomEdReactor::modelessOperationWillStart(const ACHAR* context) { commandWillStart(context); }
void CustomEdReactor::modelessOperationEnded(const ACHAR* context) { commandEnded(context); }
