#pragma once
// The keyed DXF groups of a record, described once as a table of fields and read and written by one generic
// reader and one generic writer (internal to the stand-in's database classes).
//
//   row:  { code, write, read, since, writeIf }
//         code     the group code
//         write    puts the group (null: the group is only read)
//         read     takes the group's value (null: the group is read and dropped)
//         since    the first format that has the group (kDHL_Unknown: every format); reading ignores it
//         writeIf  null, or the condition under which the group is written
//
// A record's subclass is written as its rows in table order. Reading takes groups up to the next subclass
// marker (100) or the end; the first row whose code matches takes a group, and a group no row knows is
// dropped. Rows for plain members come from the kinds of AcDbDxfFields (string, Int8, Int16, Int32, bool,
// double, angle, lineweight, id, id by name); a computed group (a colour that is negative when the layer is off, a
// record referred to by name) is a row with hooks of its own. Records whose DWG and DXF fields are described
// by one table of both use db/AcDbRecordFields.h instead.
#include <cmath>
#include <span>
#include <string>

#include "db/AcDb.h"
#include "db/AcDbDxfFiler.h"
#include "db/AcDbDxfValue.h"
#include "db/AcDbSymbolNames.h"

template <class R>
struct AcDbDxfField {
  using Write = void (*)(const R& rec, AcDbDxfFiler* filer, int code);
  using Read = void (*)(R& rec, const AcDbDxfValue& value);
  using Condition = bool (*)(const R& rec);
  int code = 0;
  Write write = nullptr;
  Read read = nullptr;
  AcDb::AcDbDwgVersion since = AcDb::kDHL_Unknown;
  Condition writeIf = nullptr;
};

template <class R>
using AcDbDxfFieldTable = std::span<const AcDbDxfField<R>>;

// Rows for plain members of R (M is a pointer to a member of R or of a base of R).
template <class R>
struct AcDbDxfFields {
  using Field = AcDbDxfField<R>;
  using Condition = typename Field::Condition;
  using Since = AcDb::AcDbDwgVersion;
  static constexpr Since kAll = AcDb::kDHL_Unknown;

  // A string member; Clean, when given, maps the text read (std::wstring (*)(const ACHAR*)).
  template <auto M, auto Clean = nullptr>
  static constexpr Field string(int code, Condition writeIf = nullptr, Since since = kAll) {
    return {code, [](const R& r, AcDbDxfFiler* f, int c) { f->writeString(c, (r.*M).c_str()); },
            [](R& r, const AcDbDxfValue& v) {
              if constexpr (Clean == nullptr) r.*M = v.s;
              else r.*M = Clean(v.s.c_str());
            },
            since, writeIf};
  }
  // Integral members filed at a width of their own (the member converts with static_cast both ways).
  template <auto M>
  static constexpr Field int8(int code, Condition writeIf = nullptr, Since since = kAll) {
    return {code, [](const R& r, AcDbDxfFiler* f, int c) { f->writeInt8(c, static_cast<Adesk::Int8>(r.*M)); },
            &readInteger<M>, since, writeIf};
  }
  template <auto M>
  static constexpr Field int16(int code, Condition writeIf = nullptr, Since since = kAll) {
    return {code, [](const R& r, AcDbDxfFiler* f, int c) { f->writeInt16(c, static_cast<Adesk::Int16>(r.*M)); },
            &readInteger<M>, since, writeIf};
  }
  template <auto M>
  static constexpr Field int32(int code, Condition writeIf = nullptr, Since since = kAll) {
    return {code, [](const R& r, AcDbDxfFiler* f, int c) { f->writeInt32(c, static_cast<Adesk::Int32>(r.*M)); },
            &readInteger<M>, since, writeIf};
  }
  template <auto M>
  static constexpr Field boolean(int code, Condition writeIf = nullptr, Since since = kAll) {
    return {code, [](const R& r, AcDbDxfFiler* f, int c) { f->writeBool(c, r.*M); },
            [](R& r, const AcDbDxfValue& v) { r.*M = v.i != 0; }, since, writeIf};
  }
  template <auto M>
  static constexpr Field real(int code, Condition writeIf = nullptr, Since since = kAll) {
    return {code, [](const R& r, AcDbDxfFiler* f, int c) { f->writeDouble(c, r.*M); },
            [](R& r, const AcDbDxfValue& v) { r.*M = v.v[0]; }, since, writeIf};
  }
  // An angle kept in radians and filed in degrees.
  template <auto M>
  static constexpr Field angle(int code, Condition writeIf = nullptr, Since since = kAll) {
    return {code, [](const R& r, AcDbDxfFiler* f, int c) { f->writeDouble(c, r.*M * 180.0 / M_PI); },
            [](R& r, const AcDbDxfValue& v) { r.*M = v.v[0] * M_PI / 180.0; }, since, writeIf};
  }
  // An AcDb::LineWeight member: Int16, and a value read that is no lineweight means "by layer".
  template <auto M>
  static constexpr Field lineWeight(int code, Condition writeIf = nullptr, Since since = kAll) {
    return {code, [](const R& r, AcDbDxfFiler* f, int c) { f->writeInt16(c, static_cast<Adesk::Int16>(r.*M)); },
            [](R& r, const AcDbDxfValue& v) { r.*M = AcDb::lineWeightOf(static_cast<int>(v.i)); }, since, writeIf};
  }
  // An AcDbObjectId member filed as a reference group.
  template <auto M>
  static constexpr Field id(int code, Condition writeIf = nullptr, Since since = kAll) {
    return {code, [](const R& r, AcDbDxfFiler* f, int c) { f->writeObjectId(c, r.*M); },
            [](R& r, const AcDbDxfValue& v) { r.*M = v.id; }, since, writeIf};
  }
  // A record of a symbol table referred to by name (an AcDbObjectId member): written as the name of the
  // record it leads to (Fallback when none), read through Lookup in the record's own database (a name not
  // found gives the null id).
  template <auto M, AcDbObjectId (*Lookup)(AcDbDatabase*, const ACHAR*), const ACHAR* Fallback>
  static constexpr Field idByName(int code, Condition writeIf = nullptr, Since since = kAll) {
    return {code, [](const R& r, AcDbDxfFiler* f, int c) { f->writeString(c, acdbSymbolName(r.*M, Fallback).c_str()); },
            [](R& r, const AcDbDxfValue& v) { r.*M = Lookup(r.database(), v.s.c_str()); }, since, writeIf};
  }
  // A group written only, with a fixed Int16 value (a count or flag the reader recomputes).
  template <Adesk::Int16 V>
  static constexpr Field fixedInt16(int code, Condition writeIf = nullptr, Since since = kAll) {
    return {code, [](const R&, AcDbDxfFiler* f, int c) { f->writeInt16(c, V); }, nullptr, since, writeIf};
  }

 private:
  template <auto M>
  static void readInteger(R& r, const AcDbDxfValue& v) {
    using T = std::remove_reference_t<decltype(r.*M)>;
    r.*M = static_cast<T>(v.i);
  }
};

// Writes rec's rows in table order (rec is an R or derives from it).
template <class R, class D>
void acdbDxfWriteFields(AcDbDxfFiler* filer, const D& rec, AcDbDxfFieldTable<R> table) {
  AcDb::AcDbDwgVersion ver;
  AcDb::MaintenanceReleaseVersion maint;
  filer->dwgVersion(ver, maint);
  for (const AcDbDxfField<R>& f : table) {
    if (f.write == nullptr || ver < f.since || (f.writeIf && !f.writeIf(rec))) continue;
    f.write(rec, filer, f.code);
  }
}

// Gives value to the first row of table with its code; false when no row has the code.
template <class R, class D>
bool acdbDxfReadField(D& rec, AcDbDxfFieldTable<R> table, const AcDbDxfValue& value) {
  for (const AcDbDxfField<R>& f : table) {
    if (f.code != value.code) continue;
    if (f.read) f.read(rec, value);
    return true;
  }
  return false;
}

// Reads the groups up to the next subclass marker or the end, each through take(value); groups take does not
// know are dropped.
template <class Take>
void acdbDxfReadGroups(AcDbDxfFiler* filer, Take take) {
  AcDbDxfValue v;
  while (!filer->atEOF() && filer->peekCode() != 100) {
    filer->readValue(v);
    take(v);
  }
}

// The common case: one record, one or more tables tried in order.
template <class D, class... Tables>
void acdbDxfReadFields(AcDbDxfFiler* filer, D& rec, Tables... tables) {
  acdbDxfReadGroups(filer, [&](const AcDbDxfValue& v) { (acdbDxfReadField(rec, tables, v) || ...); });
}

// For a class that must keep every group of what it reads (a host entity that another program may have
// written with groups the class does not model): the groups up to the next subclass marker or the end, each
// given to the first table that knows its code; a group no table knows makes the read answer eMakeMeProxy,
// so the reader keeps the whole record as a proxy instead of losing that group.
template <class D, class... Tables>
Acad::ErrorStatus acdbDxfReadFieldsStrict(AcDbDxfFiler* filer, D& rec, Tables... tables) {
  bool unknown = false;
  acdbDxfReadGroups(filer, [&](const AcDbDxfValue& v) {
    if ((acdbDxfReadField(rec, tables, v) || ...)) return;
    unknown = true;
    filer->markNotKept();
  });
  if (filer->filerStatus() != Acad::eOk) return filer->filerStatus();
  return unknown ? Acad::eMakeMeProxy : Acad::eOk;
}

// The overrides' usual form: the base class's groups, the subclass marker, then the record's tables.
template <class Base, class D, class... Tables>
Acad::ErrorStatus acdbDxfWriteAfter(const D& rec, AcDbDxfFiler* filer, const ACHAR* subclass, Tables... tables) {
  if (Acad::ErrorStatus es = rec.Base::dxfOutFields(filer); es != Acad::eOk) return es;
  filer->writeString(100, subclass);
  (acdbDxfWriteFields(filer, rec, tables), ...);
  return filer->filerStatus();
}
template <class Base, class D, class... Tables>
Acad::ErrorStatus acdbDxfReadAfter(D& rec, AcDbDxfFiler* filer, const ACHAR* subclass, Tables... tables) {
  if (Acad::ErrorStatus es = rec.Base::dxfInFields(filer); es != Acad::eOk) return es;
  if (!filer->atSubclassData(subclass)) return Acad::eBadDxfSequence;
  acdbDxfReadFields(filer, rec, tables...);
  return filer->filerStatus();
}
// acdbDxfReadAfter for a class that keeps every group (see acdbDxfReadFieldsStrict).
template <class Base, class D, class... Tables>
Acad::ErrorStatus acdbDxfReadAfterStrict(D& rec, AcDbDxfFiler* filer, const ACHAR* subclass, Tables... tables) {
  if (Acad::ErrorStatus es = rec.Base::dxfInFields(filer); es != Acad::eOk) return es;
  if (!filer->atSubclassData(subclass)) return Acad::eBadDxfSequence;
  return acdbDxfReadFieldsStrict(filer, rec, tables...);
}
