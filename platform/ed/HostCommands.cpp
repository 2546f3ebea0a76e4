/*
 * Every command here runs through runCommand's frame. It notifies the start, opens an undo group,
 * runs the work, closes the group, and then notifies how the command ended. The wrappers differ
 * only in their work lambda and in which database records the undo group. UNDO, REDO and LIST pass
 * a null database, so they open no undo group of their own.
 */
#include "ed/HostCommands.h"

#include "db/AcDbDatabase.h"
#include "db/AcDbEntity.h"
#include "db/AcDbUndoManager.h"
#include "db/clone/AcDbIdMapping.h"
#include "ed/AcEditor.h"

namespace edstub {

Acad::ErrorStatus runCommand(const ACHAR* name, AcDbDatabase* db, const std::function<Acad::ErrorStatus()>& work,
                             CommandEnd end) {
  // The editor is looked up once, so the start and end notifications go to the same editor, or to
  // none.
  AcEditor* editor = acedEditorOrNull();
  if (editor != nullptr) editor->fireCommandWillStart(name);
  if (db != nullptr) db->undoManager().beginGroup(name);
  // Null work counts as success, which is how namedCommand runs a bare frame.
  const Acad::ErrorStatus es = work ? work() : Acad::eOk;
  // The group is closed before any commandEnded, commandCancelled or commandFailed reactor runs.
  if (db != nullptr) db->undoManager().endGroup();
  // Only the default ending is turned into a failure. A requested cancel stays cancelled even when
  // the work fails. For example, work answering eInvalidInput with the default end fires
  // commandFailed.
  if (es != Acad::eOk && end == CommandEnd::kEnded) end = CommandEnd::kFailed;
  if (editor != nullptr) {
    switch (end) {
      case CommandEnd::kEnded: editor->fireCommandEnded(name); break;
      case CommandEnd::kCancelled: editor->fireCommandCancelled(name); break;
      case CommandEnd::kFailed: editor->fireCommandFailed(name); break;
    }
  }
  return es;
}

Acad::ErrorStatus namedCommand(const ACHAR* name, AcDbDatabase* db, CommandEnd end) {
  return runCommand(name, db, nullptr, end);
}

Acad::ErrorStatus wblockCommand(AcDbDatabase* source, AcDbDatabase*& out) {
  // out is cleared first, so a failed wblock leaves it null.
  out = nullptr;
  return runCommand(L"WBLOCK", source, [&] { return source->wblock(out); });
}

Acad::ErrorStatus wblockCommand(AcDbDatabase* source, AcDbDatabase*& out, AcDbObjectId blockId) {
  out = nullptr;
  return runCommand(L"WBLOCK", source, [&] { return source->wblock(out, blockId); });
}

Acad::ErrorStatus wblockCommand(AcDbDatabase* source, AcDbDatabase*& out, const AcDbObjectIdArray& ids,
                                const AcGePoint3d& base) {
  out = nullptr;
  return runCommand(L"WBLOCK", source, [&] { return source->wblock(out, ids, base); });
}

Acad::ErrorStatus insertCommand(AcDbDatabase* dest, AcDbObjectId& blockId, const ACHAR* name, AcDbDatabase* source) {
  return runCommand(L"INSERT", dest, [&] { return dest->insert(blockId, name, source); });
}

namespace {
Acad::ErrorStatus cloneInto(const AcDbObjectIdArray& ids, AcDbDatabase* dest) {
  // The first id's database is the clone source for the whole array, and the clones are owned by
  // dest's model space. The id mapping is local and discarded.
  if (ids.isEmpty() || ids[0].database() == nullptr) return Acad::eInvalidInput;
  AcDbIdMapping map;
  return ids[0].database()->deepCloneObjects(ids, dest->modelSpaceId(), map);
}
}  // namespace

Acad::ErrorStatus pasteCommand(const AcDbObjectIdArray& ids, AcDbDatabase* dest) {
  return runCommand(L"PASTECLIP", dest, [&] { return cloneInto(ids, dest); });
}

// This is the same clone as paste, with the source drawing as the destination.
Acad::ErrorStatus copyCommand(const AcDbObjectIdArray& ids, AcDbDatabase* db) {
  return runCommand(L"COPY", db, [&] { return cloneInto(ids, db); });
}

int undoCommand(AcDbDatabase* db, int n) {
  int done = 0;
  // This answers the count undone, not a status, and the frame always ends as ended.
  runCommand(L"UNDO", nullptr, [&] {
    done = db->undoManager().undo(n);
    return Acad::eOk;
  });
  return done;
}

int redoCommand(AcDbDatabase* db, int n) {
  int done = 0;
  runCommand(L"REDO", nullptr, [&] {
    done = db->undoManager().redo(n);
    return Acad::eOk;
  });
  return done;
}

Acad::ErrorStatus listCommand(AcDbObjectId id) {
  return runCommand(L"LIST", nullptr, [&] {
    AcDbEntity* ent = nullptr;
    Acad::ErrorStatus es = acdbOpenObject(ent, id, AcDb::kForRead);
    if (es != Acad::eOk) return es;
    ent->list();
    // The close status is answered, so a failed close is reported even after a successful listing.
    return ent->close();
  });
}

}  // namespace edstub
