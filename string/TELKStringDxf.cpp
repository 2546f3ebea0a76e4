// TELKString's DXF filing: the record described in TELKStringLayout.h, walked by the DXF adapters, after
//   100 "ZQACString" (2000 format and later) or "TELKString" (older) | TELKBase's groups.
// Records of earlier releases (TELKBase version 5 and before) are read by TELKStringDxfLegacy.cpp.
#include "TELKString.h"
#include "TELKStringDxfLegacy.h"
#include "TELKStringLayout.h"

using namespace telkstring;

namespace telkstring {
void mergeSymbols(TELKString& str, const ArrayClass<TelkSymbol>& groups) {
  for (int g = 0; g < groups.length(); ++g) {
    const TelkSymbol& group = groups.data[g];
    TelkSymbol header;
    header.blockId = group.blockId;
    header.colour = group.colour;
    header.size = group.size;
    for (int k = 0; k < group.elements.length(); ++k) str.appendSymbol(header, group.elements[k]);
  }
}
}  // namespace telkstring

Acad::ErrorStatus TELKString::dxfOutFields(AcDbDxfFiler* filer) const {
  assertReadEnabled();
  Acad::ErrorStatus es = AcDbCurve::dxfOutFields(filer);
  if (es != Acad::eOk) return es;
  zqfiling::DxfOut out(filer);
  out.subclass(classNames());
  if ((es = TELKBase::dxfOutFields(filer)) != Acad::eOk) return es;
  fields(out, *this);
  if (out.status() == Acad::eOk && !telkstring::fitsLayout(*this)) return Acad::eFilerError;
  return out.status();
}

Acad::ErrorStatus TELKString::dxfInFields(AcDbDxfFiler* filer) {
  assertWriteEnabled();
  Acad::ErrorStatus es = AcDbCurve::dxfInFields(filer);
  if (es != Acad::eOk) return es;
  // A record without this class's marker is not read (a reader of the 2000 format refuses the old one).
  zqfiling::DxfIn in(filer);
  in.subclass(classNames());
  if (!in.ok()) return in.status();
  if ((es = TELKBase::dxfInFields(filer)) != Acad::eOk)
    return filer->filerStatus() != Acad::eOk ? filer->filerStatus() : es;
  if (filer->filerType() == AcDb::kBagFiler) return Acad::eOk;

  const bool fileRead = filer->filerType() == AcDb::kFileFiler;
  empty();
  // A file read is no change: the bit stays clear although the symbol groups are rebuilt by appendSymbol.
  const Adesk::UInt32 changedBefore = fileRead ? 0 : (stateFlags & kChanged);
  if (TELKBase::baseVersion > 5) fields(in, *this);
  else TELKStringLegacyDxf::read(*this, in, TELKBase::baseVersion);
  stateFlags = (stateFlags & ~static_cast<Adesk::UInt32>(kChanged)) | changedBefore;
  if (in.ok()) tidyAfterRead(fileRead);
  currentStyle = styles.length();
  return in.status();
}
