// TELKQVExist: registration, copies, the DWG record, the frame mapping, drawing and following its design
// profile.
//
// DWG record after the entity's and TELKBase's data, for the file, undo, bag and page filers:
//   version UInt16 3            (read only after a TELKBase part of version 8 or later; above 3: a proxy)
//   scale, datm Double, origin Point2d, n Int32, n × Point2d
//   from a TELKBase part of version 7 on, the section fields, current layout:
//     Int32 -999, sectionNumber Int16, UInt8 L + L bytes of sectionModel, sintTolerance, sintOffset Double
//   older layout (first Int32 not -999): the section number in its low 16 bits, UInt8 L + L bytes,
//     then tolerance and offset as two Int32
//   reverseProfile Bool (version 1), isDrainage Bool (2), isBaselineProfile Bool, drainageGap,
//   drainageGapVert Double (3)
// The copy, id-translation, deep-clone, id and wblock-clone filers carry the source's id stub and address;
// the purge filer nothing. No DXF data of its own.
#include "TELKQVExist.h"

#include <cstring>

#include "StringConv.h"
#include "TELKQVAlign.h"
#include "TELKQVFollow.h"
#include "TELKQVShared.h"
#include "db/AcDbExtents.h"
#include "db/acutPrintf.h"
#include "filing/Layout.h"
#include "gi/AcGiCommonDraw.h"
#include "gi/AcGiGeometry.h"
#include "win/wintypes.h"

using zqfiling::kNoGroup;
using zqfiling::W;

ZQ_DEFINE_TWO_NAME_MEMBERS(TELKQVExist, L"ZQACQVExist", L"ZQACQVEXIST", L"TELKQVExist", L"TELKQVExist", L"AcDbCurve",
                           L"AcDbCurve", 895)

namespace {
// {DD54B33F-5D4A-4013-A1B8-ADDEB04B5014}: the existing-ground profile's automation wrapper.
constexpr GUID kQVExistWrapperClsid = {0xDD54B33F, 0x5D4A, 0x4013, {0xA1, 0xB8, 0xAD, 0xDE, 0xB0, 0x4B, 0x50, 0x14}};

// Copies at most size - 1 characters of text into a field of size bytes, terminated.
void copyName(char* field, std::size_t size, const char* text, std::size_t length) {
  if (length > size - 1) length = size - 1;
  if (length) std::memcpy(field, text, length);
  std::memset(field + length, 0, size - length);
}
}  // namespace

TELKQVExist::TELKQVExist() = default;

TELKQVExist::TELKQVExist(const TELKQVExist& other) : TELKProfile(other) { copyDataFrom(other); }

TELKQVExist& TELKQVExist::operator=(const TELKQVExist& other) {
  if (this == &other) return *this;
  TELKBase::operator=(other);
  copyDataFrom(other);
  return *this;
}

TELKQVExist::~TELKQVExist() = default;

void TELKQVExist::copyDataFrom(const TELKQVExist& src) {
  points_ = src.points_;
  datm_ = src.datm_;
  scale_ = src.scale_;
  origin_ = src.origin_;
  sectionNumber_ = src.sectionNumber_;
  copyName(sectionModel_, sizeof sectionModel_, src.sectionModel_, strnlen(src.sectionModel_, sizeof sectionModel_));
  sintTolerance_ = src.sintTolerance_;
  sintOffset_ = src.sintOffset_;
  reverseProfile_ = src.reverseProfile_;
  isDrainage_ = src.isDrainage_;
  isBaselineProfile_ = src.isBaselineProfile_;
  drainageGap_ = src.drainageGap_;
  drainageGapVert_ = src.drainageGapVert_;
}

void TELKQVExist::setSectionModel(const char* name) {
  assertWriteEnabled();
  if (name == nullptr) name = "";
  copyName(sectionModel_, sizeof sectionModel_, name, std::strlen(name));
}

Acad::ErrorStatus TELKQVExist::getClassID(_GUID* pClsid) const {
  assertReadEnabled();
  if (pClsid != nullptr) *pClsid = kQVExistWrapperClsid;
  return Acad::eOk;
}

// ---- the DWG record ----

// The filed fields as one value (see TELKQVAlign.cpp): readers read into a copy of the profile's values and
// the profile adopts it only when the whole record was read.
struct QVExistFiling {
  double scale, datm;
  AcGePoint2d origin;
  AcGePoint2dArray points;
  short sectionNumber;
  std::string sectionModel;
  double sintTolerance, sintOffset;
  int reverseProfile, isDrainage, isBaselineProfile;
  double drainageGap, drainageGapVert;

  explicit QVExistFiling(const TELKQVExist& p)
      : scale(p.scale_),
        datm(p.datm_),
        origin(p.origin_),
        points(p.points_),
        sectionNumber(p.sectionNumber_),
        sectionModel(p.sectionModel_, strnlen(p.sectionModel_, sizeof p.sectionModel_)),
        sintTolerance(p.sintTolerance_),
        sintOffset(p.sintOffset_),
        reverseProfile(p.reverseProfile_),
        isDrainage(p.isDrainage_),
        isBaselineProfile(p.isBaselineProfile_),
        drainageGap(p.drainageGap_),
        drainageGapVert(p.drainageGapVert_) {}

  void adoptInto(TELKQVExist& p) const {
    p.scale_ = scale;
    p.datm_ = datm;
    p.origin_ = origin;
    p.points_ = points;
    p.sectionNumber_ = sectionNumber;
    copyName(p.sectionModel_, sizeof p.sectionModel_, sectionModel.data(), sectionModel.size());
    p.sintTolerance_ = sintTolerance;
    p.sintOffset_ = sintOffset;
    p.reverseProfile_ = reverseProfile;
    p.isDrainage_ = isDrainage;
    p.isBaselineProfile_ = isBaselineProfile;
    p.drainageGap_ = drainageGap;
    p.drainageGapVert_ = drainageGapVert;
  }

  // The model name: a length byte and that many characters, no terminator. A reader takes up to 255 and the
  // profile keeps the first 31.
  template <class F, class Self>
  static void modelName(F& f, Self& r) {
    if constexpr (F::kReading) {
      Adesk::UInt8 length = 0;
      f.num(length, W::kUInt8);
      char text[256] = {};
      if (f.ok() && length) f.bytes(text, length);
      if (f.ok()) r.sectionModel.assign(text, length);
    } else {
      const std::size_t length = r.sectionModel.size() < 31 ? r.sectionModel.size() : 31;
      f.num(static_cast<Adesk::UInt8>(length), W::kUInt8);
      if (length) f.bytes(r.sectionModel.data(), length);
    }
  }

  // The section fields of the older layout, after its first Int32 (which holds the section number).
  static void readOlderSectionLayout(zqfiling::DwgIn& f, QVExistFiling& r, Adesk::Int32 first) {
    r.sectionNumber = static_cast<short>(first & 0xFFFF);
    modelName(f, r);
    Adesk::Int32 tolerance = 0, offset = 0;
    f.num(tolerance, W::kInt32);
    f.num(offset, W::kInt32);
    if (!f.ok()) return;
    r.sintTolerance = tolerance;
    r.sintOffset = offset;
  }

  template <class F, class Self>
  static void fields(F& f, Self& r) {
    Adesk::UInt16 version = TELKQVExist::kVersion;
    if (!F::kReading || TELKBase::baseVersion > 7) f.version(version, W::kUInt16, kNoGroup, int(TELKQVExist::kVersion));
    else version = 0;
    f.num(r.scale, W::kDouble);
    f.num(r.datm, W::kDouble);
    f.point(r.origin);
    f.counted(r.points, W::kInt32, kNoGroup, 1, [](auto& f, auto& p) { f.point(p); });
    if (!F::kReading || TELKBase::baseVersion >= 7) {
      Adesk::Int32 mark = TELKQVExist::kSectionLayoutMark;
      f.num(mark, W::kInt32);
      if constexpr (F::kReading) {
        if (!f.ok()) return;
        if (mark != TELKQVExist::kSectionLayoutMark) {
          readOlderSectionLayout(f, r, mark);
          mark = TELKQVExist::kSectionLayoutMark;
        } else {
          sectionFields(f, r);
        }
      } else {
        sectionFields(f, r);
      }
    }
    if (version >= 1) f.num(r.reverseProfile, W::kBool);
    if (version >= 2) f.num(r.isDrainage, W::kBool);
    if (version >= 3) {
      f.num(r.isBaselineProfile, W::kBool);
      f.num(r.drainageGap, W::kDouble);
      f.num(r.drainageGapVert, W::kDouble);
    }
  }

  template <class F, class Self>
  static void sectionFields(F& f, Self& r) {
    f.num(r.sectionNumber, W::kInt16);
    modelName(f, r);
    f.num(r.sintTolerance, W::kDouble);
    f.num(r.sintOffset, W::kDouble);
  }
};

// The copy and id filers carry nothing after the source.
void TELKQVExist::writeSource(zqfiling::DwgOut&) const {}

void TELKQVExist::writeRecord(zqfiling::DwgOut& out) const {
  const QVExistFiling record(*this);
  QVExistFiling::fields(out, record);
}

Acad::ErrorStatus TELKQVExist::readSource(zqfiling::DwgIn& in) {
  // A source that cannot be reached is a failed copy: nothing is copied.
  return telkqv::copyFromFiler(in, this, [this](const TELKQVExist& source) { copyDataFrom(source); });
}

Acad::ErrorStatus TELKQVExist::readRecord(zqfiling::DwgIn& in) {
  QVExistFiling record(*this);
  return zqfiling::readThenAdopt(
      in, record, [](auto& f, auto& r) { QVExistFiling::fields(f, r); },
      [this](const QVExistFiling& r) { r.adoptInto(*this); });
}

// ---- frame mapping ----

void TELKQVExist::WorldToScreen(double& x, double& y) const {
  telkqv::frameToScreen(x, x, y, origin_, datm_, scale_, reverseProfile_);
}

void TELKQVExist::ScreenToWorld(double& x, double& y) const {
  telkqv::frameToWorld(x, y, origin_, datm_, scale_, reverseProfile_);
}

AcGePoint2d TELKQVExist::WorldToScreen(const AcGePoint2d& p) const {
  return telkqv::mappedPoint(p, [this](double& x, double& y) { WorldToScreen(x, y); });
}
AcGePoint3d TELKQVExist::WorldToScreen(const AcGePoint3d& p) const {
  return telkqv::mappedPoint(p, [this](double& x, double& y) { WorldToScreen(x, y); });
}
AcGePoint2d TELKQVExist::ScreenToWorld(const AcGePoint2d& p) const {
  return telkqv::mappedPoint(p, [this](double& x, double& y) { ScreenToWorld(x, y); });
}
AcGePoint3d TELKQVExist::ScreenToWorld(const AcGePoint3d& p) const {
  return telkqv::mappedPoint(p, [this](double& x, double& y) { ScreenToWorld(x, y); });
}

// ---- geometry ----

using telkqv::flat;

void TELKQVExist::planVertices(AcGePoint3dArray& out) const {
  out.setLogicalLength(0);
  for (int i = 0; i < points_.length(); ++i) {
    const AcGePoint3d v = WorldToScreen(flat(points_[i]));
    if (out.isEmpty() || !v.isEqualTo(out[out.length() - 1])) out.append(v);
  }
}

int TELKQVExist::runs(int marker, std::vector<AcGePoint3dArray>& out) const {
  out.clear();
  const int count = points_.length();
  if (count == 0) return 0;
  auto mapped = [this](int i) { return WorldToScreen(flat(points_[i])); };
  if (marker == -1 || marker == 0) {
    AcGePoint3dArray run;
    run.append(mapped(0));
    for (int j = 2; j < count - 1; j += 2) {
      if (!points_[j].isEqualTo(points_[j - 1])) {
        run.append(mapped(j - 1));
        out.push_back(run);
        run.setLogicalLength(0);
      }
      run.append(mapped(j));
    }
    run.append(mapped(count - 1));
    out.push_back(run);
    return 0;
  }
  // The run of segment marker - 1: back to its start, then on to its end or the next gap. A marker that
  // names no segment gives no run.
  const long long segments = count / 2;
  if (marker < 0 || marker > segments) return 0;
  int a = 2 * marker - 2;
  while (a > 0 && points_[a].isEqualTo(points_[a - 1])) a -= 2;
  AcGePoint3dArray run;
  run.append(mapped(a));
  bool gap = false;
  for (int i = a + 2; i < count - 1; i += 2) {
    if (!points_[i].isEqualTo(points_[i - 1])) {
      run.append(mapped(i - 1));
      gap = true;
      break;
    }
    run.append(mapped(i));
  }
  if (!gap) run.append(mapped(count - 1));
  out.push_back(run);
  return a;
}

bool TELKQVExist::snapSegment(Adesk::GsMarker marker, AcGePoint3d& start, AcGePoint3d& end) const {
  if (marker < 1 || marker > points_.length() / 2) return false;
  const int a = static_cast<int>(2 * marker - 2);
  start = WorldToScreen(flat(points_[a]));
  end = WorldToScreen(flat(points_[a + 1]));
  return true;
}

// ---- drawing ----

// One polyline per contiguous run, segment k with selection marker k + 1, in the entity's own colour.
Adesk::Boolean TELKQVExist::worldDraw(AcGiWorldDraw* mode) {
  assertReadEnabled();
  if (mode->regenAbort()) return Adesk::kTrue;
  const int count = points_.length();
  if (count == 0) return Adesk::kTrue;
  auto mapped = [this](int i) { return WorldToScreen(flat(points_[i])); };
  AcGePoint3dArray current;
  current.append(mapped(0));
  Adesk::LongPtr marker = 1;
  auto draw = [&]() {
    if (current.length() >= 2) mode->geometry().polyline(current.length(), current.asArrayPtr(), nullptr, marker);
    marker += current.length() - 1;
  };
  for (int b = 1; b < count; b += 2) {
    current.append(mapped(b));
    if (b + 1 < count && !points_[b].isEqualTo(points_[b + 1])) {
      draw();
      current.setLogicalLength(0);
      current.append(mapped(b + 1));
    }
  }
  draw();
  return Adesk::kTrue;
}

void TELKQVExist::viewportDraw(AcGiViewportDraw*) {}

Acad::ErrorStatus TELKQVExist::getGeomExtents(AcDbExtents& extents) const {
  assertReadEnabled();
  for (int i = 0; i < points_.length(); ++i) {
    const AcGePoint3d p = WorldToScreen(flat(points_[i]));
    extents.addPoint(AcGePoint3d(p.x, p.y, 0));
  }
  return Acad::eOk;
}

Acad::ErrorStatus TELKQVExist::getGripPoints(AcGePoint3dArray&, AcDbIntArray&, AcDbIntArray&) const {
  return Acad::eOk;
}
Acad::ErrorStatus TELKQVExist::moveGripPointsAt(const AcDbIntArray&, const AcGeVector3d&) { return Acad::eOk; }

// The frame follows the design profile: a move of this profile alone changes nothing.
Acad::ErrorStatus TELKQVExist::transformBy(const AcGeMatrix3d&) {
  assertWriteEnabled();
  return Acad::eOk;
}

void TELKQVExist::list() const {
  assertReadEnabled();
  AcDbCurve::list();
  TELKBase::list();
  acutPrintf(L"Existing surface\n");
}

// ---- following the design profile ----

void TELKQVExist::modified(const AcDbObject* dbObj) {
  if (dbObj == nullptr || dbObj->isUndoing()) return;
  // Only design profiles are followed; notices of other objects are ignored.
  const TELKQVAlign* design = TELKQVAlign::cast(dbObj);
  if (design == nullptr) return;
  const TELKBase& base = *design;
  const int index = telkqv::notifierModelIndex(base);
  const std::string name = telkqv::notifierStringName(base);
  // The design profile is closing while it notifies: its frame is read from its fields.
  if (reverseProfile_ == design->reverseProfile_ && datm_ == design->datm_ && origin_.isEqualTo(design->origin_) &&
      scale_ == design->scale_ && getModelIndex() == index && name == getStringName())
    return;
  if (!telkqv::reopenForWrite(this)) return;
  assertWriteEnabled();
  datm_ = design->datm_;
  origin_ = design->origin_;
  scale_ = design->scale_;
  reverseProfile_ = design->reverseProfile_;
  setModelIndex(index);
  setStringName(name.c_str());
}

void TELKQVExist::erased(const AcDbObject* dbObj, Adesk::Boolean erasing) {
  if (dbObj == nullptr || dbObj->isUndoing() || !erasing || telkqv::exploding(this)) return;
  if (TELKQVAlign::cast(dbObj) == nullptr) return;
  if (!telkqv::reopenForWrite(this)) return;
  assertWriteEnabled();
  erase();
}
