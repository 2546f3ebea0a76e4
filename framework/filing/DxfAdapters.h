#pragma once
// The DXF adapters of a layout description (see Filing.h): DxfOut writes the groups, DxfIn reads them. A
// field's group code gives its DXF width; fields with kNoGroup (or DWG-only fields) are skipped. Both speak
// only the host's AcDbDxfFiler interface.
#include <cstring>
#include <string>
#include <type_traits>

#include "Containers.h"
#include "Filing.h"
#include "db/AcDbDxfFiler.h"

namespace zqfiling {

class DxfWalk {
 public:
  static constexpr bool kDwg = false;
  explicit DxfWalk(AcDbDxfFiler* filer) : filer_(filer), old_(isOldFormat(filer)) {}

  template <class T>
  static T pick(T, T dxf) {
    return dxf;
  }
  AcDbDxfFiler* filer() const { return filer_; }
  AcDb::FilerType filerType() const { return filer_->filerType(); }
  bool oldFormat() const { return old_; }
  AcDb::AcDbDwgVersion dwgVersion() const {
    AcDb::AcDbDwgVersion ver = AcDb::kDHL_CURRENT;
    AcDb::MaintenanceReleaseVersion maint = AcDb::kMReleaseCurrent;
    filer_->dwgVersion(ver, maint);
    return ver;
  }
  bool undo() const { return filerType() == AcDb::kUndoFiler; }
  bool carriesAddress() const { return zqfiling::carriesAddress(filerType()); }
  bool carriesSource() const { return zqfiling::carriesSource(filerType()); }
  bool ok() const { return status_ == Acad::eOk; }
  void fail(Acad::ErrorStatus es) {
    if (status_ == Acad::eOk) status_ = es;
  }
  Acad::ErrorStatus status() const { return status_ != Acad::eOk ? status_ : filer_->filerStatus(); }

 protected:
  // The marker of a two-name class in the drawing's format.
  const ACHAR* ownName(const TwoNameInfo& names) const { return old_ ? names.legacyName : names.currentName; }
  const ACHAR* otherName(const TwoNameInfo& names) const { return old_ ? names.currentName : names.legacyName; }

  AcDbDxfFiler* filer_;
  bool old_;
  Acad::ErrorStatus status_ = Acad::eOk;
};

class DxfOut : public DxfWalk {
 public:
  static constexpr bool kReading = false;
  using DxfWalk::DxfWalk;

  void subclass(const wchar_t* name) { filer_->writeString(100, name); }
  void subclass(const TwoNameInfo& names, Marker = Marker::kOfTheFormat) { subclass(ownName(names)); }

  template <class V>
  void num(const V& v, W, int code, Take = Take::kExact) {
    if (code == kNoGroup) return;
    if (acdbGroupKind(code) == AcDbGroupKind::kReal) filer_->writeDouble(code, static_cast<double>(v));
    else filer_->writeInt64(code, static_cast<Adesk::Int64>(v));
  }
  template <class V>
  void version(const V& v, W w, int code, int, Take take = Take::kExact) {
    num(v, w, code, take);
  }

  void fixedText(const char* buf, std::size_t size, int code, Take = Take::kExact) {
    if (code == kNoGroup) return;
    std::string cut(buf, strnlen(buf, size));
    filer_->writeString(code, wideOf(cut.c_str()).c_str());
  }
  template <std::size_t N>
  void fixedText(const char (&buf)[N], int code, Take take = Take::kExact) {
    fixedText(buf, N, code, take);
  }

  void text(const std::string& s, int code, TextForm = TextForm::kString, Take = Take::kExact) {
    if (code != kNoGroup) filer_->writeString(code, wideOf(s.c_str()).c_str());
  }
  void id(const AcDbObjectId& v, IdKind, int code, Take = Take::kExact) {
    if (code != kNoGroup) filer_->writeObjectId(code, v);
  }
  void point(const AcGePoint3d& p, int code, Take = Take::kExact) {
    if (code != kNoGroup) filer_->writePoint3d(code, p);
  }
  void point(const AcGePoint2d& p, int code, Take = Take::kExact) {
    if (code != kNoGroup) filer_->writePoint2d(code, p);
  }
  void vector(const AcGeVector3d& v, int code, Take = Take::kExact) {
    if (code != kNoGroup) filer_->writeVector3d(code, v);
  }
  void scale(const AcGeScale3d& s, int code, Take = Take::kExact) {
    if (code != kNoGroup) filer_->writeScale3d(code, s);
  }
  void points(const AcGePoint3dArray& pts, int countCode, int pointCode) {
    if (countCode == kNoGroup) return;
    num(pts.length(), W::kInt32, countCode);
    for (int i = 0; i < pts.length(); ++i) filer_->writePoint3d(pointCode, pts[i]);
  }

  // The count is cut to the field's DWG width, so both formats carry the same items.
  template <class Array, class Fn>
  void counted(const Array& items, W w, int code, int /*perItem*/, Fn fn, Take take = Take::kExact) {
    const long long n = wrapCount(detail::lengthOf(items), w);
    num(n, w, code, take);
    for (long long i = 0; i < n; ++i) fn(*this, detail::itemOf(items, static_cast<int>(i)));
  }

  void bytes(const void*, std::size_t) {}
  void block(const unsigned char*, Adesk::UInt32) {}
  void address(const void*) {}
};

class DxfIn : public DxfWalk {
 public:
  static constexpr bool kReading = true;
  using DxfWalk::DxfWalk;

  // Without the marker the record carries none of this class's data: the walk fails (with the filer's status,
  // or eBadDxfSequence when it holds none) and nothing is adopted.
  void subclass(const wchar_t* name) {
    if (ok() && !filer_->atSubclassData(name)) missingMarker();
  }
  void subclass(const TwoNameInfo& names, Marker accept = Marker::kOfTheFormat) {
    if (!ok() || filer_->atSubclassData(ownName(names))) return;
    if (accept == Marker::kEither && filer_->atSubclassData(otherName(names))) return;
    missingMarker();
  }
  // Passes over the groups before the class's marker (a reader of the base class left them unread); the walk
  // then meets the marker, or fails at the record's end.
  void passOverToMarker(const TwoNameInfo& names, Marker accept = Marker::kOfTheFormat) {
    while (ok() && !filer_->atEOF()) {
      if (filer_->peekCode() == AcDb::kDxfSubclass) {
        filer_->readValue(value_);
        const bool found = value_.s == ownName(names) || (accept == Marker::kEither && value_.s == otherName(names));
        filer_->pushBackItem();
        if (found) return;
      }
      if (filer_->readValue(value_) != Acad::eOk) return;
    }
  }

  template <class V>
  void num(V& v, W, int code, Take take = Take::kExact) {
    if (!next(code, take)) return;
    using T = std::remove_reference_t<V>;
    if (value_.kind == AcDbGroupKind::kReal) v = static_cast<T>(value_.v[0]);
    else v = static_cast<T>(integer());
  }
  template <class V>
  void version(V& v, W w, int code, int newest, Take take = Take::kExact) {
    num(v, w, code, take);
    if (ok() && static_cast<long long>(v) > newest) fail(Acad::eMakeMeProxy);
  }

  // The text cut to the field and terminated, the rest of the field cleared; a cut is noted for the read's
  // warnings.
  void fixedText(char* buf, std::size_t size, int code, Take take = Take::kExact) {
    if (size == 0 || !next(code, take)) return;
    const std::string s = narrowOf(value_.s.c_str());
    const std::size_t n = strnlen(s.c_str(), size - 1);
    if (n < s.size())
      if (AcDbMemoryDxfFiler* mem = filer_->memoryFiler())
        mem->note("the text of group " + std::to_string(code) + " cut to its field's " + std::to_string(size - 1) +
                  " bytes (" + std::to_string(s.size()) + " read)");
    std::memcpy(buf, s.data(), n);
    std::memset(buf + n, 0, size - n);
  }
  template <std::size_t N>
  void fixedText(char (&buf)[N], int code, Take take = Take::kExact) {
    fixedText(buf, N, code, take);
  }

  void text(std::string& s, int code, TextForm = TextForm::kString, Take take = Take::kExact) {
    if (next(code, take)) s = narrowOf(value_.s.c_str());
  }
  void id(AcDbObjectId& v, IdKind, int code, Take take = Take::kExact) {
    if (next(code, take)) v = value_.id;
  }
  void point(AcGePoint3d& p, int code, Take take = Take::kExact) {
    if (next(code, take)) p.set(value_.v[0], value_.v[1], value_.v[2]);
  }
  void point(AcGePoint2d& p, int code, Take take = Take::kExact) {
    if (next(code, take)) p.set(value_.v[0], value_.v[1]);
  }
  void vector(AcGeVector3d& v, int code, Take take = Take::kExact) {
    if (next(code, take)) v.set(value_.v[0], value_.v[1], value_.v[2]);
  }
  void scale(AcGeScale3d& s, int code, Take take = Take::kExact) {
    if (next(code, take)) s.set(value_.v[0], value_.v[1], value_.v[2]);
  }
  void points(AcGePoint3dArray& pts, int countCode, int pointCode) {
    if (countCode == kNoGroup) return;
    long long n = 0;
    num(n, W::kInt32, countCode);
    if (!ok() || !holds(n)) return;
    pts.setLogicalLength(0);
    for (long long i = 0; i < n && ok(); ++i) {
      AcGePoint3d p;
      point(p, pointCode);
      if (ok()) pts.append(p);
    }
  }

  // Reads the count (a negative one ends the walk with eInvalidInput), then the items afresh into the array;
  // a count beyond the record ends at the record's end.
  template <class Array, class Fn>
  void counted(Array& items, W w, int code, int /*perItem*/, Fn fn, Take take = Take::kExact) {
    long long n = 0;
    num(n, w, code, take);
    if (!ok() || !holds(n)) return;
    detail::clearAll(items);
    for (long long i = 0; i < n && ok(); ++i) {
      typename detail::ItemType<Array>::type item{};
      fn(*this, item);
      if (ok()) detail::appendTo(items, item);
    }
  }

  void bytes(void*, std::size_t) {}
  // DXF does not carry blocks: a reader gives none.
  void block(unsigned char*& data, Adesk::UInt32& length) {
    data = nullptr;
    length = 0;
  }
  void address(const void*&) {}
  void address(void*&) {}

 private:
  bool holds(long long count) {
    if (count >= 0) return true;
    fail(Acad::eInvalidInput);
    return false;
  }
  void missingMarker() { fail(filer_->filerStatus() != Acad::eOk ? filer_->filerStatus() : Acad::eBadDxfSequence); }
  // Takes the field's group by the rule of take; true when value_ holds it.
  bool next(int code, Take take);
  Adesk::Int64 integer() const;

  AcDbDxfValue value_;
};

}  // namespace zqfiling
