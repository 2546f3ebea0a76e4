/*
 * Files a marker object whose only content on the undo filer is the class-wide UndoIt flag. The
 * flag is written when the object's state is recorded, and the recorded value comes back into
 * undone when the drawing restores that state; isUndone reports it once. All other filers carry
 * only the base object.
 */
#include "TELKUndo.h"

#include "filing/Layout.h"

using zqfiling::W;

ZQ_DEFINE_TWO_NAME_MEMBERS(TELKUndo, L"ZQACUndo", L"ZQACUNDO", L"TELKUndo", L"TELKUNDO", L"AcDbObject", L"AcDbObject",
                           0)

int TELKUndo::UndoIt = 1;

// Opening the object for write makes the host record its current state on the undo filer, which is
// what writes UndoIt.
void TELKUndo::setUndo() { assertWriteEnabled(); }

int TELKUndo::isUndone() {
  int answer = undone;
  // Reading clears the flag, so each restore is reported to one caller only.
  undone = 0;
  return answer;
}

// Layout: 100 "ZQAcUndo" (DXF only); undo filer only: the marker's value Int16. Every other filer carries
// the base object alone. Writers file the current UndoIt; readers take the recorded value into undone.
template <class F, class Self>
void TELKUndo::fields(F& f, Self& self) {
  f.subclass(L"ZQAcUndo");
  if (!f.undo()) return;
  // Readers store into this object's undone, while writers file the static UndoIt. The recorded
  // value is therefore the flag as it stood when the record was made.
  if constexpr (F::kReading) f.num(self.undone, W::kInt16, zqfiling::kNoGroup);
  else f.num(UndoIt, W::kInt16, zqfiling::kNoGroup);
}

namespace {
template <class Out>
Acad::ErrorStatus writeUndo(const TELKUndo& undo, Out out) {
  TELKUndo::fields(out, undo);
  return out.status();
}
template <class In>
Acad::ErrorStatus readUndo(TELKUndo& undo, In in) {
  TELKUndo read;
  // The current value is copied in first because on a non-undo filer fields reads nothing. The
  // adopt step then copies back the same value, and undone is left unchanged.
  read.undone = undo.undone;
  return zqfiling::readThenAdopt(
      in, read, [](In& f, TELKUndo& r) { TELKUndo::fields(f, r); }, [&](TELKUndo& r) { undo.undone = r.undone; });
}
}  // namespace

Acad::ErrorStatus TELKUndo::dwgOutFields(AcDbDwgFiler* filer) const {
  assertReadEnabled();
  Acad::ErrorStatus es = AcDbObject::dwgOutFields(filer);
  return es != Acad::eOk ? es : writeUndo(*this, zqfiling::DwgOut(filer));
}

Acad::ErrorStatus TELKUndo::dwgInFields(AcDbDwgFiler* filer) {
  assertWriteEnabled();
  Acad::ErrorStatus es = AcDbObject::dwgInFields(filer);
  return es != Acad::eOk ? es : readUndo(*this, zqfiling::DwgIn(filer));
}

Acad::ErrorStatus TELKUndo::dxfOutFields(AcDbDxfFiler* filer) const {
  assertReadEnabled();
  Acad::ErrorStatus es = AcDbObject::dxfOutFields(filer);
  return es != Acad::eOk ? es : writeUndo(*this, zqfiling::DxfOut(filer));
}

Acad::ErrorStatus TELKUndo::dxfInFields(AcDbDxfFiler* filer) {
  assertWriteEnabled();
  Acad::ErrorStatus es = AcDbObject::dxfInFields(filer);
  return es != Acad::eOk ? es : readUndo(*this, zqfiling::DxfIn(filer));
}
