// The design profile's defaults, its DWG record in each layout, damaged records and copies.
#include <cstring>

#include "CaseNames.h"
#include "FiledItems.h"
#include "ProfileFixture.h"
#include "db/AcDbProxy.h"
#include "db/clone/AcDbIdMapping.h"
#include "win/wintypes.h"

using namespace profiletest;

namespace {

// A TELKBase part of an older filing version, written by hand (version, model, names, change word,
// window from version 5, feature type from version 6).
void writeBasePart(AcDbDwgFiler& f, Adesk::UInt16 version) {
  f.writeUInt16(version);
  f.writeUInt8(TELKBase::kNoModel);
  // Each four-letter name is filed as five bytes, its terminator included.
  f.writeBytes("ROAD", 5);
  f.writeBytes("PR01", 5);
  const Adesk::UInt8 word[4] = {0, 0, 0, 0};
  f.writeBytes(word, 4);
  if (version > 4) f.writeUInt8(0);
  if (version >= 6) f.writeUInt32(0);
}

// The fields of the class after the two bases, from the scale on (items 2 to 10), for the sample profile.
void writeSampleFrame(AcDbDwgFiler& f, Adesk::Int32 vipCount = 3) {
  f.writeDouble(10);  // scale
  f.writeDouble(50);  // datum
  f.writeDouble(70);  // summit
  f.writeDouble(20);  // sag
  f.writePoint2d(AcGePoint2d(1000, 500));
  f.writeInt32(vipCount);
  const double vipData[3][3] = {{0, 10, 0}, {100, 12, 50}, {200, 10, 0}};
  for (int i = 0; i < 3; ++i) {
    // Each VIP is filed as its point followed by its curve length; only the middle one has a
    // curve, of length 50.
    f.writePoint2d(AcGePoint2d(vipData[i][0], vipData[i][1]));
    f.writeDouble(vipData[i][2]);
  }
  f.writeInt32(0);  // no high or low points
}

}  // namespace

TEST_F(ProfileTest, ANewProfileHasTheDocumentedDefaults) {
  TELKQVAlign p;
  EXPECT_EQ(p.colorIndex(), 2);
  // A new profile has a scale of -1. Its summit and sag values of 64 and 16 are the K values that
  // designCurveLength uses for crests and sags.
  EXPECT_EQ(p.scale(), -1.0);
  EXPECT_EQ(p.datm(), 0.0);
  EXPECT_EQ(p.summit(), 64.0);
  EXPECT_EQ(p.sag(), 16.0);
  EXPECT_EQ(p.drawMarkers(), 1);
  EXPECT_EQ(p.curveColour(), 4);
  EXPECT_EQ(p.markerColour(), 3);
  EXPECT_EQ(p.IsBaseline(), 1);
  EXPECT_EQ(p.reverseProfile(), 0);
  EXPECT_EQ(p.QVARunning(), 0);
  EXPECT_TRUE(p.baselineProfileID().isNull());
  EXPECT_EQ(p.origin(), AcGePoint2d(0, 0));
  EXPECT_EQ(p.numOfSections(), 0);
  _GUID id{};
  ASSERT_EQ(p.getClassID(&id), Acad::eOk);
  // Only the first field and the last byte of the class id are checked.
  EXPECT_EQ(id.Data1, 0x7A3BBB58u);
  EXPECT_EQ(id.Data4[7], 0x59);
}

TEST_F(ProfileTest, BothNamesDeriveFromTheHostCurveAndTheClassListFindsTheTELKBasePart) {
  AcRxClass* current = static_cast<AcRxClass*>(acrxClassDictionary->at(L"ZQACQVAlign"));
  AcRxClass* legacy = static_cast<AcRxClass*>(acrxClassDictionary->at(L"TELKQVAlign"));
  ASSERT_NE(current, nullptr);
  ASSERT_NE(legacy, nullptr);
  EXPECT_STREQ(current->dxfName(), L"ZQACQVALIGN");
  EXPECT_STREQ(legacy->dxfName(), L"TELKQVALIGN");
  EXPECT_TRUE(current->isDerivedFrom(AcDbCurve::desc()));
  EXPECT_TRUE(legacy->isDerivedFrom(AcDbCurve::desc()));
  TELKQVAlign p;
  // cast is expected to give the same pointer as a plain upcast to TELKBase.
  EXPECT_EQ(TELKBase::cast(&p), static_cast<TELKBase*>(&p));
}

struct RecordCase {
  std::string name;
  AcDb::FilerType type;
  bool dependent;
  int tableRows;
};

class ProfileRecords : public ProfileTest, public ::testing::WithParamInterface<RecordCase> {};

// Every field comes back; a baseline record ends after the flags and a dependent one holds the baseline,
// the table count and its rows.
TEST_P(ProfileRecords, ComeBackWhole) {
  TELKQVAlign p;
  makeSample(p);
  p.setOrigin(AcGePoint2d(1000, 500));
  p.setDatm(50);
  p.setScale(10);
  p.setSummit(70);
  p.setSag(20);
  p.setHiLowPoints(points({{100, 11.75}}));
  p.setDrawMarkers(0);
  p.setCurveColour(5);
  p.setMarkerColour(6);
  p.setReverseProfile(1);
  AcDbObjectId baselineId = append(new TELKQVAlign);
  if (GetParam().dependent) {
    p.setIsBaseline(0);
    p.setbaselineProfileID(baselineId);
    auto t = table({{0, 0}, {100, 200}, {200, 300}});
    // setLength cuts the three rows down to the case's count, 3 or 0.
    t.setLength(GetParam().tableRows);
    p.setChainageTable(t);
  }
  MemoryDwgFiler tape(GetParam().type);
  ASSERT_EQ(p.dwgOutFields(&tape), Acad::eOk);
  // The own items are counted by subtracting a tape that holds only the two base parts.
  const std::size_t written = tape.items().size();
  MemoryDwgFiler baseOnly(GetParam().type);
  ASSERT_EQ(p.AcDbEntity::dwgOutFields(&baseOnly), Acad::eOk);
  ASSERT_EQ(p.TELKBase::dwgOutFields(&baseOnly), Acad::eOk);
  // version, 4 doubles, origin, n, 3 × 2, m, 1, 3 marker items, 2 flags; a dependent adds id, k, 2 per row.
  std::size_t own = 1 + 4 + 1 + 1 + 6 + 1 + 1 + 3 + 2;
  if (GetParam().dependent) own += 2 + 2 * GetParam().tableRows;
  EXPECT_EQ(written - baseOnly.items().size(), own);

  tape.rewind();
  TELKQVAlign back;
  ASSERT_EQ(back.dwgInFields(&tape), Acad::eOk);
  EXPECT_EQ(tape.remaining(), 0u);
  EXPECT_TRUE(zqtest::sameFiledItems(p, back));
  EXPECT_EQ(back.hiLowPoints().length(), 1);
  // The element list is not filed, so a record read back has no elements.
  EXPECT_EQ(back.numOfSections(), 0);
}

INSTANTIATE_TEST_SUITE_P(Layouts, ProfileRecords,
                         ::testing::Values(RecordCase{"BaselineFile", AcDb::kFileFiler, false, 0},
                                           RecordCase{"BaselineUndo", AcDb::kUndoFiler, false, 0},
                                           RecordCase{"DependentWithTableFile", AcDb::kFileFiler, true, 3},
                                           RecordCase{"DependentWithTableUndo", AcDb::kUndoFiler, true, 3},
                                           RecordCase{"DependentWithEmptyTable", AcDb::kFileFiler, true, 0}),
                         zqtest::caseNames);

TEST_F(ProfileTest, ABaselineRecordLeavesTheBaselineIdAndTableAsTheyWere) {
  TELKQVAlign p;
  makeSample(p);
  MemoryDwgFiler tape;
  ASSERT_EQ(p.dwgOutFields(&tape), Acad::eOk);
  tape.rewind();
  TELKQVAlign back;
  const AcDbObjectId kept = append(new TELKQVAlign);
  // These values are set before reading so the test can show that a baseline record leaves them
  // alone.
  back.setbaselineProfileID(kept);
  auto t = table({{0, 0}, {10, 20}});
  back.setChainageTable(t);
  ASSERT_EQ(back.dwgInFields(&tape), Acad::eOk);
  EXPECT_EQ(back.baselineProfileID(), kept);
  EXPECT_EQ(back.getChainageTable().length(), 2);
}

TEST_F(ProfileTest, AVersionAboveOneKeepsAProxy) {
  TELKQVAlign p;
  MemoryDwgFiler tape;
  ASSERT_EQ(p.AcDbEntity::dwgOutFields(&tape), Acad::eOk);
  ASSERT_EQ(p.TELKBase::dwgOutFields(&tape), Acad::eOk);
  // The record's version word of 2 is above the 1 that the damaged-count test uses.
  tape.writeUInt16(2);
  writeSampleFrame(tape);
  tape.rewind();
  TELKQVAlign back;
  EXPECT_EQ(back.dwgInFields(&tape), Acad::eMakeMeProxy);
  // The VIPs are not taken, so the proxy answer comes before any field is read.
  EXPECT_EQ(back.vips().length(), 0) << "nothing of a newer record is taken";
}

struct OlderCase {
  std::string name;
  Adesk::UInt16 baseVersion;
  bool markersFiled;
};

class ProfileOlderLayouts : public ProfileTest, public ::testing::WithParamInterface<OlderCase> {};

// Records from before the version word: read from the scale on; the marker switch and colours only after
// a TELKBase part of version 7; the flags, baseline and table never (version 0).
TEST_P(ProfileOlderLayouts, ReadFromTheScaleOn) {
  TELKQVAlign p;
  MemoryDwgFiler tape;
  ASSERT_EQ(p.AcDbEntity::dwgOutFields(&tape), Acad::eOk);
  // The hand-built TELKBase part and the entity part are followed straight by the scale, with no
  // version word in between.
  writeBasePart(tape, GetParam().baseVersion);
  writeSampleFrame(tape);
  if (GetParam().markersFiled) {
    tape.writeBool(false);
    tape.writeInt16(5);
    tape.writeInt16(6);
  }
  tape.rewind();
  TELKQVAlign back;
  // The direction is set to reversed before reading, so a record that files no direction can be
  // seen to leave it.
  back.setReverseProfile(1);
  ASSERT_EQ(back.dwgInFields(&tape), Acad::eOk);
  EXPECT_EQ(tape.remaining(), 0u);
  EXPECT_EQ(back.scale(), 10);
  EXPECT_EQ(back.datm(), 50);
  EXPECT_EQ(back.origin(), AcGePoint2d(1000, 500));
  ASSERT_EQ(back.vips().length(), 3);
  EXPECT_EQ(back.vcls()[1], 50);
  EXPECT_EQ(back.drawMarkers(), GetParam().markersFiled ? 0 : 1);
  EXPECT_EQ(back.curveColour(), GetParam().markersFiled ? 5 : 4);
  EXPECT_EQ(back.markerColour(), GetParam().markersFiled ? 6 : 3);
  EXPECT_EQ(back.reverseProfile(), 1) << "a record without the version word keeps the direction";
  EXPECT_EQ(back.IsBaseline(), 1);
}

INSTANTIATE_TEST_SUITE_P(Versions, ProfileOlderLayouts,
                         ::testing::Values(OlderCase{"TELKBaseVersion6", 6, false},
                                           OlderCase{"TELKBaseVersion7", 7, true}),
                         zqtest::caseNames);

// A count the record cannot hold fails the read, and nothing of the record is taken.
TEST_F(ProfileTest, DamagedCountsFailAndChangeNothing) {
  // -1 cannot be a count, and 1000000 is far more than the three VIPs that follow.
  for (Adesk::Int32 count : {-1, 1000000}) {
    SCOPED_TRACE(count);
    TELKQVAlign p;
    MemoryDwgFiler tape;
    ASSERT_EQ(p.AcDbEntity::dwgOutFields(&tape), Acad::eOk);
    ASSERT_EQ(p.TELKBase::dwgOutFields(&tape), Acad::eOk);
    tape.writeUInt16(1);
    writeSampleFrame(tape, count);
    tape.rewind();
    TELKQVAlign back;
    EXPECT_NE(back.dwgInFields(&tape), Acad::eOk);
    EXPECT_EQ(back.vips().length(), 0);
    // The scale of 10 read before the count is not kept; the default of -1 remains.
    EXPECT_EQ(back.scale(), -1.0);
  }
}

TEST_F(ProfileTest, ACurveLengthListShorterThanTheVipsFilesZeroForTheMissingLengths) {
  TELKQVAlign p;
  p.setVips(points({{0, 10}, {100, 12}, {200, 10}}));
  // Only one length is given for three VIPs.
  p.setVcls(lengths({0}));
  MemoryDwgFiler tape;
  ASSERT_EQ(p.dwgOutFields(&tape), Acad::eOk);
  tape.rewind();
  TELKQVAlign back;
  ASSERT_EQ(back.dwgInFields(&tape), Acad::eOk);
  // The two missing lengths are filed as 0, so the record read back holds three lengths.
  ASSERT_EQ(back.vcls().length(), 3);
  EXPECT_EQ(back.vcls()[1], 0.0);
  EXPECT_EQ(back.vcls()[2], 0.0);
}

// A copy through the copy filer takes the source's data from its address; a source that cannot be reached
// copies nothing and fails.
TEST_F(ProfileTest, TheCopyFilerCopiesFromTheSourceOrFails) {
  TELKQVAlign p;
  makeSample(p);
  p.setIsBaseline(0);
  auto t = table({{0, 0}, {100, 150}});
  p.setChainageTable(t);
  MemoryDwgFiler tape(AcDb::kCopyFiler);
  ASSERT_EQ(p.dwgOutFields(&tape), Acad::eOk);
  tape.rewind();
  TELKQVAlign copy;
  // The source is still alive in this process, so the copy filer's address reaches it.
  ASSERT_EQ(copy.dwgInFields(&tape), Acad::eOk);
  EXPECT_TRUE(zqtest::sameFiledItems(p, copy));

  // A source with neither an id nor an address.
  MemoryDwgFiler stale(AcDb::kCopyFiler);
  ASSERT_EQ(p.AcDbEntity::dwgOutFields(&stale), Acad::eOk);
  ASSERT_EQ(p.TELKBase::dwgOutFields(&stale), Acad::eOk);
  // A null stub, a null address and an empty soft pointer id give the reader no source to copy
  // from.
  stale.writeAddress(AcDbObjectId().stub());
  stale.writeAddress(nullptr);
  stale.writeSoftPointerId(AcDbSoftPointerId());
  stale.rewind();
  TELKQVAlign none;
  EXPECT_NE(none.dwgInFields(&stale), Acad::eOk);
  // The failed copy takes nothing, so no VIPs arrive.
  EXPECT_EQ(none.vips().length(), 0);
}

TEST_F(ProfileTest, ADeepCloneOfADependentProfileKeepsItsBaselineTableAndFrame) {
  const AcDbObjectId baselineId = append(new TELKQVAlign);
  auto* p = new TELKQVAlign;
  makeSample(*p);
  p->setOrigin(AcGePoint2d(1000, 500));
  p->setIsBaseline(0);
  p->setbaselineProfileID(baselineId);
  auto t = table({{0, 0}, {100, 150}});
  p->setChainageTable(t);
  const AcDbObjectId id = append(p);

  AcDbIdMapping map;
  AcDbObjectIdArray ids;
  ids.append(id);
  ASSERT_EQ(db_->deepCloneObjects(ids, db_->modelSpaceId(), map), Acad::eOk);
  AcDbIdPair pair(id, AcDbObjectId(), false);
  // The id map gives the clone's id, and it must differ from the source's.
  ASSERT_TRUE(map.compute(pair));
  ASSERT_NE(pair.value(), id);
  TELKQVAlign* source = open<TELKQVAlign>(id);
  TELKQVAlign* clone = open<TELKQVAlign>(pair.value());
  ASSERT_NE(clone, nullptr);
  EXPECT_TRUE(zqtest::sameFiledItems(*source, *clone));
  // The baseline is not among the cloned ids, and the clone still points at the original baseline.
  EXPECT_EQ(clone->baselineProfileID(), baselineId);
  clone->close();
  source->close();
}
