/*
 * Gives each grip, snap and subentity test a fresh drawing with fixed geometry preferences, the id
 * of the Standard text style and a new block named PIT. The builders add vertices, segments, one
 * text or one symbol to a TELKString that is not yet in a database, and add() then hands it to
 * model space. addCodedSample places a four-vertex string and stores its geometry text, one list
 * per vertex, in an xrecord of its extension dictionary. TearDown zeroes the preferences again, so
 * a test that changes them, such as one that sets nullLevel, leaves nothing behind for the next.
 */
#include "GripsFixture.h"

#include <cmath>
#include <cwchar>
#include <numbers>
#include <string>
#include "CTELKARXDatabaseInfo.h"
#include "Preferences.h"

#include "db/AcDbBlockTable.h"
#include "db/AcDbDictionary.h"
#include "db/AcDbTextStyleTable.h"
#include "db/AcDbXrecord.h"
#include "db/acutads.h"
#include "ed/AcApDocManager.h"

void GripsTest::SetUp() {
  zqtest::ModuleEditorTest::SetUp();
  *getGeompreferences() = preferences{0.0, 15.0, 1e-9, 1e-10, 0, 0, 0};
  AcDbTextStyleTable* styles = nullptr;
  ASSERT_EQ(db_->getTextStyleTable(styles, AcDb::kForRead), Acad::eOk);
  // The id is cached for addText; the status of getAt is not checked.
  styles->getAt(L"Standard", textStyle_);
  styles->close();
  AcDbBlockTable* blocks = nullptr;
  ASSERT_EQ(db_->getBlockTable(blocks, AcDb::kForWrite), Acad::eOk);
  // The new record passes to the block table on add and is then only closed; its id in block_ is
  // what addSymbol uses.
  auto* rec = new AcDbBlockTableRecord;
  rec->setName(L"PIT");
  ASSERT_EQ(blocks->add(block_, rec), Acad::eOk);
  rec->close();
  blocks->close();
}

void GripsTest::TearDown() {
  *getGeompreferences() = preferences{0.0, 0.0, 0.0, 0.0, 0, 0, 0};
  zqtest::ModuleEditorTest::TearDown();
}

std::unique_ptr<TELKString> GripsTest::makeString(std::initializer_list<AcGePoint3d> points, unsigned long type) {
  auto s = std::make_unique<TELKString>();
  for (const AcGePoint3d& p : points) s->appendPoint(p);
  s->setFeatureType(type);
  return s;
}

void GripsTest::addSegment(TELKString& s, std::initializer_list<AcGePoint3d> points) {
  // A new segment is started before the points, so they never extend the previous one.
  s.startNextStyle();
  for (const AcGePoint3d& p : points) s.appendPoint(p);
}

void GripsTest::addText(TELKString& s, const AcGePoint3d& position, double rotation) const {
  TelkText header;
  header.textStyleId = textStyle_;
  header.height = 2.0;
  header.widthFactor = 1.0;
  s.appendText(header, TelkTextElement("ABC", position, rotation));
}

void GripsTest::addSymbol(TELKString& s, const AcGePoint3d& position) const {
  TelkSymbol header;
  header.blockId = block_;
  header.size.set(1, 1, 1);
  TelkSymbolElement e;
  e.position = position;
  s.appendSymbol(header, e);
}

// add takes ownership; after the append the database owns the entity, so the pointer is released
// and closed rather than deleted.
AcDbObjectId GripsTest::add(std::unique_ptr<TELKString> s) const {
  AcDbBlockTableRecord* space = nullptr;
  AcDbObjectId id;
  EXPECT_EQ(acdbOpenObject(space, db_->modelSpaceId(), AcDb::kForWrite), Acad::eOk);
  EXPECT_EQ(space->appendAcDbEntity(id, s.get()), Acad::eOk);
  s.release()->close();
  space->close();
  return id;
}

namespace {
std::wstring geomRecord(double x, double y, double ch, double bearing, double radius, const wchar_t* code) {
  wchar_t buf[256];
  // One list per vertex in the parsed format: ')' x, y, 0, chainage, bearing, radius, 0, 0, code
  // and an empty code, then '(' and a name; %.17g keeps each double exact.
  std::swprintf(buf, 256, L")%.17g,%.17g,0,%.17g,%.17g,%.17g,0,0,%ls,,(G", x, y, ch, bearing, radius, code);
  return buf;
}
}  // namespace

AcDbObjectId GripsTest::addCodedSample() const {
  // Arc length of a quarter turn at radius 50: 50 × π/2 ≈ 78.54, so PT lies at chainage 178.54 and
  // PAT, 100 further east, at 278.54.
  const double quarter = 50 * std::numbers::pi / 2;
  const AcDbObjectId id = add(makeString({{0, 0, 5}, {0, 100, 5}, {50, 150, 5}, {150, 150, 5}}));
  // Only the PC record at (0, 100) has radius 50; the bearing becomes π/2 after the turn, and the
  // other records carry 999999.9 as in the parse tests.
  const std::wstring text = geomRecord(0, 0, 0, 0, 999999.9, L"PBT") + geomRecord(0, 100, 100, 0, 50, L"PC") +
                            geomRecord(50, 150, 100 + quarter, std::numbers::pi / 2, 999999.9, L"PT") +
                            geomRecord(150, 150, 200 + quarter, std::numbers::pi / 2, 999999.9, L"PAT");
  TELKString* str = nullptr;
  EXPECT_EQ(acdbOpenObject(str, id, AcDb::kForWrite), Acad::eOk);
  // The dictionary must exist before the xrecord can be stored in it under the key ZQACGEOM.
  str->createExtensionDictionary();
  const AcDbObjectId dictId = str->extensionDictionary();
  str->close();
  AcDbDictionary* dict = nullptr;
  EXPECT_EQ(acdbOpenObject(dict, dictId, AcDb::kForWrite), Acad::eOk);
  // A chain of one group-1000 item holding the whole text; it is released only after the xrecord
  // has been set from it.
  resbuf* chain = acutBuildList(1000, text.c_str(), 0);
  auto* xrec = new AcDbXrecord;
  EXPECT_EQ(xrec->setFromRbChain(*chain), Acad::eOk);
  AcDbObjectId xid;
  EXPECT_EQ(dict->setAt(L"ZQACGEOM", xrec, xid), Acad::eOk);
  xrec->close();
  dict->close();
  acutRelRb(chain);
  return id;
}
