/*
 * Implements the test entities and the fixture's setup. Each filing, close and clone override runs
 * the AcDbEntity step first and calls the matching TELKBase step only when that returned eOk, so
 * the TELKBase record sits between the host's data and the entity's own value. SetUp registers the
 * runtime classes, builds the hierarchy and enters TestTELKEntity in TELKBase's class registry
 * before making the drawing current and attaching the recording subscriber and named notifier.
 * TearDown detaches them and closes the drawing through the custom database.
 */
#include "TestTELKEntity.h"

#include "CTELKARXDatabaseInfo.h"
#include "db/AcDbBlockTable.h"
#include "db/AcDbDwgFiler.h"
#include "db/AcDbDxfFiler.h"
#include "db/AcDbHostApplicationServices.h"
#include "rx/AcRxClass.h"

ACRX_DXF_DEFINE_MEMBERS(TestTELKEntity, AcDbEntity, 27, 1, 0, TESTTELKENTITY, L"TELKTEST");
// TestTELKDerived names TestTELKEntity as its parent, so the registry can find it through its base
// class's entry.
ACRX_DXF_DEFINE_MEMBERS(TestTELKDerived, TestTELKEntity, 27, 1, 0, TESTTELKDERIVED, L"TELKTEST");
// PlainTestEntity has no TELKBase part and serves as the negative case for casts and hand overs.
ACRX_DXF_DEFINE_MEMBERS(PlainTestEntity, AcDbEntity, 27, 1, 0, PLAINTESTENTITY, L"TELKTEST");

// The static_cast and the implicit conversion to TELKBase* together move the pointer to the second
// base. This is only valid for objects that really are TestTELKEntity or derived from it, and the
// const is dropped because the registry hands back a mutable pointer.
TELKBase* testTELKBaseOf(const AcDbObject* obj) {
  return const_cast<TestTELKEntity*>(static_cast<const TestTELKEntity*>(obj));
}

Acad::ErrorStatus TestTELKEntity::dwgOutFields(AcDbDwgFiler* filer) const {
  if (Acad::ErrorStatus es = AcDbEntity::dwgOutFields(filer); es != Acad::eOk) return es;
  // The TELKBase items are written after the host's and before the value, and the readers expect
  // this same order.
  if (Acad::ErrorStatus es = TELKBase::dwgOutFields(filer); es != Acad::eOk) return es;
  filer->writeDouble(value);
  // filerStatus reports a failed write of the value, which the step results before it do not
  // cover.
  return filer->filerStatus();
}

Acad::ErrorStatus TestTELKEntity::dwgInFields(AcDbDwgFiler* filer) {
  if (Acad::ErrorStatus es = AcDbEntity::dwgInFields(filer); es != Acad::eOk) return es;
  if (Acad::ErrorStatus es = TELKBase::dwgInFields(filer); es != Acad::eOk) return es;
  // Returning filerStatus makes a record that ends before the double show up as an error.
  filer->readDouble(&value);
  return filer->filerStatus();
}

Acad::ErrorStatus TestTELKEntity::dxfOutFields(AcDbDxfFiler* filer) const {
  if (Acad::ErrorStatus es = AcDbEntity::dxfOutFields(filer); es != Acad::eOk) return es;
  // The subclass marker goes before the TELKBase groups, and dxfInFields refuses the record
  // without it.
  filer->writeString(AcDb::kDxfSubclass, L"TestTELKEntity");
  if (Acad::ErrorStatus es = TELKBase::dxfOutFields(filer); es != Acad::eOk) return es;
  // Group 40 must come after the TELKBase groups; the DXF layout tests check that the TELKBase
  // reader leaves it unread.
  filer->writeDouble(40, value);
  return filer->filerStatus();
}

Acad::ErrorStatus TestTELKEntity::dxfInFields(AcDbDxfFiler* filer) {
  if (Acad::ErrorStatus es = AcDbEntity::dxfInFields(filer); es != Acad::eOk) return es;
  if (!filer->atSubclassData(L"TestTELKEntity")) return Acad::eBadDxfSequence;
  if (Acad::ErrorStatus es = TELKBase::dxfInFields(filer); es != Acad::eOk) return es;
  AcDbDxfValue v;
  // The value is taken only when the next group is code 40; otherwise it keeps what it had.
  if (filer->readValue(v) == Acad::eOk && v.code == 40) value = v.v[0];
  return filer->filerStatus();
}

Acad::ErrorStatus TestTELKEntity::subClose() {
  if (Acad::ErrorStatus es = AcDbEntity::subClose(); es != Acad::eOk) return es;
  // This runs only after a successful host close step. The tests rely on it to commit pending
  // names and send the announcements.
  return TELKBase::subClose();
}

Acad::ErrorStatus TestTELKEntity::deepClone(AcDbObject* owner, AcDbObject*& clone, AcDbIdMapping& idMap,
                                            Adesk::Boolean isPrimary) const {
  Acad::ErrorStatus es = AcDbEntity::deepClone(owner, clone, idMap, isPrimary);
  // A failed host clone is returned as is, and TELKBase never sees the clone.
  return es == Acad::eOk ? TELKBase::deepClone(owner, clone, idMap, isPrimary) : es;
}

Acad::ErrorStatus TestTELKEntity::wblockClone(AcRxObject* owner, AcDbObject*& clone, AcDbIdMapping& idMap,
                                              Adesk::Boolean isPrimary) const {
  Acad::ErrorStatus es = AcDbEntity::wblockClone(owner, clone, idMap, isPrimary);
  return es == Acad::eOk ? TELKBase::wblockClone(owner, clone, idMap, isPrimary) : es;
}

namespace {
// Points into the fixture's log events while a test runs, so named notifier and subscriber entries
// land in one vector in call order. It is null otherwise, and recordNotify then drops calls.
std::vector<std::string>* notifierLog = nullptr;
int recordNotify(custNotifyType type, TELKBase*) {
  // Indexed by the custNotifyType value, with eleven entries for values 0 to 10.
  static const char* const names[] = {"custAdded",    "custRemoved", "custErased",    "custUnerased",
                                      "custModified", "cust5",       "custExploding", "cust7",
                                      "cust8",        "custRenamed", "custLoaded"};
  // Types outside 0..10 are ignored rather than indexing past the table.
  if (notifierLog && type >= 0 && type <= 10) notifierLog->push_back(names[type]);
  return 0;
}
}  // namespace

void TELKBaseTest::SetUp() {
  // The drawing settings travel with whole drawings.
  TELKData::rxInit();
  ZQAcSystemVars::rxInit();
  TestTELKEntity::rxInit();
  TestTELKDerived::rxInit();
  PlainTestEntity::rxInit();
  // Runs after every rxInit so the parent links of all three test classes are resolved.
  acrxBuildClassHierarchy();
  TELKBase::AddTELKBaseClass(TestTELKEntity::desc(), &testTELKBaseOf);
  acdbHostApplicationServices()->setWorkingDatabase(&db);
  // The subscriber hears every drawing, which the test with objects of another drawing relies on.
  TELKreact.addReactor(&log, 1, nullptr);
  notifierLog = &log.events;
  addCustomNotify("TEST", &recordNotify);
  // Resets the static switch, which some tests turn on.
  TELKBase::setNoUndoNotify(0);
}

void TELKBaseTest::TearDown() {
  removeCustomNotify("TEST");
  notifierLog = nullptr;
  TELKreact.removeReactor(&log);
  TELKBase::RemoveTELKBaseClass(TestTELKEntity::desc());
  acdbHostApplicationServices()->setWorkingDatabase(nullptr);
  getCustDatabase()->closeDatabase(&db);
}

// When in is null the entity goes into the fixture's own drawing. The checks are EXPECT rather
// than ASSERT, so a failure is recorded and the test goes on. With close false the entity stays
// open for write, and the caller can set fields before the first close.
AcDbObjectId TELKBaseTest::append(TestTELKEntity* e, AcDbDatabase* in, bool close) {
  AcDbDatabase* target = in ? in : &db;
  AcDbBlockTableRecord* ms = nullptr;
  EXPECT_EQ(acdbOpenObject(ms, target->modelSpaceId(), AcDb::kForWrite), Acad::eOk);
  AcDbObjectId id;
  EXPECT_EQ(ms->appendAcDbEntity(id, e), Acad::eOk);
  ms->close();
  if (close) e->close();
  return id;
}

// Returns nullptr after recording a failure when the id cannot be opened in the given mode.
TestTELKEntity* TELKBaseTest::open(AcDbObjectId id, AcDb::OpenMode mode) {
  TestTELKEntity* e = nullptr;
  EXPECT_EQ(acdbOpenObject(e, id, mode), Acad::eOk);
  return e;
}

// Gives the model table of the given drawing, or of the fixture's drawing when in is null.
TELKData& TELKBaseTest::models(AcDbDatabase* in) { return getCustDatabase()->getTELKData(in ? in : &db); }
