#pragma once
// An undo marker for the suite's other modules: setUndo records the current UndoIt in the undo file; when
// the user undoes that step the recorded value comes back and isUndone answers it once.
#include "TwoNameClass.h"
#include "db/AcDbObject.h"

class TELKUndo : public AcDbObject {
 public:
  ZQ_DECLARE_TWO_NAME_MEMBERS(TELKUndo);
  TELKUndo() = default;

  void setUndo();
  int isUndone();

  Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
  Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
  Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

  static int UndoIt;
  int undone = 0;

  // The filed layout, described once for the four filers (framework/filing).
  template <class F, class Self>
  static void fields(F& f, Self& self);
};
