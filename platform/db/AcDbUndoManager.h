#pragma once
// Undo and redo of one database.
//
// S (the stand-in's rules):
// - Records go into groups. beginGroup/endGroup bracket a command; changes outside a group go into an
//   implicit group, closed at the next beginGroup, undo or redo.
// - Kinds of record: the full state of an object at its first write assertion in an open (its
//   dwgOutFields through an undo filer, plus its erase status); a partial record written by the object
//   itself through undoFiler() (read back by applyPartialUndo, the first item being the address of the
//   class descriptor); the creation of an object (undone by unappending: the object is marked erased and
//   its reactors hear unappended(); redone by reappending, with the erase status the object had when its
//   creation was undone, so an object made and erased by one command stays erased); a hand-over (the class
//   and state of the object that gave its id away: undone by giving the id back to an object of that class,
//   which reads that state, or by reading it in place when the holder is of that class).
// - undo(n) replays the last n groups, each record in reverse order, opening each object for write with
//   isUndoing() true; everything the replay records (the current state taken at the replay's own write
//   assertion, partial records the replayed members write) forms the redo group; redo(n) replays those the
//   same way into the undo list. A new change after an undo clears the redo list.
// - Header variables and symbol-table renames are not undone.
#include <memory>
#include <string>
#include <vector>

#include "db/AcDbObjectId.h"

class AcDbDatabase;
class AcDbObject;
class AcDbTapeDwgFiler;

class AcDbDwgFiler;
class AcRxClass;

// Partial undo records of a member list (the ids a symbol table or a block record owns). Each change is
// one entry (appended or removed, the id, its index), of a fixed size whatever the list holds; the entries
// of one write open share that open's undo filer, after the class descriptor's address. An open whose first
// partial record is a member change gets a packed filer (about 21 bytes an entry), not a tape; opens of one
// group with nothing but the appended objects' creations between them share one.
namespace AcDbMemberUndo {
enum Op : Adesk::Int16 { kAppended = 1, kRemoved = 2 };
// Records a change of owner's list (nothing when undo is not recording).
ZQ_EXPORT void record(AcDbObject* owner, AcRxClass* cls, Op op, AcDbObjectId id, std::size_t index);
// Reads the entries of a record (after its address) and reverses them on ids, last first, recording the
// opposite changes for the reverse replay. False when the record is damaged (ids then stay as they are).
ZQ_EXPORT bool apply(AcDbObject* owner, AcRxClass* cls, AcDbDwgFiler* filer, std::vector<AcDbObjectId>& ids);
}  // namespace AcDbMemberUndo

class ZQ_EXPORT AcDbUndoManager {
 public:
  explicit AcDbUndoManager(AcDbDatabase* db);
  ~AcDbUndoManager();

  void beginGroup(const ACHAR* name = L"");
  void endGroup();
  // Answers the number of groups replayed.
  int undo(int n = 1);
  int redo(int n = 1);
  void disableUndoRecording(bool disable) { disabled_ = disable; }
  bool isUndoRecording() const { return !disabled_; }
  bool isReplaying() const { return replaying_; }
  int numUndoGroups() const;
  int numRedoGroups() const { return static_cast<int>(redo_.size()); }
  void clear();
  // Items held by the records of the newest undo group (for tests of record sizes).
  std::size_t newestGroupItems() const;

  // Used by the objects.
  void recordState(AcDbObject* obj, std::shared_ptr<AcDbDwgFiler> tape, bool erased);
  // A new partial record of obj: a tape, or for member-list changes a packed filer (AcDbPackedDwgFiler.h),
  // which goes on in obj's list record of an earlier open when only creations were recorded since.
  AcDbDwgFiler* newPartialRecord(AcDbObject* obj, bool memberList = false);
  void recordCreation(AcDbObject* obj);
  void recordHandOver(AcDbObject* obj, const AcRxClass* cls, std::shared_ptr<AcDbDwgFiler> tape, bool erased);

 private:
  struct Record;
  struct Group;
  Group& target();
  void replay(Group& group);
  void replayHandOver(Record& rec);
  static void readState(AcDbObject* o, AcDbDwgFiler* tape, bool erased);
  int replayGroups(std::vector<std::unique_ptr<Group>>& from, std::vector<std::unique_ptr<Group>>& to, int n);
  void closeImplicit();

  std::vector<std::unique_ptr<Group>> undo_, redo_;
  Group* replayTarget_ = nullptr;
  bool groupOpen_ = false;
  bool disabled_ = false;
  bool replaying_ = false;
};
