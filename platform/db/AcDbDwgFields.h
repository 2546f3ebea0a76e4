#pragma once
// A record's DWG fields, described once: a visitor `template <class IO, class Self> void fields(IO&, Self&)`
// walks the record's members in tape order, and two adapters give it its meaning (internal to the stand-in's
// database classes).
//
// - AcDbDwgFieldWriter puts each member on the tape.
// - AcDbDwgFieldReader reads each member into a value of its own and adopts them all in finish() only when
//   the whole record read (the filer status stayed eOk and no check refused a value); otherwise the record is
//   left as it was. Elements of a list are read straight into the list's own copy.
//
// item<Filed>(member) files the member as Filed (Int16, Int32, UInt8, bool, double, AcGePoint3d,
// AcGeVector2d, std::wstring, AcDbHandle or one of the id kinds), converting with static_cast both ways;
// item<Filed>(member, out, in) converts with out(member) and in(filed). list<Count>(member, element, ...)
// files a count and the elements; a negative count read is a filer error.
#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "db/AcCmColor.h"
#include "db/AcDbDwgFiler.h"

namespace AcDbDwgFieldsDetail {
inline void put(AcDbDwgFiler* f, Adesk::Int8 v) { f->writeInt8(v); }
inline void put(AcDbDwgFiler* f, Adesk::UInt8 v) { f->writeUInt8(v); }
inline void put(AcDbDwgFiler* f, Adesk::Int16 v) { f->writeInt16(v); }
inline void put(AcDbDwgFiler* f, Adesk::Int32 v) { f->writeInt32(v); }
inline void put(AcDbDwgFiler* f, Adesk::Int64 v) { f->writeInt64(v); }
inline void put(AcDbDwgFiler* f, bool v) { f->writeBool(v); }
inline void put(AcDbDwgFiler* f, double v) { f->writeDouble(v); }
inline void put(AcDbDwgFiler* f, const AcGePoint3d& v) { f->writePoint3d(v); }
inline void put(AcDbDwgFiler* f, const AcGeVector2d& v) { f->writeVector2d(v); }
inline void put(AcDbDwgFiler* f, const std::wstring& v) { f->writeString(v.c_str()); }
inline void put(AcDbDwgFiler* f, const AcDbHandle& v) { f->writeAcDbHandle(v); }
inline void put(AcDbDwgFiler* f, const AcDbHardPointerId& v) { f->writeHardPointerId(v); }
inline void put(AcDbDwgFiler* f, const AcDbSoftPointerId& v) { f->writeSoftPointerId(v); }
inline void put(AcDbDwgFiler* f, const AcDbHardOwnershipId& v) { f->writeHardOwnershipId(v); }
inline void put(AcDbDwgFiler* f, const AcDbSoftOwnershipId& v) { f->writeSoftOwnershipId(v); }

inline void get(AcDbDwgFiler* f, Adesk::Int8& v) { f->readInt8(&v); }
inline void get(AcDbDwgFiler* f, Adesk::UInt8& v) { f->readUInt8(&v); }
inline void get(AcDbDwgFiler* f, Adesk::Int16& v) { f->readInt16(&v); }
inline void get(AcDbDwgFiler* f, Adesk::Int32& v) { f->readInt32(&v); }
inline void get(AcDbDwgFiler* f, Adesk::Int64& v) { f->readInt64(&v); }
inline void get(AcDbDwgFiler* f, bool& v) { f->readBool(&v); }
inline void get(AcDbDwgFiler* f, double& v) { f->readDouble(&v); }
inline void get(AcDbDwgFiler* f, AcGePoint3d& v) { f->readPoint3d(&v); }
inline void get(AcDbDwgFiler* f, AcGeVector2d& v) { f->readVector2d(&v); }
inline void get(AcDbDwgFiler* f, std::wstring& v) {
  AcString s;
  f->readString(s);
  v = s.str();
}
inline void get(AcDbDwgFiler* f, AcDbHandle& v) { f->readAcDbHandle(&v); }
inline void get(AcDbDwgFiler* f, AcDbHardPointerId& v) { f->readHardPointerId(&v); }
inline void get(AcDbDwgFiler* f, AcDbSoftPointerId& v) { f->readSoftPointerId(&v); }
inline void get(AcDbDwgFiler* f, AcDbHardOwnershipId& v) { f->readHardOwnershipId(&v); }
inline void get(AcDbDwgFiler* f, AcDbSoftOwnershipId& v) { f->readSoftOwnershipId(&v); }

// The steps a record's read defers to its end, kept in order in an inline buffer (heap blocks past it), so
// that reading a record of a few dozen fields allocates nothing for them. run() performs and ends each step;
// steps not run end with the list.
class Steps {
 public:
  Steps() = default;
  Steps(const Steps&) = delete;
  Steps& operator=(const Steps&) = delete;
  ~Steps() { end(false); }

  template <class F>
  void push(F&& f) {
    using Fn = std::decay_t<F>;
    struct Node : Head {
      Fn fn;
      explicit Node(F&& g) : fn(std::forward<F>(g)) {}
    };
    static_assert(alignof(Node) <= alignof(std::max_align_t));
    Node* n = ::new (allocate(sizeof(Node), alignof(Node))) Node(std::forward<F>(f));
    n->call = [](Head* h, bool perform) {
      Node* me = static_cast<Node*>(h);
      if (perform) me->fn();
      me->~Node();
    };
    n->next = nullptr;
    (last_ ? last_->next : first_) = n;
    last_ = n;
  }
  void run() { end(true); }

 private:
  struct Head {
    void (*call)(Head*, bool);
    Head* next;
  };
  void end(bool perform) {
    // Each step leaves the list before it runs, so a throwing step leaves the rest to the destructor.
    while (Head* h = first_) {
      first_ = h->next;
      if (first_ == nullptr) last_ = nullptr;
      h->call(h, perform);
    }
    blocks_.clear();
    buf_ = inline_;
    used_ = 0;
    cap_ = sizeof inline_;
  }
  void* allocate(std::size_t size, std::size_t align) {
    std::size_t at = (used_ + align - 1) & ~(align - 1);
    if (at + size > cap_) {
      const std::size_t units =
          (std::max<std::size_t>(size, 4096) + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t);
      blocks_.push_back(std::make_unique<std::max_align_t[]>(units));
      buf_ = reinterpret_cast<std::byte*>(blocks_.back().get());
      cap_ = units * sizeof(std::max_align_t);
      at = 0;
    }
    used_ = at + size;
    return buf_ + at;
  }
  alignas(std::max_align_t) std::byte inline_[768];
  std::byte* buf_ = inline_;
  std::size_t used_ = 0, cap_ = sizeof inline_;
  std::vector<std::unique_ptr<std::max_align_t[]>> blocks_;
  Head* first_ = nullptr;
  Head* last_ = nullptr;
};

struct Every {
  template <class V>
  bool operator()(const V&) const {
    return true;
  }
};
// Lists kept as std::vector or as AcArray.
template <class V>
void assign(std::vector<V>& to, std::vector<V>&& from) {
  to = std::move(from);
}
template <class C, class V>
void assign(C& to, std::vector<V>&& from) {
  C list;
  for (V& v : from) list.append(v);
  to = std::move(list);
}
}  // namespace AcDbDwgFieldsDetail

// Conversions several records share.
namespace AcDbFiledAs {
inline constexpr auto same = [](const auto& v) { return v; };
inline Adesk::Int16 colorIndex(const AcCmColor& c) { return static_cast<Adesk::Int16>(c.colorIndex()); }
inline AcCmColor color(Adesk::Int16 v) {
  AcCmColor c;
  c.setColorIndex(static_cast<Adesk::UInt16>(v));
  return c;
}
// A value that is no lineweight reads as "by layer".
inline AcDb::LineWeight lineWeight(Adesk::Int16 v) { return AcDb::lineWeightOf(v); }
}  // namespace AcDbFiledAs

class AcDbDwgFieldWriter {
 public:
  static constexpr bool reading = false;
  explicit AcDbDwgFieldWriter(AcDbDwgFiler* filer) : filer_(filer) {}
  AcDbDwgFiler* filer() const { return filer_; }

  template <class Filed, class T>
  void item(const T& member) {
    AcDbDwgFieldsDetail::put(filer_, static_cast<Filed>(member));
  }
  template <class Filed, class T, class Out, class In>
  void item(const T& member, Out out, In) {
    AcDbDwgFieldsDetail::put(filer_, static_cast<Filed>(out(member)));
  }
  void refuseUnless(bool) {}
  // A chunk of bytes: Int32 length and the bytes.
  void bytes(const std::vector<Adesk::UInt8>& b, Adesk::UInt32) {
    filer_->writeInt32(static_cast<Adesk::Int32>(b.size()));
    filer_->writeBytes(b.data(), b.size());
  }
  // keepOut(element) says whether an element is written.
  template <class Count, class List, class Element, class KeepOut = AcDbDwgFieldsDetail::Every,
            class KeepIn = AcDbDwgFieldsDetail::Every>
  void list(const List& member, Element element, KeepOut keepOut = {}, KeepIn = {}) {
    Count n = 0;
    for (const auto& e : member)
      if (keepOut(e)) ++n;
    AcDbDwgFieldsDetail::put(filer_, n);
    for (const auto& e : member)
      if (keepOut(e)) element(*this, e);
  }
  Acad::ErrorStatus finish() { return filer_->filerStatus(); }

 private:
  AcDbDwgFiler* filer_;
};

class AcDbDwgFieldReader {
 public:
  static constexpr bool reading = true;
  explicit AcDbDwgFieldReader(AcDbDwgFiler* filer) : filer_(filer) {}
  AcDbDwgFiler* filer() const { return filer_; }
  bool ok() const { return filer_->filerStatus() == Acad::eOk; }

  template <class Filed, class T>
  void item(T& member) {
    Filed v{};
    AcDbDwgFieldsDetail::get(filer_, v);
    set(member, static_cast<T>(v));
  }
  template <class Filed, class T, class Out, class In>
  void item(T& member, Out, In in) {
    Filed v{};
    AcDbDwgFieldsDetail::get(filer_, v);
    set(member, static_cast<T>(in(v)));
  }
  // A chunk of bytes; a length that is negative or above max is a filer error (nothing more is read).
  void bytes(std::vector<Adesk::UInt8>& b, Adesk::UInt32 max) {
    Adesk::Int32 len = 0;
    filer_->readInt32(&len);
    if (len < 0 || static_cast<Adesk::UInt32>(len) > max) {
      filer_->setFilerStatus(Acad::eFilerError);
      return;
    }
    std::vector<Adesk::UInt8> read(static_cast<std::size_t>(len));
    filer_->readBytes(read.data(), read.size());
    set(b, std::move(read));
  }
  // A value a check refuses leaves the whole record as it was; finish() answers eInvalidInput.
  void refuseUnless(bool good) { refused_ = refused_ || !good; }
  // keepIn(element) says whether an element read is kept.
  template <class Count, class List, class Element, class KeepOut = AcDbDwgFieldsDetail::Every,
            class KeepIn = AcDbDwgFieldsDetail::Every>
  void list(List& member, Element element, KeepOut = {}, KeepIn keepIn = {}) {
    using V = std::remove_cvref_t<decltype(*std::begin(member))>;
    adopt([&member, read = readList<Count, V>(element, keepIn)]() mutable {
      AcDbDwgFieldsDetail::assign(member, std::move(read));
    });
  }
  // The elements of a counted list, read now (for lists the record keeps in a form of its own).
  template <class Count, class V, class Element, class KeepIn = AcDbDwgFieldsDetail::Every>
  std::vector<V> readList(Element element, KeepIn keepIn = {}) {
    Count n = 0;
    AcDbDwgFieldsDetail::get(filer_, n);
    if (n < 0) filer_->setFilerStatus(Acad::eFilerError);
    std::vector<V> out;
    bool wasDirect = direct_;
    direct_ = true;
    for (Count i = 0; i < n && ok(); ++i) {
      V e{};
      element(*this, e);
      if (ok() && keepIn(e)) out.push_back(std::move(e));
    }
    direct_ = wasDirect;
    return out;
  }
  // Runs at finish() when the record read.
  template <class F>
  void adopt(F&& step) {
    if (direct_) step();
    else steps_.push(std::forward<F>(step));
  }
  Acad::ErrorStatus finish() {
    if (!ok()) return filer_->filerStatus();
    if (refused_) return Acad::eInvalidInput;
    steps_.run();
    return Acad::eOk;
  }

 private:
  template <class T>
  void set(T& member, T value) {
    if (direct_) member = std::move(value);
    else steps_.push([&member, v = std::move(value)]() mutable { member = std::move(v); });
  }
  AcDbDwgFiler* filer_;
  AcDbDwgFieldsDetail::Steps steps_;
  bool direct_ = false;
  bool refused_ = false;
};

// A list of owned objects: Int32 count and one hard-ownership id each. The file filer leaves out erased
// objects (they are not saved); null ids read are dropped.
template <class IO, class List>
void acdbDwgOwnedIds(IO& io, List& ids) {
  bool file = io.filer()->filerType() == AcDb::kFileFiler;
  io.template list<Adesk::Int32>(
      ids, [](auto& in, auto& id) { in.template item<AcDbHardOwnershipId>(id); },
      [file](const AcDbObjectId& id) { return !file || !id.isErased(); },
      [](const AcDbObjectId& id) { return !id.isNull(); });
}

// The two directions of a record's visitor: Layout::fields(io, rec) with a const record for writing.
template <class Layout, class R>
Acad::ErrorStatus acdbDwgWriteFields(AcDbDwgFiler* filer, const R& rec) {
  AcDbDwgFieldWriter io(filer);
  Layout::fields(io, rec);
  return io.finish();
}
template <class Layout, class R>
Acad::ErrorStatus acdbDwgReadFields(AcDbDwgFiler* filer, R& rec) {
  AcDbDwgFieldReader io(filer);
  Layout::fields(io, rec);
  return io.finish();
}

// The overrides' usual form: the base class's fields first, then the record's own.
template <class Base, class Layout, class R>
Acad::ErrorStatus acdbDwgWriteAfter(const R& rec, AcDbDwgFiler* filer) {
  if (Acad::ErrorStatus es = rec.Base::dwgOutFields(filer); es != Acad::eOk) return es;
  return acdbDwgWriteFields<Layout>(filer, rec);
}
template <class Base, class Layout, class R>
Acad::ErrorStatus acdbDwgReadAfter(R& rec, AcDbDwgFiler* filer) {
  if (Acad::ErrorStatus es = rec.Base::dwgInFields(filer); es != Acad::eOk) return es;
  return acdbDwgReadFields<Layout>(filer, rec);
}
