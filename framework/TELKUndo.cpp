#include "TELKUndo.h"

#include "db/AcDbDwgFiler.h"
#include "db/AcDbDxfFiler.h"

ZQ_DEFINE_TWO_NAME_MEMBERS(TELKUndo, L"ZQACUndo", L"ZQACUNDO", L"TELKUndo", L"TELKUNDO", L"AcDbObject", L"AcDbObject", 0)

int TELKUndo::UndoIt = 1;

void TELKUndo::setUndo() { assertWriteEnabled(); }

int TELKUndo::isUndone() {
  int answer = undone;
  undone = 0;
  return answer;
}

// Only the undo filer carries the marker's value; every other filer carries the base object alone.
Acad::ErrorStatus TELKUndo::dwgOutFields(AcDbDwgFiler* filer) const {
  assertReadEnabled();
  Acad::ErrorStatus es = AcDbObject::dwgOutFields(filer);
  if (es != Acad::eOk) return es;
  if (filer->filerType() == AcDb::kUndoFiler) filer->writeInt16(static_cast<Adesk::Int16>(UndoIt));
  return filer->filerStatus();
}

Acad::ErrorStatus TELKUndo::dwgInFields(AcDbDwgFiler* filer) {
  assertWriteEnabled();
  Acad::ErrorStatus es = AcDbObject::dwgInFields(filer);
  if (es != Acad::eOk) return es;
  if (filer->filerType() == AcDb::kUndoFiler) {
    Adesk::Int16 value = 0;
    if ((es = filer->readInt16(&value)) != Acad::eOk) return es;
    undone = value;
  }
  return filer->filerStatus();
}

Acad::ErrorStatus TELKUndo::dxfOutFields(AcDbDxfFiler* filer) const {
  assertReadEnabled();
  Acad::ErrorStatus es = AcDbObject::dxfOutFields(filer);
  if (es != Acad::eOk) return es;
  filer->writeString(100, L"ZQAcUndo");
  return filer->filerStatus();
}

Acad::ErrorStatus TELKUndo::dxfInFields(AcDbDxfFiler* filer) {
  assertWriteEnabled();
  Acad::ErrorStatus es = AcDbObject::dxfInFields(filer);
  if (es != Acad::eOk) return es;
  if (!filer->atSubclassData(L"ZQAcUndo")) return filer->filerStatus();
  return Acad::eOk;
}
