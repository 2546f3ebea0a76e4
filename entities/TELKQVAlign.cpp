// TELKQVAlign: registration, copies and the DWG record (the frame mapping and vertical geometry are in
// TELKQVAlignGeometry.cpp, drawing, the curve protocol and the reactions in TELKQVAlignDraw.cpp).
//
// DWG record after the entity's and TELKBase's data, for the file, undo, bag and page filers:
//   version UInt16 1          (read only after a TELKBase part of version 8 or later; above 1: a proxy)
//   scale, datm, summit, sag  Double
//   origin                    Point2d
//   n Int32, n × (Point2d VIP, Double curve length)
//   m Int32, m × Point2d      the suite's high and low points
//   drawMarkers Bool, curveColour Int16, markerColour Int16      (TELKBase part of version 7 or later)
//   reverseProfile Bool, isBaseline Bool                         (version 1)
//   dependent only: baseline SoftPointerId, k Int32, k × (Double from, Double to)
// The copy, id-translation, deep-clone, id and wblock-clone filers carry the source's id stub and address
// and the baseline id; the purge filer nothing. No DXF data of its own.
#include "TELKQVAlign.h"
#include "TELKQVShared.h"

#include "filing/Layout.h"
#include "win/wintypes.h"

using zqfiling::IdKind;
using zqfiling::kNoGroup;
using zqfiling::W;

ZQ_DEFINE_TWO_NAME_MEMBERS(TELKQVAlign, L"ZQACQVAlign", L"ZQACQVALIGN", L"TELKQVAlign", L"TELKQVALIGN", L"AcDbCurve",
                           L"AcDbCurve", 895)

namespace {
// {7A3BBB58-6171-4C94-BB0A-CD277B5EC959}: the design profile's automation wrapper.
constexpr GUID kQVAlignWrapperClsid = {0x7A3BBB58, 0x6171, 0x4C94, {0xBB, 0x0A, 0xCD, 0x27, 0x7B, 0x5E, 0xC9, 0x59}};
}  // namespace

TELKQVAlign::TELKQVAlign() { setColorIndex(2, true); }

TELKQVAlign::TELKQVAlign(const TELKQVAlign& other) : TELKProfile(other) {
  copyDataFrom(other);
  chainage_ = other.chainage_;
  qvaRunning_ = other.qvaRunning_;
  geoments_ = other.geoments_;
}

TELKQVAlign& TELKQVAlign::operator=(const TELKQVAlign& other) {
  if (this == &other) return *this;
  TELKBase::operator=(other);
  copyDataFrom(other);
  chainage_ = other.chainage_;
  qvaRunning_ = other.qvaRunning_;
  geoments_ = other.geoments_;
  return *this;
}

TELKQVAlign::~TELKQVAlign() = default;

void TELKQVAlign::copyDataFrom(const TELKQVAlign& src) {
  vips_ = src.vips_;
  vcls_ = src.vcls_;
  scale_ = src.scale_;
  datm_ = src.datm_;
  summit_ = src.summit_;
  sag_ = src.sag_;
  hiLowPoints_ = src.hiLowPoints_;
  origin_ = src.origin_;
  drawMarkers_ = src.drawMarkers_;
  curveColour_ = src.curveColour_;
  markerColour_ = src.markerColour_;
  reverseProfile_ = src.reverseProfile_;
  isBaseline_ = src.isBaseline_;
  baselineProfileID_ = src.baselineProfileID_;
  chainageTable_ = src.chainageTable_;
}

Acad::ErrorStatus TELKQVAlign::getClassID(_GUID* pClsid) const {
  assertReadEnabled();
  if (pClsid != nullptr) *pClsid = kQVAlignWrapperClsid;
  return Acad::eOk;
}

// ---- the DWG record ----

// The filed fields as one value: writers fill it from the profile, readers read into a copy of the profile's
// values (so the items an older layout lacks keep them) and the profile adopts it only when the whole record
// was read.
struct QVAlignFiling {
  struct Vip {
    AcGePoint2d point;
    double length = 0.0;
  };
  double scale = 0.0, datm = 0.0, summit = 0.0, sag = 0.0;
  AcGePoint2d origin;
  ArrayClass<Vip> vips;
  AcGePoint2dArray hiLow;
  int drawMarkers = 0;
  short curveColour = 0, markerColour = 0;
  int reverseProfile = 0, isBaseline = 1;
  AcDbObjectId baseline;
  ArrayClass<TELKQVAlign::ChainageTable> table;

  explicit QVAlignFiling(const TELKQVAlign& p)
      : scale(p.scale_),
        datm(p.datm_),
        summit(p.summit_),
        sag(p.sag_),
        origin(p.origin_),
        drawMarkers(p.drawMarkers_),
        curveColour(p.curveColour_),
        markerColour(p.markerColour_),
        reverseProfile(p.reverseProfile_),
        isBaseline(p.isBaseline_),
        baseline(p.baselineProfileID_),
        table(p.chainageTable_) {
    // A curve-length list shorter than the VIPs files 0 for the missing lengths.
    for (int i = 0; i < p.vips_.length(); ++i) vips.append(Vip{p.vips_[i], p.curveLength(i)});
    hiLow = p.hiLowPoints_;
  }

  void adoptInto(TELKQVAlign& p) const {
    p.scale_ = scale;
    p.datm_ = datm;
    p.summit_ = summit;
    p.sag_ = sag;
    p.origin_ = origin;
    p.vips_.setLogicalLength(0);
    p.vcls_.setLogicalLength(0);
    for (int i = 0; i < vips.length(); ++i) {
      p.vips_.append(vips.data[i].point);
      p.vcls_.append(vips.data[i].length);
    }
    p.hiLowPoints_ = hiLow;
    p.drawMarkers_ = drawMarkers;
    p.curveColour_ = curveColour;
    p.markerColour_ = markerColour;
    p.reverseProfile_ = reverseProfile;
    p.isBaseline_ = isBaseline;
    p.baselineProfileID_ = baseline;
    p.chainageTable_ = table;
  }

  // The record of the file, undo, bag and page filers.
  template <class F, class Self>
  static void fields(F& f, Self& r) {
    Adesk::UInt16 version = TELKQVAlign::kVersion;
    if (!F::kReading || TELKBase::baseVersion > 7) f.version(version, W::kUInt16, kNoGroup, int(TELKQVAlign::kVersion));
    else version = 0;
    f.num(r.scale, W::kDouble);
    f.num(r.datm, W::kDouble);
    f.num(r.summit, W::kDouble);
    f.num(r.sag, W::kDouble);
    f.point(r.origin);
    f.counted(r.vips, W::kInt32, kNoGroup, 2, [](auto& f, auto& v) {
      f.point(v.point);
      f.num(v.length, W::kDouble);
    });
    f.counted(r.hiLow, W::kInt32, kNoGroup, 1, [](auto& f, auto& p) { f.point(p); });
    if (!F::kReading || TELKBase::baseVersion >= 7) {
      f.num(r.drawMarkers, W::kBool);
      f.num(r.curveColour, W::kInt16);
      f.num(r.markerColour, W::kInt16);
    }
    if (version >= 1) {
      f.num(r.reverseProfile, W::kBool);
      f.num(r.isBaseline, W::kBool);
      if (r.isBaseline == 0) {
        f.id(r.baseline, IdKind::kSoftPointer);
        f.counted(r.table, W::kInt32, kNoGroup, 2, [](auto& f, auto& row) {
          f.num(row.from, W::kDouble);
          f.num(row.to, W::kDouble);
        });
      }
    }
  }
};

// The copy and id filers carry the baseline profile's id after the source.
void TELKQVAlign::writeSource(zqfiling::DwgOut& out) const { out.id(baselineProfileID_, IdKind::kSoftPointer); }

void TELKQVAlign::writeRecord(zqfiling::DwgOut& out) const {
  const QVAlignFiling record(*this);
  QVAlignFiling::fields(out, record);
}

Acad::ErrorStatus TELKQVAlign::readSource(zqfiling::DwgIn& in) {
  // A source that does not open is a failed copy: nothing is copied. The baseline profile stays.
  Acad::ErrorStatus es = telkqv::copyFromFiler(in, this, [this](const TELKQVAlign& source) {
    const AcDbObjectId keep = baselineProfileID_;
    copyDataFrom(source);
    baselineProfileID_ = keep;
  });
  if (es != Acad::eOk) return es;
  in.id(baselineProfileID_, IdKind::kSoftPointer);
  return in.status();
}

Acad::ErrorStatus TELKQVAlign::readRecord(zqfiling::DwgIn& in) {
  QVAlignFiling record(*this);
  return zqfiling::readThenAdopt(
      in, record, [](auto& f, auto& r) { QVAlignFiling::fields(f, r); },
      [this](const QVAlignFiling& r) { r.adoptInto(*this); });
}
