#include "ed/AcEditor.h"

#include <algorithm>

#include "rx/AcRxClass.h"
#include "rx/AcRxDictionary.h"
#include "rx/AcRxHostClasses.h"

ACRX_NO_CONS_DEFINE_MEMBERS(AcEditorReactor, AcRxObject)
ACRX_NO_CONS_DEFINE_MEMBERS(AcEditor, AcRxObject)
ACRX_HOST_CLASS(AcEditorReactor);
ACRX_HOST_CLASS(AcEditor);

void AcEditor::addReactor(AcEditorReactor* r) {
  if (r && !hasReactor(r)) reactors_.push_back(r);
}

void AcEditor::removeReactor(AcEditorReactor* r) {
  reactors_.erase(std::remove(reactors_.begin(), reactors_.end(), r), reactors_.end());
}

bool AcEditor::hasReactor(const AcEditorReactor* r) const {
  return std::find(reactors_.begin(), reactors_.end(), r) != reactors_.end();
}

AcEditor* acedEditorOrNull() { return AcEditor::cast(acrxSysRegistry()->at(ACRX_EDITOR)); }
