#pragma once
// The stand-in host's commands as the editor sees them. Each command runs inside one undo group of its
// drawing, between commandWillStart(name) and commandEnded(name), or commandCancelled / commandFailed when
// asked (a command whose work answers a failure ends as failed). Names reach the editor as given, so "trim"
// in lower case stays lower case. The clone operations fire their own clone notifications inside the frame.
#include <functional>

#include "adesk/AcadErrorStatus.h"
#include "db/AcDbObjectId.h"
#include "ge/AcGePoint3d.h"

class AcDbDatabase;

namespace edstub {

enum class CommandEnd { kEnded, kCancelled, kFailed };

// The frame: start, an undo group of db (null: no drawing's undo), work, end. Answers the work's status.
ZQ_EXPORT Acad::ErrorStatus runCommand(const ACHAR* name, AcDbDatabase* db,
                                       const std::function<Acad::ErrorStatus()>& work,
                                       CommandEnd end = CommandEnd::kEnded);
// A named command with no host work of its own (such as "ZQACUPDATE", "ADE...", "TRIM" around a test's work).
ZQ_EXPORT Acad::ErrorStatus namedCommand(const ACHAR* name, AcDbDatabase* db = nullptr,
                                         CommandEnd end = CommandEnd::kEnded);

// WBLOCK: the whole drawing, a block, or a selection with a base point, into a new drawing (the caller
// deletes out).
ZQ_EXPORT Acad::ErrorStatus wblockCommand(AcDbDatabase* source, AcDbDatabase*& out);
ZQ_EXPORT Acad::ErrorStatus wblockCommand(AcDbDatabase* source, AcDbDatabase*& out, AcDbObjectId blockId);
ZQ_EXPORT Acad::ErrorStatus wblockCommand(AcDbDatabase* source, AcDbDatabase*& out, const AcDbObjectIdArray& ids,
                                          const AcGePoint3d& base);
// INSERT: the source drawing as a block named name of dest.
ZQ_EXPORT Acad::ErrorStatus insertCommand(AcDbDatabase* dest, AcDbObjectId& blockId, const ACHAR* name,
                                          AcDbDatabase* source);
// Paste into another document: the objects deep-cloned into dest's model space.
ZQ_EXPORT Acad::ErrorStatus pasteCommand(const AcDbObjectIdArray& ids, AcDbDatabase* dest);
// COPY within one drawing: the objects deep-cloned into their own drawing's model space.
ZQ_EXPORT Acad::ErrorStatus copyCommand(const AcDbObjectIdArray& ids, AcDbDatabase* db);
// UNDO n / REDO n of db: the number of groups undone or redone.
ZQ_EXPORT int undoCommand(AcDbDatabase* db, int n = 1);
ZQ_EXPORT int redoCommand(AcDbDatabase* db, int n = 1);
// LIST: the object's listing under a read open.
ZQ_EXPORT Acad::ErrorStatus listCommand(AcDbObjectId id);

}  // namespace edstub
