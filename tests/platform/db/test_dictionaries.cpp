// Dictionaries (keys without case, anonymous keys, replacement), extension dictionaries, Xrecords and the
// symbol tables of a new drawing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CaseNames.h"
#include "DbTestClasses.h"
#include "db/AcDbBlockTable.h"
#include "db/AcDbDatabase.h"
#include "db/AcDbDictionary.h"
#include "db/AcDbLayerTable.h"
#include "db/AcDbLinetypeTable.h"
#include "db/AcDbTextStyleTable.h"
#include "db/AcDbXrecord.h"

namespace {

// Each test gets a new database with its named objects dictionary open for write.
// registerTestClasses runs first so ZqTestObject can be added, and TearDown closes the dictionary.
class DictFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    registerTestClasses();
    ASSERT_EQ(db.getNamedObjectsDictionary(nod, AcDb::kForWrite), Acad::eOk);
  }
  void TearDown() override {
    if (nod) nod->close();
  }
  // The dictionary owns the object after setAt; it is closed here, and only its id is returned.
  AcDbObjectId put(const wchar_t* key) {
    auto* obj = new ZqTestObject;
    AcDbObjectId id;
    EXPECT_EQ(nod->setAt(key, obj, id), Acad::eOk);
    obj->close();
    return id;
  }
  AcDbDatabase db;
  AcDbDictionary* nod = nullptr;
};

struct KeyCase {
  const wchar_t* stored;
  const wchar_t* asked;
  bool found;
};
class DictionaryKeys : public DictFixture, public ::testing::WithParamInterface<KeyCase> {};

// Lookup ignores case, yet nameAt returns the key exactly as stored.
TEST_P(DictionaryKeys, CompareWithoutCaseAndKeepSpelling) {
  const KeyCase& c = GetParam();
  AcDbObjectId id = put(c.stored);
  AcDbObjectId found;
  EXPECT_EQ(nod->getAt(c.asked, found), c.found ? Acad::eOk : Acad::eKeyNotFound);
  EXPECT_EQ(nod->has(c.asked), c.found);
  if (c.found) {
    EXPECT_EQ(found, id);
  }
  AcString name;
  ASSERT_EQ(nod->nameAt(id, name), Acad::eOk);
  EXPECT_EQ(name.str(), c.stored);
}

std::wstring caseName(const KeyCase& c) { return std::wstring(c.stored) + L"_" + c.asked; }

// "TelkDic" shows that a prefix does not match. Straße is not found as STRASSE because ignoring
// case does not turn ß into SS, a change from one letter to two.
INSTANTIATE_TEST_SUITE_P(Table, DictionaryKeys,
                         ::testing::Values(KeyCase{L"TelkDict", L"TELKDict", true},
                                           KeyCase{L"TelkDict", L"telkdict", true},
                                           KeyCase{L"ZqAcDict", L"ZQACDICT", true},
                                           KeyCase{L"TelkDict", L"TelkDic", false}, KeyCase{L"*Sx", L"*SX", true},
                                           KeyCase{L"Straße", L"STRASSE", false}),
                         zqtest::caseNames);

// A key made of "*" and one letter is anonymous and gets a number appended. The count is shared
// between *S and *s, giving *S1, *S2 and *s3.
TEST_F(DictFixture, AnonymousKeysAreMadeUnique) {
  AcDbObjectId a = put(L"*S"), b = put(L"*S"), c = put(L"*s");
  std::vector<std::wstring> names;
  for (AcDbObjectId id : {a, b, c}) {
    AcString n;
    ASSERT_EQ(nod->nameAt(id, n), Acad::eOk);
    names.push_back(n.str());
  }
  EXPECT_EQ(names, (std::vector<std::wstring>{L"*S1", L"*S2", L"*s3"}));
  AcDbObjectId literal = put(L"*");
  AcString n;
  nod->nameAt(literal, n);
  EXPECT_EQ(n.str(), L"*") << "only \"*\" and one letter is anonymous";
}

// Setting the same key again, in another case, replaces the entry and erases the first object, so
// the count stays 1.
TEST_F(DictFixture, SetAtReplacesAndErasesTheOldEntry) {
  AcDbObjectId first = put(L"Key");
  AcDbObjectId second = put(L"KEY");
  EXPECT_NE(first, second);
  EXPECT_TRUE(first.isErased());
  EXPECT_EQ(nod->numEntries(), 1u);
  AcDbObjectId got;
  nod->getAt(L"key", got);
  EXPECT_EQ(got, second);
  AcDbObjectId removed;
  EXPECT_EQ(nod->remove(L"kEy", removed), Acad::eOk);
  EXPECT_EQ(removed, second);
  EXPECT_EQ(nod->remove(L"kEy"), Acad::eKeyNotFound);
  // An empty key is refused with eInvalidKey. The object is not added, so its id stays null, and
  // as a stack object it is the caller's to destroy.
  ZqTestObject refused;  // a refused object stays the caller's
  EXPECT_EQ(nod->setAt(L"", &refused, got), Acad::eInvalidKey);
  EXPECT_TRUE(refused.objectId().isNull());
}

// Keys come back ordered without regard to case: "A", "b", "c".
TEST_F(DictFixture, IteratesInKeyOrderWithoutCase) {
  for (const wchar_t* k : {L"b", L"A", L"c"}) put(k);
  std::vector<std::wstring> seen;
  AcDbDictionaryIterator* it = nod->newIterator();
  for (; !it->done(); it->next()) seen.push_back(it->name());
  delete it;
  EXPECT_EQ(seen, (std::vector<std::wstring>{L"A", L"b", L"c"}));
}

TEST_F(DictFixture, ExtensionDictionaryHoldsAnXrecord) {
  AcDbObjectId id = put(L"Owner");
  ZqTestObject* obj = nullptr;
  ASSERT_EQ(acdbOpenObject(obj, id, AcDb::kForWrite), Acad::eOk);
  ASSERT_EQ(obj->createExtensionDictionary(), Acad::eOk);
  // A second create is refused, since the object already has its dictionary.
  EXPECT_EQ(obj->createExtensionDictionary(), Acad::eAlreadyInDb);
  AcDbObjectId dictId = obj->extensionDictionary();
  obj->close();
  AcDbDictionary* ext = nullptr;
  ASSERT_EQ(acdbOpenObject(ext, dictId, AcDb::kForWrite), Acad::eOk);
  EXPECT_EQ(ext->ownerId(), id);
  auto* xrec = new AcDbXrecord;
  // Type and value pairs ended by 0. The chain is released right after setFromRbChain, so the
  // Xrecord must hold its own data.
  resbuf* chain = acutBuildList(1000, L"GEOM 1", 1000, L"GEOM 2", 40, 2.5, 0);
  ASSERT_EQ(xrec->setFromRbChain(*chain), Acad::eOk);
  acutRelRb(chain);
  AcDbObjectId xid;
  ASSERT_EQ(ext->setAt(L"ZQACGEOM", xrec, xid), Acad::eOk);
  xrec->close();
  ext->close();

  AcDbXrecord* back = nullptr;
  ASSERT_EQ(acdbOpenObject(back, xid, AcDb::kForRead), Acad::eOk);
  resbuf* out = nullptr;
  // rbChain returns a new chain that the caller frees with acutRelRb.
  ASSERT_EQ(back->rbChain(out), Acad::eOk);
  back->close();
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(out->restype, 1000);
  EXPECT_STREQ(out->resval.rstring, L"GEOM 1");
  ASSERT_NE(out->rbnext, nullptr);
  EXPECT_STREQ(out->rbnext->resval.rstring, L"GEOM 2");
  ASSERT_NE(out->rbnext->rbnext, nullptr);
  EXPECT_EQ(out->rbnext->rbnext->resval.rreal, 2.5);
  acutRelRb(out);

  ASSERT_EQ(acdbOpenObject(obj, id, AcDb::kForWrite), Acad::eOk);
  // Release is refused while the dictionary holds an entry. Erasing the owner then erases the
  // dictionary too.
  EXPECT_EQ(obj->releaseExtensionDictionary(), Acad::eNotApplicable) << "it still holds the Xrecord";
  obj->erase();
  obj->close();
  EXPECT_TRUE(dictId.isErased()) << "an owned extension dictionary follows its owner";
}

// Opens the table as TABLE and collects record names in iterator order. The qualified call picks
// the base class's newIterator, which yields an AcDbSymbolTableIterator.
template <class TABLE>
std::vector<std::wstring> names(AcDbDatabase& db, AcDbObjectId tableId) {
  TABLE* table = nullptr;
  EXPECT_EQ(acdbOpenObject(table, tableId, AcDb::kForRead), Acad::eOk);
  std::vector<std::wstring> out;
  AcDbSymbolTableIterator* it = nullptr;
  table->AcDbSymbolTable::newIterator(it);
  for (; !it->done(); it->step()) {
    AcDbSymbolTableRecord* rec = nullptr;
    it->getRecord(rec, AcDb::kForRead);
    const ACHAR* n = nullptr;
    rec->getName(n);
    out.push_back(n);
    rec->close();
  }
  delete it;
  table->close();
  (void)db;
  return out;
}

// A new drawing has three linetypes, layer 0 with Continuous and colour 7, the Standard style and
// the two space blocks. The current linetype is ByLayer.
TEST(DefaultDrawing, HoldsTheStandardTablesAndRecords) {
  AcDbDatabase db;
  EXPECT_EQ(names<AcDbLinetypeTable>(db, db.linetypeTableId()),
            (std::vector<std::wstring>{L"ByBlock", L"ByLayer", L"Continuous"}));
  EXPECT_EQ(names<AcDbLayerTable>(db, db.layerTableId()), (std::vector<std::wstring>{L"0"}));
  EXPECT_EQ(names<AcDbTextStyleTable>(db, db.textStyleTableId()), (std::vector<std::wstring>{L"Standard"}));
  EXPECT_EQ(names<AcDbBlockTable>(db, db.blockTableId()),
            (std::vector<std::wstring>{L"*Model_Space", L"*Paper_Space"}));
  AcDbLayerTableRecord* layer = nullptr;
  ASSERT_EQ(acdbOpenObject(layer, db.clayer(), AcDb::kForRead), Acad::eOk);
  EXPECT_EQ(layer->linetypeObjectId(), db.continuousLinetype());
  EXPECT_EQ(layer->color().colorIndex(), 7);
  layer->close();
  EXPECT_EQ(db.celtype(), db.byLayerLinetype());
}

struct NameCase {
  const wchar_t* name;
  Acad::ErrorStatus add;
};
class SymbolNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(SymbolNames, AddChecksTheName) {
  AcDbDatabase db;
  AcDbLinetypeTable* table = nullptr;
  ASSERT_EQ(db.getLinetypeTable(table, AcDb::kForWrite), Acad::eOk);
  auto* rec = new AcDbLinetypeTableRecord;
  // Errors from setName are returned as they are, and add is tried only for an accepted name. A
  // refused record never joined the database, so it is deleted; an added one is closed.
  Acad::ErrorStatus named = rec->setName(GetParam().name);
  Acad::ErrorStatus es = named != Acad::eOk ? named : table->add(rec);
  EXPECT_EQ(es, GetParam().add);
  if (es == Acad::eOk) {
    rec->close();
    AcDbObjectId id;
    EXPECT_EQ(table->getAt(GetParam().name, id), Acad::eOk);
  } else {
    delete rec;
  }
  table->close();
}

// "continuous" and "BYLAYER" clash with default linetypes written in another case. Names with "|"
// or "$" are accepted, an empty name gives eInvalidSymbolTableName and a line break gives
// eInvalidInput.
INSTANTIATE_TEST_SUITE_P(Table, SymbolNames,
                         ::testing::Values(NameCase{L"DASHED", Acad::eOk},
                                           NameCase{L"continuous", Acad::eDuplicateRecordName},
                                           NameCase{L"BYLAYER", Acad::eDuplicateRecordName},
                                           NameCase{L"XREF|DASHED", Acad::eOk}, NameCase{L"$TK_KEY", Acad::eOk},
                                           NameCase{L"", Acad::eInvalidSymbolTableName},
                                           NameCase{L"two\nlines", Acad::eInvalidInput}),
                         zqtest::caseNames);

TEST(SymbolTables, RenameKeepsNamesUniqueAndShapeStylesMayBeNameless) {
  AcDbDatabase db;
  AcDbLinetypeTableRecord* ltype = nullptr;
  ASSERT_EQ(acdbOpenObject(ltype, db.byBlockLinetype(), AcDb::kForWrite), Acad::eOk);
  // Renaming to another record's name is refused, but a change to the record's own name in another
  // case is accepted.
  EXPECT_EQ(ltype->setName(L"Continuous"), Acad::eDuplicateRecordName);
  EXPECT_EQ(ltype->setName(L"BYBLOCK"), Acad::eOk) << "a record may change its own spelling";
  ltype->close();

  AcDbTextStyleTable* styles = nullptr;
  ASSERT_EQ(db.getTextStyleTable(styles, AcDb::kForWrite), Acad::eOk);
  // Two nameless shape-file styles are both added, so for shape files an empty name is allowed and
  // need not be unique.
  for (int i = 0; i < 2; ++i) {
    auto* shape = new AcDbTextStyleTableRecord;
    shape->setName(L"");
    shape->setIsShapeFile(true);
    EXPECT_EQ(styles->add(shape), Acad::eOk);
    shape->close();
  }
  styles->close();

  AcDbLinetypeTableRecord* dashes = new AcDbLinetypeTableRecord;
  // Four dashes give indices 0 to 3. Index 4 answers eInvalidIndex, index -1 reads 0.0, and
  // setting the pattern length leaves the dash lengths as they were.
  dashes->setNumDashes(4);
  const double lengths[] = {10, -5, 2, -3};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(dashes->setDashLengthAt(i, lengths[i]), Acad::eOk);
  EXPECT_EQ(dashes->setDashLengthAt(4, 1.0), Acad::eInvalidIndex);
  EXPECT_EQ(dashes->dashLengthAt(-1), 0.0);
  dashes->setPatternLength(20);
  EXPECT_EQ(dashes->dashLengthAt(2), 2.0);
  // The record never joined a database, so it is deleted rather than closed.
  delete dashes;
}

}  // namespace

// Lookups go through an index of the names; it follows renames, erasures, cancelled adds and read records.
TEST(SymbolTables, NameLookupsFollowRenamesErasuresAndCancels) {
  AcDbDatabase db;
  AcDbLayerTable* table = nullptr;
  ASSERT_EQ(db.getLayerTable(table, AcDb::kForWrite), Acad::eOk);
  AcDbObjectId a50, a1;
  // Adds layers A0 to A99; "a50" then finds A50 without regard to case.
  for (int k = 0; k < 100; ++k) {
    auto* rec = new AcDbLayerTableRecord;
    rec->setName((L"A" + std::to_wstring(k)).c_str());
    AcDbObjectId id;
    ASSERT_EQ(table->add(id, rec), Acad::eOk);
    rec->close();
    if (k == 50) a50 = id;
    if (k == 1) a1 = id;
  }
  AcDbObjectId id;
  EXPECT_EQ(table->getAt(L"a50", id), Acad::eOk);
  EXPECT_EQ(id, a50);
  table->close();

  AcDbLayerTableRecord* rec = nullptr;
  ASSERT_EQ(acdbOpenObject(rec, a50, AcDb::kForWrite), Acad::eOk);
  // A51 is taken, so that rename is refused and the record is renamed to B instead.
  EXPECT_EQ(rec->setName(L"A51"), Acad::eDuplicateRecordName);
  EXPECT_EQ(rec->setName(L"B"), Acad::eOk);
  rec->close();
  ASSERT_EQ(acdbOpenObject(rec, a1, AcDb::kForWrite), Acad::eOk);
  rec->erase();
  rec->close();

  ASSERT_EQ(db.getLayerTable(table, AcDb::kForWrite), Acad::eOk);
  // After reopening, the old name A50 is gone, "b" finds the renamed record, and the erased A1 is
  // found only when the third argument asks for erased records.
  EXPECT_EQ(table->getAt(L"A50", id), Acad::eKeyNotFound);
  EXPECT_EQ(table->getAt(L"b", id), Acad::eOk);
  EXPECT_EQ(id, a50);
  EXPECT_EQ(table->getAt(L"A1", id), Acad::eKeyNotFound);
  EXPECT_EQ(table->getAt(L"A1", id, true), Acad::eOk) << "the erased record is found when asked";
  auto addNamed = [&](const wchar_t* name) {
    auto* r = new AcDbLayerTableRecord;
    r->setName(name);
    Acad::ErrorStatus es = table->add(r);
    if (es == Acad::eOk) r->close();
    else delete r;
    return es;
  };
  // B is taken, A50 is free after the rename, and A1 is free after the erase.
  EXPECT_EQ(addNamed(L"B"), Acad::eDuplicateRecordName);
  EXPECT_EQ(addNamed(L"A50"), Acad::eOk);
  EXPECT_EQ(addNamed(L"A1"), Acad::eOk) << "an erased record's name is free";
  EXPECT_EQ(addNamed(L"Cancelled"), Acad::eOk);
  // Cancel undoes this open's adds, so after reopening neither Cancelled nor the re-added A50 is
  // found.
  table->cancel();

  ASSERT_EQ(db.getLayerTable(table, AcDb::kForRead), Acad::eOk);
  EXPECT_EQ(table->getAt(L"Cancelled", id), Acad::eKeyNotFound);
  EXPECT_EQ(table->getAt(L"A50", id), Acad::eKeyNotFound) << "the cancelled open's adds are gone";
  table->close();
}

// One name asked for again and again (as a drawing read asks for a layer) follows each change in between.
TEST(SymbolTables, RepeatedLookupsOfOneNameFollowChanges) {
  AcDbDatabase db;
  AcDbLayerTable* table = nullptr;
  auto addNamed = [&](const wchar_t* name) {
    auto* r = new AcDbLayerTableRecord;
    r->setName(name);
    AcDbObjectId id;
    EXPECT_EQ(table->add(id, r), Acad::eOk);
    r->close();
    return id;
  };
  // The status of getAt is ignored; the test expects a null id when the name is not found.
  auto lookup = [&](const wchar_t* name) {
    AcDbObjectId id;
    table->getAt(name, id);
    return id;
  };
  // A null newName erases the record instead of renaming it.
  auto change = [](AcDbObjectId id, const wchar_t* newName) {
    AcDbLayerTableRecord* rec = nullptr;
    ASSERT_EQ(acdbOpenObject(rec, id, AcDb::kForWrite), Acad::eOk);
    if (newName) EXPECT_EQ(rec->setName(newName), Acad::eOk);
    else EXPECT_EQ(rec->erase(), Acad::eOk);
    rec->close();
  };
  ASSERT_EQ(db.getLayerTable(table, AcDb::kForWrite), Acad::eOk);
  const AcDbObjectId q = addNamed(L"Q");
  EXPECT_EQ(lookup(L"Q"), q);
  EXPECT_EQ(lookup(L"Q"), q);
  // The table is closed before change opens the record and reopened afterwards, so each change
  // falls between two opens of the table.
  table->close();
  change(q, nullptr);
  ASSERT_EQ(db.getLayerTable(table, AcDb::kForWrite), Acad::eOk);
  EXPECT_TRUE(lookup(L"Q").isNull()) << "erased since the last lookup";
  // Added in lower case and found by "Q", since names compare without case.
  const AcDbObjectId q2 = addNamed(L"q");
  EXPECT_EQ(lookup(L"Q"), q2) << "added since the last lookup";
  table->close();
  change(q2, L"R");
  ASSERT_EQ(db.getLayerTable(table, AcDb::kForRead), Acad::eOk);
  // After the rename to R, "Q" finds nothing and "R" finds the same record.
  EXPECT_TRUE(lookup(L"Q").isNull()) << "renamed since the last lookup";
  EXPECT_EQ(lookup(L"R"), q2);
  table->close();
}
