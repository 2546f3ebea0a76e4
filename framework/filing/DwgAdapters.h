/*
 * Carries out a layout's field walk against a DWG filer. A layout template makes the same sequence
 * of calls on either adapter: DwgOut turns each call into the filer's matching write and DwgIn
 * into the matching read. DwgWalk holds the filer, whether its format is old, and the walk's first
 * failure. After DwgIn has failed, every later call returns without reading, so a layout needs no
 * checks between fields, and status() gives the result at the end.
 */
#pragma once
// The DWG adapters of a layout description (see Filing.h): DwgOut writes the fields, DwgIn reads them.
// Both speak only the host's AcDbDwgFiler interface.
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>

#include "Containers.h"
#include "Filing.h"
#include "db/AcDbDwgFiler.h"
#include "ge/AcGeDwgIO.h"

namespace zqfiling {

// What both DWG adapters share: the filer, its type and format, the walk's status.
class DwgWalk {
 public:
  static constexpr bool kDwg = true;
  // The old-format flag is read once here, so the whole walk sees a single format.
  explicit DwgWalk(AcDbDwgFiler* filer) : filer_(filer), old_(isOldFormat(filer)) {}

  // DWG adapters take the first of the two choices: TELKData's pick(2, 3) gives 2 here.
  template <class T>
  static T pick(T dwg, T) {
    return dwg;
  }
  AcDbDwgFiler* filer() const { return filer_; }
  AcDb::FilerType filerType() const { return filer_->filerType(); }
  bool oldFormat() const { return old_; }
  AcDb::AcDbDwgVersion dwgVersion() const {
    // These are the starting values, returned if the filer does not change them.
    AcDb::AcDbDwgVersion ver = AcDb::kDHL_CURRENT;
    AcDb::MaintenanceReleaseVersion maint = AcDb::kMReleaseCurrent;
    filer_->dwgVersion(ver, maint);
    return ver;
  }
  // Layouts use this to file some fields only on the undo filer, as TELKUndo does.
  bool undo() const { return filerType() == AcDb::kUndoFiler; }
  bool carriesAddress() const { return zqfiling::carriesAddress(filerType()); }
  bool carriesSource() const { return zqfiling::carriesSource(filerType()); }
  bool ok() const { return status_ == Acad::eOk; }
  // Only the first failure is kept, so status reports the original cause rather than a later one.
  void fail(Acad::ErrorStatus es) {
    if (status_ == Acad::eOk) status_ = es;
  }
  // The walk's failure, else the filer's status.
  Acad::ErrorStatus status() const { return status_ != Acad::eOk ? status_ : filer_->filerStatus(); }
  void subclass(const wchar_t*) {}
  // DWG records carry no subclass marker, so both overloads file nothing.
  void subclass(const TwoNameInfo&, Marker = Marker::kOfTheFormat) {}

 protected:
  AcDbDwgFiler* filer_;
  bool old_;
  Acad::ErrorStatus status_ = Acad::eOk;
};

class DwgOut : public DwgWalk {
 public:
  static constexpr bool kReading = false;
  using DwgWalk::DwgWalk;

  template <class V>
  void num(const V& v, W w, int = kNoGroup, Take = Take::kExact) {
    switch (w) {
      case W::kNone: break;
      case W::kBool: filer_->writeBool(v != 0); break;
      case W::kInt8: filer_->writeInt8(static_cast<Adesk::Int8>(v)); break;
      case W::kUInt8: filer_->writeUInt8(static_cast<Adesk::UInt8>(v)); break;
      case W::kInt16: filer_->writeInt16(static_cast<Adesk::Int16>(v)); break;
      case W::kUInt16: filer_->writeUInt16(static_cast<Adesk::UInt16>(v)); break;
      case W::kInt32: filer_->writeInt32(static_cast<Adesk::Int32>(v)); break;
      case W::kUInt32: filer_->writeUInt32(static_cast<Adesk::UInt32>(v)); break;
      case W::kInt64: filer_->writeInt64(static_cast<Adesk::Int64>(v)); break;
      case W::kDouble: filer_->writeDouble(static_cast<double>(v)); break;
    }
  }
  template <class V>
  void version(const V& v, W w, int code, int, Take take = Take::kExact) {
    num(v, w, code, take);
  }

  void fixedText(const char* buf, std::size_t size, int = kNoGroup, Take = Take::kExact) {
    // All size bytes are written, including the zeros after the terminator, so the field keeps a
    // fixed width on file.
    filer_->writeBytes(buf, size);
  }
  template <std::size_t N>
  void fixedText(const char (&buf)[N], int code = kNoGroup, Take take = Take::kExact) {
    fixedText(buf, N, code, take);
  }

  void text(const std::string& s, int = kNoGroup, TextForm form = TextForm::kString, Take = Take::kExact) {
    // In old formats, short text is one length byte followed by at most kShortTextMax bytes, with
    // longer text cut. Otherwise the text is widened and written as a string.
    if (form == TextForm::kShortInOldFormat && old_) {
      const std::size_t n = s.size() < kShortTextMax ? s.size() : kShortTextMax;
      filer_->writeUInt8(static_cast<Adesk::UInt8>(n));
      filer_->writeBytes(s.data(), n);
      return;
    }
    filer_->writeString(wideOf(s.c_str()).c_str());
  }

  void id(const AcDbObjectId& v, IdKind kind, int = kNoGroup, Take = Take::kExact) {
    switch (kind) {
      case IdKind::kHardOwner: filer_->writeHardOwnershipId(AcDbHardOwnershipId(v)); break;
      case IdKind::kSoftOwner: filer_->writeSoftOwnershipId(AcDbSoftOwnershipId(v)); break;
      case IdKind::kHardPointer: filer_->writeHardPointerId(AcDbHardPointerId(v)); break;
      case IdKind::kSoftPointer: filer_->writeSoftPointerId(AcDbSoftPointerId(v)); break;
    }
  }

  void point(const AcGePoint3d& p, int = kNoGroup, Take = Take::kExact) { filer_->writePoint3d(p); }
  void point(const AcGePoint2d& p, int = kNoGroup, Take = Take::kExact) { filer_->writePoint2d(p); }
  void vector(const AcGeVector3d& v, int = kNoGroup, Take = Take::kExact) { filer_->writeVector3d(v); }
  void scale(const AcGeScale3d& s, int = kNoGroup, Take = Take::kExact) { filer_->writeScale3d(s); }

  void points(const AcGePoint3dArray& pts, int = kNoGroup, int = kNoGroup) {
    // Newer formats use AcGeDwgIO. Old formats get an Int32 count followed by each point.
    if (!old_) {
      AcGeDwgIO::outFields(filer_, pts);
      return;
    }
    filer_->writeInt32(pts.length());
    for (int i = 0; i < pts.length(); ++i) filer_->writePoint3d(pts[i]);
  }

  // The count is cut to its DWG width (as the field holds it) and that many items follow.
  template <class Array, class Fn>
  void counted(const Array& items, W w, int code, int /*perItem*/, Fn fn, Take take = Take::kExact) {
    // The per-item minimum is used only when reading.
    const long long n = wrapCount(detail::lengthOf(items), w);
    num(n, w, code, take);
    for (long long i = 0; i < n; ++i) fn(*this, detail::itemOf(items, static_cast<int>(i)));
  }

  // n 16-bit integers, each its own item (a tape writes them in blocks).
  void int16s(const Adesk::Int16* v, std::size_t n) {
    // A tape filer takes the whole run in one call; any other filer gets one writeInt16 per value.
    if (auto* tape = dynamic_cast<AcDbTapeDwgFiler*>(filer_)) {
      tape->writeInt16s(v, n);
      return;
    }
    for (std::size_t i = 0; i < n; ++i) filer_->writeInt16(v[i]);
  }

  void bytes(const void* p, std::size_t n) { filer_->writeBytes(p, n); }
  // A block of bytes: UInt32 length, then the bytes when there are any.
  void block(const unsigned char* data, Adesk::UInt32 length) {
    filer_->writeUInt32(length);
    // An empty block is filed as its zero length alone.
    if (length) filer_->writeBytes(data, length);
  }
  void address(const void* p) { filer_->writeAddress(p); }
};

class DwgIn : public DwgWalk {
 public:
  static constexpr bool kReading = true;
  using DwgWalk::DwgWalk;

  template <class V>
  void num(V& v, W w, int = kNoGroup, Take = Take::kExact) {
    // After a failure, or for kNone, nothing is read and v keeps its value.
    if (!ok() || w == W::kNone) return;
    Acad::ErrorStatus es = Acad::eOk;
    switch (w) {
      case W::kNone: break;
      case W::kBool: {
        bool x = false;
        // set assigns only when the read succeeded, casting to v's type; a kUInt8 read into an int
        // gives a value from 0 to 255.
        es = filer_->readBool(&x);
        set(es, v, x);
        break;
      }
      case W::kInt8: {
        Adesk::Int8 x = 0;
        es = filer_->readInt8(&x);
        set(es, v, x);
        break;
      }
      case W::kUInt8: {
        Adesk::UInt8 x = 0;
        es = filer_->readUInt8(&x);
        set(es, v, x);
        break;
      }
      case W::kInt16: {
        Adesk::Int16 x = 0;
        es = filer_->readInt16(&x);
        set(es, v, x);
        break;
      }
      case W::kUInt16: {
        Adesk::UInt16 x = 0;
        es = filer_->readUInt16(&x);
        set(es, v, x);
        break;
      }
      case W::kInt32: {
        Adesk::Int32 x = 0;
        es = filer_->readInt32(&x);
        set(es, v, x);
        break;
      }
      case W::kUInt32: {
        Adesk::UInt32 x = 0;
        es = filer_->readUInt32(&x);
        set(es, v, x);
        break;
      }
      case W::kInt64: {
        Adesk::Int64 x = 0;
        es = filer_->readInt64(&x);
        set(es, v, x);
        break;
      }
      case W::kDouble: {
        double x = 0;
        es = filer_->readDouble(&x);
        set(es, v, x);
        break;
      }
    }
  }
  template <class V>
  void version(V& v, W w, int code, int newest, Take take = Take::kExact) {
    num(v, w, code, take);
    // The value read stays in v. For example, a ZQAcDpfData record of version 2 against a newest
    // of 1 ends the walk with eMakeMeProxy.
    if (ok() && static_cast<long long>(v) > newest) fail(Acad::eMakeMeProxy);
  }

  void fixedText(char* buf, std::size_t size, int = kNoGroup, Take = Take::kExact) {
    if (!ok() || size == 0) return;
    check(filer_->readBytes(buf, size));
    // The last byte is forced to zero, so a 260-byte field yields at most 259 characters even when
    // the file lacks a terminator.
    buf[size - 1] = '\0';
  }
  template <std::size_t N>
  void fixedText(char (&buf)[N], int code = kNoGroup, Take take = Take::kExact) {
    fixedText(buf, N, code, take);
  }

  void text(std::string& s, int = kNoGroup, TextForm form = TextForm::kString, Take = Take::kExact) {
    if (!ok()) return;
    if (form == TextForm::kShortInOldFormat && old_) {
      Adesk::UInt8 n = 0;
      // s is assigned only when both the length byte and the bytes were read.
      if (!check(filer_->readUInt8(&n))) return;
      char buf[kShortTextMax + 1] = {};
      if (check(filer_->readBytes(buf, n))) s.assign(buf, n);
      return;
    }
    ACHAR* wide = nullptr;
    // A null string counts as empty. The filer's buffer is freed on success and on failure alike.
    if (check(filer_->readString(&wide))) s = narrowOf(wide ? wide : L"");
    delete[] wide;
  }

  void id(AcDbObjectId& v, IdKind kind, int = kNoGroup, Take = Take::kExact) {
    if (!ok()) return;
    switch (kind) {
      case IdKind::kHardOwner: {
        AcDbHardOwnershipId x;
        // The id is assigned only on success, and the kind must match the one the writer used.
        if (check(filer_->readHardOwnershipId(&x))) v = x;
        break;
      }
      case IdKind::kSoftOwner: {
        AcDbSoftOwnershipId x;
        if (check(filer_->readSoftOwnershipId(&x))) v = x;
        break;
      }
      case IdKind::kHardPointer: {
        AcDbHardPointerId x;
        if (check(filer_->readHardPointerId(&x))) v = x;
        break;
      }
      case IdKind::kSoftPointer: {
        AcDbSoftPointerId x;
        if (check(filer_->readSoftPointerId(&x))) v = x;
        break;
      }
    }
  }

  void point(AcGePoint3d& p, int = kNoGroup, Take = Take::kExact) {
    // The read helper assigns only on success, so p keeps its value on failure.
    if (ok()) read(p, &AcDbDwgFiler::readPoint3d);
  }
  void point(AcGePoint2d& p, int = kNoGroup, Take = Take::kExact) {
    if (ok()) read(p, &AcDbDwgFiler::readPoint2d);
  }
  void vector(AcGeVector3d& v, int = kNoGroup, Take = Take::kExact) {
    if (ok()) read(v, &AcDbDwgFiler::readVector3d);
  }
  void scale(AcGeScale3d& s, int = kNoGroup, Take = Take::kExact) {
    if (ok()) read(s, &AcDbDwgFiler::readScale3d);
  }

  void points(AcGePoint3dArray& pts, int = kNoGroup, int = kNoGroup) {
    if (!ok()) return;
    if (!old_) {
      check(AcGeDwgIO::inFields(filer_, pts));
      return;
    }
    Adesk::Int32 n = 0;
    // The count is checked before the array is touched. On a failed or refused count, pts keeps
    // its old contents.
    if (!check(filer_->readInt32(&n)) || !holds(n, 1)) return;
    pts.setLogicalLength(0);
    for (Adesk::Int32 i = 0; i < n && ok(); ++i) {
      AcGePoint3d p;
      // Points read before a failure stay in pts.
      if (check(filer_->readPoint3d(&p))) pts.append(p);
    }
  }

  // Reads the count, refuses one the record cannot hold (perItem: the fewest filer items of one entry), then
  // reads the items afresh into the array.
  template <class Array, class Fn>
  void counted(Array& items, W w, int code, int perItem, Fn fn, Take take = Take::kExact) {
    long long n = 0;
    num(n, w, code, take);
    // The count is validated before clearing. For example, 255 viewports of at least 18 items each
    // need 4590 items still in the record.
    if (!ok() || !holds(n, perItem)) return;
    detail::clearAll(items);
    for (long long i = 0; i < n && ok(); ++i) {
      // Each entry starts value-initialized, so parts that a layout skips, such as the matrix
      // before version 3, are not left with values from earlier items.
      typename detail::ItemType<Array>::type item{};
      fn(*this, item);
      // An item cut short by a failure is not appended.
      if (ok()) detail::appendTo(items, item);
    }
  }

  // n 16-bit integers, each its own item (a tape reads them in place).
  void int16s(Adesk::Int16* v, std::size_t n) {
    if (!ok()) return;
    if (auto* tape = dynamic_cast<AcDbTapeDwgFiler*>(filer_)) {
      // The tape fills v in place in one call.
      check(tape->readInt16s(v, n));
      return;
    }
    // The loop stops at the first failed read; values read before it stay in v.
    for (std::size_t i = 0; i < n && check(filer_->readInt16(&v[i])); ++i) {
    }
  }

  void bytes(void* p, std::size_t n) {
    if (ok()) check(filer_->readBytes(p, n));
  }
  // A block of bytes (UInt32 length, the bytes as one item); data becomes a new[] block the caller owns. The
  // length is checked against the item the record holds before anything is allocated for it.
  void block(unsigned char*& data, Adesk::UInt32& length);
  void address(const void*& p) {
    void* read = nullptr;
    if (ok() && check(filer_->readAddress(&read))) p = read;
  }
  // This overload reads straight into p, while the const overload goes through a local and assigns
  // only on success.
  void address(void*& p) {
    if (ok()) check(filer_->readAddress(&p));
  }

  // Whether count entries of at least perItem filer items each can still be in the record; a negative count
  // or one too large ends the walk with the filer's error status (eFilerError). Filers that cannot tell
  // their size are trusted to fail their reads.
  bool holds(long long count, int perItem);

 private:
  // Records a failure in the walk and tells the caller whether the read succeeded.
  bool check(Acad::ErrorStatus es) {
    if (es != Acad::eOk) fail(es);
    return es == Acad::eOk;
  }
  template <class V, class X>
  void set(Acad::ErrorStatus es, V& v, X x) {
    if (check(es)) v = static_cast<std::remove_reference_t<V>>(x);
  }
  template <class V>
  void read(V& v, Acad::ErrorStatus (AcDbDwgFiler::*fn)(V*)) {
    V x;
    if (check((filer_->*fn)(&x))) v = x;
  }
};

}  // namespace zqfiling
