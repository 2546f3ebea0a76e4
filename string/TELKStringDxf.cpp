// TELKString's DXF filing. The groups follow the DWG layout item for item (same old-format encodings):
//   100 "ZQACString" (2000 format and later) or "TELKString" (older) | TELKBase's groups
//   70 segment count; per segment: 90 points, 10 each | 70 breaks, 70 each | 40 scale x | 40 scale y
//       | 340 style | 70 hatching | 70 colour | lineweight (old: 40 millimetres; new: 70) | 40 curve fit
//   90 text groups; per group: 340 style | 70 colour | 40 height | 40 width factor | 90 items;
//       per item: 1 text | 10 position | 40 rotation
//   90 symbol groups; per group: 340 block | 90 colour | 10 size | 90 placements; per placement: 10 | 40
//   90 pip points, 10 each
// Each group is read once, in this order: a group of another code leaves its field unchanged.
#include <algorithm>
#include <cstring>

#include "DxfReaders.h"
#include "StringConv.h"
#include "TELKString.h"
#include "TELKStringDwgFormat.h"
#include "TELKStringDxfLegacy.h"
#include "db/AcDbDxfFiler.h"

using namespace telkstring;

namespace {

bool isOld(const AcDbDxfFiler* filer) {
  AcDb::AcDbDwgVersion ver = AcDb::kDHL_CURRENT;
  AcDb::MaintenanceReleaseVersion maint = AcDb::kMReleaseCurrent;
  filer->dwgVersion(ver, maint);
  return AcDb::isOldFormat(ver);
}

const ACHAR* subclassMarker(bool oldFormat) { return oldFormat ? L"TELKString" : L"ZQACString"; }

void writeText(AcDbDxfFiler* filer, const char* s) {
  StringConv wide(s ? s : "");
  filer->writeString(AcDb::kDxfText, wide.wideText() ? wide.wideText() : L"");
}

}  // namespace

namespace telkstring {

bool DxfGroups::take(int code) {
  filer->readValue(value);
  return filer->filerStatus() == Acad::eOk && value.code == code;
}
void DxfGroups::readInt16(int code, Adesk::Int16& out) {
  if (take(code)) out = static_cast<Adesk::Int16>(value.i);
}
void DxfGroups::readInt32(int code, Adesk::Int32& out) {
  if (take(code)) out = static_cast<Adesk::Int32>(value.i);
}
void DxfGroups::readReal(int code, double& out) {
  if (take(code)) out = value.v[0];
}
void DxfGroups::readPoint(int code, AcGePoint3d& out) {
  if (take(code)) out.set(value.v[0], value.v[1], value.v[2]);
}
void DxfGroups::readId(AcDbObjectId& out) { readDxfObjectId(filer, out); }
bool DxfGroups::readText(char*& out) {
  if (!take(AcDb::kDxfText)) return false;
  StringConv conv(value.s.c_str());
  const char* narrow = conv.narrow();
  const std::size_t n = strnlen(narrow, kMaxDxfText);
  delete[] out;
  out = new char[n + 1];
  std::memcpy(out, narrow, n);
  out[n] = '\0';
  return true;
}
Acad::ErrorStatus DxfGroups::fail() {
  if (filer->filerStatus() == Acad::eOk) filer->setFilerStatus(Acad::eFilerError);
  return filer->filerStatus();
}
bool DxfGroups::ok() const { return filer->filerStatus() == Acad::eOk; }

Acad::ErrorStatus readTextGroupsDxf(DxfGroups& in, ArrayClass<TelkText>& groups, bool oldFormat) {
  Adesk::Int32 count = 0;
  in.readInt32(AcDb::kDxfInt32, count);
  if (!in.ok()) return in.filer->filerStatus();
  if (!fits(in.filer, count, 5)) return in.fail();
  for (Adesk::Int32 g = 0; g < count; ++g) {
    TelkText& group = groups.at(g);
    in.readId(group.textStyleId);
    Adesk::Int16 colour = group.colour;
    in.readInt16(AcDb::kDxfInt16, colour);
    group.colour = static_cast<short>(colourIn(colour, oldFormat));
    in.readReal(AcDb::kDxfReal, group.height);
    in.readReal(AcDb::kDxfReal, group.widthFactor);
    Adesk::Int32 items = 0;
    in.readInt32(AcDb::kDxfInt32, items);
    if (!in.ok()) return in.filer->filerStatus();
    if (!fits(in.filer, items, 3)) return in.fail();
    for (Adesk::Int32 k = 0; k < items; ++k) {
      TelkTextElement& item = group.elements.at(k);
      in.readText(item.text);
      in.readPoint(AcDb::kDxfXCoord, item.position);
      in.readReal(AcDb::kDxfReal, item.rotation);
      if (!in.ok()) return in.filer->filerStatus();
    }
  }
  return Acad::eOk;
}

Acad::ErrorStatus readPipsDxf(DxfGroups& in, AcGePoint3dArray& pips) {
  Adesk::Int32 count = 0;
  in.readInt32(AcDb::kDxfInt32, count);
  if (!in.ok()) return in.filer->filerStatus();
  if (!fits(in.filer, count)) return in.fail();
  pips.setLogicalLength(0);
  pips.setPhysicalLength(count);
  for (Adesk::Int32 i = 0; i < count; ++i) {
    AcGePoint3d p;
    in.readPoint(AcDb::kDxfXCoord, p);
    pips.append(p);
  }
  return in.filer->filerStatus();
}

}  // namespace telkstring

Acad::ErrorStatus TELKString::dxfOutFields(AcDbDxfFiler* filer) const {
  assertReadEnabled();
  Acad::ErrorStatus es = AcDbCurve::dxfOutFields(filer);
  if (es != Acad::eOk) return es;
  const bool old = isOld(filer);
  filer->writeString(AcDb::kDxfSubclass, subclassMarker(old));
  if ((es = TELKBase::dxfOutFields(filer)) != Acad::eOk) return es;

  filer->writeInt16(AcDb::kDxfInt16, static_cast<Adesk::Int16>(styles.length()));
  for (int i = 0; i < styles.length(); ++i) {
    const TelkStyleIndex& seg = styles.data[i];
    filer->writeInt32(AcDb::kDxfInt32, seg.points.length());
    for (const AcGePoint3d& p : seg.points) filer->writePoint3d(AcDb::kDxfXCoord, p);
    filer->writeInt16(AcDb::kDxfInt16, static_cast<Adesk::Int16>(seg.discontinuities.length()));
    for (int d : seg.discontinuities) filer->writeInt16(AcDb::kDxfInt16, static_cast<Adesk::Int16>(d));
    filer->writeDouble(AcDb::kDxfReal, seg.lineScale.sx);
    filer->writeDouble(AcDb::kDxfReal, (old && seg.hatching) ? encodeHatchY(seg.lineScale.sy) : seg.lineScale.sy);
    filer->writeObjectId(AcDb::kDxfHardPointerId, seg.macroId);
    filer->writeInt16(AcDb::kDxfInt16, static_cast<Adesk::Int16>(seg.hatching));
    filer->writeInt16(AcDb::kDxfInt16, static_cast<Adesk::Int16>(colourOut(seg.lineColour, old)));
    if (old)
      filer->writeDouble(AcDb::kDxfReal, seg.lineThickness / 100.0);
    else
      filer->writeInt16(AcDb::kDxfInt16, static_cast<Adesk::Int16>(seg.lineThickness));
    filer->writeDouble(AcDb::kDxfReal, seg.curveFit);
  }

  filer->writeInt32(AcDb::kDxfInt32, text.length());
  for (int g = 0; g < text.length(); ++g) {
    const TelkText& group = text.data[g];
    filer->writeObjectId(AcDb::kDxfHardPointerId, group.textStyleId);
    filer->writeInt16(AcDb::kDxfInt16, static_cast<Adesk::Int16>(colourOut(group.colour, old)));
    filer->writeDouble(AcDb::kDxfReal, group.height);
    filer->writeDouble(AcDb::kDxfReal, group.widthFactor);
    filer->writeInt32(AcDb::kDxfInt32, group.elements.length());
    for (int k = 0; k < group.elements.length(); ++k) {
      const TelkTextElement& item = group.elements[k];
      writeText(filer, item.text);
      filer->writePoint3d(AcDb::kDxfXCoord, item.position);
      filer->writeDouble(AcDb::kDxfReal, item.rotation);
    }
  }

  filer->writeInt32(AcDb::kDxfInt32, symbols.length());
  for (int g = 0; g < symbols.length(); ++g) {
    const TelkSymbol& group = symbols.data[g];
    filer->writeObjectId(AcDb::kDxfHardPointerId, group.blockId);
    filer->writeInt32(AcDb::kDxfInt32, colourOut(group.colour, old));
    filer->writePoint3d(AcDb::kDxfXCoord, group.size);
    filer->writeInt32(AcDb::kDxfInt32, group.elements.length());
    for (int k = 0; k < group.elements.length(); ++k) {
      filer->writePoint3d(AcDb::kDxfXCoord, group.elements[k].position);
      filer->writeDouble(AcDb::kDxfReal, group.elements[k].rotation);
    }
  }

  filer->writeInt32(AcDb::kDxfInt32, pips.length());
  for (const AcGePoint3d& p : pips) filer->writePoint3d(AcDb::kDxfXCoord, p);
  return Acad::eOk;
}

Acad::ErrorStatus TELKString::dxfInFields(AcDbDxfFiler* filer) {
  assertWriteEnabled();
  Acad::ErrorStatus es = AcDbCurve::dxfInFields(filer);
  // A record without this class's marker is not read (a reader of the 2000 format refuses the old one).
  if (es != Acad::eOk || !filer->atSubclassData(subclassMarker(isOld(filer)))) {
    if (es != Acad::eOk) return es;
    return filer->filerStatus() != Acad::eOk ? filer->filerStatus() : Acad::eBadDxfSequence;
  }
  if ((es = TELKBase::dxfInFields(filer)) != Acad::eOk)
    return filer->filerStatus() != Acad::eOk ? filer->filerStatus() : es;
  if (filer->filerType() == AcDb::kBagFiler) return Acad::eOk;
  es = dxfInStringData(filer);
  currentStyle = styles.length();
  return es;
}

Acad::ErrorStatus TELKString::dxfInStringData(AcDbDxfFiler* filer) {
  const bool fileRead = filer->filerType() == AcDb::kFileFiler;
  empty();
  // A file read is no change: the bit stays clear although the symbol groups are rebuilt by appendSymbol.
  const Adesk::UInt32 changedBefore = fileRead ? 0 : (stateFlags & kChanged);
  const bool old = isOld(filer);
  const int baseVersion = TELKBase::baseVersion;
  DxfGroups in{filer, {}};

  Acad::ErrorStatus es = baseVersion >= 4 ? readCurrentSegmentsDxf(in, old)
                                          : TELKStringLegacyDxf::readSharedSegments(*this, in, old, baseVersion);
  if (es == Acad::eOk) es = TELKStringLegacyDxf::skipOldBaseGroups(in, baseVersion);
  if (es == Acad::eOk) es = readTextGroupsDxf(in, text, old);
  if (es == Acad::eOk) es = TELKStringLegacyDxf::readSymbolGroups(*this, in, old, baseVersion);
  if (es == Acad::eOk) es = readPipsDxf(in, pips);
  stateFlags = (stateFlags & ~static_cast<Adesk::UInt32>(kChanged)) | changedBefore;
  if (es != Acad::eOk) return es;

  for (int i = 0; i < styles.length(); ++i)
    tidyBreaks(styles.data[i].discontinuities, styles.data[i].points.length());
  if (fileRead) checkLine();
  return filer->filerStatus();
}

Acad::ErrorStatus TELKString::readCurrentSegmentsDxf(telkstring::DxfGroups& in, bool old) {
  Adesk::Int16 count = 0;
  in.readInt16(AcDb::kDxfInt16, count);
  if (!in.ok()) return in.filer->filerStatus();
  const int n = static_cast<Adesk::UInt16>(count);
  if (!fits(in.filer, n, 9)) return in.fail();
  for (int i = 0; i < n; ++i) {
    TelkStyleIndex& seg = styles.at(i);
    Adesk::Int32 numPoints = 0;
    in.readInt32(AcDb::kDxfInt32, numPoints);
    if (!in.ok()) return in.filer->filerStatus();
    if (!fits(in.filer, numPoints)) return in.fail();
    seg.points.setPhysicalLength(numPoints);
    for (Adesk::Int32 k = 0; k < numPoints; ++k) {
      AcGePoint3d p;
      in.readPoint(AcDb::kDxfXCoord, p);
      seg.points.append(p);
    }
    Adesk::Int16 numBreaks = 0;
    in.readInt16(AcDb::kDxfInt16, numBreaks);
    const int nb = static_cast<Adesk::UInt16>(numBreaks);
    if (!in.ok()) return in.filer->filerStatus();
    if (!fits(in.filer, nb)) return in.fail();
    Adesk::Int16 lastBreak = 0;  // a group of another code repeats the value read before it
    for (int k = 0; k < nb; ++k) {
      in.readInt16(AcDb::kDxfInt16, lastBreak);
      seg.discontinuities.append(lastBreak);
    }
    in.readReal(AcDb::kDxfReal, seg.lineScale.sx);
    in.readReal(AcDb::kDxfReal, seg.lineScale.sy);
    in.readId(seg.macroId);
    Adesk::Int16 hatching = 0;
    in.readInt16(AcDb::kDxfInt16, hatching);
    seg.hatching = static_cast<char>(hatching);
    if (old && seg.hatching) seg.lineScale.sy = decodeHatchY(seg.lineScale.sy);
    Adesk::Int16 colour = 0;
    in.readInt16(AcDb::kDxfInt16, colour);
    seg.lineColour = static_cast<short>(colourIn(colour, old));
    if (old) {
      double mm = seg.lineThickness / 100.0;
      in.readReal(AcDb::kDxfReal, mm);
      seg.lineThickness = lineweightFromMillimetres(mm);
    } else {
      Adesk::Int16 weight = static_cast<Adesk::Int16>(seg.lineThickness);
      in.readInt16(AcDb::kDxfInt16, weight);
      seg.lineThickness = weight;
    }
    in.readReal(AcDb::kDxfReal, seg.curveFit);
    if (!in.ok()) return in.filer->filerStatus();
  }
  return Acad::eOk;
}
