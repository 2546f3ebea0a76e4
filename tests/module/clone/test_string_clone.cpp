// Strings cloned into another drawing: the macro and hatch styles they use are listed for the editor
// reactor, their hatch styles cloned through their own clone members, and the destination ends with the
// definitions and a string that names them; a clone within one drawing lists nothing.
#include <memory>

#include "CTELKARXDatabaseInfo.h"
#include "DrawingBuilders.h"
#include "EditorReactor.h"
#include "ModuleEditorFixture.h"
#include "TELKHatch.h"
#include "TELKMacro.h"
#include "TELKString.h"
#include "db/AcDbBlockTable.h"
#include "db/AcDbDatabase.h"
#include "db/AcDbDictionary.h"
#include "db/AcDbLayerTable.h"
#include "db/clone/AcDbIdMapping.h"
#include "ed/AcApDocManager.h"
#include "ed/HostCommands.h"

namespace {

// The source drawing holds two linetypes, one macro per linetype name and one hatch style. Each
// test builds strings here and clones them elsewhere.
class StringClone : public zqtest::ModuleEditorTest {
 protected:
  void SetUp() override {
    zqtest::ModuleEditorTest::SetUp();
    src_ = db_.get();
    // The bound linetype name is stored as written. The first test expects it to lead to the macro
    // stored as KERB.
    kerb_ = addLinetype(*src_, L"XREF|$0$KERB");
    dash_ = addLinetype(*src_, L"DASH");
    kerbMacro_ = storeMacro("KERB");
    dashMacro_ = storeMacro("DASH");
    // Only spacing1 is set before the style is added as GRASS, the name the end-to-end test later
    // looks up in the destination.
    TelkHatchStyle s;
    s.spacing1 = 2;
    auto* h = new TELKHatch("GRASS", s);
    ASSERT_EQ(TELKHatch::addToDictionary(h, src_), Acad::eOk);
    hatch_ = h->objectId();
    h->close();
  }
  void TearDown() override {
    zqtest::ModuleEditorTest::TearDown();
    // clonedStyleIds lives outside the fixture and the clone members fill it, so it is emptied
    // after every test to keep one test's listing out of the next.
    clonedStyleIds.setLogicalLength(0);
  }
  AcDbObjectId storeMacro(const char* name) {
    AcArray<double> dashes;
    dashes.append(1.0);
    dashes.append(1.0);
    auto* m = new TELKMacro(dashes, 0);
    EXPECT_EQ(TELKMacro::addToDictionary(name, m, src_), Acad::eOk);
    AcDbObjectId id = m->objectId();
    m->close();
    return id;
  }
  // A string of two segments: the first in linetype, the second hatched with style (null: none).
  AcDbObjectId addString(AcDbObjectId linetype, AcDbObjectId style, const ACHAR* entityLinetype = nullptr) {
    auto* s = new TELKString;
    s->appendPoint({0, 0, 0});
    s->appendPoint({10, 0, 0});
    // Segment 0's macroId holds a linetype id, not a macro id. The clone is expected to list the
    // macro stored under that linetype's name.
    s->styles.data[0].macroId = linetype;
    s->startNextStyle();
    // startNextStyle opens segment 1, and it repeats (10,0,0) so the hatched triangle starts where
    // segment 0 ended.
    s->appendPoint({10, 0, 0});
    s->appendPoint({10, 10, 0});
    s->appendPoint({0, 0, 0});
    s->styles.data[1].hatching = 1;
    s->styles.data[1].macroId = style;
    s->setDatabaseDefaults(src_);
    // Set after setDatabaseDefaults, so the given name replaces the default linetype.
    if (entityLinetype) s->setLinetype(entityLinetype);
    return appendToModelSpace(*src_, s);
  }
  // What deepClone or wblockClone of the string lists, cloned straight into dest's model space.
  AcDbObjectIdArray listed(AcDbObjectId id, AcDbDatabase* dest, bool wblock) {
    // Emptied first, so only this clone's entries are returned.
    clonedStyleIds.setLogicalLength(0);
    AcDbIdMapping map;
    map.setDestDb(dest);
    map.setOrigDb(src_);
    TELKString* s = nullptr;
    EXPECT_EQ(acdbOpenObject(s, id, AcDb::kForRead), Acad::eOk);
    AcDbBlockTableRecord* space = nullptr;
    EXPECT_EQ(acdbOpenObject(space, dest->modelSpaceId(), AcDb::kForWrite), Acad::eOk);
    AcDbObject* clone = nullptr;
    // Both members run with the primary flag set, cloning the string straight into the
    // destination's model space with no clone command around them.
    EXPECT_EQ(wblock ? s->wblockClone(space, clone, map, Adesk::kTrue) : s->deepClone(space, clone, map, Adesk::kTrue),
              Acad::eOk);
    if (clone) clone->close();
    space->close();
    s->close();
    // The list is copied out and the shared array emptied again, so nothing listed here is left
    // for a later call.
    AcDbObjectIdArray out = clonedStyleIds;
    clonedStyleIds.setLogicalLength(0);
    return out;
  }
  // Walks the named objects dictionary to TelkDict, then to kind, then to name. If a level is
  // missing its id stays null, the next open fails and a null id is returned.
  static AcDbObjectId entry(AcDbDatabase* db, const ACHAR* kind, const ACHAR* name) {
    AcDbObjectId found;
    AcDbDictionary* nod = nullptr;
    if (db->getNamedObjectsDictionary(nod, AcDb::kForRead) != Acad::eOk) return found;
    AcDbObjectId telk, inner;
    nod->getAt(L"TelkDict", telk);
    nod->close();
    AcDbDictionary* d = nullptr;
    if (acdbOpenObject(d, telk, AcDb::kForRead) != Acad::eOk) return found;
    d->getAt(kind, inner);
    d->close();
    if (acdbOpenObject(d, inner, AcDb::kForRead) != Acad::eOk) return found;
    d->getAt(name, found);
    d->close();
    return found;
  }

  AcDbDatabase* src_ = nullptr;
  AcDbObjectId kerb_, dash_, kerbMacro_, dashMacro_, hatch_;
};

TEST_F(StringClone, IntoAnotherDrawingListsTheMacroOfABoundLinetypeAndTheHatchStyle) {
  const AcDbObjectId id = addString(kerb_, hatch_);
  for (bool wblock : {false, true}) {
    SCOPED_TRACE(wblock ? "wblockClone" : "deepClone");
    AcDbObjectIdArray ids = listed(id, newDrawing(), wblock);
    EXPECT_TRUE(ids.contains(kerbMacro_)) << "XREF|$0$KERB names the macro KERB";
    EXPECT_TRUE(ids.contains(hatch_));
    EXPECT_FALSE(ids.contains(AcDbObjectId::kNull));
  }
}

TEST_F(StringClone, AByLayerStringListsTheMacroOfItsLayersLinetype) {
  AcDbLayerTableRecord* layer = nullptr;
  ASSERT_EQ(acdbOpenObject(layer, src_->clayer(), AcDb::kForWrite), Acad::eOk);
  layer->setLinetypeObjectId(dash_);
  layer->close();
  // The mixed-case name must still be taken as ByLayer, so the layer's DASH linetype decides the
  // macro listed.
  const AcDbObjectId id = addString(AcDbObjectId(), AcDbObjectId(), L"bYlAyEr");
  AcDbObjectIdArray ids = listed(id, newDrawing(), false);
  ASSERT_EQ(ids.length(), 1) << "a null hatch style and a segment without macro add nothing";
  EXPECT_EQ(ids[0], dashMacro_);
}

TEST_F(StringClone, WithinOneDrawingListsNothing) {
  const AcDbObjectId id = addString(kerb_, hatch_);
  // Source and destination are the same drawing, so nothing is listed.
  EXPECT_EQ(listed(id, src_, false).length(), 0);
}

TEST_F(StringClone, EndToEndTheDestinationHoldsTheStylesAndTheStringNamesThem) {
  const AcDbObjectId id = addString(kerb_, hatch_);
  // Both strings name the same hatch style, so the destination must end with a single GRASS entry
  // that both point at.
  const AcDbObjectId other = addString(kerb_, hatch_);  // the same style reached twice
  AcDbDatabase* dest = newDrawing();
  AcDbObjectIdArray ids;
  ids.append(id);
  ids.append(other);
  ASSERT_EQ(edstub::pasteCommand(ids, dest), Acad::eOk);
  EXPECT_FALSE(entry(dest, L"TELKMacro", L"KERB").isNull());
  const AcDbObjectId style = entry(dest, L"TELKHatch", L"GRASS");
  ASSERT_FALSE(style.isNull());
  // Every string pasted names the destination's one style.
  AcDbBlockTableRecord* space = nullptr;
  ASSERT_EQ(acdbOpenObject(space, dest->modelSpaceId(), AcDb::kForRead), Acad::eOk);
  AcDbBlockTableRecordIterator* it = nullptr;
  space->newIterator(it);
  int strings = 0;
  for (; !it->done(); it->step()) {
    AcDbEntity* e = nullptr;
    ASSERT_EQ(it->getEntity(e, AcDb::kForRead), Acad::eOk);
    if (TELKString* s = TELKString::cast(e)) {
      ++strings;
      EXPECT_EQ(s->styles.data[1].macroId, style);
      // The id's database is checked too, so a string still naming the source drawing's style
      // fails here.
      EXPECT_EQ(s->styles.data[1].macroId.database(), dest);
    }
    e->close();
  }
  delete it;
  space->close();
  EXPECT_EQ(strings, 2);
}

}  // namespace
