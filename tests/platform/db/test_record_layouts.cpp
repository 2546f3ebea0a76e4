// The host records' filed layouts: a tape reads back to itself, a record cut short or refused is left as it
// was, and the keyed DXF groups come and go by version, condition and the record's own rules.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "DbTestClasses.h"
#include "db/AcDbBlockTable.h"
#include "db/AcDbDatabase.h"
#include "db/AcDbDictionary.h"
#include "db/AcDbDwgFiler.h"
#include "db/AcDbDxfFiler.h"
#include "db/AcDbLayerTable.h"
#include "db/AcDbLinetypeTable.h"
#include "db/AcDbTextStyleTable.h"
#include "db/AcDbXrecord.h"
#include "rx/AcRxClass.h"

namespace {

// A tape as text, ids by handle, so two tapes compare as strings.
std::string tapeText(const AcDbTapeDwgFiler& f) {
  // Each item becomes one line: tag name, bits, the three numbers, the text, the byte count and
  // the id's handle value, or 0 for a null id. Only the byte count is kept, so two tapes whose
  // byte blocks differ only in content still match. Writing ids as handles lets a copy that points
  // at the same objects give the same text.
  std::ostringstream out;
  for (const AcDbDwgItem& it : f.items()) {
    out << AcDbDwgItem::tagName(it.tag) << ' ' << it.bits << ' ' << it.v[0] << ',' << it.v[1] << ',' << it.v[2] << ' '
        << std::string(it.text.begin(), it.text.end()) << ' ' << it.bytes.size() << ' '
        << (it.id.isNull() ? 0 : it.id.handle().value()) << '\n';
  }
  return out.str();
}

// Only the group codes, in filing order, are kept. A test can then check which groups were written
// and in what order, and look up single values by index.
std::vector<int> codes(const AcDbMemoryDxfFiler& f) {
  std::vector<int> out;
  for (const AcDbDxfValue& v : f.items()) out.push_back(v.code);
  return out;
}

// Builds one linked record of each kind: a text style, a linetype whose second dash draws a shape
// in that style, and a layer using the linetype. It also adds a block holding an entity on that
// layer, and a dictionary under the named objects dictionary with an xrecord pointing at the
// layer. Every id goes into the map under the key the tests look it up by.
class LayoutFixture : public ::testing::Test {
 protected:
  // Records are made in the order of their references: the style before the linetype names it, the
  // linetype before the layer, and the layer before the entity. That way each id handed to a
  // setter already exists. Each table is closed before the next one is opened.
  void SetUp() override {
    registerTestClasses();
    AcDbTextStyleTable* styles = nullptr;
    ASSERT_EQ(db.getTextStyleTable(styles, AcDb::kForWrite), Acad::eOk);
    auto* style = new AcDbTextStyleTableRecord;
    style->setName(L"Notes");
    style->setTextSize(2.5);
    style->setObliquingAngle(0.25);
    style->setFileName(L"romans.shx");
    styles->add(ids["style"], style);
    style->close();
    styles->close();

    AcDbLinetypeTable* linetypes = nullptr;
    ASSERT_EQ(db.getLinetypeTable(linetypes, AcDb::kForWrite), Acad::eOk);
    auto* lt = new AcDbLinetypeTableRecord;
    lt->setName(L"Fence");
    lt->setComments(L"fence -x-");
    lt->setPatternLength(1.5);
    lt->setNumDashes(2);
    lt->setDashLengthAt(0, 1.0);
    // The linetype test reads this -0.5 back unchanged, and the shape settings that follow all go
    // to this second dash.
    lt->setDashLengthAt(1, -0.5);
    lt->setShapeStyleAt(1, ids["style"]);
    lt->setShapeNumberAt(1, 88);
    lt->setShapeOffsetAt(1, AcGeVector2d(0.25, -0.125));
    lt->setShapeScaleAt(1, 0.5);
    linetypes->add(ids["linetype"], lt);
    lt->close();
    linetypes->close();

    AcDbLayerTable* layers = nullptr;
    ASSERT_EQ(db.getLayerTable(layers, AcDb::kForWrite), Acad::eOk);
    auto* layer = new AcDbLayerTableRecord;
    layer->setName(L"Survey");
    AcCmColor c;
    c.setColorIndex(3);
    layer->setColor(c);
    layer->setLinetypeObjectId(ids["linetype"]);
    layer->setLineWeight(AcDb::kLnWt035);
    // Off and not plottable: the DXF test expects the colour filed as -3 and a 290 group at the
    // later version.
    layer->setIsOff(true);
    layer->setIsPlottable(false);
    layers->add(ids["layer"], layer);
    layer->close();
    layers->close();

    AcDbBlockTable* blocks = nullptr;
    ASSERT_EQ(db.getBlockTable(blocks, AcDb::kForWrite), Acad::eOk);
    auto* block = new AcDbBlockTableRecord;
    block->setName(L"Marker");
    block->setOrigin(AcGePoint3d(1, 2, 3));
    blocks->add(ids["block"], block);
    auto* ent = new ZqTestEntity;
    // Layer, colour and linetype scale are set after the append. Colour 5 and scale 2.0 are not
    // defaults, which is why the entity DXF test expects groups 62 and 48.
    block->appendAcDbEntity(ids["entity"], ent);
    ent->setLayer(ids["layer"]);
    ent->setColorIndex(5);
    ent->setLinetypeScale(2.0);
    ent->close();
    block->close();
    blocks->close();

    AcDbDictionary* nod = nullptr;
    ASSERT_EQ(db.getNamedObjectsDictionary(nod, AcDb::kForWrite), Acad::eOk);
    auto* dict = new AcDbDictionary;
    nod->setAt(L"ZQ_TEST", dict, ids["dictionary"]);
    dict->setMergeStyle(2);
    auto* rec = new AcDbXrecord;
    dict->setAt(L"Values", rec, ids["xrecord"]);
    // A two-node chain for the xrecord: text under group 1 and a reference to the layer under
    // group 330. Each node is filled through AcDbDxfValue::toResbuf.
    resbuf* head = acutNewRb(1);
    AcDbDxfValue text(1);
    text.s = L"text";
    text.toResbuf(*head);
    head->rbnext = acutNewRb(330);
    AcDbDxfValue ref(330);
    ref.id = ids["layer"];
    ref.toResbuf(*head->rbnext);
    head->rbnext->rbnext = nullptr;
    ASSERT_EQ(rec->setFromRbChain(*head), Acad::eOk);
    head->resval.rstring = nullptr;  // the text belongs to the value
    // Releases both nodes of the chain once the xrecord has been set from it.
    acutRelRb(head);
    rec->close();
    dict->close();
    nod->close();
    // The layer table itself is taped too, under its own key.
    ids["layer table"] = db.layerTableId();
  }

  // Writes an object to a fresh tape and returns its text; as in the test body, only the file
  // filer gets the database for handles. It uses EXPECT rather than ASSERT because gtest's fatal
  // assertions need a void function.
  std::string tapeOf(const AcDbObject* obj, AcDb::FilerType type, AcDb::AcDbDwgVersion ver) {
    AcDbTapeDwgFiler f(type, ver);
    if (type == AcDb::kFileFiler) f.setHandleDatabase(&db);
    EXPECT_EQ(obj->dwgOutFields(&f), Acad::eOk);
    return tapeText(f);
  }

  // Owns every record the fixture makes; the map gives their ids by name.
  AcDbDatabase db;
  std::map<std::string, AcDbObjectId> ids;
};

// One filer setup: the name becomes the test suffix, while type and version pick the filer.
struct TapeFilerCase {
  const char* name;
  AcDb::FilerType type;
  AcDb::AcDbDwgVersion ver;
};

class RecordTapes : public LayoutFixture, public ::testing::WithParamInterface<TapeFilerCase> {};

// Every record reads its own tape back to the same tape, and every tape cut short fails.
TEST_P(RecordTapes, ReadBackWholeOrNotAtAll) {
  const TapeFilerCase& c = GetParam();
  for (const char* which : {"style", "linetype", "layer", "block", "entity", "dictionary", "xrecord", "layer table"}) {
    SCOPED_TRACE(which);
    AcDbObject* obj = nullptr;
    ASSERT_EQ(acdbOpenAcDbObject(obj, ids[which], AcDb::kForRead), Acad::eOk);
    AcDbTapeDwgFiler tape(c.type, c.ver);
    if (c.type == AcDb::kFileFiler) tape.setHandleDatabase(&db);
    ASSERT_EQ(obj->dwgOutFields(&tape), Acad::eOk);
    std::string written = tapeText(tape);

    // A default instance of the same runtime class. It is never added to the database, so the
    // unique_ptr deletes it.
    std::unique_ptr<AcDbObject> copy(static_cast<AcDbObject*>(obj->isA()->create()));
    tape.rewind();
    EXPECT_EQ(copy->dwgInFields(&tape), Acad::eOk) << tape.errorText();
    // The reader must take exactly the items written, with none left over.
    EXPECT_EQ(tape.remaining(), 0u);
    // Writing the copy again must give the same text, ids included, so every field and reference
    // came back.
    EXPECT_EQ(tapeOf(copy.get(), c.type, c.ver), written);

    // One blank instance takes every cut; only the status of each read is checked.
    std::unique_ptr<AcDbObject> blank(static_cast<AcDbObject*>(obj->isA()->create()));
    // Cuts run from 0 (an empty tape) to one short of whole. A tape of 5 items is tried with 0, 1,
    // 2, 3 and 4 items, and every read must fail.
    for (std::size_t cut = 0; cut < tape.items().size(); ++cut) {
      AcDbTapeDwgFiler shortTape(c.type, c.ver);
      if (c.type == AcDb::kFileFiler) shortTape.setHandleDatabase(&db);
      shortTape.items().assign(tape.items().begin(), tape.items().begin() + static_cast<std::ptrdiff_t>(cut));
      EXPECT_NE(blank->dwgInFields(&shortTape), Acad::eOk) << "cut at " << cut;
    }
    obj->close();
  }
}

// Each case runs the whole round trip; the lambda names each run after its case, giving suffixes
// such as File21 or Undo.
INSTANTIATE_TEST_SUITE_P(Filers, RecordTapes,
                         ::testing::Values(TapeFilerCase{"File21", AcDb::kFileFiler, AcDb::kDHL_1014},
                                           TapeFilerCase{"File27", AcDb::kFileFiler, AcDb::kDHL_1021},
                                           TapeFilerCase{"Undo", AcDb::kUndoFiler, AcDb::kDHL_CURRENT},
                                           TapeFilerCase{"Copy", AcDb::kCopyFiler, AcDb::kDHL_CURRENT}),
                         [](const ::testing::TestParamInfo<TapeFilerCase>& info) { return info.param.name; });

TEST_F(LayoutFixture, ANameWithControlCharactersRefusesTheWholeRecord) {
  AcDbLayerTableRecord* layer = nullptr;
  ASSERT_EQ(acdbOpenObject(layer, ids["layer"], AcDb::kForRead), Acad::eOk);
  AcDbTapeDwgFiler tape(AcDb::kUndoFiler);
  layer->dwgOutFields(&tape);
  layer->close();
  for (AcDbDwgItem& it : tape.items())
    if (it.tag == AcDbDwgItem::kString) it.text = L"bad\x01name";
  // Every string item on the tape, not only the name, now holds a control character. The read must
  // refuse with eInvalidInput and leave the copy at its defaults: empty name and colour index 7.
  AcDbLayerTableRecord copy;
  tape.rewind();
  EXPECT_EQ(copy.dwgInFields(&tape), Acad::eInvalidInput);
  EXPECT_STREQ(copy.name(), L"");
  EXPECT_EQ(copy.color().colorIndex(), 7) << "nothing of the record is taken";
}

TEST_F(LayoutFixture, AClassPartCutShortTakesNoneOfItsFields) {
  AcDbLayerTableRecord* layer = nullptr;
  ASSERT_EQ(acdbOpenObject(layer, ids["layer"], AcDb::kForRead), Acad::eOk);
  AcDbTapeDwgFiler tape(AcDb::kUndoFiler);
  layer->dwgOutFields(&tape);
  layer->close();
  tape.items().pop_back();  // the layer part loses its last item
  AcDbLayerTableRecord copy;
  tape.rewind();
  // Without its last item the layer part ends early. The name from the part before it is kept,
  // while colour, off flag and linetype stay at their defaults, so a class part is taken whole or
  // not at all.
  EXPECT_EQ(copy.dwgInFields(&tape), Acad::eEndOfFile);
  EXPECT_STREQ(copy.name(), L"Survey") << "the parts before it read whole";
  EXPECT_EQ(copy.color().colorIndex(), 7);
  EXPECT_FALSE(copy.isOff());
  EXPECT_TRUE(copy.linetypeObjectId().isNull());
}

TEST_F(LayoutFixture, LayerGroupsFollowVersionAndState) {
  AcDbLayerTableRecord* layer = nullptr;
  ASSERT_EQ(acdbOpenObject(layer, ids["layer"], AcDb::kForRead), Acad::eOk);
  AcDbMemoryDxfFiler old(AcDb::kCopyFiler, AcDb::kDHL_1014), current(AcDb::kCopyFiler, AcDb::kDHL_1021);
  layer->dxfOutFields(&old);
  layer->dxfOutFields(&current);
  layer->close();
  EXPECT_EQ(codes(old), (std::vector<int>{100, 100, 2, 70, 62, 6})) << "AC1014 holds no plot flag, no lineweight";
  EXPECT_EQ(codes(current), (std::vector<int>{100, 100, 2, 70, 62, 6, 290, 370}));
  // Index 4 is group 62: colour index 3 on an off layer gives -3.
  EXPECT_EQ(current.items()[4].i, -3) << "an off layer files its colour negative";
  // Group 6 carries the linetype's name, not its id.
  EXPECT_EQ(current.items()[5].s, L"Fence");

  // Reading: unknown groups are dropped, names resolve without case, the next subclass ends the record.
  auto* read = new AcDbLayerTableRecord;
  AcDbObjectId readId;
  // The record joins the database, and the filer is given the database, so the linetype name can
  // be looked up on reading.
  ASSERT_EQ(db.addAcDbObject(readId, read), Acad::eOk);
  AcDbMemoryDxfFiler in(AcDb::kCopyFiler);
  in.setDatabase(&db);
  // Appends a group and returns it so its value can be set on the same line. Each reference is
  // used before the next emplace_back can move the items.
  auto group = [&](int code) -> AcDbDxfValue& { return in.items().emplace_back(code); };
  group(100).s = L"AcDbSymbolTableRecord";
  group(100).s = L"AcDbLayerTableRecord";
  group(2).s = L"Read";
  // -12 reads back as an off layer with colour index 12.
  group(62).i = -12;
  group(999).s = L"comment";
  // Upper case still finds the linetype named Fence.
  group(6).s = L"FENCE";
  // Lineweight 13 maps to kLnWt013; with no 290 group the layer stays plottable.
  group(370).i = 13;
  group(100).s = L"Next";
  EXPECT_EQ(read->dxfInFields(&in), Acad::eOk);
  // The groups are 100, 100, 2, 62, 999, 6, 370 and 100. The reader stops at index 7, the Next
  // marker, and leaves it unread.
  EXPECT_EQ(in.position(), 7u);
  EXPECT_STREQ(read->name(), L"Read");
  EXPECT_TRUE(read->isOff());
  EXPECT_EQ(read->color().colorIndex(), 12);
  EXPECT_EQ(read->linetypeObjectId(), ids["linetype"]);
  EXPECT_EQ(read->lineWeight(), AcDb::kLnWt013);
  EXPECT_TRUE(read->isPlottable());
  // Erased and closed, not deleted, since the database now holds it.
  read->erase();
  read->close();
}

TEST_F(LayoutFixture, LinetypeShapeGroupsBelongToTheLastDash) {
  AcDbLinetypeTableRecord* lt = nullptr;
  ASSERT_EQ(acdbOpenObject(lt, ids["linetype"], AcDb::kForRead), Acad::eOk);
  AcDbMemoryDxfFiler out(AcDb::kCopyFiler);
  lt->dxfOutFields(&out);
  lt->close();
  // Dash 0 files only 49 and 74; the shape groups follow dash 1's 49 and 74, matching the
  // fixture's second dash.
  EXPECT_EQ(codes(out), (std::vector<int>{100, 100, 2, 70, 3, 72, 73, 40, 49, 74, 49, 74, 75, 340, 46, 50, 44, 45}));

  AcDbLinetypeTableRecord read;
  // The filer is rewound before reading back from it; the insert that follows only changes what is
  // read.
  out.rewind();
  // A shape group before any dash goes nowhere.
  out.items().insert(out.items().begin() + 8, AcDbDxfValue(75));
  out.items()[8].i = 5;
  ASSERT_EQ(read.dxfInFields(&out), Acad::eOk);
  ASSERT_EQ(read.numDashes(), 2);
  EXPECT_EQ(read.shapeNumberAt(0), 0);
  EXPECT_EQ(read.dashLengthAt(1), -0.5);
  EXPECT_EQ(read.shapeNumberAt(1), 88);
  EXPECT_EQ(read.shapeStyleAt(1), ids["style"]);
  EXPECT_EQ(read.shapeOffsetAt(1), AcGeVector2d(0.25, -0.125));
  EXPECT_EQ(read.shapeScaleAt(1), 0.5);
  EXPECT_STREQ(read.comments(), L"fence -x-");
}

TEST_F(LayoutFixture, EntityGroupsAreWrittenOnlyWhenNotTheDefault) {
  ZqTestEntity* ent = nullptr;
  ASSERT_EQ(acdbOpenObject(ent, ids["entity"], AcDb::kForWrite), Acad::eOk);
  AcDbMemoryDxfFiler set(AcDb::kCopyFiler, AcDb::kDHL_1014);
  // The qualified call files only the AcDbEntity part, not the test entity's own groups.
  ent->AcDbEntity::dxfOutFields(&set);
  // At AC1014, colour 5 and scale 2.0 bring 62 and 48; no lineweight group is filed at that
  // version.
  EXPECT_EQ(codes(set), (std::vector<int>{100, 8, 62, 48}));
  ent->setColorIndex(256);
  ent->setLinetypeScale(1.0);
  ent->setLineWeight(AcDb::kLnWt050);
  AcDbMemoryDxfFiler plain(AcDb::kCopyFiler, AcDb::kDHL_1021);
  ent->AcDbEntity::dxfOutFields(&plain);
  // Colour 256 and scale 1.0 drop out as defaults, while lineweight 050 brings 370 at the later
  // version.
  EXPECT_EQ(codes(plain), (std::vector<int>{100, 8, 370}));
  // Group 8 names the layer by name, not by id.
  EXPECT_EQ(plain.items()[1].s, L"Survey");
  ent->close();
}

}  // namespace
