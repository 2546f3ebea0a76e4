/*
 * Runs a document's pending strings at a point inside an "-INSERT" frame with one undo group,
 * answering the count runPending reports.
 */
#include "ed/InsertCommand.h"

#include "ed/AcApDocManager.h"
#include "ed/HostCommands.h"
#include "ed/PendingCommands.h"

namespace edstub {

int insertPendingAt(AcApDocument* doc, const AcGePoint3d& point) {
  // A null document or empty pending list returns 0 before any notification fires.
  if (doc == nullptr || doc->pending.empty()) return 0;
  int made = 0;
  runCommand(L"-INSERT", doc->database(), [&] {
    made = edstub::runPending(doc, point);
    return Acad::eOk;
  });
  return made;
}

}  // namespace edstub
