#pragma once
// The base of every database object: identity, open and close, notification, erase, hand-over, reactors,
// the extension dictionary and the filing framework.
//
// Stand-in rules (open and close):
// - One C++ object per database object. Each successful open pushes its mode; close() ends the most recent
//   open (a reactor that closed its notify open and reopened itself for write has its write open closed by
//   the host's close). Read while open for write is allowed (the same object); write while open for write
//   answers eWasOpenForWrite, write while open for read eWasOpenForRead; up to 256 readers; notify opens
//   succeed whatever else is open. While the object sends its own modified or erased notification, a write
//   open of it (open for write, upgradeOpen, upgradeFromNotify) answers eWasNotifying, so a reactor's change
//   of the notifier fails rather than notifying again without end.
// - Close after a write open: subClose(); then, when the object was modified (a write assertion with
//   recordModified during the open), persistent reactors get modified() (each opened for notify and closed
//   after the call) and transient reactors too; every transient reactor gets objectClosed(). The first close
//   of an object ends "new".
// - The first write assertion of an open of a resident, non-new object takes a full-state snapshot through
//   an undo filer; it is the undo record when undo is recording, and cancel() restores it.
// - close() of an object that is not in a database does nothing and answers eOk: the caller deletes it.
// - Before a database deletes an object from memory it calls obj->goodbye(obj), goodbye() of the object's
//   persistent reactors and of its transient reactors.
#include <algorithm>
#include <memory>
#include <vector>

#include "adesk/AcadErrorStatus.h"
#include "db/AcDb.h"
#include "db/AcDbDatabase.h"
#include "db/AcDbObjectId.h"
#include "db/AcDbObjectReactor.h"
#include "db/AcDbOpenModes.h"
#include "rx/AcRxObject.h"

class AcDbDwgFiler;
class AcDbDxfFiler;
class AcDbTapeDwgFiler;
class AcDbUndoManager;
class AcDbIdMapping;
struct _GUID;
class AcDbObject;
ZQ_EXPORT Acad::ErrorStatus acdbOpenAcDbObject(AcDbObject*& obj, AcDbObjectId id, AcDb::OpenMode mode, bool openErased,
                                               const AcRxClass* cls);

class ZQ_EXPORT AcDbObject : public AcRxObject {
 public:
  ACRX_DECLARE_MEMBERS(AcDbObject);
  AcDbObject();
  ~AcDbObject() override;
  AcDbObject(const AcDbObject&) = delete;
  AcDbObject& operator=(const AcDbObject&) = delete;

  // Identity.
  AcDbObjectId objectId() const { return id_; }
  AcDbObjectId ownerId() const { return ownerId_; }
  virtual Acad::ErrorStatus setOwnerId(AcDbObjectId ownerId);
  AcDbDatabase* database() const;
  Acad::ErrorStatus getAcDbHandle(AcDbHandle& h) const;

  // State of the current open.
  bool isNewObject() const { return isNew_; }
  bool isErased() const;
  bool isEraseStatusToggled() const { return eraseToggled_; }
  bool isUndoing() const { return undoing_; }
  bool isCancelling() const { return cancelling_; }
  bool isModified() const { return modified_; }
  bool isReadEnabled() const { return !opens_.empty(); }
  bool isWriteEnabled() const { return writeOpens_ > 0; }
  bool isNotifyEnabled() const { return notifyOpens_ > 0; }
  bool isNotifying() const { return notifying_; }
  virtual bool isAProxy() const { return false; }
  // The mode of the most recent open (kNotOpen when closed).
  AcDb::OpenMode openMode() const { return opens_.empty() ? AcDb::kNotOpen : opens_.back(); }
  int numReaders() const { return readOpens_; }

  void assertReadEnabled() const;
  void assertWriteEnabled(Adesk::Boolean autoUndo = true, Adesk::Boolean recordModified = true);
  void assertNotifyEnabled() const;

  Acad::ErrorStatus close();
  Acad::ErrorStatus cancel();
  Acad::ErrorStatus upgradeOpen();
  Acad::ErrorStatus downgradeOpen();
  Acad::ErrorStatus upgradeFromNotify(Adesk::Boolean& wasWritable);
  Acad::ErrorStatus downgradeToNotify(Adesk::Boolean wasWritable);

  Acad::ErrorStatus erase(Adesk::Boolean erasing = true);
  // This object's id, owner, reactors and (as asked) extension dictionary pass to newObj, which takes over
  // this object's open; this object leaves the database and the caller deletes it. Undo gives the id back
  // to an object of this object's class in the state it had here (see AcDbUndoManager.h).
  Acad::ErrorStatus handOverTo(AcDbObject* newObj, Adesk::Boolean keepXData = true, Adesk::Boolean keepExtDict = true);

  // Hooks; the base versions answer eOk.
  virtual Acad::ErrorStatus subOpen(AcDb::OpenMode mode);
  virtual Acad::ErrorStatus subClose();
  virtual Acad::ErrorStatus subErase(Adesk::Boolean erasing);
  virtual Acad::ErrorStatus subHandOverTo(AcDbObject* newObject);

  // The object as a persistent reactor of another.
  virtual void cancelled(const AcDbObject* dbObj);
  virtual void copied(const AcDbObject* dbObj, const AcDbObject* newObj);
  virtual void erased(const AcDbObject* dbObj, Adesk::Boolean erasing = true);
  virtual void goodbye(const AcDbObject* dbObj);
  virtual void openedForModify(const AcDbObject* dbObj);
  virtual void modified(const AcDbObject* dbObj);
  virtual void modifiedXData(const AcDbObject* dbObj);
  virtual void unappended(const AcDbObject* dbObj);
  virtual void reappended(const AcDbObject* dbObj);
  virtual void objectClosed(const AcDbObjectId objId);

  // Reactors. Transient reactors are not owned; persistent reactors are ids, filed with the object.
  void addReactor(AcDbObjectReactor* reactor);
  void removeReactor(AcDbObjectReactor* reactor);
  Acad::ErrorStatus addPersistentReactor(AcDbObjectId objId);
  Acad::ErrorStatus removePersistentReactor(AcDbObjectId objId);
  bool hasPersistentReactor(AcDbObjectId objId) const;
  AcDbObjectIdArray getPersistentReactors() const { return persistentReactors_; }
  const std::vector<AcDbObjectReactor*>& transientReactors() const { return reactors_; }
  // Calls f for each transient reactor attached when the walk began and still attached when its turn comes: a
  // reactor removed (and perhaps deleted) by an earlier one's notification is not called.
  template <class F>
  void forEachTransientReactor(F f) {
    const std::vector<AcDbObjectReactor*> attached = reactors_;
    for (AcDbObjectReactor* r : attached)
      if (std::find(reactors_.begin(), reactors_.end(), r) != reactors_.end()) f(r);
  }

  // Extension dictionary (hard-owned).
  AcDbObjectId extensionDictionary() const { return extDict_; }
  Acad::ErrorStatus createExtensionDictionary();
  // Erases the extension dictionary when it is empty; eNotApplicable when it holds entries.
  Acad::ErrorStatus releaseExtensionDictionary();

  // Filing. dwgIn/dxfIn read into an object open for write; the base fields write the owner, the persistent
  // reactors and the extension dictionary (DWG: every filer but the copy filer; DXF: the file filer only).
  Acad::ErrorStatus dwgIn(AcDbDwgFiler* filer);
  Acad::ErrorStatus dwgOut(AcDbDwgFiler* filer) const;
  Acad::ErrorStatus dxfIn(AcDbDxfFiler* filer);
  Acad::ErrorStatus dxfOut(AcDbDxfFiler* filer) const;
  virtual Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer);
  virtual Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const;
  virtual Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer);
  virtual Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const;

  // Undo: partial records are read back through applyPartialUndo; undoFiler() is the filer into which an
  // object that asserted write without autoUndo writes its own record (null when undo is not recording or
  // the object is not in a database).
  virtual Acad::ErrorStatus applyPartialUndo(AcDbDwgFiler* undoFiler, AcRxClass* classObj);
  AcDbDwgFiler* undoFiler();

  virtual Acad::ErrorStatus getClassID(_GUID* pClsid) const;

  // Cloning (db/clone/): the default members clone through the deep-clone or wblock-clone filer and hand
  // the clone back open for write.
  virtual Acad::ErrorStatus deepClone(AcDbObject* owner, AcDbObject*& clone, AcDbIdMapping& idMap,
                                      Adesk::Boolean isPrimary = true) const;
  virtual Acad::ErrorStatus wblockClone(AcRxObject* owner, AcDbObject*& clone, AcDbIdMapping& idMap,
                                        Adesk::Boolean isPrimary = true) const;

  // A copy through the copy filer (type 1): a new object of the same class, not in a database.
  AcRxObject* clone() const override;
  Acad::ErrorStatus copyFrom(const AcRxObject* other) override;

 private:
  friend class AcDbDatabase;
  friend class AcDbUndoManager;
  friend class AcDbObjectAccess;
  friend struct AcDbDatabase::Access;
  friend Acad::ErrorStatus acdbOpenAcDbObject(AcDbObject*&, AcDbObjectId, AcDb::OpenMode, bool, const AcRxClass*);

  void sendModified();
  void sendErased(bool erasing);
  void beginWriteOpen();
  void endWriteOpen();
  void recordState();
  // undoFiler(), the record made packed when this open has none yet.
  AcDbDwgFiler* partialUndoFiler(bool packed);
  struct Layout;  // the filed layout, in the .cpp

  AcDbObjectId id_;
  AcDbObjectId ownerId_;
  AcDbObjectId extDict_;
  AcDbObjectIdArray persistentReactors_;
  std::vector<AcDbObjectReactor*> reactors_;

  AcDbOpenModes opens_;
  int readOpens_ = 0, writeOpens_ = 0, notifyOpens_ = 0;
  bool isNew_ = false;
  bool eraseToggled_ = false;
  bool undoing_ = false;
  bool cancelling_ = false;
  bool modified_ = false;
  bool notifying_ = false;
  bool stateTaken_ = false;    // the first write assertion of this write open has happened
  bool undoRecorded_ = false;  // the snapshot went to the undo list
  bool inAssertion_ = false;   // a snapshot is being written
  bool snapshotErased_ = false;
  std::shared_ptr<AcDbDwgFiler> snapshot_;  // full state at the first write assertion (newUndoState)
  AcDbDwgFiler* partialFiler_ = nullptr;    // owned by the undo record it belongs to
};

// Opening by id. The class check answers eNotThatKindOfClass (and closes nothing: the object is not opened).
ZQ_EXPORT Acad::ErrorStatus acdbOpenAcDbObject(AcDbObject*& obj, AcDbObjectId id, AcDb::OpenMode mode,
                                               bool openErased = false);
template <class T>
Acad::ErrorStatus acdbOpenObject(T*& obj, AcDbObjectId id, AcDb::OpenMode mode, bool openErased = false) {
  obj = nullptr;
  AcDbObject* p = nullptr;
  Acad::ErrorStatus es = acdbOpenAcDbObject(p, id, mode, openErased, T::desc());
  if (es == Acad::eOk) obj = static_cast<T*>(p);
  return es;
}
// The form with a class check against cls (null: no check).
ZQ_EXPORT Acad::ErrorStatus acdbOpenAcDbObject(AcDbObject*& obj, AcDbObjectId id, AcDb::OpenMode mode, bool openErased,
                                               const AcRxClass* cls);
template <>
inline Acad::ErrorStatus acdbOpenObject<AcDbObject>(AcDbObject*& obj, AcDbObjectId id, AcDb::OpenMode mode,
                                                    bool openErased) {
  return acdbOpenAcDbObject(obj, id, mode, openErased);
}
