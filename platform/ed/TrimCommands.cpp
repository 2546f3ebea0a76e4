/*
 * Runs curve-editing commands by doing each command's database work in a lambda inside runCommand,
 * so the lambda's status becomes the command's. TRIM and BREAK go through split, which opens the
 * curve for write, splits it, hands the original's id to the first kept piece and appends the rest
 * to the owner. finish then closes the pieces and disposes of the original. fenceTrimCommand
 * splits every curve before finishing any. The other commands open one object, call a single curve
 * or entity method on it and close it.
 */
#include "ed/TrimCommands.h"

#include "db/AcDbBlockTable.h"
#include "db/AcDbCurve.h"
#include "db/AcDbDatabase.h"

namespace edstub {

namespace {
// One split curve of a TRIM or BREAK in progress.
struct SplitCurve {
  AcDbCurve* original = nullptr;
  AcDbEntity* target = nullptr;  // the piece that took over the id (null: none kept)
  // Kept pieces appended to the owner; they stay open until finish closes them.
  std::vector<AcDbEntity*> added;
};

Acad::ErrorStatus appendToOwner(AcDbObjectId owner, AcDbEntity* ent) {
  AcDbBlockTableRecord* block = nullptr;
  if (Acad::ErrorStatus es = acdbOpenObject(block, owner, AcDb::kForWrite); es != Acad::eOk) return es;
  const Acad::ErrorStatus es = block->appendAcDbEntity(ent);
  block->close();
  return es;
}

// Splits one curve open for write, hands over (when asked) and adds the kept pieces (left open); the failing
// split's status is answered with nothing changed.
Acad::ErrorStatus split(AcDbObjectId id, const AcGeDoubleArray& params, const KeepPiece& keep, SplitCurve& out,
                        bool handOver = true) {
  AcDbCurve* curve = nullptr;
  if (Acad::ErrorStatus es = acdbOpenObject(curve, id, AcDb::kForWrite); es != Acad::eOk) return es;
  AcDbVoidPtrArray pieces;
  Acad::ErrorStatus es = curve->getSplitCurves(params, pieces);
  // Recorded even when the split fails, so callers can still close or erase the open original.
  out.original = curve;
  if (es != Acad::eOk) {
    // Pieces returned by a failed split were never added to the database, so they are deleted
    // here.
    for (int i = 0; i < pieces.length(); ++i) delete static_cast<AcDbEntity*>(pieces[i]);
    return es;
  }
  const AcDbObjectId owner = curve->ownerId();
  for (int i = 0; i < pieces.length(); ++i) {
    auto* piece = static_cast<AcDbEntity*>(pieces[i]);
    // keep sees each piece's index and the count; with dropPiece(1) and three pieces, pieces 0 and
    // 2 are kept.
    if (!keep(i, pieces.length())) {  // NOLINT(bugprone-branch-clone): each case apart
      delete piece;
    } else if (handOver && out.target == nullptr) {
      // The piece counts as the id's holder when handOverTo answers eObjectToBeDeleted or the
      // piece now carries the id. Otherwise it is deleted and a later kept piece may try.
      if (curve->handOverTo(piece) == Acad::eObjectToBeDeleted || piece->objectId() == id) {
        out.target = piece;
      } else {
        delete piece;
      }
    } else if (appendToOwner(owner, piece) == Acad::eOk) {
      out.added.push_back(piece);
    } else {
      delete piece;
    }
  }
  return Acad::eOk;
}

// Closes the added pieces, then the id's holder; the handed-over original goes.
void finish(SplitCurve& s) {
  for (AcDbEntity* piece : s.added) piece->close();
  if (s.target != nullptr) {
    s.target->close();
    // After a hand-over the original is no longer in the database, so it is deleted rather than
    // closed.
    delete s.original;
  } else if (s.original != nullptr) {
    s.original->erase();
    s.original->close();
  }
  s = SplitCurve{};
}

Acad::ErrorStatus splitCommand(const ACHAR* name, AcDbObjectId curve, const AcGeDoubleArray& params,
                               const KeepPiece& keep, CommandEnd end, bool eraseOnFailure, bool handOver = true) {
  return runCommand(
      name, curve.database(),
      [&] {
        SplitCurve s;
        const Acad::ErrorStatus es = split(curve, params, keep, s, handOver);
        if (es != Acad::eOk) {
          if (s.original != nullptr) {
            // Only BREAK passes eraseOnFailure, so a failed break still removes the curve while a
            // failed trim leaves it unchanged.
            if (eraseOnFailure) s.original->erase();
            s.original->close();
          }
          return es;
        }
        finish(s);
        return Acad::eOk;
      },
      end);
}
}  // namespace

KeepPiece dropPiece(int index) {
  return [index](int i, int) { return i != index; };
}

Acad::ErrorStatus trimCommand(AcDbObjectId curve, const AcGeDoubleArray& params, const KeepPiece& keep,
                              CommandEnd end) {
  return splitCommand(L"TRIM", curve, params, keep, end, false);
}

Acad::ErrorStatus trimWithoutHandOverCommand(AcDbObjectId curve, const AcGeDoubleArray& params, const KeepPiece& keep) {
  return splitCommand(L"TRIM", curve, params, keep, CommandEnd::kEnded, false, false);
}

Acad::ErrorStatus breakCommand(AcDbObjectId curve, const AcGeDoubleArray& params, const KeepPiece& keep,
                               CommandEnd end) {
  return splitCommand(L"BREAK", curve, params, keep, end, true);
}

Acad::ErrorStatus fenceTrimCommand(const AcDbObjectIdArray& curves, const std::vector<AcGeDoubleArray>& params,
                                   const KeepPiece& keep) {
  // Each curve needs its own parameter array; an empty list or mismatched sizes is refused before
  // any command starts.
  if (curves.isEmpty() || static_cast<int>(params.size()) != curves.length()) return Acad::eInvalidInput;
  return runCommand(L"TRIM", curves[0].database(), [&] {
    std::vector<SplitCurve> splits(params.size());
    Acad::ErrorStatus result = Acad::eOk;
    for (int i = 0; i < curves.length(); ++i) {
      // Every curve is split while the earlier ones are still open for write. A curve whose split
      // fails is closed, reset so finish skips it, and its status becomes the result; the last
      // failure is the one answered.
      const Acad::ErrorStatus es = split(curves[i], params[i], keep, splits[i]);
      if (es != Acad::eOk) {
        if (splits[i].original != nullptr) splits[i].original->close();
        splits[i] = SplitCurve{};
        result = es;
      }
    }
    for (SplitCurve& s : splits)
      if (s.original != nullptr) finish(s);
    return result;
  });
}

Acad::ErrorStatus extendCommand(AcDbObjectId curve, bool atStart, const AcGePoint3d& point) {
  return runCommand(L"EXTEND", curve.database(), [&] {
    AcDbCurve* c = nullptr;
    if (Acad::ErrorStatus es = acdbOpenObject(c, curve, AcDb::kForWrite); es != Acad::eOk) return es;
    const Acad::ErrorStatus es = c->extend(atStart, point);
    c->close();
    return es;
  });
}

Acad::ErrorStatus offsetCommand(AcDbObjectId curve, double distance, AcDbObjectIdArray& out) {
  return runCommand(L"OFFSET", curve.database(), [&] {
    AcDbCurve* c = nullptr;
    if (Acad::ErrorStatus es = acdbOpenObject(c, curve, AcDb::kForRead); es != Acad::eOk) return es;
    AcDbVoidPtrArray made;
    const Acad::ErrorStatus es = c->getOffsetCurves(distance, made);
    // The owner is read before closing, so the offset curves join the same block.
    const AcDbObjectId owner = c->ownerId();
    c->close();
    for (int i = 0; i < made.length(); ++i) {
      auto* ent = static_cast<AcDbEntity*>(made[i]);
      // When getOffsetCurves fails, whatever it returned is discarded; an append failure drops
      // just that one curve.
      if (es != Acad::eOk || appendToOwner(owner, ent) != Acad::eOk) {
        delete ent;
        continue;
      }
      out.append(ent->objectId());
      ent->close();
    }
    return es;
  });
}

Acad::ErrorStatus bhatchCommand(const AcDbObjectIdArray& boundaries, std::vector<bool>& closed) {
  // Cleared first, so after a failure only the flags of the boundaries checked before it remain.
  closed.clear();
  if (boundaries.isEmpty()) return Acad::eInvalidInput;
  return runCommand(L"BHATCH", boundaries[0].database(), [&] {
    for (int i = 0; i < boundaries.length(); ++i) {
      AcDbCurve* c = nullptr;
      if (Acad::ErrorStatus es = acdbOpenObject(c, boundaries[i], AcDb::kForRead); es != Acad::eOk) return es;
      closed.push_back(c->isClosed());
      c->close();
    }
    return Acad::eOk;
  });
}

Acad::ErrorStatus eraseCommand(AcDbObjectId id) {
  return runCommand(L"ERASE", id.database(), [&] {
    AcDbEntity* e = nullptr;
    if (Acad::ErrorStatus es = acdbOpenObject(e, id, AcDb::kForWrite); es != Acad::eOk) return es;
    const Acad::ErrorStatus es = e->erase();
    e->close();
    return es;
  });
}

}  // namespace edstub
