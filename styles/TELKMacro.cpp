/*
 * TELKMacro holds one linetype definition, either integer macro triples or double dash values,
 * with isMacro choosing which one is live, and it caches the macro's extent in dimension.
 * addToDictionary stores an object in the named objects dictionary under TELKDict, then TELKMacro,
 * keyed by name, and first adds a host linetype of the same name if none exists. storedFor finds
 * such an entry again from a linetype name. Filing shares one fields template for writing and
 * reading, and readFrom reads into a temporary before adopting the result.
 */
#include "TELKMacro.h"

#include <climits>
#include <cstring>
#include <cwchar>

#include "StringConv.h"
#include "db/AcDbDatabase.h"
#include "db/AcDbDictionary.h"
#include "db/AcDbHostApplicationServices.h"
#include "db/AcDbLinetypeTable.h"
#include "db/AcDbTextStyleTable.h"
#include "filing/Layout.h"

using zqfiling::Take;
using zqfiling::TextForm;
using zqfiling::W;

ZQ_DEFINE_TWO_NAME_MEMBERS(TELKMacro, L"ZQACMacro", L"ZQACMACRO", L"TELKMacro", L"TELKMACRO", L"AcDbObject",
                           L"AcDbObject", 0)

TELKMacro::TELKMacro() {
  macroDefinition.setGrowLength(8);
  dashDefinition.setGrowLength(8);
}

TELKMacro::TELKMacro(const AcArray<int>& macro, int macroFlag) : TELKMacro() {
  macroDefinition = macro;
  macroDefinition.setGrowLength(8);
  // Only the low byte of the flag is kept, so 0x100 gives isMacro 0, which makes a dash
  // definition.
  isMacro = static_cast<unsigned char>(macroFlag & 0xFF);
  // Only the macro constructor works out the extent; the dash constructor leaves dimension at its
  // default.
  workOutDimension();
}

TELKMacro::TELKMacro(const AcArray<double>& dashes, int macroFlag) : TELKMacro() {
  dashDefinition = dashes;
  dashDefinition.setGrowLength(8);
  isMacro = static_cast<unsigned char>(macroFlag & 0xFF);
}

// The new object starts as a fresh AcDbObject, and only the definition fields are copied into it.
TELKMacro::TELKMacro(const TELKMacro& other) : AcDbObject() {
  macroDefinition = other.macroDefinition;
  dashDefinition = other.dashDefinition;
  isMacro = other.isMacro;
  dimension = other.dimension;
  legacyFormat = other.legacyFormat;
}

TELKMacro& TELKMacro::operator=(const TELKMacro& other) {
  if (this != &other) {
    macroDefinition = other.macroDefinition;
    dashDefinition = other.dashDefinition;
    isMacro = other.isMacro;
    dimension = other.dimension;
    legacyFormat = other.legacyFormat;
  }
  return *this;
}

TELKMacro::~TELKMacro() = default;

int TELKMacro::IsDash() const {
  assertReadEnabled();
  // The value is the inverse of isMacro. setDash(0) turns the object into a macro, and neither
  // call recomputes dimension.
  return isMacro == 0 ? 1 : 0;
}

void TELKMacro::setDash(int dash) {
  assertWriteEnabled();
  isMacro = dash == 0 ? 1 : 0;
}

void TELKMacro::getDimension(TELKMacroDimension& out) const {
  assertReadEnabled();
  out = dimension;
}

// The extent over the whole triples: the first counts whatever its pen, later ones unless they end a run.
void TELKMacro::workOutDimension() {
  const int n = macroDefinition.length();
  // With fewer than three values, dimension keeps whatever it held before.
  if (n < 3) return;
  const int* v = macroDefinition.asArrayPtr();
  dimension = {v[0], v[0], v[1], v[1]};
  // A trailing partial triple is never read. For the kerb
  // (0,0,3)(100,0,2)(50,0,3)(50,-25,2)(100,0,-1), along spans 0..100 and across spans -25..0, and
  // the final -1 triple is skipped.
  for (int i = 3; i + 2 < n; i += 3) {
    if (v[i + 2] == -1) continue;
    if (v[i] < dimension.minAlong) dimension.minAlong = v[i];
    if (v[i] > dimension.maxAlong) dimension.maxAlong = v[i];
    if (v[i + 1] < dimension.minAcross) dimension.minAcross = v[i + 1];
    if (v[i + 1] > dimension.maxAcross) dimension.maxAcross = v[i + 1];
  }
}

AcArray<int> TELKMacro::getMacroDefinition() const {
  assertReadEnabled();
  return macroDefinition;
}

AcArray<double> TELKMacro::getDashDefinition() const {
  assertReadEnabled();
  return dashDefinition;
}

void TELKMacro::setMacroDefinition(const AcArray<int>& macro) {
  assertWriteEnabled();
  macroDefinition = macro;
  // The extent follows every macro change, but setDashDefinition leaves it untouched.
  workOutDimension();
}

void TELKMacro::setDashDefinition(const AcArray<double>& dashes) {
  assertWriteEnabled();
  dashDefinition = dashes;
}

Acad::ErrorStatus TELKMacro::deepClone(AcDbObject*, AcDbObject*& clone, AcDbIdMapping&, Adesk::Boolean) const {
  // No clone is made, yet eOk is reported.
  clone = nullptr;
  return Acad::eOk;
}

Acad::ErrorStatus TELKMacro::wblockClone(AcRxObject*, AcDbObject*& clone, AcDbIdMapping&, Adesk::Boolean) const {
  clone = nullptr;
  return Acad::eOk;
}

// ---- Storing a definition ----

namespace {

const ACHAR kShapeFile[] = L"ltypeshp.shx";

// The last live shape-file style of "ltypeshp.shx" (file name compared exactly), or a new nameless one.
AcDbObjectId shapeStyleFor(AcDbDatabase* db) {
  AcDbObjectId found;
  AcDbTextStyleTable* styles = nullptr;
  // If the table cannot be opened, a null id is returned.
  if (db->getTextStyleTable(styles, AcDb::kForRead) != Acad::eOk) return found;
  AcDbTextStyleTableIterator* it = nullptr;
  if (styles->newIterator(it) == Acad::eOk) {
    for (; !it->done(); it->step()) {
      AcDbTextStyleTableRecord* rec = nullptr;
      // Records that fail to open are skipped.
      if (it->getRecord(rec, AcDb::kForRead) != Acad::eOk) continue;
      const ACHAR* file = nullptr;
      if (rec->isShapeFile() && rec->fileName(file) == Acad::eOk && file != nullptr &&
          std::wcscmp(file, kShapeFile) == 0)
        found = rec->objectId();
      rec->close();
    }
    delete it;
  }
  // A nameless record is added only when no match was found and the table could be upgraded to
  // write.
  if (found.isNull() && styles->upgradeOpen() == Acad::eOk) {
    auto* rec = new AcDbTextStyleTableRecord();
    rec->setIsShapeFile(true);
    rec->setFileName(kShapeFile);
    rec->setName(L"");
    // Once added, the record is closed. If the add fails, it is deleted and the id is reset to
    // null.
    if (styles->add(found, rec) == Acad::eOk) {
      rec->close();
    } else {
      found = AcDbObjectId();
      delete rec;
    }
  }
  styles->close();
  return found;
}

// The host linetype that stands for a definition: plain for a macro (or for dash values too few to make a
// pattern), two dashes, or a dash and a tick shape.
AcDbLinetypeTableRecord* linetypeFor(const AcArray<double>& d, AcDbDatabase* db) {
  auto* rec = new AcDbLinetypeTableRecord();
  // Fewer than five values give a record with no dashes.
  if (d.length() >= 5) {
    // Gaps are stored as negative lengths. For d = {2,1,0,3,1}, the dashes are 2,-1,3,-1 and the
    // pattern length is 7.
    if (d.length() == 5 && d[2] == 0.0) {
      rec->setNumDashes(4);
      rec->setDashLengthAt(0, d[0]);
      rec->setDashLengthAt(1, -d[1]);
      rec->setDashLengthAt(2, d[3]);
      rec->setDashLengthAt(3, -d[4]);
      rec->setPatternLength(d[1] + d[0] + d[3] + d[4]);
    } else {
      // Here d[3] is not a dash length. Half of it becomes the shape scale at dash 1, and d[2]
      // sets the rotation. For {2,1,0.5,3,1}, the dashes are 2,-1,-1, the length is 4 and the
      // scale is 1.5.
      rec->setNumDashes(3);
      rec->setDashLengthAt(0, d[0]);
      rec->setDashLengthAt(1, -d[1]);
      rec->setDashLengthAt(2, -d[4]);
      rec->setPatternLength(d[1] + d[0] + d[4]);
      rec->setShapeNumberAt(1, 130);
      rec->setShapeOffsetAt(1, AcGeVector2d(0.0, 0.0));
      rec->setShapeScaleAt(1, d[3] * 0.5);
      rec->setShapeRotationAt(1, 6.28318530717958 - (d[2] + 1.570796326794895));
      rec->setShapeStyleAt(1, shapeStyleFor(db));
    }
  }
  return rec;
}

void addLinetypeUnlessPresent(const ACHAR* name, const TELKMacro* macro, AcDbDatabase* db) {
  AcDbLinetypeTable* table = nullptr;
  if (db->getLinetypeTable(table, AcDb::kForRead) != Acad::eOk) return;
  // An existing linetype of that name is left as it is, even if its pattern differs.
  if (!table->has(name)) {
    AcDbLinetypeTableRecord* rec = linetypeFor(macro->getDashDefinition(), db);
    rec->setName(name);
    rec->setComments(L"ZQ Linetype");
    // If either the upgrade or the add fails, the new record is deleted.
    if (table->upgradeOpen() == Acad::eOk && table->add(rec) == Acad::eOk) rec->close();
    else delete rec;
  }
  table->close();
}

// The dictionary under key in parent (open for the mode given), made when missing; parent is upgraded to
// write for the add. Null when it neither opens nor can be made.
AcDbDictionary* subDictionary(AcDbDictionary* parent, const ACHAR* key, AcDb::OpenMode mode, Acad::ErrorStatus& es) {
  AcDbObject* obj = nullptr;
  es = parent->getAt(key, obj, mode);
  if (es == Acad::eOk) {
    // Something under the key that is not a dictionary gives eWrongObjectType, and nothing gets
    // replaced.
    if (auto* dict = AcDbDictionary::cast(obj)) return dict;
    obj->close();
    es = Acad::eWrongObjectType;
    return nullptr;
  }
  // After a successful add, the parent stays open for write, and the caller closes it as usual.
  if ((es = parent->upgradeOpen()) != Acad::eOk) return nullptr;
  auto* dict = new AcDbDictionary();
  AcDbObjectId id;
  if ((es = parent->setAt(key, dict, id)) != Acad::eOk) {
    delete dict;
    return nullptr;
  }
  return dict;  // added: open for write
}

}  // namespace

Acad::ErrorStatus TELKMacro::addToDictionary(const char* name, TELKMacro*& macro, AcDbDatabase* db) {
  // A null database falls back to the working database. A null name is converted as "".
  if (db == nullptr) db = acdbHostApplicationServices()->workingDatabase();
  if (db == nullptr || macro == nullptr) return Acad::eNullObjectPointer;
  StringConv wide(name != nullptr ? name : "");
  const ACHAR* key = wide.wideText();

  // The linetype is added before the dictionary steps, so it stays even when a later step fails.
  addLinetypeUnlessPresent(key, macro, db);

  AcDbDictionary* nod = nullptr;
  Acad::ErrorStatus es = db->getNamedObjectsDictionary(nod, AcDb::kForRead);
  if (es != Acad::eOk) return es;
  AcDbDictionary* telk = subDictionary(nod, L"TELKDict", AcDb::kForRead, es);
  // The named objects dictionary is closed only after its child has been opened.
  nod->close();
  if (telk == nullptr) return es;
  AcDbDictionary* macros = subDictionary(telk, L"TELKMacro", AcDb::kForWrite, es);
  telk->close();
  if (macros == nullptr) return es;

  AcDbObject* old = nullptr;
  bool handedOver = false;
  if (macros->getAt(key, old, AcDb::kForWrite) == Acad::eOk) {
    // When the old entry accepts the handover, it is deleted and macro takes over its place in the
    // dictionary. Otherwise the old entry is closed and setAt is used with the same key.
    if (old->handOverTo(macro, true, true) == Acad::eObjectToBeDeleted) {
      delete old;
      handedOver = true;
    } else {
      old->close();
    }
  }
  if (!handedOver) {
    AcDbObjectId id;
    es = macros->setAt(key, macro, id);
  }
  macros->close();
  // After a handover, es still holds the eOk from opening the dictionaries.
  return es;
}

AcDbObjectId TELKMacro::storedFor(const ACHAR* linetypeName, AcDbDatabase* db) {
  AcDbObjectId found;
  if (db == nullptr) db = acdbHostApplicationServices()->workingDatabase();
  if (db == nullptr || linetypeName == nullptr) return found;
  const ACHAR* key = linetypeName;
  // The key is the text after the last '|' and then after the last '$'. For example, "x|B$0$Kerb"
  // becomes "B$0$Kerb" and then "Kerb".
  if (const ACHAR* bar = std::wcsrchr(key, L'|')) key = bar + 1;
  if (const ACHAR* dollar = std::wcsrchr(key, L'$')) key = dollar + 1;
  AcDbDictionary* nod = nullptr;
  // The lookup only reads, so a missing dictionary gives a null id and nothing is created.
  if (db->getNamedObjectsDictionary(nod, AcDb::kForRead) != Acad::eOk) return found;
  AcDbObject* obj = nullptr;
  AcDbDictionary* telk = nullptr;
  if (nod->getAt(L"TELKDict", obj, AcDb::kForRead) == Acad::eOk && !(telk = AcDbDictionary::cast(obj))) obj->close();
  nod->close();
  if (telk == nullptr) return found;
  AcDbDictionary* macros = nullptr;
  if (telk->getAt(L"TELKMacro", obj, AcDb::kForRead) == Acad::eOk && !(macros = AcDbDictionary::cast(obj)))
    obj->close();
  telk->close();
  if (macros == nullptr) return found;
  if (macros->getAt(key, obj, AcDb::kForRead) == Acad::eOk) {
    // An entry of any other class gives a null id.
    if (TELKMacro::cast(obj) != nullptr) found = obj->objectId();
    obj->close();
  }
  macros->close();
  return found;
}

// ---- Filing ----

// Layout (DWG width | DXF group); version 3 is written, 1 to 3 are read:
//   100 "ZQACMacro" ("TELKMacro" before the 2000 format; DXF only; a reader takes either)
//   version UInt16 | 70
//   versions 1 and 2: 9 bytes, discarded (DWG) | a name group 1, discarded (DXF)
//   isMacro UInt8 (version 1: Int32, non-zero) | 90
//   count Int32 | 90, then per value: Int16 | 70 (macro) or double | 40 (dash)
// A DXF value group of another code leaves that value 0; a count group of another code gives none.
template <class F, class Self>
void TELKMacro::fields(F& f, Self& self, Adesk::UInt16& version, bool legacy) {
  // A reader takes either class name.
  f.subclass(classNames(), zqfiling::Marker::kEither);
  // Legacy data has no version field, so version 1 is assumed.
  if (legacy) version = 1;
  else f.version(version, W::kUInt16, 70, int(kVersion));
  if (version < 3) {
    // The DWG form skips nine bytes and the DXF form skips one name group, and neither is kept.
    if constexpr (F::kDwg) {
      unsigned char skipped[9] = {};
      f.bytes(skipped, sizeof skipped);
    } else {
      std::string name;
      f.text(name, 1, TextForm::kString, Take::kAny);
    }
  }
  // Writing files the current flag. Reading turns any non-zero value into 1.
  int flag = self.isMacro;
  if (F::kDwg && version < 2) f.num(flag, W::kInt32, 90, Take::kAny);
  else f.num(flag, W::kUInt8, 90, Take::kAny);
  if constexpr (F::kReading) self.isMacro = flag != 0 ? 1 : 0;
  // Only the live array is filed, so the other array keeps what it held.
  if (self.isMacro) {
    f.counted(
        self.macroDefinition, W::kInt32, 90, 1,
        [](auto& f, auto& v) {
          // Macro values are narrowed to Int16 on writing, so values outside that range do not
          // survive a round trip.
          Adesk::Int16 value = static_cast<Adesk::Int16>(v);
          f.num(value, W::kInt16, 70, Take::kAny);
          if constexpr (std::remove_reference_t<decltype(f)>::kReading) v = value;
        },
        Take::kAny);
  } else {
    f.counted(
        self.dashDefinition, W::kInt32, 90, 1, [](auto& f, auto& v) { f.num(v, W::kDouble, 40, Take::kAny); },
        Take::kAny);
  }
}

namespace {
template <class Out>
Acad::ErrorStatus writeMacro(const TELKMacro& macro, Out out) {
  // Writing always uses the current kVersion.
  Adesk::UInt16 version = TELKMacro::kVersion;
  TELKMacro::fields(out, macro, version, false);
  return out.status();
}
}  // namespace

template <class In>
Acad::ErrorStatus TELKMacro::readFrom(In in) {
  // The temporary is seeded with the current flag.
  TELKMacro read;
  read.isMacro = isMacro;
  Adesk::UInt16 version = kVersion;
  const bool legacy = legacyFormat != 0;
  // The legacy request is cleared before reading, so it applies to one read only.
  legacyFormat = 0;
  return zqfiling::readThenAdopt(
      in, read, [&](In& f, TELKMacro& r) { fields(f, r, version, legacy); },
      [&](TELKMacro& r) {
        isMacro = r.isMacro;
        // Only the array matching the read flag is replaced, and the extent is then worked out
        // again.
        if (isMacro) macroDefinition = r.macroDefinition;
        else dashDefinition = r.dashDefinition;
        workOutDimension();
      });
}

Acad::ErrorStatus TELKMacro::dwgOutFields(AcDbDwgFiler* filer) const {
  assertReadEnabled();
  Acad::ErrorStatus es = AcDbObject::dwgOutFields(filer);
  // The base class fields go first. If they fail, their status is returned and the own fields are
  // not written.
  return es != Acad::eOk ? es : writeMacro(*this, zqfiling::DwgOut(filer));
}

Acad::ErrorStatus TELKMacro::dwgInFields(AcDbDwgFiler* filer) {
  assertWriteEnabled();
  Acad::ErrorStatus es = AcDbObject::dwgInFields(filer);
  // Reading follows the same order as writing: the base class fields first, then this class's
  // fields through the temporary.
  return es != Acad::eOk ? es : readFrom(zqfiling::DwgIn(filer));
}

Acad::ErrorStatus TELKMacro::dxfOutFields(AcDbDxfFiler* filer) const {
  assertReadEnabled();
  Acad::ErrorStatus es = AcDbObject::dxfOutFields(filer);
  return es != Acad::eOk ? es : writeMacro(*this, zqfiling::DxfOut(filer));
}

Acad::ErrorStatus TELKMacro::dxfInFields(AcDbDxfFiler* filer) {
  assertWriteEnabled();
  Acad::ErrorStatus es = AcDbObject::dxfInFields(filer);
  return es != Acad::eOk ? es : readFrom(zqfiling::DxfIn(filer));
}
