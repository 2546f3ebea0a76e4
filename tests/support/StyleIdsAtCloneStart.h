#pragma once
// Fills clonedStyleIds at the start of each clone, after the module's reactor has emptied it, as the
// string's own clone members will: the style-copy tests name the styles a clone carries.
#include "EditorReactor.h"
#include "ed/AcEditor.h"

class StyleIdsAtCloneStart : public AcEditorReactor {
 public:
  AcDbObjectIdArray ids;
  void beginDeepClone(AcDbDatabase*, AcDbIdMapping&) override { fill(); }
  void beginWblock(AcDbDatabase*, AcDbDatabase*) override { fill(); }
  void beginWblock(AcDbDatabase*, AcDbDatabase*, AcDbObjectId) override { fill(); }
  void beginWblock(AcDbDatabase*, AcDbDatabase*, const AcGePoint3d*&) override { fill(); }

 private:
  void fill() {
    for (int i = 0; i < ids.length(); ++i) clonedStyleIds.append(ids[i]);
  }
};
