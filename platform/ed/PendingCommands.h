#pragma once
// The command-line strings that applications send to a document (sendStringToExecute), run as the host
// would run them after the current command. Only "-insert NAME\n" is interpreted (NAME bare or in double
// quotes): a block reference of that block is placed in model space at the point given (the origin by
// default); a name that names no block inserts nothing. Every other string is consumed unexecuted.
#include "adesk/adesk.h"
#include "ge/AcGePoint3d.h"

class AcApDocument;

namespace edstub {

// Runs and clears the document's pending strings; answers the block references made.
ZQ_EXPORT int runPending(AcApDocument* doc, const AcGePoint3d& insertionPoint = AcGePoint3d(0, 0, 0));

}  // namespace edstub
