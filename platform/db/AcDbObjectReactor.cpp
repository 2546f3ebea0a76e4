/*
 * Defines the run-time members of both reactor classes and keeps one process-wide open-state
 * violation handler: a violation goes to the handler when one is set, then is thrown if the
 * handler returns.
 */
#include "db/AcDbObjectReactor.h"

#include "db/AcDbHostClass.h"

ZQ_DB_ABSTRACT_CLASS(AcDbObjectReactor, AcRxObject);
ZQ_DB_ABSTRACT_CLASS(AcDbEntityReactor, AcDbObjectReactor);

namespace {
AcDbOpenStateViolationHandler gViolationHandler = nullptr;
}

AcDbOpenStateViolationHandler acdbSetOpenStateViolationHandler(AcDbOpenStateViolationHandler h) {
  AcDbOpenStateViolationHandler old = gViolationHandler;
  gViolationHandler = h;
  return old;
}

void acdbOpenStateViolation(const AcDbObject* obj, const char* what) {
  AcDbOpenStateViolation v{obj, what};
  if (gViolationHandler) gViolationHandler(v);
  throw v;
}
