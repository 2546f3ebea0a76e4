// TELKString's DWG filing: the current layout (file, undo, bag and paging filers), the reference layout of
// the clone, id and purge filers, and the copy from the source object that the copy and clone filers carry.
//
// Current layout, after the entity's and TELKBase's data (old format = drawings before the 2000 format):
//   UInt16 version 1 | Int16 segment count
//   per segment: points (old: Int32 count + Point3d each; new: AcGeDwgIO) | Int16 break count | Int16 breaks
//                | scale (old: two doubles, a hatched y encoded; new: AcGeDwgIO) | hard pointer style
//                | UInt8 hatching | Int16 colour (old: 0 as 257) | lineweight (old: double mm; new: Int16)
//                | double curve fit
//   Int32 text groups; per group: hard pointer style | Int16 colour | double height, width factor
//                | Int32 items; per item: text (old: UInt8 length + bytes; new: string) | Point3d | double
//   Int32 symbol groups; per group: hard pointer block | colour (old: Int32; new: Int16) | Point3d size
//                | Int32 placements; per placement: Point3d | double
//   pips (old: Int32 count + Point3d each; new: AcGeDwgIO)
// Older layouts (no version word, the shared-points segments, block names) are read by TELKStringDwgLegacy.
#include <algorithm>
#include <cstring>

#include "StringConv.h"
#include "TELKString.h"
#include "TELKStringDwgFormat.h"
#include "TELKStringDwgLegacy.h"
#include "db/AcDbDwgFiler.h"
#include "ge/AcGeDwgIO.h"

using namespace telkstring;

// Set by the editor reactor while a drawing is being saved (weak: the reactor may not be linked in).
extern int saveInProgress __attribute__((weak));

namespace {

bool isOld(const AcDbDwgFiler* filer) {
  AcDb::AcDbDwgVersion ver = AcDb::kDHL_CURRENT;
  AcDb::MaintenanceReleaseVersion maint = AcDb::kMReleaseCurrent;
  filer->dwgVersion(ver, maint);
  return AcDb::isOldFormat(ver);
}

bool carriesSource(AcDb::FilerType t) {
  return t == AcDb::kCopyFiler || t == AcDb::kIdXlateFiler || t == AcDb::kDeepCloneFiler ||
         t == AcDb::kWblockCloneFiler;
}
bool carriesReferencesOnly(AcDb::FilerType t) {
  return carriesSource(t) || t == AcDb::kIdFiler || t == AcDb::kPurgeFiler;
}

// The longest text the old format's one-byte length can describe; longer texts are cut to it.
constexpr std::size_t kOldTextMax = 255;

void writePoints(AcDbDwgFiler* filer, const AcGePoint3dArray& points, bool oldFormat) {
  if (!oldFormat) {
    AcGeDwgIO::outFields(filer, points);
    return;
  }
  filer->writeInt32(points.length());
  for (const AcGePoint3d& p : points) filer->writePoint3d(p);
}

Acad::ErrorStatus readPoints(AcDbDwgFiler* filer, AcGePoint3dArray& points, bool oldFormat) {
  if (!oldFormat) return AcGeDwgIO::inFields(filer, points);
  Adesk::UInt32 n = 0;
  filer->readUInt32(&n);
  if (filer->filerStatus() != Acad::eOk) return filer->filerStatus();
  if (n > 0x7fffffffu || !fits(filer, n)) return failRead(filer);
  points.setLogicalLength(0);
  points.setPhysicalLength(static_cast<int>(n));
  for (Adesk::UInt32 i = 0; i < n; ++i) {
    AcGePoint3d p;
    filer->readPoint3d(&p);
    points.append(p);
  }
  return filer->filerStatus();
}

void writeText(AcDbDwgFiler* filer, const char* s, bool oldFormat) {
  if (s == nullptr) s = "";
  if (oldFormat) {
    const std::size_t n = std::min(std::strlen(s), kOldTextMax);
    filer->writeUInt8(static_cast<Adesk::UInt8>(n));
    filer->writeBytes(s, n);
    return;
  }
  StringConv wide(s);
  filer->writeString(wide.wideText() ? wide.wideText() : L"");
}

}  // namespace

namespace telkstring {

Acad::ErrorStatus failRead(AcDbDwgFiler* filer) {
  if (filer->filerStatus() == Acad::eOk) filer->setFilerStatus(Acad::eFilerError);
  return filer->filerStatus();
}

Acad::ErrorStatus readTextItem(AcDbDwgFiler* filer, TelkTextElement& item, bool oldFormat, int baseVersion) {
  if (baseVersion == 0) {
    char field[121] = {};
    filer->readBytes(field, sizeof field);
    field[sizeof field - 1] = '\0';
    item.setText(field);
  } else if (oldFormat) {
    Adesk::UInt8 n = 0;
    filer->readUInt8(&n);
    char buf[kOldTextMax + 1] = {};
    filer->readBytes(buf, n);
    buf[n] = '\0';
    item.setText(buf);
  } else {
    ACHAR* wide = nullptr;
    filer->readString(&wide);
    StringConv conv(wide ? wide : L"");
    item.setText(conv.narrow());
    delete[] wide;
  }
  filer->readPoint3d(&item.position);
  filer->readDouble(&item.rotation);
  return filer->filerStatus();
}

Acad::ErrorStatus readTextGroups(AcDbDwgFiler* filer, ArrayClass<TelkText>& groups, bool oldFormat, int baseVersion) {
  Adesk::Int32 count = 0;
  filer->readInt32(&count);
  if (filer->filerStatus() != Acad::eOk) return filer->filerStatus();
  if (!fits(filer, count, 5)) return failRead(filer);
  for (Adesk::Int32 g = 0; g < count; ++g) {
    TelkText& group = groups.at(g);
    AcDbHardPointerId style;
    filer->readHardPointerId(&style);
    group.textStyleId = style;
    Adesk::Int16 colour = 0;
    filer->readInt16(&colour);
    group.colour = static_cast<short>(colourIn(colour, oldFormat));
    filer->readDouble(&group.height);
    filer->readDouble(&group.widthFactor);
    Adesk::Int32 items = 0;
    filer->readInt32(&items);
    if (filer->filerStatus() != Acad::eOk) return filer->filerStatus();
    if (!fits(filer, items, 3)) return failRead(filer);
    for (Adesk::Int32 k = 0; k < items; ++k)
      if (readTextItem(filer, group.elements.at(k), oldFormat, baseVersion) != Acad::eOk) return filer->filerStatus();
  }
  return filer->filerStatus();
}

Acad::ErrorStatus readSymbolRest(AcDbDwgFiler* filer, TelkSymbol& group, bool oldFormat) {
  if (oldFormat) {
    Adesk::Int32 colour = 0;
    filer->readInt32(&colour);
    group.colour = static_cast<short>(colourIn(colour, true));
  } else {
    Adesk::Int16 colour = 0;
    filer->readInt16(&colour);
    group.colour = colour;
  }
  filer->readPoint3d(&group.size);
  Adesk::Int32 items = 0;
  filer->readInt32(&items);
  if (filer->filerStatus() != Acad::eOk) return filer->filerStatus();
  if (!fits(filer, items, 2)) return failRead(filer);
  for (Adesk::Int32 k = 0; k < items; ++k) {
    TelkSymbolElement& placement = group.elements.at(k);
    filer->readPoint3d(&placement.position);
    filer->readDouble(&placement.rotation);
  }
  return filer->filerStatus();
}

Acad::ErrorStatus readPips(AcDbDwgFiler* filer, AcGePoint3dArray& pips, bool oldFormat) {
  return readPoints(filer, pips, oldFormat);
}

}  // namespace telkstring

// ---- writing ----

Acad::ErrorStatus TELKString::dwgOutFields(AcDbDwgFiler* filer) const {
  assertReadEnabled();
  Acad::ErrorStatus es = AcDbCurve::dwgOutFields(filer);
  if (es != Acad::eOk) return es;
  if ((es = TELKBase::dwgOutFields(filer)) != Acad::eOk) return es;
  const AcDb::FilerType type = filer->filerType();
  if (carriesSource(type)) {
    filer->writeAddress(objectId().stub());
    filer->writeAddress(static_cast<const void*>(this));
    if (type == AcDb::kCopyFiler) return Acad::eOk;
  }
  if (carriesReferencesOnly(type))
    dwgOutReferences(filer);
  else
    dwgOutStringData(filer);
  return Acad::eOk;
}

void TELKString::dwgOutReferences(AcDbDwgFiler* filer) const {
  for (int i = 0; i < styles.length(); ++i) filer->writeHardPointerId(styles.data[i].macroId);
  filer->writeInt32(text.length());
  for (int g = 0; g < text.length(); ++g) filer->writeHardPointerId(text.data[g].textStyleId);
  filer->writeInt32(symbols.length());
  for (int g = 0; g < symbols.length(); ++g) filer->writeHardPointerId(symbols.data[g].blockId);
}

void TELKString::dwgOutStringData(AcDbDwgFiler* filer) const {
  const bool old = isOld(filer);
  filer->writeUInt16(kStringVersion);
  filer->writeInt16(static_cast<Adesk::Int16>(styles.length()));
  for (int i = 0; i < styles.length(); ++i) {
    const TelkStyleIndex& seg = styles.data[i];
    writePoints(filer, seg.points, old);
    filer->writeInt16(static_cast<Adesk::Int16>(seg.discontinuities.length()));
    for (int d : seg.discontinuities) filer->writeInt16(static_cast<Adesk::Int16>(d));
    if (old) {
      filer->writeDouble(seg.lineScale.sx);
      filer->writeDouble(seg.hatching ? encodeHatchY(seg.lineScale.sy) : seg.lineScale.sy);
    } else {
      AcGeDwgIO::outFields(filer, seg.lineScale);
    }
    filer->writeHardPointerId(seg.macroId);
    filer->writeUInt8(static_cast<Adesk::UInt8>(seg.hatching));
    filer->writeInt16(static_cast<Adesk::Int16>(colourOut(seg.lineColour, old)));
    if (old)
      filer->writeDouble(seg.lineThickness / 100.0);
    else
      filer->writeInt16(static_cast<Adesk::Int16>(seg.lineThickness));
    filer->writeDouble(seg.curveFit);
  }

  filer->writeInt32(text.length());
  for (int g = 0; g < text.length(); ++g) {
    const TelkText& group = text.data[g];
    filer->writeHardPointerId(group.textStyleId);
    filer->writeInt16(static_cast<Adesk::Int16>(colourOut(group.colour, old)));
    filer->writeDouble(group.height);
    filer->writeDouble(group.widthFactor);
    filer->writeInt32(group.elements.length());
    for (int k = 0; k < group.elements.length(); ++k) {
      const TelkTextElement& item = group.elements[k];
      writeText(filer, item.text, old);
      filer->writePoint3d(item.position);
      filer->writeDouble(item.rotation);
    }
  }

  filer->writeInt32(symbols.length());
  for (int g = 0; g < symbols.length(); ++g) {
    const TelkSymbol& group = symbols.data[g];
    filer->writeHardPointerId(group.blockId);
    if (old)
      filer->writeInt32(colourOut(group.colour, true));
    else
      filer->writeInt16(group.colour);
    filer->writePoint3d(group.size);
    filer->writeInt32(group.elements.length());
    for (int k = 0; k < group.elements.length(); ++k) {
      filer->writePoint3d(group.elements[k].position);
      filer->writeDouble(group.elements[k].rotation);
    }
  }

  writePoints(filer, pips, old);
}

// ---- reading ----

Acad::ErrorStatus TELKString::dwgInFields(AcDbDwgFiler* filer) {
  assertWriteEnabled();
  Acad::ErrorStatus es = AcDbCurve::dwgInFields(filer);
  if (es != Acad::eOk) return es;
  if ((es = TELKBase::dwgInFields(filer)) != Acad::eOk) return es;
  const AcDb::FilerType type = filer->filerType();
  if (carriesSource(type)) copyFromSource(filer);
  if (type == AcDb::kCopyFiler) {
    es = filer->filerStatus();
  } else if (carriesReferencesOnly(type)) {
    dwgInReferences(filer);
    es = filer->filerStatus();
  } else {
    es = dwgInStringData(filer);
  }
  currentStyle = styles.length();
  return es;
}

void TELKString::copyFromSource(AcDbDwgFiler* filer) {
  void* stub = nullptr;
  void* address = nullptr;
  filer->readAddress(&stub);
  filer->readAddress(&address);
  if (filer->filerStatus() != Acad::eOk || address == static_cast<void*>(this)) return;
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

// The lists already hold the segments and groups; only their ids come from the filer.
void TELKString::dwgInReferences(AcDbDwgFiler* filer) {
  for (int i = 0; i < styles.length(); ++i) {
    AcDbHardPointerId id;
    filer->readHardPointerId(&id);
    styles.data[i].macroId = id;
  }
  Adesk::Int32 count = 0;
  filer->readInt32(&count);
  for (int g = 0; g < text.length(); ++g) {
    AcDbHardPointerId id;
    filer->readHardPointerId(&id);
    text.data[g].textStyleId = id;
  }
  filer->readInt32(&count);
  for (int g = 0; g < symbols.length(); ++g) {
    AcDbHardPointerId id;
    filer->readHardPointerId(&id);
    symbols.data[g].blockId = id;
  }
}

Acad::ErrorStatus TELKString::dwgInStringData(AcDbDwgFiler* filer) {
  const AcDb::FilerType type = filer->filerType();
  empty();
  if (type == AcDb::kFileFiler || (type == AcDb::kUndoFiler && &saveInProgress != nullptr && saveInProgress))
    stateFlags &= ~static_cast<Adesk::UInt32>(kChanged);

  const bool old = isOld(filer);
  const int baseVersion = TELKBase::baseVersion;
  if (baseVersion > 7) {
    Adesk::UInt16 version = 0;
    filer->readUInt16(&version);
    if (filer->filerStatus() != Acad::eOk) return filer->filerStatus();
    if (version > kStringVersion) return Acad::eMakeMeProxy;
  }

  Acad::ErrorStatus es = baseVersion >= 4 ? readCurrentSegments(filer, old)
                                          : TELKStringLegacyDwg::readSharedSegments(*this, filer, baseVersion);
  if (es != Acad::eOk) return es;
  if (baseVersion <= 5 && (es = TELKStringLegacyDwg::readFeatureType(*this, filer, baseVersion)) != Acad::eOk)
    return es;
  if ((es = readTextGroups(filer, text, old, baseVersion)) != Acad::eOk) return es;
  if ((es = TELKStringLegacyDwg::readSymbolGroups(*this, filer, old, baseVersion)) != Acad::eOk) return es;
  if ((es = readPips(filer, pips, old)) != Acad::eOk) return es;

  for (int i = 0; i < styles.length(); ++i)
    tidyBreaks(styles.data[i].discontinuities, styles.data[i].points.length());
  if (type == AcDb::kFileFiler) checkLine();
  return filer->filerStatus();
}

Acad::ErrorStatus TELKString::readCurrentSegments(AcDbDwgFiler* filer, bool old) {
  Adesk::UInt16 count = 0;
  filer->readUInt16(&count);
  if (filer->filerStatus() != Acad::eOk) return filer->filerStatus();
  if (!fits(filer, count, 9)) return failRead(filer);
  for (int i = 0; i < count; ++i) {
    TelkStyleIndex& seg = styles.at(i);
    if (readPoints(filer, seg.points, old) != Acad::eOk) return failRead(filer);
    Adesk::UInt16 numBreaks = 0;
    filer->readUInt16(&numBreaks);
    if (filer->filerStatus() != Acad::eOk) return filer->filerStatus();
    if (!fits(filer, numBreaks)) return failRead(filer);
    seg.discontinuities.setPhysicalLength(numBreaks);
    for (int k = 0; k < numBreaks; ++k) {
      Adesk::Int16 d = 0;
      filer->readInt16(&d);
      seg.discontinuities.append(d);
    }
    if (old) {
      filer->readDouble(&seg.lineScale.sx);
      filer->readDouble(&seg.lineScale.sy);
    } else {
      AcGeDwgIO::inFields(filer, seg.lineScale);
    }
    AcDbHardPointerId style;
    filer->readHardPointerId(&style);
    seg.macroId = style;
    Adesk::UInt8 hatching = 0;
    filer->readUInt8(&hatching);
    seg.hatching = static_cast<char>(hatching);
    if (seg.hatching && old) seg.lineScale.sy = decodeHatchY(seg.lineScale.sy);
    Adesk::Int16 colour = 0;
    filer->readInt16(&colour);
    seg.lineColour = static_cast<short>(colourIn(colour, old));
    if (old) {
      double mm = 0;
      filer->readDouble(&mm);
      seg.lineThickness = lineweightFromMillimetres(mm);
    } else {
      Adesk::Int16 weight = 0;
      filer->readInt16(&weight);
      seg.lineThickness = weight;
    }
    filer->readDouble(&seg.curveFit);
    if (filer->filerStatus() != Acad::eOk) return filer->filerStatus();
  }
  return Acad::eOk;
}
