// Passes the database library's clone events on to the running editor's reactors. Installed once when the
// library loads; a test may swap the hook and put this one back.
#include "db/AcDbHostHooks.h"
#include "ed/AcEditor.h"

namespace {
void forwardCloneEvent(const AcDbCloneEventInfo& e) {
  AcEditor* ed = acedEditorOrNull();
  if (ed == nullptr) return;
  switch (e.event) {
    case AcDbCloneEvent::kBeginDeepClone: ed->fireBeginDeepClone(e.to, *e.map); break;
    case AcDbCloneEvent::kBeginDeepCloneXlation: ed->fireBeginDeepCloneXlation(*e.map, e.status); break;
    case AcDbCloneEvent::kEndDeepClone: ed->fireEndDeepClone(*e.map); break;
    case AcDbCloneEvent::kAbortDeepClone: ed->fireAbortDeepClone(*e.map); break;
    case AcDbCloneEvent::kBeginWblock:
      if (e.blockId != nullptr) {
        ed->fireBeginWblock(e.to, e.from, *e.blockId);
      } else if (e.basePoint != nullptr) {
        const AcGePoint3d* point = e.basePoint;  // a reactor may move its own copy of the pointer only
        ed->fireBeginWblock(e.to, e.from, point);
      } else {
        ed->fireBeginWblock(e.to, e.from);
      }
      break;
    case AcDbCloneEvent::kEndWblock: ed->fireEndWblock(e.to); break;
    case AcDbCloneEvent::kAbortWblock: ed->fireAbortWblock(e.to); break;
  }
}

const bool gInstalled = [] {
  acdbSetCloneEventHook(&forwardCloneEvent);
  return true;
}();
}  // namespace
