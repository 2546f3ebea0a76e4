#pragma once
// The host's editor, found in the system registry under "AcEditor" when the host has one, and its
// reactors. The host's own operations (file reads and saves, clones, commands) fire the notifications;
// tests fire any of them through the editor's fire members. A reactor added twice is held once.
#include <vector>

#include "db/AcDbObjectId.h"
#include "rx/AcRxObject.h"

class AcDbDatabase;
class AcDbIdMapping;
class AcGePoint3d;

class ZQ_EXPORT AcEditorReactor : public AcRxObject {
 public:
  ACRX_DECLARE_MEMBERS(AcEditorReactor);
  virtual void dwgFileOpened(AcDbDatabase* db, const ACHAR* fileName);
  virtual void dxfInComplete(AcDbDatabase* db);
  virtual void databaseConstructed(AcDbDatabase* db);
  virtual void databaseToBeDestroyed(AcDbDatabase* db);
  virtual void beginSave(AcDbDatabase* db, const ACHAR* intendedName);
  virtual void saveComplete(AcDbDatabase* db, const ACHAR* actualName);
  virtual void abortSave(AcDbDatabase* db);
  virtual void beginDxfOut(AcDbDatabase* db);
  virtual void endDxfOut(AcDbDatabase* db);
  virtual void abortDxfOut(AcDbDatabase* db);
  virtual void beginDxfIn(AcDbDatabase* db);
  virtual void beginWblock(AcDbDatabase* to, AcDbDatabase* from);
  virtual void beginWblock(AcDbDatabase* to, AcDbDatabase* from, AcDbObjectId blockId);
  virtual void beginWblock(AcDbDatabase* to, AcDbDatabase* from, const AcGePoint3d*& insertionPoint);
  virtual void endWblock(AcDbDatabase* to);
  virtual void abortWblock(AcDbDatabase* to);
  virtual void beginDeepClone(AcDbDatabase* to, AcDbIdMapping& mapping);
  virtual void beginDeepCloneXlation(AcDbIdMapping& mapping, Acad::ErrorStatus* status);
  virtual void endDeepClone(AcDbIdMapping& mapping);
  virtual void abortDeepClone(AcDbIdMapping& mapping);
  virtual void commandWillStart(const ACHAR* cmd);
  virtual void commandEnded(const ACHAR* cmd);
  virtual void commandCancelled(const ACHAR* cmd);
  virtual void commandFailed(const ACHAR* cmd);
  virtual void modelessOperationWillStart(const ACHAR* context);
  virtual void modelessOperationEnded(const ACHAR* context);
};

class ZQ_EXPORT AcEditor : public AcRxObject {
 public:
  ACRX_DECLARE_MEMBERS(AcEditor);
  void addReactor(AcEditorReactor* r);
  void removeReactor(AcEditorReactor* r);
  bool hasReactor(const AcEditorReactor* r) const;
  const std::vector<AcEditorReactor*>& reactors() const { return reactors_; }

  // Each notification reaches every reactor once, in the order they were added; a reactor may add or
  // remove reactors while being told.
  void fireDwgFileOpened(AcDbDatabase* db, const ACHAR* fileName);
  void fireDxfInComplete(AcDbDatabase* db);
  void fireDatabaseConstructed(AcDbDatabase* db);
  void fireDatabaseToBeDestroyed(AcDbDatabase* db);
  void fireBeginSave(AcDbDatabase* db, const ACHAR* intendedName);
  void fireSaveComplete(AcDbDatabase* db, const ACHAR* actualName);
  void fireAbortSave(AcDbDatabase* db);
  void fireBeginDxfOut(AcDbDatabase* db);
  void fireEndDxfOut(AcDbDatabase* db);
  void fireAbortDxfOut(AcDbDatabase* db);
  void fireBeginDxfIn(AcDbDatabase* db);
  void fireBeginWblock(AcDbDatabase* to, AcDbDatabase* from);
  void fireBeginWblock(AcDbDatabase* to, AcDbDatabase* from, AcDbObjectId blockId);
  void fireBeginWblock(AcDbDatabase* to, AcDbDatabase* from, const AcGePoint3d*& insertionPoint);
  void fireEndWblock(AcDbDatabase* to);
  void fireAbortWblock(AcDbDatabase* to);
  void fireBeginDeepClone(AcDbDatabase* to, AcDbIdMapping& mapping);
  void fireBeginDeepCloneXlation(AcDbIdMapping& mapping, Acad::ErrorStatus* status);
  void fireEndDeepClone(AcDbIdMapping& mapping);
  void fireAbortDeepClone(AcDbIdMapping& mapping);
  void fireCommandWillStart(const ACHAR* cmd);
  void fireCommandEnded(const ACHAR* cmd);
  void fireCommandCancelled(const ACHAR* cmd);
  void fireCommandFailed(const ACHAR* cmd);
  void fireModelessOperationWillStart(const ACHAR* context);
  void fireModelessOperationEnded(const ACHAR* context);

 private:
  template <class F>
  void fire(F f);
  std::vector<AcEditorReactor*> reactors_;
};

// The editor of the running host, or null in a database-only host.
ZQ_EXPORT AcEditor* acedEditorOrNull();
