#pragma once
// The stand-in host's -INSERT as the user completes it after an application sent "-insert NAME\n" to a
// document's command line: inside runCommand's frame ("-INSERT", one undo group of the document's drawing),
// the document's pending strings run and each insert places a block reference at the scripted point.
// Answers the references made (0 when nothing was pending or no such block exists).
#include "ge/AcGePoint3d.h"

class AcApDocument;

namespace edstub {

ZQ_EXPORT int insertPendingAt(AcApDocument* doc, const AcGePoint3d& point);

}  // namespace edstub
