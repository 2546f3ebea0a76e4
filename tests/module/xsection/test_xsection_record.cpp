// The cross section's record in each layout, its registration with its data object, following another
// section, the style's changes and cloning into another drawing.
#include "CaseNames.h"
#include "TELKXOwnerDict.h"
#include "XSectionFixture.h"
#include "ZQClassIds.h"
#include "db/AcDbDictionary.h"
#include "db/AcDbUndoManager.h"
#include "db/clone/AcDbIdMapping.h"
#include "ed/HostCommands.h"
#include "ed/TrimCommands.h"
#include "gi/RecordingDraw.h"

using namespace xsectiontest;

namespace {

// Writes by hand the section's own fields, after the entity's, in the layout of the given version;
// the values match what ReadsEachLayout expects.
void writeFrame(AcDbDwgFiler& f, Adesk::UInt16 version, AcDbObjectId data, AcDbObjectId style) {
  f.writeUInt16(version);
  f.writeHardPointerId(data);
  f.writeHardPointerId(style);
  f.writeDouble(10);                   // chainage
  f.writeDouble(5);                    // datum
  f.writeDouble(2);                    // vertical exaggeration
  // Version 1 carries no scale, so a reader of that layout keeps the scale at 1.
  if (version >= 2) f.writeDouble(4);  // scale
  f.writeVector3d(AcGeVector3d(0, -1, 0));
  f.writePoint3d(AcGePoint3d(1, 2, 3));
}

}  // namespace

TEST_F(XSectionTest, ConstructionValues) {
  TELKXSection s;
  EXPECT_EQ(s.getDatm(), 0.0);
  EXPECT_EQ(s.getVertE(), 1.0);
  EXPECT_EQ(s.getScale(), 1.0);
  EXPECT_EQ(s.getNormal(), AcGeVector3d(0, 0, 1));
  EXPECT_EQ(s.getOrigin(), AcGePoint3d(0, 0, 0));
  EXPECT_TRUE(s.getCrossObjectId().isNull());
  EXPECT_TRUE(s.Master()) << "a section without an id counts as master";
  // Zero-initialised so the comparison tests what getClassID wrote.
  _GUID clsid{};
  ASSERT_EQ(s.getClassID(&clsid), Acad::eOk);
  EXPECT_TRUE(clsid == CLSID_ZQACXSection);
  // The proxy flags are pinned as one whole value.
  EXPECT_EQ(TELKXSection::desc()->proxyFlags(), 895);
}

struct VersionCase {
  std::string name;
  AcDb::FilerType type;
  Adesk::UInt16 version;
  // Version 1 has no scale field, so it reads back as the default 1.
  double scale;  // as read
};
class XSectionVersions : public XSectionTest, public ::testing::WithParamInterface<VersionCase> {};

TEST_P(XSectionVersions, ReadsEachLayout) {
  const AcDbObjectId data = makeData(), style = makeStyle();
  TELKXSection source;
  MemoryDwgFiler tape(GetParam().type);
  // Only the entity's own fields are written, so the hand-written frame follows directly in the
  // tape.
  ASSERT_EQ(source.AcDbEntity::dwgOutFields(&tape), Acad::eOk);
  writeFrame(tape, GetParam().version, data, style);
  tape.rewind();
  TELKXSection back;
  // The section's reader takes the entity fields, then the frame in the layout its version names.
  ASSERT_EQ(back.dwgInFields(&tape), Acad::eOk);
  // Nothing left over: the reader took exactly the fields of that layout.
  EXPECT_EQ(tape.remaining(), 0u);
  EXPECT_EQ(back.getCrossObjectId(), data);
  AcDbObjectId readStyle;
  back.getStyleId(readStyle);
  EXPECT_EQ(readStyle, style);
  EXPECT_EQ(back.getChainage(), 10);
  EXPECT_EQ(back.getDatm(), 5);
  EXPECT_EQ(back.getVertE(), 2);
  EXPECT_EQ(back.getScale(), GetParam().scale);
  EXPECT_EQ(back.getNormal(), AcGeVector3d(0, -1, 0));
  EXPECT_EQ(back.getOrigin(), AcGePoint3d(1, 2, 3));
  // A record just read has no cached lines, so it is marked for rebuilding.
  EXPECT_TRUE(back.needsUpdate());

  // What is written reads back the same, in the current layout.
  MemoryDwgFiler again(GetParam().type);
  // Writing again always uses the current layout, so a version 1 record comes out with its scale
  // of 1.
  ASSERT_EQ(back.dwgOutFields(&again), Acad::eOk);
  again.rewind();
  TELKXSection third;
  ASSERT_EQ(third.dwgInFields(&again), Acad::eOk);
  EXPECT_EQ(again.remaining(), 0u);
  EXPECT_EQ(third.getScale(), GetParam().scale);
  EXPECT_EQ(third.getOrigin(), AcGePoint3d(1, 2, 3));
}

// The undo filer takes the same layout as a file for version 2.
INSTANTIATE_TEST_SUITE_P(Layouts, XSectionVersions,
                         ::testing::Values(VersionCase{"Version1File", AcDb::kFileFiler, 1, 1.0},
                                           VersionCase{"Version2File", AcDb::kFileFiler, 2, 4.0},
                                           VersionCase{"Version2Undo", AcDb::kUndoFiler, 2, 4.0}),
                         zqtest::caseNames);

TEST_F(XSectionTest, ANewerVersionOrAShortRecordChangesNothing) {
  for (const bool newer : {true, false}) {
    SCOPED_TRACE(newer ? "newer" : "short");
    TELKXSection source;
    MemoryDwgFiler tape;
    ASSERT_EQ(source.AcDbEntity::dwgOutFields(&tape), Acad::eOk);
    if (newer) {
      // A full frame, but with version 3, a layout this reader does not know.
      writeFrame(tape, 3, AcDbObjectId(), AcDbObjectId());
    } else {
      // A version 2 header with only the data id; the tape ends before the style and the numbers.
      tape.writeUInt16(2);
      tape.writeHardPointerId(AcDbObjectId());
    }
    tape.rewind();
    TELKXSection back;
    // Datum 7 marks the object, so a partial read that changed fields would show.
    back.setDatm(7);
    const Acad::ErrorStatus es = back.dwgInFields(&tape);
    if (newer) {
      // For a layout newer than it knows, the reader asks to be kept as a proxy.
      EXPECT_EQ(es, Acad::eMakeMeProxy);
    }
    EXPECT_NE(es, Acad::eOk);
    // Both failures leave the section's fields as they were.
    EXPECT_EQ(back.getDatm(), 7);
  }
}

TEST_F(XSectionTest, ThePurgeAndCopyFilersCarryTheirOwnItems) {
  const AcDbObjectId data = makeData(), style = makeStyle();
  TELKXSection s;
  s.setCrossObjectId(data);
  s.setStyleId(style);
  MemoryDwgFiler base(AcDb::kPurgeFiler);
  ASSERT_EQ(s.AcDbEntity::dwgOutFields(&base), Acad::eOk);
  for (AcDb::FilerType type : {AcDb::kPurgeFiler, AcDb::kCopyFiler, AcDb::kDeepCloneFiler}) {
    MemoryDwgFiler tape(type);
    // A baseline with the same filer type, so the difference counts only the section's own items.
    MemoryDwgFiler entityOnly(type);
    ASSERT_EQ(s.AcDbEntity::dwgOutFields(&entityOnly), Acad::eOk);
    ASSERT_EQ(s.dwgOutFields(&tape), Acad::eOk);
    const std::size_t own = tape.items().size() - entityOnly.items().size();
    // Purge and copy filers carry 2 items of the section's own, the deep clone filer 4.
    const std::size_t expected = type == AcDb::kPurgeFiler ? 2 : type == AcDb::kCopyFiler ? 2 : 4;
    EXPECT_EQ(own, expected) << int(type);
  }
}

// ---- registration ----

TEST_F(XSectionTest, TheFirstSectionAtAChainageIsItsMaster) {
  const AcDbObjectId data = makeData(), style = makeStyle();
  const AcDbObjectId first = addSection(data, style, 10);
  const AcDbObjectId second = addSection(data, style, 10);
  // Chainage 15 is not among the data's chainages.
  const AcDbObjectId absent = addSection(data, style, 15);
  // Sections register in the order they are added.
  EXPECT_EQ(registered(data, 10), (std::vector<AcDbObjectId>{first, second}));
  TELKXSection* s = open<TELKXSection>(first);
  // The graphics index is the section's place in its chainage's registration list.
  EXPECT_EQ(s->graphicsIndex(), 0);
  EXPECT_TRUE(s->Master());
  s->close();
  s = open<TELKXSection>(second);
  EXPECT_EQ(s->graphicsIndex(), 1);
  EXPECT_FALSE(s->Master());
  s->close();
  s = open<TELKXSection>(absent);
  // Not registered, so the index is −1.
  EXPECT_EQ(s->graphicsIndex(), -1) << "a chainage the data does not hold registers nowhere";
  // A section with no registration still counts as master.
  EXPECT_TRUE(s->Master());
  s->close();
  TELKXSecData* d = open<TELKXSecData>(data);
  // Only the two sections at chainage 10 are counted.
  EXPECT_EQ(d->registrations(), 2);
  d->close();
}

TEST_F(XSectionTest, ANewChainageMovesTheRegistration) {
  const AcDbObjectId data = makeData(), style = makeStyle();
  const AcDbObjectId id = addSection(data, style, 10);
  TELKXSection* s = open<TELKXSection>(id, AcDb::kForWrite);
  // The old chainage's registration goes and the new one is made, and the lines are marked for
  // rebuilding.
  s->setChainage(20);
  EXPECT_TRUE(s->needsUpdate());
  s->close();
  EXPECT_TRUE(registered(data, 10).empty());
  EXPECT_EQ(registered(data, 20), std::vector<AcDbObjectId>{id});
}

// A section that moves away leaves the run and its data, even when it was the run's only registered
// section; the data object erases itself only when its last section is erased.
struct MoveAwayCase {
  // The case name, also used as the instance name.
  const char* name;
  bool toOtherData;  // else to a chainage the run lacks
};

class SectionMovedAway : public XSectionTest, public ::testing::WithParamInterface<MoveAwayCase> {};

TEST_P(SectionMovedAway, LeavesTheRunAndItsData) {
  const AcDbObjectId data = makeData(), style = makeStyle();
  // A second data object named "RUN2" in the same drawing.
  const AcDbObjectId other = makeData(nullptr, "RUN2");
  const AcDbObjectId id = addSection(data, style, 10);
  TELKXSection* s = open<TELKXSection>(id, AcDb::kForWrite);
  // Leaving by a new data object or by a chainage the run lacks should both drop the registration.
  if (GetParam().toOtherData) s->setCrossObjectId(other);
  else s->setChainage(15);
  s->close();

  // Opened with erased objects allowed, so a data object that erased itself can still be checked.
  TELKXSecData* d = open<TELKXSecData>(data, AcDb::kForRead, true);
  ASSERT_NE(d, nullptr);
  EXPECT_FALSE(d->isErased());
  // No registrations left, yet the data object stays alive with all its content.
  EXPECT_EQ(d->registrations(), 0);
  // All three chainages and both models remain, with the design points at chainage 10 intact.
  EXPECT_EQ(d->getChainages().length(), 3);
  EXPECT_EQ(d->getModels().length(), 2);
  ASSERT_NE(d->getChainage(10.0), nullptr);
  EXPECT_EQ((*d->getChainage(10.0))[1].length(), static_cast<int>(design().size()));
  d->close();
  EXPECT_TRUE(registered(data, 10).empty());

  // Erasing the section where it went erases no run it left.
  ASSERT_EQ(edstub::eraseCommand(id), Acad::eOk);
  d = open<TELKXSecData>(data, AcDb::kForRead, true);
  EXPECT_FALSE(d->isErased());
  d->close();
  d = open<TELKXSecData>(other, AcDb::kForRead, true);
  // Only "RUN2", which the section had moved to, loses its last section and erases itself.
  EXPECT_EQ(d->isErased(), GetParam().toOtherData) << "the run it was erased from";
  d->close();
}

INSTANTIATE_TEST_SUITE_P(Cases, SectionMovedAway,
                         ::testing::Values(MoveAwayCase{"toAChainageTheRunLacks", false},
                                           MoveAwayCase{"toAnotherDataObject", true}),
                         zqtest::caseNames);

TEST_F(XSectionTest, UndoingAMoveRegistersTheSectionWhereItWasOnly) {
  const AcDbObjectId data = makeData(), style = makeStyle();
  const AcDbObjectId id = addSection(data, style, 10);
  // runCommand wraps the change in a command, so one undo reverts it.
  ASSERT_EQ(edstub::runCommand(L"STATION", db_.get(),
                               [&] {
                                 TELKXSection* s = open<TELKXSection>(id, AcDb::kForWrite);
                                 s->setChainage(20);
                                 return s->close();
                               }),
            Acad::eOk);
  EXPECT_EQ(registered(data, 20), std::vector<AcDbObjectId>{id});
  ASSERT_GE(edstub::undoCommand(db_.get()), 1);
  // Undo brings the registration back at 10 and leaves nothing at 20.
  EXPECT_EQ(registered(data, 10), std::vector<AcDbObjectId>{id});
  EXPECT_TRUE(registered(data, 20).empty());
  TELKXSecData* d = open<TELKXSecData>(data);
  // One registration after undo, not a second one added next to the first.
  EXPECT_EQ(d->registrations(), 1);
  d->close();
}

TEST_F(XSectionTest, ErasingTheOnlySectionErasesTheDataAndUndoBringsBoth) {
  const AcDbObjectId data = makeData(), style = makeStyle();
  const AcDbObjectId id = addSection(data, style, 10);
  // This section is the data's last, so erasing it erases the data object too.
  ASSERT_EQ(edstub::eraseCommand(id), Acad::eOk);
  TELKXSecData* d = open<TELKXSecData>(data, AcDb::kForRead, true);
  EXPECT_TRUE(d->isErased());
  EXPECT_EQ(d->registrations(), 0);
  d->close();
  // One undo brings back both the section and its data.
  ASSERT_GE(edstub::undoCommand(db_.get()), 1);
  d = open<TELKXSecData>(data);
  ASSERT_NE(d, nullptr);
  EXPECT_FALSE(d->isErased());
  d->close();
  // The restored section is registered again at chainage 10.
  EXPECT_EQ(registered(data, 10), std::vector<AcDbObjectId>{id});
}

TEST_F(XSectionTest, RepeatedReadsRegisterOnce) {
  const AcDbObjectId data = makeData(), style = makeStyle();
  const AcDbObjectId id = addSection(data, style, 10);
  // Each write records the section for undo; each undo reads it back.
  for (int i = 0; i < 3; ++i) {
    db_->undoManager().beginGroup(L"DATUM");
    TELKXSection* s = open<TELKXSection>(id, AcDb::kForWrite);
    s->setDatm(i + 1);
    s->close();
    db_->undoManager().endGroup();
    // Each group undoes as one step.
    ASSERT_EQ(db_->undoManager().undo(), 1);
  }
  // Still one entry after three reads.
  EXPECT_EQ(registered(data, 10), std::vector<AcDbObjectId>{id});
  TELKXSecData* d = open<TELKXSecData>(data);
  EXPECT_EQ(d->registrations(), 1);
  d->close();
}

// ---- reactions ----

TEST_F(XSectionTest, AFollowerCopiesItsLeadersPlacementAndUndoRestoresBoth) {
  const AcDbObjectId data = makeData(), style = makeStyle();
  const AcDbObjectId leader = addSection(data, style, 10);
  // The follower starts at chainage 20 and the origin, so each copied field shows.
  const AcDbObjectId follower = addSection(data, style, 20, AcGePoint3d(0, 0, 0));
  TELKXSection* l = open<TELKXSection>(leader, AcDb::kForWrite);
  // The follower hears the leader's changes through a persistent reactor.
  l->addPersistentReactor(follower);
  l->close();

  // One group, so a single undo reverts the leader's edits and the follower's copies together.
  db_->undoManager().beginGroup(L"PLACE");
  l = open<TELKXSection>(leader, AcDb::kForWrite);
  l->setDatm(3);
  l->setVertE(5);
  l->setScale(2);
  l->setNormal(AcGeVector3d(0, -1, 0));
  l->setOrigin(AcGePoint3d(7, 8, 9));
  l->close();
  db_->undoManager().endGroup();
  TELKXSection* f = open<TELKXSection>(follower);
  EXPECT_EQ(f->getDatm(), 3);
  EXPECT_EQ(f->getVertE(), 5);
  EXPECT_EQ(f->getScale(), 2);
  EXPECT_EQ(f->getNormal(), AcGeVector3d(0, -1, 0));
  EXPECT_EQ(f->getOrigin(), AcGePoint3d(7, 8, 9));
  // Placement fields are copied; the chainage is not.
  EXPECT_EQ(f->getChainage(), 20) << "the chainage is its own";
  f->close();

  // The follower's copied changes are undone along with the leader's.
  ASSERT_EQ(db_->undoManager().undo(), 1);
  f = open<TELKXSection>(follower);
  EXPECT_EQ(f->getDatm(), 0);
  EXPECT_EQ(f->getScale(), 1);
  EXPECT_EQ(f->getOrigin(), AcGePoint3d(0, 0, 0));
  f->close();
  l = open<TELKXSection>(leader);
  // (100, 50, 0) is where addSection places a section when no origin is given.
  EXPECT_EQ(l->getOrigin(), AcGePoint3d(100, 50, 0));
  l->close();
}

TEST_F(XSectionTest, ChangesOfTheDataAndTheStyleRebuildTheLines) {
  const AcDbObjectId data = makeData(), style = makeStyle();
  const AcDbObjectId id = addSection(data, style, 10);
  // The section gets changes of both its data and its style through persistent reactors.
  for (AcDbObjectId object : {data, style}) {
    AcDbObject* o = open<AcDbObject>(object, AcDb::kForWrite);
    o->addPersistentReactor(id);
    o->close();
  }
  // Draws once and returns the colour of each cached line; drawing clears the rebuild mark.
  auto drawnColours = [&] {
    TELKXSection* s = open<TELKXSection>(id);
    gistub::RecordingDraw rec;
    s->worldDraw(rec.world());
    std::vector<int> colours;
    for (const XSectionModelLine& line : s->cachedLines()) colours.push_back(line.colour);
    EXPECT_FALSE(s->needsUpdate());
    s->close();
    return colours;
  };
  // Model E takes the style's colour 3; model D has no style entry yet and shows 0.
  EXPECT_EQ(drawnColours(), (std::vector<int>{3, 0}));

  TELKXSectionStyle* st = open<TELKXSectionStyle>(style, AcDb::kForWrite);
  // An entry for prefix D with colour 4 gives model D a colour from the style.
  st->addStyle('D', 4, AcDbObjectId(), 1.0);
  st->close();
  EXPECT_EQ(drawnColours(), (std::vector<int>{3, 4})) << "a style change rebuilds the lines";

  // A change of the chainage's points raises its version, which the section sees.
  TELKXSecData* d = open<TELKXSecData>(data, AcDb::kForWrite);
  // The chainage's points are edited on a copy and written back as a whole.
  ArrayPtrClass<TELKXSecData::XSec> copy;
  d->getChainage(10, copy);
  // Raises the first point of model 0 to level 11.
  copy[0][0].point.z = 11;
  // Writing the points back raises the chainage's version.
  d->setChainage(10, copy);
  d->close();
  TELKXSection* s = open<TELKXSection>(id);
  EXPECT_TRUE(s->needsUpdate());
  s->close();
  drawnColours();
  s = open<TELKXSection>(id);
  // With exaggeration 1 and datum 0 the drawn y is the level itself, 11.
  EXPECT_EQ(s->cachedLines()[0].vertices[0].y, 11);
  s->close();
}

// ---- cloning ----

TEST_F(XSectionTest, CopyingIntoAnotherDrawingBringsTheDataAndStyleUnderTheirKeys) {
  const AcDbObjectId data = makeData(), style = makeStyle();
  const AcDbObjectId id = addSection(data, style, 10);
  // A second, empty drawing as the paste target.
  AcDbDatabase other;
  // A data object of the same name there already: the clone goes under "*S".
  const AcDbObjectId taken = makeData(&other);
  AcDbObjectIdArray ids;
  ids.append(id);
  ASSERT_EQ(edstub::pasteCommand(ids, &other), Acad::eOk);
  // The style comes along under its name.
  EXPECT_EQ(TELKXSectionStyle::getStyleId("STD", &other).isNull(), false);
  // A lookup by name still finds the object that was there first.
  EXPECT_EQ(TELKXSecData::getDataId("RUN1", &other), taken);
  // The keys of "TELKDict"/"TELKXData" there: the one taken and the clone's.
  std::vector<std::wstring> keys;
  AcDbObjectId cloned;
  AcDbDictionary* nod = nullptr;
  ASSERT_EQ(other.getNamedObjectsDictionary(nod, AcDb::kForRead), Acad::eOk);
  AcDbObject* telk = nullptr;
  ASSERT_EQ(nod->getAt(L"TELKDict", telk, AcDb::kForRead), Acad::eOk);
  AcDbObject* xdata = nullptr;
  ASSERT_EQ(AcDbDictionary::cast(telk)->getAt(L"TELKXData", xdata, AcDb::kForRead), Acad::eOk);
  std::unique_ptr<AcDbDictionaryIterator> it(AcDbDictionary::cast(xdata)->newIterator());
  for (; !it->done(); it->next()) {
    keys.emplace_back(it->name());
    // The entry that is not the taken one is the clone.
    if (it->objectId() != taken) cloned = it->objectId();
  }
  xdata->close();
  telk->close();
  nod->close();
  ASSERT_EQ(keys.size(), 2u);
  // The anonymous key sorts first here.
  EXPECT_EQ(keys[0].substr(0, 2), L"*S") << "a taken key files the clone under an anonymous key";
  ASSERT_FALSE(cloned.isNull());
  // The pasted section points at the clones and registers with its data object.
  EXPECT_EQ(registered(cloned, 10).size(), 1u);
}

// WBLOCK of a section: its data and style objects come along under "TELKDict" of the new drawing with
// their keys, the section points at them, registers with its data there and draws its models; the source's
// registrations are untouched.
TEST_F(XSectionTest, WblockOfASectionBringsItsDataAndStyle) {
  const AcDbObjectId data = makeData(), style = makeStyle();
  // An unrelated data object in the source shows that WBLOCK takes only what the section uses.
  makeData(nullptr, "UNSHOWN");
  const AcDbObjectId id = addSection(data, style, 10);
  AcDbObjectIdArray ids;
  ids.append(id);
  AcDbDatabase* raw = nullptr;
  // The new drawing is handed to the caller, who owns it from here.
  ASSERT_EQ(edstub::wblockCommand(db_.get(), raw, ids, AcGePoint3d::kOrigin), Acad::eOk);
  std::unique_ptr<AcDbDatabase> out(raw);

  const AcDbObjectId outData = TELKXSecData::getDataId("RUN1", out.get());
  const AcDbObjectId outStyle = TELKXSectionStyle::getStyleId("STD", out.get());
  ASSERT_FALSE(outData.isNull());
  ASSERT_FALSE(outStyle.isNull());
  EXPECT_TRUE(TELKXSecData::getDataId("UNSHOWN", out.get()).isNull()) << "only what the section uses";
  AcDbBlockTableRecord* space = nullptr;
  ASSERT_EQ(acdbOpenObject(space, out->modelSpaceId(), AcDb::kForRead), Acad::eOk);
  // The new model space holds the section alone.
  const std::vector<AcDbObjectId> entities = space->entityIds();
  space->close();
  ASSERT_EQ(entities.size(), 1u);
  TELKXSection* s = open<TELKXSection>(entities[0]);
  EXPECT_EQ(s->getCrossObjectId(), outData);
  AcDbObjectId styleOf;
  s->getStyleId(styleOf);
  EXPECT_EQ(styleOf, outStyle);
  // Index 0, the first and only section registered at its chainage there.
  EXPECT_EQ(s->graphicsIndex(), 0) << "registered with its data there";
  gistub::RecordingDraw rec;
  s->worldDraw(rec.world());
  // Drawing builds one line for each of the two models.
  EXPECT_EQ(s->cachedLines().size(), 2u) << "both models drawn";
  s->close();
  TELKXSecData* d = open<TELKXSecData>(outData);
  EXPECT_EQ(d->registrations(), 1);
  // The cloned data keeps all three chainages.
  EXPECT_EQ(d->getChainages().length(), 3);
  d->close();
  // The source's registration at chainage 10 still names only the original.
  EXPECT_EQ(registered(data, 10), std::vector<AcDbObjectId>{id}) << "the source keeps its registrations";
}

TEST_F(XSectionTest, ACopyOfTheMasterGoesWhereTheUserPlacesIt) {
  const AcDbObjectId data = makeData(), style = makeStyle();
  const AcDbObjectId master = addSection(data, style, 10);
  AcDbObjectIdArray ids;
  ids.append(master);
  // The copy registers at chainage 10 after the master.
  ASSERT_EQ(edstub::copyCommand(ids, db_.get()), Acad::eOk);
  const std::vector<AcDbObjectId> at10 = registered(data, 10);
  ASSERT_EQ(at10.size(), 2u);
  // The second registered section is the copy.
  const AcDbObjectId copy = at10[1];
  // The host moves the copy to the point picked: the copy takes that move, later moves follow the master.
  for (int i = 0; i < 2; ++i) {
    TELKXSection* c = open<TELKXSection>(copy, AcDb::kForWrite);
    c->transformBy(AcGeMatrix3d::translation(AcGeVector3d(0, 40, 0)));
    c->close();
  }
  TELKXSection* c = open<TELKXSection>(copy);
  // (100, 50) plus one move of 40 in y; a second applied move would give (100, 130).
  EXPECT_EQ(c->getOrigin(), AcGePoint3d(100, 90, 0));
  EXPECT_FALSE(c->Master());
  c->close();
}
