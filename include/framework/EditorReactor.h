#pragma once
// The module's one editor reactor: keeps the per-drawing records in step with the drawings' life, records
// the host commands running in the working drawing's record, and after a wblock or deep clone writes the
// destination's record back.
#include "db/AcDbObjectId.h"
#include "ed/AcEditor.h"

class AcDbDatabase;

// 1 from the start of a save or DXF output until it completes or fails; the string's reader consults it.
extern int saveInProgress;
// Whether saveInProgress is set.
bool isSaveInProgress();
// Ids, in the source drawing, of the style objects used by the strings being cloned.
extern AcDbObjectIdArray clonedStyleIds;
// The source drawing of the wblock or deep clone in progress (kept until the next clone).
extern AcDbDatabase* cloneSourceDatabase;

class CustomEdReactor : public AcEditorReactor {
 public:
  void dwgFileOpened(AcDbDatabase* db, const ACHAR* fileName) override;
  void dxfInComplete(AcDbDatabase* db) override;
  void databaseToBeDestroyed(AcDbDatabase* db) override;
  void beginSave(AcDbDatabase* db, const ACHAR* intendedName) override;
  void beginDxfOut(AcDbDatabase* db) override;
  void saveComplete(AcDbDatabase* db, const ACHAR* actualName) override;
  void abortSave(AcDbDatabase* db) override;
  void endDxfOut(AcDbDatabase* db) override;
  void abortDxfOut(AcDbDatabase* db) override;
  void beginWblock(AcDbDatabase* to, AcDbDatabase* from) override;
  void beginWblock(AcDbDatabase* to, AcDbDatabase* from, AcDbObjectId blockId) override;
  void beginWblock(AcDbDatabase* to, AcDbDatabase* from, const AcGePoint3d*& insertionPoint) override;
  void beginDeepClone(AcDbDatabase* to, AcDbIdMapping& mapping) override;
  void endWblock(AcDbDatabase* to) override;
  void endDeepClone(AcDbIdMapping& mapping) override;
  void commandWillStart(const ACHAR* cmd) override;
  void commandEnded(const ACHAR* cmd) override;
  void commandCancelled(const ACHAR* cmd) override;
  void commandFailed(const ACHAR* cmd) override;
  void modelessOperationWillStart(const ACHAR* context) override;
  void modelessOperationEnded(const ACHAR* context) override;
};

// The module's instance (null while the module is not loaded).
CustomEdReactor* customEdReactor();

// A drawing being destroyed: the trims, extends and breaks started in it clear no flag there at their end.
void forgetSnapCommandsOf(AcDbDatabase* db);

// After a clone into dest: the style definitions in clonedStyleIds (each once) go through the style copy hook
// when dest is another drawing than the source; then dest's record is written back and clonedStyleIds
// emptied. idMap may be null.
void copyClonedStyles(AcDbDatabase* dest, AcDbIdMapping* idMap);

// What the layers above the framework do at the reactor's events, installed with the reactor by the module's
// start-up. Each setter installs one function (null removes it) and answers the previous one.
// At the end of a TRIM or BREAK: the string's trim merge and a refused BREAK's protection end with it.
using TrimEndHook = void (*)();
TrimEndHook setTrimEndHook(TrimEndHook hook);
// Copies one style definition the cloned strings use into dest (idMap may be null).
using StyleCopyHook = void (*)(const AcDbObjectId& style, AcDbDatabase* dest, AcDbIdMapping* idMap);
StyleCopyHook setStyleCopyHook(StyleCopyHook hook);
