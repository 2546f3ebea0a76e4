#pragma once
// The stand-in host's curve-editing commands as a curve sees them, each inside runCommand's frame
// (HostCommands.h), with the host's calls in the host's order.
//
// TRIM(curve, params, keep): getSplitCurves(params); on eOk the original hands its id over to the first kept
//   piece, the other kept pieces are added to the original's owner and closed, the discarded ones deleted, and
//   last the piece holding the id is closed; no kept piece erases the original. A failing split changes
//   nothing (the command ends as failed).
// TRIM without a hand-over: as TRIM, but every kept piece is added to the owner and closed, and the original
//   is erased and closed.
// BREAK(curve, params, keep): as TRIM, but on a failing split the original is erased and closed.
// EXTEND(curve, atStart, point): extend(atStart, point) under a write open.
// OFFSET(curve, distance): getOffsetCurves, the results added to the curve's owner (ids into out).
// BHATCH(boundaries): inside the command, isClosed of each boundary under a read open.
#include <functional>
#include <vector>

#include "db/AcDbObjectId.h"
#include "ed/HostCommands.h"
#include "ge/AcGeArrays.h"

namespace edstub {

// Which pieces of a split are kept: keep(i, count) for piece i of count.
using KeepPiece = std::function<bool(int index, int count)>;
// Keeps every piece but the given one.
ZQ_EXPORT KeepPiece dropPiece(int index);

ZQ_EXPORT Acad::ErrorStatus trimCommand(AcDbObjectId curve, const AcGeDoubleArray& params, const KeepPiece& keep,
                                        CommandEnd end = CommandEnd::kEnded);
ZQ_EXPORT Acad::ErrorStatus trimWithoutHandOverCommand(AcDbObjectId curve, const AcGeDoubleArray& params,
                                                       const KeepPiece& keep);
// Several curves in one TRIM (a fence): each split and handed over in turn, all kept pieces closed after.
ZQ_EXPORT Acad::ErrorStatus fenceTrimCommand(const AcDbObjectIdArray& curves,
                                             const std::vector<AcGeDoubleArray>& params, const KeepPiece& keep);
ZQ_EXPORT Acad::ErrorStatus breakCommand(AcDbObjectId curve, const AcGeDoubleArray& params, const KeepPiece& keep,
                                         CommandEnd end = CommandEnd::kEnded);
ZQ_EXPORT Acad::ErrorStatus extendCommand(AcDbObjectId curve, bool atStart, const AcGePoint3d& point);
ZQ_EXPORT Acad::ErrorStatus offsetCommand(AcDbObjectId curve, double distance, AcDbObjectIdArray& out);
ZQ_EXPORT Acad::ErrorStatus bhatchCommand(const AcDbObjectIdArray& boundaries, std::vector<bool>& closed);
// ERASE of one object.
ZQ_EXPORT Acad::ErrorStatus eraseCommand(AcDbObjectId id);

}  // namespace edstub
