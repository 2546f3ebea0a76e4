// TELKTriangle: registration, construction, the face data and its accessors, close, the listing and the
// DWG and DXF filing.
//
// Layout, after the string's record (DWG width | DXF group; old = drawings before the 2000 format):
//   DXF only: 100 "ZQACTriangle" (2000 format and later) or "TELKTriangle" (old)
//   vertices       new: AcGeDwgIO; old: Int32 count + Point3d each   | 90 count, 10 each     (not for the bag filer)
//   face count     Int32                                            | 90                    (not for the bag filer)
//   face colours   Int16 each (old: 0 as 257)                       | 70 each               (not for the bag filer)
//   flags          the int's four bytes                             | 70 bit 0 (flow arrows)
//   arrow size     double                                           | 40
//   arrow colour   Int16 (old: 0 as 257)                            | 70
//                  -                                                | 70 bit 1 (level banding)
//   band low, high, height  double each                             | 40 each
//   band colours   UInt8 count, Int16 each (old: 0 as 257)          | 70 count, 70 each
// The fields from the flags on are read from a file only after a TELKBase part of version 1 or later (an
// older one turns both display aids off); the copy, clone and undo filers always carry them. A record whose
// face count is not a third of its vertex count, or that cannot hold its counts, is damaged: it answers an
// error and the object stays a proxy. DXF readers take a count only from group 90; other fields pass over a
// group of another code (the field keeps its value).
#include "TELKTriangle.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "StringConv.h"
#include "SuiteLink.h"
#include "ZQClassIds.h"
#include "db/AcDbDxfValue.h"
#include "db/acutPrintf.h"
#include "filing/Layout.h"
#include "win/wintypes.h"

using zqfiling::Take;
using zqfiling::W;

ZQ_DEFINE_TWO_NAME_MEMBERS(TELKTriangle, L"ZQACTriangle", L"ZQACTRIANGLE", L"TELKTriangle", L"TELKTRIA", L"ZQACString",
                           L"TELKString", 895)

// ---- construction ----

TELKTriangle::TELKTriangle() = default;

TELKTriangle::TELKTriangle(const TELKTriangle& other) : TELKString(other), TELKTriangleFiled(other) {}

TELKTriangle& TELKTriangle::operator=(const TELKTriangle& other) {
  if (this == &other) return *this;
  TELKString::operator=(other);
  TELKTriangleFiled::operator=(other);
  return *this;
}

TELKTriangle::~TELKTriangle() = default;

// ---- faces ----

Acad::ErrorStatus TELKTriangle::addFace(AcGePoint3d& a, AcGePoint3d& b, AcGePoint3d& c, short colour) {
  assertWriteEnabled();
  vertices.append(a);
  vertices.append(b);
  vertices.append(c);
  faceColours.append(colour);
  return Acad::eOk;
}

void TELKTriangle::empty() {
  TELKString::empty();
  faceColours.clear();
  vertices.setLogicalLength(0);
  vertices.setPhysicalLength(0);
}

int TELKTriangle::getMinMaxHeights(double& min, double& max) const {
  if (vertices.isEmpty()) return 0;
  double lo = vertices[0].z, hi = lo;
  for (const AcGePoint3d& p : vertices) {
    if (p.z < lo) lo = p.z;
    if (p.z > hi) hi = p.z;
  }
  min = lo;
  max = hi;
  return 1;
}

Acad::ErrorStatus TELKTriangle::getClassID(_GUID* pClsid) const {
  assertReadEnabled();
  if (pClsid != nullptr) *pClsid = CLSID_ZQACTriangle;
  return Acad::eOk;
}

Acad::ErrorStatus TELKTriangle::applyPartialUndo(AcDbDwgFiler* undoFiler, AcRxClass* classObj) {
  return TELKString::applyPartialUndo(undoFiler, classObj);
}

// A surface with faces stays where it is. Answering success would have a MOVE report a change that did not
// happen, so the transform is refused.
Acad::ErrorStatus TELKTriangle::transformBy(const AcGeMatrix3d& xform) {
  assertReadEnabled();
  if (faceColours.length() > 0) return Acad::eInvalidInput;
  return TELKString::transformBy(xform);
}

// Storage grown for building is given back at close: the vertices and face colours keep exactly their length.
Acad::ErrorStatus TELKTriangle::subClose() {
  if (vertices.physicalLength() > vertices.length()) {
    const int grow = vertices.growLength();
    vertices.setGrowLength(1);
    vertices.setPhysicalLength(vertices.length());
    vertices.setGrowLength(grow);
    const int n = faceColours.length();
    if (faceColours.allocated > n) {
      short* block = n > 0 ? new short[n] : nullptr;
      if (n > 0) std::memcpy(block, faceColours.data, sizeof(short) * static_cast<std::size_t>(n));
      delete[] faceColours.data;
      faceColours.data = block;
      faceColours.allocated = n;
    }
  }
  return TELKString::subClose();
}

// ---- listing ----

namespace {

enum ListText {
  kMinimumHeight = 15178,
  kMaximumHeight = 15177,
  kFlowArrowsLine = 15171,
  kBandingHeading = 15157,
  kBandCount = 15172,
  kBandRange = 15139,
};

std::wstring wide(const char* text) {
  StringConv conv(text ? text : "");
  return conv.wideText() ? conv.wideText() : L"";
}

std::string number(const char* format, double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, format, v);
  return buf;
}
std::string number(int v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%d", v);
  return buf;
}

}  // namespace

namespace telktriangle {

bool bandingUsable(double low, double high, double height) {
  return std::isfinite(low) && std::isfinite(high) && std::isfinite(height) && height > 0.0 && high > low;
}

// ceil((high - low) / height), a quotient within a few ulps of a whole number taken as that number (0 to 1.1
// in bands of 1.1 / 15 is 15 bands, although the quotient rounds just above 15).
long long bandCount(double low, double high, double height) {
  constexpr double kMost = 9.2e18;  // below the largest long long: a count past it answers this
  const double q = (high - low) / height;
  const double whole = std::round(q);
  const bool nearWhole = std::fabs(q - whole) <= 4.0 * 2.220446049250313e-16 * std::fmax(1.0, std::fabs(q));
  const double count = nearWhole ? whole : std::ceil(q);
  return count >= kMost ? static_cast<long long>(kMost) : static_cast<long long>(count);
}

}  // namespace telktriangle

void TELKTriangle::list() const {
  assertReadEnabled();
  // The surface lists as a curve and a suite entity, not as the string it derives from.
  AcDbCurve::list();  // NOLINT(bugprone-parent-virtual-call)
  TELKBase::list();   // NOLINT(bugprone-parent-virtual-call)
  SuiteLink link;
  double lo = 0.0, hi = 0.0;
  getMinMaxHeights(lo, hi);
  acutPrintf(L"\n%s", wide(link.getTextArgs(kMinimumHeight, number("%f", lo).c_str())).c_str());
  acutPrintf(L"\n%s", wide(link.getTextArgs(kMaximumHeight, number("%f", hi).c_str())).c_str());
  if (flags & kFlowArrows)
    acutPrintf(L"\n\n%s", wide(link.getTextArgs(kFlowArrowsLine, number(flowArrowColour).c_str(),
                                                number("%f", flowArrowSize).c_str()))
                              .c_str());
  if ((flags & kLevelBanding) && telktriangle::bandingUsable(bandLow, bandHigh, bandHeight)) {
    acutPrintf(L"\n\n%s", wide(link.getText(kBandingHeading)).c_str());
    const long long bands = telktriangle::bandCount(bandLow, bandHigh, bandHeight);
    acutPrintf(L"\n\n%s", wide(link.getTextArgs(kBandCount, std::to_string(bands).c_str())).c_str());
    acutPrintf(L"\n%s", wide(link.getTextArgs(kBandRange, number("%f", bandLow).c_str(), number("%f", bandHigh).c_str(),
                                              number("%f", bandHeight).c_str()))
                            .c_str());
  }
  acutPrintf(L"\n");
}

// ---- filing ----

namespace {

constexpr int kOldFormatByEntity = 257;

// Ends the walk on a damaged record with the filer's error (eFilerError unless it holds one already).
template <class F>
void damaged(F& f) {
  auto* filer = f.filer();
  if (filer->filerStatus() == Acad::eOk) filer->setFilerStatus(Acad::eFilerError);
  f.fail(filer->filerStatus());
}

// Whether the record still holds count entries of perEntry items each (filers that cannot tell are trusted
// to fail their reads).
template <class F>
bool holds(F& f, long long count, long long perEntry) {
  if (count < 0) return false;
  const Adesk::Int64 left = f.filer()->itemsLeft();
  return left < 0 || count * perEntry <= left;
}

// A colour; the old format files 0 ("the entity's") as 257. A DXF group of another code keeps the value.
template <class F, class C>
void colour(F& f, C& c, int code) {
  Adesk::Int32 v = (f.oldFormat() && c == 0) ? kOldFormatByEntity : c;
  f.num(v, W::kInt16, code, Take::kAny);
  if constexpr (F::kReading) c = static_cast<short>((f.oldFormat() && v == kOldFormatByEntity) ? 0 : v);
}

// A count of width w and DXF group 90, taken only from that group.
template <class F>
long long count(F& f, long long n, W w, int code) {
  Adesk::Int32 v = static_cast<Adesk::Int32>(n);
  f.num(v, w, code, Take::kExact);
  return v;
}

}  // namespace

// Layout after the string's record (DWG width | DXF group; old = drawings before the 2000 format):
//   100 "ZQACTriangle" (old: "TELKTriangle"; DXF only; a bag filer's reader first passes over the string's
//   groups, which the string's reader leaves)
//   except for a bag filer: vertices (DWG: as f.points | count Int32 90, Point3d 10 each), then the face
//   colours: count Int32 | 90 (a third of the vertices), Int16 | 70 each (old: 0 as 257)
//   the display settings (a file read of a TELKBase version 0 record keeps neither aid):
//     flags 4 bytes | flow arrows on 70, arrow size double | 40, arrow colour Int16 | 70,
//     DXF only: level banding on 70, band low, high, height double | 40 each,
//     band colours: count UInt8 | 70, Int16 | 70 each (old: 0 as 257)
template <class F, class Self>
void TELKTriangle::fields(F& f, Self& self) {
  if constexpr (F::kReading && !F::kDwg)
    if (f.filerType() == AcDb::kBagFiler) f.passOverToMarker(classNames());
  f.subclass(classNames());
  if (f.filerType() != AcDb::kBagFiler) {
    // Vertices.
    if constexpr (F::kDwg) {
      f.points(self.vertices);
    } else {
      const long long n = count(f, self.vertices.length(), W::kInt32, 90);
      if constexpr (F::kReading) {
        if (!f.ok()) return;
        if (!holds(f, n, 1)) return damaged(f);
        self.vertices.setLogicalLength(0);
        self.vertices.setPhysicalLength(static_cast<int>(n));
      }
      for (long long i = 0; i < n && f.ok(); ++i) {
        AcGePoint3d p;
        if constexpr (!F::kReading) p = self.vertices[static_cast<int>(i)];
        f.point(p, 10, Take::kAny);
        if constexpr (F::kReading) self.vertices.append(p);
      }
    }
    if (!f.ok()) return;
    // Faces: a third of the vertex count, checked before anything is sized for them.
    const long long faces = count(f, self.faceColours.length(), W::kInt32, 90);
    if constexpr (F::kReading) {
      if (!f.ok()) return;
      if (faces * 3 != self.vertices.length() || !holds(f, faces, 1)) return damaged(f);
      self.faceColours.clear();
      self.faceColours.setLength(static_cast<int>(faces));
    }
    bool inRun = false;  // the current DWG format files each colour as it stands: in one run
    if constexpr (F::kDwg) {
      if (!f.oldFormat()) {
        f.int16s(self.faceColours.data, static_cast<std::size_t>(faces));
        inRun = true;
      }
    }
    for (long long i = 0; !inRun && i < faces && f.ok(); ++i) colour(f, self.faceColours.data[i], 70);
    if (!f.ok()) return;
  }

  if constexpr (F::kReading) {
    if (f.filerType() == AcDb::kFileFiler && TELKBase::baseVersion < 1) {
      self.flags &= ~(kFlowArrows | kLevelBanding);
      return;
    }
  }
  if constexpr (F::kDwg) {
    f.bytes(&self.flags, sizeof self.flags);
  } else {
    int on = (self.flags & kFlowArrows) ? 1 : 0;
    f.num(on, W::kNone, 70, Take::kAny);
    if constexpr (F::kReading) self.flags = (self.flags & ~kFlowArrows) | (on != 0 ? kFlowArrows : 0);
  }
  f.num(self.flowArrowSize, W::kDouble, 40, Take::kAny);
  colour(f, self.flowArrowColour, 70);
  if constexpr (!F::kDwg) {
    int on = (self.flags & kLevelBanding) ? 1 : 0;
    f.num(on, W::kNone, 70, Take::kAny);
    if constexpr (F::kReading) self.flags = (self.flags & ~kLevelBanding) | (on != 0 ? kLevelBanding : 0);
  }
  f.num(self.bandLow, W::kDouble, 40, Take::kAny);
  f.num(self.bandHigh, W::kDouble, 40, Take::kAny);
  f.num(self.bandHeight, W::kDouble, 40, Take::kAny);
  // Band colours: a one-byte count (the setter keeps a table that fits).
  int n = self.bandColours.length() > kMaxBandColours ? kMaxBandColours : self.bandColours.length();
  f.num(n, W::kUInt8, 70, Take::kAny);
  if constexpr (F::kReading) {
    if (!f.ok()) return;
    if (n < 0 || n > kMaxBandColours || !holds(f, n, 1)) return damaged(f);
    self.bandColours.clear();
  }
  for (int i = 0; i < n && f.ok(); ++i) {
    short c = 0;
    if constexpr (!F::kReading) c = self.bandColours.data[i];
    colour(f, c, 70);
    if constexpr (F::kReading) self.bandColours.append(c);
  }
}

namespace {
template <class T>
void swapArrays(ArrayClass<T>& a, ArrayClass<T>& b) {
  std::swap(a.data, b.data);
  std::swap(a.last, b.last);
  std::swap(a.allocated, b.allocated);
}
}  // namespace

// What a reader starts from: no faces and the object's own settings, so a field a record passes over keeps
// its value.
TELKTriangleFiled TELKTriangle::readerCopy() const {
  TELKTriangleFiled copy;
  static_cast<TELKTriangleDisplay&>(copy) = *this;
  return copy;
}

void TELKTriangle::adopt(TELKTriangleFiled& copy, bool withFaces) {
  if (withFaces) {
    vertices = std::move(copy.vertices);
    vertices.setGrowLength(60000);
    swapArrays(faceColours, copy.faceColours);
  }
  TELKTriangleDisplay::operator=(copy);
}

Acad::ErrorStatus TELKTriangle::dwgOutFields(AcDbDwgFiler* filer) const {
  assertReadEnabled();
  Acad::ErrorStatus es = TELKString::dwgOutFields(filer);
  if (es != Acad::eOk) return es;
  zqfiling::DwgOut out(filer);
  fields(out, *this);
  return Acad::eOk;
}

Acad::ErrorStatus TELKTriangle::dwgInFields(AcDbDwgFiler* filer) {
  assertWriteEnabled();
  Acad::ErrorStatus es = TELKString::dwgInFields(filer);
  if (es != Acad::eOk) return es;
  zqfiling::DwgIn in(filer);
  TELKTriangleFiled copy = readerCopy();
  const bool withFaces = filer->filerType() != AcDb::kBagFiler;
  es = zqfiling::readThenAdopt(
      in, copy, [](zqfiling::DwgIn& f, TELKTriangleFiled& c) { fields(f, c); },
      [&](TELKTriangleFiled& c) { adopt(c, withFaces); });
  return in.ok() ? Acad::eOk : es;
}

namespace {
// A reader's failure as the host sees it: the filer's own status, or the walk's when the filer has none.
Acad::ErrorStatus readFailure(AcDbDxfFiler* filer, Acad::ErrorStatus es) {
  if (filer->filerStatus() != Acad::eOk) return filer->filerStatus();
  return es != Acad::eOk ? es : Acad::eBadDxfSequence;
}
}  // namespace

Acad::ErrorStatus TELKTriangle::dxfOutFields(AcDbDxfFiler* filer) const {
  assertReadEnabled();
  Acad::ErrorStatus es = TELKString::dxfOutFields(filer);
  if (es != Acad::eOk) return es;
  zqfiling::DxfOut out(filer);
  fields(out, *this);
  return out.status();
}

// A record without the marker for the drawing's format is a failure (the object stays a proxy), even when
// the filer itself reports nothing wrong.
Acad::ErrorStatus TELKTriangle::dxfInFields(AcDbDxfFiler* filer) {
  assertWriteEnabled();
  Acad::ErrorStatus es = TELKString::dxfInFields(filer);
  if (es != Acad::eOk) return readFailure(filer, es);
  zqfiling::DxfIn in(filer);
  TELKTriangleFiled copy = readerCopy();
  const bool withFaces = filer->filerType() != AcDb::kBagFiler;
  es = zqfiling::readThenAdopt(
      in, copy, [](zqfiling::DxfIn& f, TELKTriangleFiled& c) { fields(f, c); },
      [&](TELKTriangleFiled& c) { adopt(c, withFaces); });
  if (es != Acad::eOk || !in.ok()) return readFailure(filer, in.status());
  return filer->filerStatus();
}
