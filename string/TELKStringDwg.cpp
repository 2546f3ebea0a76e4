// TELKString's DWG filing: the record described in TELKStringLayout.h, walked by the DWG adapters, and the
// copy from the source object that the copy and clone filers carry. Records of earlier releases (no version
// word: TELKBase version 7 and before) are read by TELKStringDwgLegacy.cpp.
#include "EditorReactor.h"
#include "TELKString.h"
#include "TELKStringDwgLegacy.h"
#include "TELKStringLayout.h"

using namespace telkstring;

Acad::ErrorStatus TELKString::dwgOutFields(AcDbDwgFiler* filer) const {
  assertReadEnabled();
  Acad::ErrorStatus es = AcDbCurve::dwgOutFields(filer);
  if (es != Acad::eOk) return es;
  if ((es = TELKBase::dwgOutFields(filer)) != Acad::eOk) return es;
  zqfiling::DwgOut out(filer);
  fields(out, *this);
  if (out.status() == Acad::eOk && !telkstring::carriesReferencesOnly(filer->filerType()) &&
      !telkstring::fitsLayout(*this))
    return Acad::eFilerError;
  return out.status();
}

Acad::ErrorStatus TELKString::dwgInFields(AcDbDwgFiler* filer) {
  assertWriteEnabled();
  Acad::ErrorStatus es = AcDbCurve::dwgInFields(filer);
  if (es != Acad::eOk) return es;
  if ((es = TELKBase::dwgInFields(filer)) != Acad::eOk) return es;
  const AcDb::FilerType type = filer->filerType();
  zqfiling::DwgIn in(filer);
  if (carriesReferencesOnly(type)) {
    fields(in, *this);
  } else {
    empty();
    if (type == AcDb::kFileFiler || (type == AcDb::kUndoFiler && isSaveInProgress()))
      stateFlags &= ~static_cast<Adesk::UInt32>(kChanged);
    if (TELKBase::baseVersion > 7) fields(in, *this);
    else TELKStringLegacyDwg::read(*this, in, TELKBase::baseVersion);
    if (in.ok()) tidyAfterRead(type == AcDb::kFileFiler);
  }
  currentStyle = styles.length();
  return in.status();
}

void TELKString::tidyAfterRead(bool fileRead) {
  for (int i = 0; i < styles.length(); ++i) tidyBreaks(styles.data[i].discontinuities, styles.data[i].points.length());
  if (fileRead) checkLine();
}

void TELKString::copyFromSource(void* stub, void* address) {
  if (address == static_cast<void*>(this)) return;
  empty();
  const AcDbObjectId id(static_cast<AcDbStub*>(stub));
  const TELKString* source = nullptr;
  AcDbObject* opened = nullptr;
  if (!id.isNull()) {
    if (acdbOpenAcDbObject(opened, id, AcDb::kForRead, true) == Acad::eOk) source = TELKString::cast(opened);
  } else {
    source = static_cast<const TELKString*>(address);  // an object outside a drawing, copied in memory
  }
  if (source != nullptr) {
    currentStyle = source->currentStyle;
    styles = source->styles;
    text = source->text;
    symbols = source->symbols;
    pips = source->pips;
  }
  if (opened != nullptr) opened->close();
}
