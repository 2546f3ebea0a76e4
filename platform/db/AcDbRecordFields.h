#pragma once
// A host record's fields described once, as one table of rows read and written by both filers (internal to
// the stand-in's database classes). Each row names one field with its DXF group code and its place on the
// DWG tape:
//
//   F::point<&R::start_>(10).tape(0)               a point: 10 in DXF, the first item on the tape
//   F::real<&R::thickness_>(39).when(notZero)       written to DXF only when the condition holds
//   F::countOf<&R::vertices_, Adesk::Int32>(90)     DXF only: the size of a list, checked against it when read
//   F::repeated<&R::vertices_, kVertex>().tape(5)   a list of items, each described by a table of its own
//
// The rows stand in DXF order, the order a DXF writer puts them in; tape(n) gives a row's place on the DWG
// tape (rows without one are not on it), and acdbFields checks at compile time that the places are 0 .. n-1,
// each once. A repeated group is, on the tape, an Int32 count and the items (each its rows in tape order); in
// DXF, each item's rows in order, the first row's code opening an item and the other codes filling the item
// last opened.
//
// Reading DXF is keyed: the groups up to the next subclass marker (100) or the end each go to the next row
// with their code, counting from the last row that took one and wrapping round (so groups may come in any
// order, and a code two rows share is read by the row the record has reached). An item takes the groups its
// rows know until the next item opens or a group of its parent's comes. A group no row knows, an item's
// group before any item, a second group of a once-only row, or a value a row refuses makes the record a
// proxy (eMakeMeProxy); a count that disagrees with its list, a required group missing, or values the
// record's check refuses answer the row's (or the check's) status. A record not read whole is left as it
// was. Reading the tape is AcDbDwgFieldReader's: the values are adopted when the whole record read.
//
// The entry points take the table as a template argument (acdbFieldsDxfIn<AcDbCurve, Layout::kFields>), so
// each row's functions and options are constants where they are used.
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <type_traits>
#include <utility>

#include "db/AcDb.h"
#include "db/AcDbDwgFields.h"
#include "db/AcDbDxfFiler.h"
#include "db/AcDbDxfValue.h"
#include "db/AcDbSymbolNames.h"

// What a DXF read of one record carries from group to group: the filer, the group being taken, the verdicts
// so far, and the table being read (the record's own, or one item's) with the rows it has taken.
class AcDbFieldRead {
 public:
  static constexpr int kMaxRows = 64;
  struct Scope {
    int row = 0;  // the row taking the group
    std::uint64_t seen = 0;
    int counts = 0;
    struct Count {
      int row;
      Adesk::Int64 n;
    } count[4];
    bool wasSeen(std::size_t r) const { return (seen >> r) & 1U; }
  };
  AcDbFieldRead(AcDbDxfFiler* filer, bool keepOthers) : filer_(filer), keepOthers_(keepOthers) {}
  AcDbDxfFiler* filer() const { return filer_; }
  AcDbDxfValue& value() { return value_; }
  // A group no row knows: the record stays a proxy, or the group is dropped.
  void other() {
    if (!keepOthers_) notKept();
  }
  // The group just read is one the class does not keep: the record stays a proxy, and the filer marks it.
  void notKept() {
    proxy();
    filer_->markNotKept();
  }
  // The record stays a proxy (a group or value the class does not keep).
  void proxy() { proxy_ = true; }
  bool isProxy() const { return proxy_; }
  // The first refusal answered.
  void refuse(Acad::ErrorStatus es) {
    if (refused_ == Acad::eOk) refused_ = es;
  }
  Acad::ErrorStatus refused() const { return refused_; }
  Scope* scope = nullptr;
  // The count a count row read (the last such group counts).
  void noteCount(Adesk::Int64 n) {
    for (int k = 0; k < scope->counts; ++k)
      if (scope->count[k].row == scope->row) {
        scope->count[k].n = n;
        return;
      }
    if (scope->counts < 4) scope->count[scope->counts++] = {scope->row, n};
    else proxy();
  }
  bool countOf(int r, Adesk::Int64& n) const {
    for (int k = 0; k < scope->counts; ++k)
      if (scope->count[k].row == r) {
        n = scope->count[k].n;
        return true;
      }
    return false;
  }

 private:
  AcDbDxfFiler* filer_;
  AcDbDxfValue value_;
  bool keepOthers_;
  bool proxy_ = false;
  Acad::ErrorStatus refused_ = Acad::eOk;
};

// The values a read replaces, kept to be put back when the record is refused.
using AcDbFieldUndo = AcDbDwgFieldsDetail::Steps;

// What a record's check says of the values read: kept, or refused (the record left as it was) and answer
// given.
struct AcDbFieldCheck {
  bool keep = true;
  Acad::ErrorStatus answer = Acad::eOk;
};

template <class R>
struct AcDbField {
  using DxfOut = void (*)(const R& rec, AcDbDxfFiler* filer, int code);
  using DxfIn = void (*)(R& rec, const AcDbDxfValue& value, AcDbFieldRead& read);
  using DwgOut = void (*)(AcDbDwgFieldWriter& io, const R& rec);
  using DwgIn = void (*)(AcDbDwgFieldReader& io, R& rec);
  using Save = void (*)(R& rec, AcDbFieldUndo& undo);
  // A plain member copied to a slot of the read's (back: from the slot), to be put back if the read fails.
  using Keep = void (*)(R& rec, void* slot, bool back);
  using Size = Adesk::Int64 (*)(const R& rec);
  using Condition = bool (*)(const R& rec);
  using Absent = void (*)(R& rec);
  static constexpr int kNoGroup = -1;
  static constexpr int kNoTape = -1;

  int code = kNoGroup;
  DxfOut dxfOut = nullptr;  // null: the group is only read
  DxfIn dxfIn = nullptr;    // null: the group is read and dropped
  DwgOut dwgOut = nullptr;
  DwgIn dwgIn = nullptr;
  Keep keep = nullptr;  // keeps a plain member for a refused read
  Save save = nullptr;  // keeps any other member; a list is taken whole and read afresh
  Size size = nullptr;  // a count row: the size of its list
  int slot = kNoTape;
  AcDb::AcDbDwgVersion from = AcDb::kDHL_Unknown;  // the first format that has the group; reading ignores it
  Condition writeIf = nullptr;                     // null, or when the group is written
  bool required = false;
  bool single = false;
  Absent absent = nullptr;                         // what a record without the group reads as
  const wchar_t* marker = nullptr;                 // a subclass marker row: its name
  bool absentIsNone = false;                       // a count row: a record without the group has none of the items
  Acad::ErrorStatus refusal = Acad::eMakeMeProxy;  // a count that disagrees, or a required group missing

  constexpr AcDbField tape(int place) const {
    AcDbField f = *this;
    f.slot = place;
    return f;
  }
  constexpr AcDbField when(Condition c) const {
    AcDbField f = *this;
    f.writeIf = c;
    return f;
  }
  constexpr AcDbField since(AcDb::AcDbDwgVersion v) const {
    AcDbField f = *this;
    f.from = v;
    return f;
  }
  // The group is read, never written.
  constexpr AcDbField readOnly() const {
    AcDbField f = *this;
    f.dxfOut = nullptr;
    return f;
  }
  // A second group of the row in one record (or item) keeps the record a proxy.
  constexpr AcDbField once() const {
    AcDbField f = *this;
    f.single = true;
    return f;
  }
  // A count row: a record without the group has none of the items.
  constexpr AcDbField absentMeansNone() const {
    AcDbField f = *this;
    f.absentIsNone = true;
    return f;
  }
  // A record without the group reads as fn sets the member.
  constexpr AcDbField absentAs(Absent fn) const {
    AcDbField f = *this;
    f.absent = fn;
    return f;
  }
  // The group read by fn instead.
  constexpr AcDbField reading(DxfIn fn) const {
    AcDbField f = *this;
    f.dxfIn = fn;
    return f;
  }
  // A record without the group is refused with es.
  constexpr AcDbField requiredOr(Acad::ErrorStatus es) const {
    AcDbField f = *this;
    f.required = true;
    f.refusal = es;
    return f;
  }
};

// The rows of R and the tape order that acdbFields found.
template <class R, std::size_t N>
struct AcDbFieldList {
  using Record = R;
  std::array<AcDbField<R>, N> rows{};
  std::array<unsigned char, N> tape{};  // row indices in tape order
  std::size_t onTape = 0;
  bool checksAtEnd = false;  // some row is required or counts a list
  bool tracksRows = false;   // the read notes which rows took groups (checks at the end, once-only rows)
  bool hasMarkers = false;   // the table goes on past a subclass marker of its own
  bool sharedCodes = false;  // two rows have one code (the row a group goes to depends on the place reached)
};

template <class R, std::size_t N>
consteval AcDbFieldList<R, N> acdbFields(const AcDbField<R> (&rows)[N]) {
  static_assert(N <= AcDbFieldRead::kMaxRows);
  AcDbFieldList<R, N> out;
  for (std::size_t i = 0; i < N; ++i) {
    out.rows[i] = rows[i];
    if (rows[i].slot != AcDbField<R>::kNoTape) ++out.onTape;
    if (rows[i].slot != AcDbField<R>::kNoTape && (!rows[i].dwgOut || !rows[i].dwgIn))
      throw "a row of a kind that is not on the tape was given a tape place";
    const bool atEnd = rows[i].required || rows[i].size || rows[i].absent;
    if (atEnd) out.checksAtEnd = true;
    if (atEnd || rows[i].single) out.tracksRows = true;
    if (rows[i].marker) out.hasMarkers = true;
    for (std::size_t j = 0; j < i; ++j)
      if (rows[j].code == rows[i].code) out.sharedCodes = true;
  }
  for (std::size_t s = 0; s < out.onTape; ++s) {
    int found = 0;
    for (std::size_t i = 0; i < N; ++i)
      if (rows[i].slot == static_cast<int>(s)) {
        out.tape[s] = static_cast<unsigned char>(i);
        ++found;
      }
    if (found != 1) throw "the tape places of a field list are not 0 .. n-1, each once";
  }
  return out;
}

// Two lists of rows as one table (rows shared by two records, then the record's own).
template <class R, std::size_t N1, std::size_t N2>
consteval AcDbFieldList<R, N1 + N2> acdbFields(const AcDbField<R> (&first)[N1], const AcDbField<R> (&then)[N2]) {
  AcDbField<R> rows[N1 + N2];
  for (std::size_t i = 0; i < N1; ++i) rows[i] = first[i];
  for (std::size_t i = 0; i < N2; ++i) rows[N1 + i] = then[i];
  return acdbFields<R>(rows);
}

namespace AcDbRecordFieldsDetail {
// The member M of r, or its element I when M is an array.
template <auto M, int I, class R>
constexpr auto& ref(R& r) {
  if constexpr (I < 0) return r.*M;
  else return (r.*M)[I];
}
// A plain member's slot: room for a point.
struct alignas(8) KeptSlot {
  unsigned char bytes[32];
};
template <auto M, int I, class R>
void keep(R& r, void* slot, bool back) {
  auto& m = ref<M, I>(r);
  using T = std::remove_reference_t<decltype(m)>;
  static_assert(std::is_trivially_copyable_v<T> && sizeof(T) <= sizeof(KeptSlot) && alignof(T) <= 8);
  if (back) std::memcpy(&m, slot, sizeof(T));
  else std::memcpy(slot, &m, sizeof(T));
}
template <auto M, int I, class R>
void keepAny(R& r, AcDbFieldUndo& undo) {
  auto& m = ref<M, I>(r);
  undo.push([&m, old = m]() mutable { m = std::move(old); });
}
// A list is taken out whole: the read starts it empty.
template <auto M, class R>
void keepList(R& r, AcDbFieldUndo& undo) {
  auto* const list = &(r.*M);
  using L = std::remove_pointer_t<decltype(list)>;
  undo.push([list, kept = L(std::move(*list))]() mutable { *list = std::move(kept); });
  *list = L();
}
template <class L>
Adesk::Int64 sizeOf(const L& l) {
  if constexpr (requires { l.length(); }) return l.length();
  else return static_cast<Adesk::Int64>(l.size());
}
template <class L, class V>
void append(L& l, V&& v) {
  if constexpr (requires { l.append(v); }) l.append(std::forward<V>(v));
  else l.push_back(std::forward<V>(v));
}
template <class L>
auto* lastOf(L& l) {
  if constexpr (requires { l.length(); }) return l.length() == 0 ? nullptr : &l.last();
  else return l.empty() ? nullptr : &l.back();
}
template <class L>
const auto& at(const L& l, Adesk::Int64 k) {
  return l[static_cast<int>(k)];
}

// The tables are template arguments, so each row's functions are known where they are called.
template <const auto& L>
using RecordOf = typename std::remove_cvref_t<decltype(L)>::Record;
template <std::size_t N, class Fn>
void each(Fn&& fn) {
  [&]<std::size_t... I>(std::index_sequence<I...>) { (fn.template operator()<I>(), ...); }
  (std::make_index_sequence<N>{});
}

template <const auto& L>
void writeDxf(AcDbDxfFiler* filer, AcDb::AcDbDwgVersion ver, const RecordOf<L>& rec) {
  each<L.rows.size()>([&]<std::size_t I>() {
    constexpr const auto& f = L.rows[I];
    if constexpr (f.dxfOut != nullptr) {
      if (ver < f.from) return;
      if constexpr (f.writeIf != nullptr)
        if (!f.writeIf(rec)) return;
      f.dxfOut(rec, filer, f.code);
    }
  });
}
inline AcDb::AcDbDwgVersion versionOf(AcDbDxfFiler* filer) {
  AcDb::AcDbDwgVersion ver;
  AcDb::MaintenanceReleaseVersion maint;
  filer->dwgVersion(ver, maint);
  return ver;
}
template <const auto& L, class IO, class R>
void walkTape(IO& io, R& rec) {
  each<L.onTape>([&]<std::size_t S>() {
    constexpr const auto& f = L.rows[L.tape[S]];
    if constexpr (IO::reading) f.dwgIn(io, rec);
    else f.dwgOut(io, rec);
  });
}

// The members a read replaces, kept to be put back when the record is refused.
template <const auto& L, bool TapeOnly>
class Snapshot {
  using R = RecordOf<L>;
  static constexpr std::size_t N = L.rows.size();
  template <std::size_t I>
  static constexpr bool kept() {
    return !TapeOnly || L.rows[I].slot != AcDbField<R>::kNoTape;
  }

 public:
  explicit Snapshot(R& rec) : rec_(rec) {
    each<N>([&]<std::size_t I>() {
      constexpr const auto& f = L.rows[I];
      if constexpr (!kept<I>()) return;
      else if constexpr (f.keep != nullptr) f.keep(rec, &slots_[I], false);
      else if constexpr (f.save != nullptr) f.save(rec, others());
    });
  }
  Snapshot(const Snapshot&) = delete;
  Snapshot& operator=(const Snapshot&) = delete;
  ~Snapshot() = default;
  void restore() {
    each<N>([&]<std::size_t I>() {
      constexpr const auto& f = L.rows[I];
      if constexpr (kept<I>() && f.keep != nullptr) f.keep(rec_, &slots_[I], true);
    });
    if (others_) others_->run();
  }

 private:
  AcDbFieldUndo& others() { return others_ ? *others_ : others_.emplace(); }
  R& rec_;
  KeptSlot slots_[N];
  std::optional<AcDbFieldUndo> others_;
};

// The next row with the code, counting from the last row that took a group and wrapping round (so that a
// code two rows share goes to the one the record has reached); N when none has it.
template <const auto& L>
std::size_t rowOf(int code, std::size_t from) {
  constexpr std::size_t N = L.rows.size();
  std::size_t found = N;
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    if constexpr (L.sharedCodes) (void)((I >= from && L.rows[I].code == code && (found = I, true)) || ...);
    if (found == N) (void)((L.rows[I].code == code && (found = I, true)) || ...);
  }
  (std::make_index_sequence<N>{});
  return found;
}
// In a table with subclass markers: the row with the code among those of the subclass that starts at row lo.
template <const auto& L>
std::size_t rowInSubclass(int code, std::size_t lo) {
  constexpr std::size_t N = L.rows.size();
  for (std::size_t i = lo; i < N && L.rows[i].marker == nullptr; ++i)
    if (L.rows[i].code == code) return i;
  return N;
}
// Row i takes the group read.
template <const auto& L>
void take(std::size_t i, RecordOf<L>& rec, AcDbFieldRead& rd) {
  each<L.rows.size()>([&]<std::size_t I>() {
    constexpr const auto& f = L.rows[I];
    if (i != I) return;
    if constexpr (L.tracksRows) {
      if constexpr (f.single)
        if (rd.scope->wasSeen(I)) rd.notKept();
      rd.scope->row = static_cast<int>(I);
      rd.scope->seen |= std::uint64_t{1} << I;
    }
    if constexpr (f.dxfIn != nullptr) f.dxfIn(rec, rd.value(), rd);
  });
}

// Takes the groups of one table: the record's own up to the next subclass marker or the end, or one item's
// (its opening group already read) up to a group of its parent's or the next item's opening. True when an
// item stopped at the next item's opening group.
template <bool Item, const auto& L>
bool readScope(AcDbFieldRead& rd, RecordOf<L>& rec) {
  using R = RecordOf<L>;
  constexpr std::size_t N = L.rows.size();
  AcDbFieldRead::Scope scope;
  AcDbFieldRead::Scope* const parent = rd.scope;
  if constexpr (L.tracksRows) rd.scope = &scope;
  AcDbDxfFiler* const filer = rd.filer();
  std::size_t at = 0;
  std::size_t lo = 0;  // a table with subclass markers: the first row of the subclass being read
  bool next = false;
  if constexpr (Item) take<L>(0, rec, rd);
  while (!filer->atEOF()) {
    const int code = filer->peekCode();
    if (!Item && code == 100) {
      if constexpr (L.hasMarkers) {
        // The table's next subclass, when the marker is its name.
        std::size_t j = lo;
        while (j < N && L.rows[j].marker == nullptr) ++j;
        if (j < N && filer->atSubclassData(L.rows[j].marker)) {
          lo = j + 1;
          take<L>(j, rec, rd);
          continue;
        }
      }
      break;
    }
    std::size_t i = N;
    if constexpr (L.hasMarkers) i = rowInSubclass<L>(code, lo);
    else i = rowOf<L>(code, at);
    if (Item && (i == N || i == 0)) {
      next = i == 0;
      break;
    }
    filer->readValue(rd.value());
    if (i == N) {
      rd.other();
      continue;
    }
    at = i;
    take<L>(i, rec, rd);
  }
  if constexpr (L.checksAtEnd)
    for (std::size_t i = 0; i < N; ++i) {
      const AcDbField<R>& f = L.rows[i];
      Adesk::Int64 n = 0;
      if (f.required && !scope.wasSeen(i)) rd.refuse(f.refusal);
      if (f.absent && !scope.wasSeen(i)) f.absent(rec);
      if (f.size && !rd.countOf(static_cast<int>(i), n)) n = f.absentIsNone ? 0 : -1;
      if (f.size && n != f.size(rec)) rd.refuse(f.refusal);
    }
  if constexpr (L.tracksRows) rd.scope = parent;
  return next;
}
}  // namespace AcDbRecordFieldsDetail

// The kinds of rows for plain members of R. M is a pointer to a member of R; I, when given, picks an element
// of an array member.
template <class R>
struct AcDbFieldKinds {
  using Field = AcDbField<R>;

  template <auto M, int I = -1>
  static constexpr Field real(int code) {
    Field f = plain<M, I, double>(code);
    f.dxfOut = [](const R& r, AcDbDxfFiler* fl, int c) { fl->writeDouble(c, AcDbRecordFieldsDetail::ref<M, I>(r)); };
    f.dxfIn = [](R& r, const AcDbDxfValue& v, AcDbFieldRead&) { AcDbRecordFieldsDetail::ref<M, I>(r) = v.v[0]; };
    return f;
  }
  // An angle kept in radians: a double on the tape, degrees in DXF.
  template <auto M, int I = -1>
  static constexpr Field angle(int code) {
    Field f = plain<M, I, double>(code);
    f.dxfOut = [](const R& r, AcDbDxfFiler* fl, int c) {
      fl->writeDouble(c, AcDbRecordFieldsDetail::ref<M, I>(r) * 180.0 / M_PI);
    };
    f.dxfIn = [](R& r, const AcDbDxfValue& v, AcDbFieldRead&) {
      AcDbRecordFieldsDetail::ref<M, I>(r) = v.v[0] * M_PI / 180.0;
    };
    return f;
  }
  // DXF only: the marker (100) of a further subclass whose rows follow (Name: a static array). Reading, the
  // table goes on past it; a marker of another name ends the read there.
  template <const wchar_t* Name>
  static constexpr Field subclass() {
    Field f;
    f.code = 100;
    f.dxfOut = [](const R&, AcDbDxfFiler* fl, int c) { fl->writeString(c, Name); };
    f.marker = Name;
    return f;
  }
  // Integral members filed at one width in both formats (the member converts with static_cast both ways).
  template <auto M, int I = -1>
  static constexpr Field int16(int code) {
    Field f = plain<M, I, Adesk::Int16>(code);
    f.dxfOut = [](const R& r, AcDbDxfFiler* fl, int c) {
      fl->writeInt16(c, static_cast<Adesk::Int16>(AcDbRecordFieldsDetail::ref<M, I>(r)));
    };
    f.dxfIn = &readInteger<M, I>;
    return f;
  }
  template <auto M, int I = -1>
  static constexpr Field int32(int code) {
    Field f = plain<M, I, Adesk::Int32>(code);
    f.dxfOut = [](const R& r, AcDbDxfFiler* fl, int c) {
      fl->writeInt32(c, static_cast<Adesk::Int32>(AcDbRecordFieldsDetail::ref<M, I>(r)));
    };
    f.dxfIn = &readInteger<M, I>;
    return f;
  }
  // A std::wstring member.
  template <auto M, int I = -1>
  static constexpr Field text(int code) {
    Field f = plain<M, I, std::wstring>(code);
    f.dxfOut = [](const R& r, AcDbDxfFiler* fl, int c) {
      fl->writeString(c, AcDbRecordFieldsDetail::ref<M, I>(r).c_str());
    };
    f.dxfIn = [](R& r, const AcDbDxfValue& v, AcDbFieldRead&) { AcDbRecordFieldsDetail::ref<M, I>(r) = v.s; };
    return f;
  }
  // A record of a symbol table referred to by name (an AcDbObjectId member): Filed (an id kind) on the tape;
  // in DXF the name of the record it leads to (Fallback when none), read through Lookup in the record's own
  // database (a name not found gives the null id).
  template <auto M, class Filed, AcDbObjectId (*Lookup)(AcDbDatabase*, const ACHAR*), const ACHAR* Fallback>
  static constexpr Field idByName(int code) {
    Field f = plain<M, -1, Filed>(code);
    f.dxfOut = [](const R& r, AcDbDxfFiler* fl, int c) { fl->writeString(c, acdbSymbolName(r.*M, Fallback).c_str()); };
    f.dxfIn = [](R& r, const AcDbDxfValue& v, AcDbFieldRead&) { r.*M = Lookup(r.database(), v.s.c_str()); };
    return f;
  }
  // An AcGePoint3d member.
  template <auto M, int I = -1>
  static constexpr Field point(int code) {
    Field f = plain<M, I, AcGePoint3d>(code);
    f.dxfOut = [](const R& r, AcDbDxfFiler* fl, int c) { fl->writePoint3d(c, AcDbRecordFieldsDetail::ref<M, I>(r)); };
    f.dxfIn = [](R& r, const AcDbDxfValue& v, AcDbFieldRead&) {
      AcDbRecordFieldsDetail::ref<M, I>(r) = {v.v[0], v.v[1], v.v[2]};
    };
    return f;
  }
  // An AcGeVector3d member: a vector group in DXF, a point on the tape.
  template <auto M, int I = -1>
  static constexpr Field vector(int code) {
    Field f;
    f.code = code;
    f.dxfOut = [](const R& r, AcDbDxfFiler* fl, int c) { fl->writeVector3d(c, AcDbRecordFieldsDetail::ref<M, I>(r)); };
    f.dxfIn = [](R& r, const AcDbDxfValue& v, AcDbFieldRead&) {
      AcDbRecordFieldsDetail::ref<M, I>(r) = {v.v[0], v.v[1], v.v[2]};
    };
    f.dwgOut = [](AcDbDwgFieldWriter& io, const R& r) {
      const AcGeVector3d& v = AcDbRecordFieldsDetail::ref<M, I>(r);
      io.template item<AcGePoint3d>(AcGePoint3d(v.x, v.y, v.z));
    };
    f.dwgIn = [](AcDbDwgFieldReader& io, R& r) {
      io.template item<AcGePoint3d>(AcDbRecordFieldsDetail::ref<M, I>(r), AcDbFiledAs::same,
                                    [](const AcGePoint3d& p) { return p.asVector(); });
    };
    f.keep = &AcDbRecordFieldsDetail::keep<M, I, R>;
    return f;
  }
  // An AcGePoint2d member: a 2-D point group in DXF, x and y (doubles) on the tape.
  template <auto M, int I = -1>
  static constexpr Field xy(int code) {
    Field f;
    f.code = code;
    f.dxfOut = [](const R& r, AcDbDxfFiler* fl, int c) { fl->writePoint2d(c, AcDbRecordFieldsDetail::ref<M, I>(r)); };
    f.dxfIn = [](R& r, const AcDbDxfValue& v, AcDbFieldRead&) {
      AcDbRecordFieldsDetail::ref<M, I>(r).set(v.v[0], v.v[1]);
    };
    f.dwgOut = [](AcDbDwgFieldWriter& io, const R& r) {
      const AcGePoint2d& p = AcDbRecordFieldsDetail::ref<M, I>(r);
      io.template item<double>(p.x);
      io.template item<double>(p.y);
    };
    f.dwgIn = [](AcDbDwgFieldReader& io, R& r) {
      AcGePoint2d& p = AcDbRecordFieldsDetail::ref<M, I>(r);
      io.template item<double>(p.x);
      io.template item<double>(p.y);
    };
    f.keep = &AcDbRecordFieldsDetail::keep<M, I, R>;
    return f;
  }
  // DXF only: the size of the list member M as a group of width W, and, when read, the count its list must
  // match (a missing count matches no list).
  template <auto M, class W>
  static constexpr Field countOf(int code, Acad::ErrorStatus refusal = Acad::eMakeMeProxy) {
    Field f;
    f.code = code;
    f.dxfOut = [](const R& r, AcDbDxfFiler* fl, int c) {
      const auto n = static_cast<W>(AcDbRecordFieldsDetail::sizeOf(r.*M));
      if constexpr (sizeof(W) == 2) fl->writeInt16(c, n);
      else fl->writeInt32(c, n);
    };
    f.dxfIn = [](R&, const AcDbDxfValue& v, AcDbFieldRead& rd) { rd.noteCount(v.i); };
    f.size = [](const R& r) { return AcDbRecordFieldsDetail::sizeOf(r.*M); };
    f.refusal = refusal;
    return f;
  }
  // DXF only: an Int16 group always written as V; a record that gives another value stays a proxy.
  template <Adesk::Int16 V>
  static constexpr Field only(int code) {
    Field f;
    f.code = code;
    f.dxfOut = [](const R&, AcDbDxfFiler* fl, int c) { fl->writeInt16(c, V); };
    f.dxfIn = [](R&, const AcDbDxfValue& v, AcDbFieldRead& rd) {
      if (v.i != V) rd.notKept();
    };
    return f;
  }
  // A list member of plain values E (double or AcGePoint3d), one group each.
  template <auto M, class E>
  static constexpr Field list(int code) {
    Field f;
    f.code = code;
    f.dxfOut = [](const R& r, AcDbDxfFiler* fl, int c) {
      const auto& l = r.*M;
      for (Adesk::Int64 k = 0, n = AcDbRecordFieldsDetail::sizeOf(l); k < n; ++k) {
        if constexpr (std::is_same_v<E, double>) fl->writeDouble(c, AcDbRecordFieldsDetail::at(l, k));
        else fl->writePoint3d(c, AcDbRecordFieldsDetail::at(l, k));
      }
    };
    f.dxfIn = [](R& r, const AcDbDxfValue& v, AcDbFieldRead&) {
      if constexpr (std::is_same_v<E, double>) AcDbRecordFieldsDetail::append(r.*M, v.v[0]);
      else AcDbRecordFieldsDetail::append(r.*M, AcGePoint3d(v.v[0], v.v[1], v.v[2]));
    };
    f.dwgOut = [](AcDbDwgFieldWriter& io, const R& r) {
      io.template list<Adesk::Int32>(r.*M, [](auto& in, const auto& e) { in.template item<E>(e); });
    };
    f.dwgIn = [](AcDbDwgFieldReader& io, R& r) {
      io.template list<Adesk::Int32>(r.*M, [](auto& in, auto& e) { in.template item<E>(e); });
    };
    f.save = &AcDbRecordFieldsDetail::keepList<M, R>;
    return f;
  }
  // A list member whose items are described by Items (an AcDbFieldList of the item type); the code is the
  // first item row's.
  template <auto M, const auto& Items>
  static constexpr Field repeated() {
    using V = typename std::remove_cvref_t<decltype(Items)>::Record;
    Field f;
    f.code = Items.rows[0].code;
    f.dxfOut = [](const R& r, AcDbDxfFiler* fl, int) {
      const AcDb::AcDbDwgVersion ver = AcDbRecordFieldsDetail::versionOf(fl);
      for (const V& item : r.*M) AcDbRecordFieldsDetail::writeDxf<Items>(fl, ver, item);
    };
    // The items that follow one another are read here, without going back to the parent's rows.
    f.dxfIn = [](R& r, const AcDbDxfValue&, AcDbFieldRead& rd) {
      AcDbDxfFiler* const filer = rd.filer();
      for (;;) {
        AcDbRecordFieldsDetail::append(r.*M, V{});
        if (!AcDbRecordFieldsDetail::readScope<true, Items>(rd, *AcDbRecordFieldsDetail::lastOf(r.*M))) break;
        filer->readValue(rd.value());
      }
    };
    f.dwgOut = [](AcDbDwgFieldWriter& io, const R& r) {
      io.template list<Adesk::Int32>(r.*M,
                                     [](auto& in, const V& e) { AcDbRecordFieldsDetail::walkTape<Items>(in, e); });
    };
    f.dwgIn = [](AcDbDwgFieldReader& io, R& r) {
      io.template list<Adesk::Int32>(r.*M, [](auto& in, V& e) { AcDbRecordFieldsDetail::walkTape<Items>(in, e); });
    };
    f.save = &AcDbRecordFieldsDetail::keepList<M, R>;
    return f;
  }

 private:
  // The tape item of a member filed as Filed, and the member kept for a refused read.
  template <auto M, int I, class Filed>
  static constexpr Field plain(int code) {
    Field f;
    f.code = code;
    f.dwgOut = [](AcDbDwgFieldWriter& io, const R& r) {
      io.template item<Filed>(AcDbRecordFieldsDetail::ref<M, I>(r));
    };
    f.dwgIn = [](AcDbDwgFieldReader& io, R& r) { io.template item<Filed>(AcDbRecordFieldsDetail::ref<M, I>(r)); };
    using T = std::remove_cvref_t<decltype(AcDbRecordFieldsDetail::ref<M, I>(std::declval<R&>()))>;
    if constexpr (std::is_trivially_copyable_v<T>) f.keep = &AcDbRecordFieldsDetail::keep<M, I, R>;
    else f.save = &AcDbRecordFieldsDetail::keepAny<M, I, R>;
    return f;
  }
  template <auto M, int I>
  static void readInteger(R& r, const AcDbDxfValue& v, AcDbFieldRead&) {
    auto& m = AcDbRecordFieldsDetail::ref<M, I>(r);
    m = static_cast<std::remove_reference_t<decltype(m)>>(v.i);
  }
};

// The DWG fields of rec in tape order, after its base class's (L: the record's AcDbFieldList).
template <class Base, const auto& L, class R>
Acad::ErrorStatus acdbFieldsDwgOut(const R& rec, AcDbDwgFiler* filer) {
  if (Acad::ErrorStatus es = rec.Base::dwgOutFields(filer); es != Acad::eOk) return es;
  AcDbDwgFieldWriter io(filer);
  AcDbRecordFieldsDetail::walkTape<L>(io, rec);
  return io.finish();
}
// Reads them back; check, when given, sees the values read and may refuse them (the record left as it was).
template <const auto& L, class R>
Acad::ErrorStatus acdbFieldsDwgRead(R& rec, AcDbDwgFiler* filer, AcDbFieldCheck (*check)(const R&) = nullptr);
template <class Base, const auto& L, class R>
Acad::ErrorStatus acdbFieldsDwgIn(R& rec, AcDbDwgFiler* filer, AcDbFieldCheck (*check)(const R&) = nullptr) {
  if (Acad::ErrorStatus es = rec.Base::dwgInFields(filer); es != Acad::eOk) return es;
  return acdbFieldsDwgRead<L>(rec, filer, check);
}
// The same without the base class's fields (a record that reads a word of its own first to pick a layout).
template <const auto& L, class R>
Acad::ErrorStatus acdbFieldsDwgRead(R& rec, AcDbDwgFiler* filer, AcDbFieldCheck (*check)(const R&)) {
  AcDbDwgFieldReader io(filer);
  AcDbRecordFieldsDetail::walkTape<L>(io, rec);
  if (check == nullptr) return io.finish();
  AcDbRecordFieldsDetail::Snapshot<L, true> undo(rec);
  Acad::ErrorStatus es = io.finish();
  if (es == Acad::eOk)
    if (const AcDbFieldCheck c = check(rec); !c.keep) es = c.answer == Acad::eOk ? Acad::eInvalidInput : c.answer;
  if (es != Acad::eOk) undo.restore();
  return es;
}

// Whether a DXF group no row knows leaves the record a proxy or is dropped.
enum class AcDbOtherGroups { kMakeProxy, kDrop };

// The subclass marker and the rows, after the base class's groups.
template <class Base, const auto& L, class R>
Acad::ErrorStatus acdbFieldsDxfOut(const R& rec, AcDbDxfFiler* filer, const ACHAR* subclass) {
  if (Acad::ErrorStatus es = rec.Base::dxfOutFields(filer); es != Acad::eOk) return es;
  filer->writeString(100, subclass);
  AcDbRecordFieldsDetail::writeDxf<L>(filer, AcDbRecordFieldsDetail::versionOf(filer), rec);
  return filer->filerStatus();
}

// The groups of a record up to the next subclass marker or the end, taken by the rows of L; the status of
// the read (the filer's, eMakeMeProxy, or a row's refusal).
template <const auto& L>
Acad::ErrorStatus acdbFieldsDxfRead(AcDbDxfFiler* filer, AcDbRecordFieldsDetail::RecordOf<L>& rec,
                                    AcDbOtherGroups others) {
  AcDbFieldRead rd(filer, others == AcDbOtherGroups::kDrop);
  AcDbRecordFieldsDetail::readScope<false, L>(rd, rec);
  Acad::ErrorStatus es = filer->filerStatus();
  if (es == Acad::eEndOfFile) es = Acad::eOk;
  if (es == Acad::eOk && rd.isProxy()) es = Acad::eMakeMeProxy;
  return es == Acad::eOk ? rd.refused() : es;
}

// Reads the groups of rec's subclass; check, when given, sees the values read and may refuse them.
template <class Base, const auto& L, class R>
Acad::ErrorStatus acdbFieldsDxfIn(R& rec, AcDbDxfFiler* filer, const ACHAR* subclass, AcDbOtherGroups others,
                                  AcDbFieldCheck (*check)(const R&) = nullptr) {
  if (Acad::ErrorStatus es = rec.Base::dxfInFields(filer); es != Acad::eOk) return es;
  if (!filer->atSubclassData(subclass)) return Acad::eBadDxfSequence;
  AcDbRecordFieldsDetail::Snapshot<L, false> undo(rec);
  Acad::ErrorStatus es = acdbFieldsDxfRead<L>(filer, rec, others);
  if (es == Acad::eOk && check)
    if (const AcDbFieldCheck c = check(rec); !c.keep) {
      undo.restore();
      return c.answer;
    }
  if (es != Acad::eOk) undo.restore();
  return es;
}

// Writes the rows of L (a record's DXF image, written by a class of its own).
template <const auto& L>
void acdbFieldsDxfWrite(AcDbDxfFiler* filer, const AcDbRecordFieldsDetail::RecordOf<L>& rec) {
  AcDbRecordFieldsDetail::writeDxf<L>(filer, AcDbRecordFieldsDetail::versionOf(filer), rec);
}
