// The existing-ground profile: its runs and drawing, its frame, its DWG record in each layout, and how it
// follows its design profile.
#include <cstring>

#include "CaseNames.h"
#include "EntityRegen.h"
#include "ProfileFixture.h"
#include "TELKQVExist.h"
#include "db/acutPrintf.h"

using namespace profiletest;
using gistub::Kind;
using gistub::View;

namespace {

// With the gap switch off, the second and third points repeat chainage 50 at level 12, and the
// tests expect one drawn run of three points. With it on, the third point moves to chainage 60,
// and the tests expect two runs that break between 50 and 60. The origin (1000, 0), datum 0 and
// scale 1 put each point at x' = 1000 + chainage, y' = level.
void makeGround(TELKQVExist& e, bool gap) {
  e.setPoints(points({{0, 10}, {50, 12}, {gap ? 60.0 : 50.0, 12}, {100, 11}}));
  e.setOrigin(AcGePoint2d(1000, 0));
  e.setDatm(0);
  e.setScale(1);
}

// Only x and y are compared, within 1e-9, so z is never checked. A failed length ASSERT returns
// from this helper only, and the calling test goes on.
void expectPoints(const AcGePoint3dArray& got, std::initializer_list<AcGePoint3d> want) {
  ASSERT_EQ(got.length(), static_cast<int>(want.size()));
  int i = 0;
  for (const AcGePoint3d& p : want) {
    EXPECT_NEAR(got[i].x, p.x, 1e-9) << i;
    EXPECT_NEAR(got[i].y, p.y, 1e-9) << i;
    ++i;
  }
}

// The regen result holds its points in a std::vector, so they are copied into an AcGePoint3dArray
// to reuse expectPoints.
AcGePoint3dArray asArray(const std::vector<AcGePoint3d>& v) {
  AcGePoint3dArray a;
  for (const AcGePoint3d& p : v) a.append(p);
  return a;
}

// A TELKBase part of the given version followed by the ground's fields up to the section layout.
void writeHeader(AcDbDwgFiler& f, const TELKQVExist& e, Adesk::UInt16 baseVersion, int version) {
  // The entity part comes from the real entity; the TELKBase part after it is laid out by hand so
  // its version can vary.
  e.AcDbEntity::dwgOutFields(&f);
  f.writeUInt16(baseVersion);
  f.writeUInt8(TELKBase::kNoModel);
  const char noObject[5] = {};
  f.writeBytes(noObject, 5);
  // A string literal of four characters is five bytes with its terminator, so the name is filed
  // with its closing zero.
  f.writeBytes("GR01", 5);
  const Adesk::UInt8 word[4] = {};
  f.writeBytes(word, 4);
  // These two version checks follow the same layout as writeBasePart in the record tests: one byte
  // from TELKBase version 5 on, one 32-bit word from version 6 on.
  if (baseVersion > 4) f.writeUInt8(0);
  if (baseVersion >= 6) f.writeUInt32(0);
  // A negative version leaves out the ground's version word and gives an older layout.
  if (version >= 0) f.writeUInt16(static_cast<Adesk::UInt16>(version));
  // A scale of 2 and a datum of 5 differ from a new ground's values, so a reader can tell they
  // were taken from the record.
  f.writeDouble(2);  // scale
  f.writeDouble(5);  // datum
  f.writePoint2d(AcGePoint2d(1000, 0));
  // The count of 2 is followed by exactly two points; the caller writes the section fields and
  // flags that come next.
  f.writeInt32(2);
  f.writePoint2d(AcGePoint2d(0, 10));
  f.writePoint2d(AcGePoint2d(50, 12));
}

}  // namespace

TEST_F(ProfileTest, OneRunDrawsOnePolylineAndExplodesAsOne) {
  TELKQVExist e;
  makeGround(e, false);
  // The expected points are chainage + 1000 and the level. The repeated point at chainage 50 gives
  // no extra vertex, so three points remain out of four.
  const auto result = gitest::regen(&e, {View::plan()});
  EXPECT_TRUE(result.worldAnswer) << "no viewport drawing";
  ASSERT_EQ(result.world.size(), 1u);
  EXPECT_EQ(result.world[0].baseMarker, 1);
  expectPoints(asArray(result.world[0].points), {{1000, 10, 0}, {1050, 12, 0}, {1100, 11, 0}});
  AcGePoint3dArray v;
  e.planVertices(v);
  expectPoints(v, {{1000, 10, 0}, {1050, 12, 0}, {1100, 11, 0}});
  std::vector<AcGePoint3dArray> runs;
  // A marker of -1 answers 0 and fills the list with every run, which here is the single run.
  EXPECT_EQ(e.runs(-1, runs), 0);
  ASSERT_EQ(runs.size(), 1u);
  expectPoints(runs[0], {{1000, 10, 0}, {1050, 12, 0}, {1100, 11, 0}});
}

TEST_F(ProfileTest, AGapBreaksTheDrawingAndTheRuns) {
  TELKQVExist e;
  makeGround(e, true);
  const auto result = gitest::regen(&e, {View::plan()});
  // Each drawn piece carries a base marker that counts from 1; nothing is drawn from 1050 to 1060.
  ASSERT_EQ(result.world.size(), 2u);
  EXPECT_EQ(result.world[0].baseMarker, 1);
  expectPoints(asArray(result.world[0].points), {{1000, 10, 0}, {1050, 12, 0}});
  EXPECT_EQ(result.world[1].baseMarker, 2);
  expectPoints(asArray(result.world[1].points), {{1060, 12, 0}, {1100, 11, 0}});
  std::vector<AcGePoint3dArray> runs;
  // Marker 0 also fills the list with every run, two here; its return value is not checked.
  e.runs(0, runs);
  EXPECT_EQ(runs.size(), 2u);
  // A marker that names a piece returns that marker and gives only that piece's run.
  EXPECT_EQ(e.runs(2, runs), 2);
  ASSERT_EQ(runs.size(), 1u);
  expectPoints(runs[0], {{1060, 12, 0}, {1100, 11, 0}});
  // Markers that name no segment give no run and no snap piece.
  for (int marker : {3, -2}) {
    // The list held one run before this call and is expected empty after it, so runs clears its
    // output even when it finds nothing.
    EXPECT_EQ(e.runs(marker, runs), 0);
    EXPECT_TRUE(runs.empty());
  }
  AcGePoint3d a, b;
  // Snap markers also count from 1: 0 and 3 fail and 2 gives the second piece, which starts at
  // (1060, 12).
  EXPECT_FALSE(e.snapSegment(0, a, b));
  EXPECT_FALSE(e.snapSegment(3, a, b));
  ASSERT_TRUE(e.snapSegment(2, a, b));
  EXPECT_EQ(a, AcGePoint3d(1060, 12, 0));
}

TEST_F(ProfileTest, TheGroundsFrameMapsWithoutATable) {
  TELKQVExist e;
  makeGround(e, false);
  e.setReverseProfile(1);
  double x = 50, y = 12;
  // With no table the chainage is used as it is. Reversed, x' = 1000 - 50 = 950, while y' = (12 -
  // 0) × 1 + 0 = 12 keeps its value.
  e.WorldToScreen(x, y);
  EXPECT_EQ(x, 950);
  e.ScreenToWorld(x, y);
  EXPECT_EQ(x, 50);
  EXPECT_EQ(y, 12);
  // A move of the ground alone changes nothing.
  ASSERT_EQ(e.transformBy(AcGeMatrix3d::translation(AcGeVector3d(10, 0, 0))), Acad::eOk);
  EXPECT_EQ(e.origin(), AcGePoint2d(1000, 0));
  AcDbVoidPtrArray none;
  EXPECT_EQ(e.extend(1.0), Acad::eSplitRefused);
  EXPECT_EQ(e.getSplitCurves(AcGeDoubleArray(), none), Acad::eSplitRefused);
  // The printed output is cleared first so the search sees only what list writes.
  acutPrintfClear();
  e.list();
  EXPECT_NE(acutPrintfOutput().find(L"Existing surface\n"), std::wstring::npos);
}

TEST_F(ProfileTest, TheSectionModelHoldsAtMost31Characters) {
  TELKQVExist e;
  const char* longName = "A-SURFACE-MODEL-NAME-OF-FORTY-CHARACTERS";
  e.setSectionModel(longName);
  // The stored name is the first 31 characters of the 40 that were given.
  EXPECT_EQ(std::strlen(e.sectionModel()), 31u);
  EXPECT_EQ(std::strncmp(e.sectionModel(), longName, 31), 0);

  // A filed name of 40 characters: the record reads on, the field keeps 31.
  MemoryDwgFiler tape;
  // Base version 8 and ground version 3 give the full layout: the section mark, a 16-bit section
  // number, a length byte and the name, two doubles, three flags and two more doubles.
  writeHeader(tape, e, 8, 3);
  tape.writeInt32(TELKQVExist::kSectionLayoutMark);
  tape.writeInt16(4);
  tape.writeUInt8(40);
  tape.writeBytes(longName, 40);
  tape.writeDouble(0.5);
  tape.writeDouble(1.5);
  tape.writeBool(true);
  tape.writeBool(true);
  tape.writeBool(true);
  tape.writeDouble(3);
  tape.writeDouble(4);
  tape.rewind();
  TELKQVExist back;
  ASSERT_EQ(back.dwgInFields(&tape), Acad::eOk);
  // No bytes are left over, so the reader steps over all 40 name bytes and keeps 31. If it stopped
  // at 31, the doubles after the name would be read out of place and drainageGapVert would not
  // come back as 4.
  EXPECT_EQ(tape.remaining(), 0u);
  EXPECT_EQ(std::strlen(back.sectionModel()), 31u);
  EXPECT_EQ(back.SectionNumber(), 4);
  EXPECT_EQ(back.sintOffset(), 1.5);
  EXPECT_EQ(back.drainageGapVert(), 4);
}

TEST_F(ProfileTest, TheGroundsRecordComesBackWhole) {
  // The same round trip runs under the file, undo and copy filers, and SCOPED_TRACE labels each
  // failure with the filer type.
  for (AcDb::FilerType type : {AcDb::kFileFiler, AcDb::kUndoFiler, AcDb::kCopyFiler}) {
    SCOPED_TRACE(int(type));
    TELKQVExist e;
    makeGround(e, true);
    e.setSectionNumber(3);
    e.setSectionModel("EXIST");
    e.setSintTolerance(0.25);
    e.setSintOffset(0.75);
    e.setReverseProfile(1);
    e.setIsDrainage(1);
    e.setIsBaselineProfile(1);
    e.setDrainageGap(2);
    e.setDrainageGapVert(3);
    MemoryDwgFiler tape(type);
    ASSERT_EQ(e.dwgOutFields(&tape), Acad::eOk);
    tape.rewind();
    TELKQVExist back;
    ASSERT_EQ(back.dwgInFields(&tape), Acad::eOk);
    EXPECT_EQ(tape.remaining(), 0u);
    // The ground is made with the gap, and all four points come back, the one at chainage 60 among
    // them.
    EXPECT_EQ(back.points().length(), 4);
    EXPECT_EQ(back.origin(), AcGePoint2d(1000, 0));
    EXPECT_EQ(back.SectionNumber(), 3);
    EXPECT_STREQ(back.sectionModel(), "EXIST");
    EXPECT_EQ(back.sintTolerance(), 0.25);
    EXPECT_EQ(back.reverseProfile(), 1);
    EXPECT_EQ(back.isDrainage(), 1);
    EXPECT_EQ(back.isBaselineProfile(), 1);
    EXPECT_EQ(back.drainageGap(), 2);
    EXPECT_EQ(back.drainageGapVert(), 3);
  }
}

struct GroundLayoutCase {
  std::string name;
  Adesk::UInt16 baseVersion;
  // The version word is written only when this is 0 or more; each flag and the drainage doubles
  // are written only from their version on.
  int version;  // -1: no version word
  // When true, the older section form is used: a packed 32-bit word, the name, and the tolerance
  // and offset as 32-bit integers instead of the mark, a 16-bit number and doubles.
  bool olderSection;
  Acad::ErrorStatus status;
};

class GroundLayouts : public ProfileTest, public ::testing::WithParamInterface<GroundLayoutCase> {};

TEST_P(GroundLayouts, ReadWhatTheyHold) {
  const GroundLayoutCase& c = GetParam();
  TELKQVExist e;
  MemoryDwgFiler tape;
  writeHeader(tape, e, c.baseVersion, c.version);
  // Section fields are written only after a TELKBase part of version 7 or later.
  if (c.baseVersion >= 7) {
    if (c.olderSection) {
      tape.writeInt32(0x00070005);  // section number 5 in the low 16 bits
      tape.writeUInt8(3);
      tape.writeBytes("OGL", 3);
      tape.writeInt32(2);
      tape.writeInt32(-3);
    } else {
      tape.writeInt32(TELKQVExist::kSectionLayoutMark);
      tape.writeInt16(5);
      tape.writeUInt8(3);
      tape.writeBytes("OGL", 3);
      tape.writeDouble(2);
      tape.writeDouble(-3);
    }
  }
  if (c.version >= 1) tape.writeBool(true);
  if (c.version >= 2) tape.writeBool(true);
  if (c.version >= 3) {
    tape.writeBool(true);
    tape.writeDouble(7);
    tape.writeDouble(8);
  }
  tape.rewind();
  TELKQVExist back;
  // -1 marks the gap as untouched, so a record older than ground version 3 can be seen to leave it
  // as it was.
  back.setDrainageGap(-1);
  ASSERT_EQ(back.dwgInFields(&tape), c.status);
  if (c.status != Acad::eOk) {
    // A refused record adds no points.
    EXPECT_EQ(back.points().length(), 0);
    return;
  }
  EXPECT_EQ(tape.remaining(), 0u);
  EXPECT_EQ(back.scale(), 2);
  EXPECT_EQ(back.datm(), 5);
  EXPECT_EQ(back.points().length(), 2);
  if (c.baseVersion >= 7) {
    EXPECT_EQ(back.SectionNumber(), 5);
    EXPECT_STREQ(back.sectionModel(), "OGL");
    EXPECT_EQ(back.sintTolerance(), 2.0);
    EXPECT_EQ(back.sintOffset(), -3.0);
  } else {
    // With no section fields filed the tests expect a section number of 1.
    EXPECT_EQ(back.SectionNumber(), 1);
  }
  EXPECT_EQ(back.reverseProfile(), c.version >= 1 ? 1 : 0);
  EXPECT_EQ(back.isDrainage(), c.version >= 2 ? 1 : 0);
  EXPECT_EQ(back.drainageGap(), c.version >= 3 ? 7 : -1);
}

// A ground version above 3 asks to be kept as a proxy. A TELKBase part of version 7 with no
// version word holds the older section form; one of version 6 holds no section fields.
INSTANTIATE_TEST_SUITE_P(Layouts, GroundLayouts,
                         ::testing::Values(GroundLayoutCase{"Current", 8, 3, false, Acad::eOk},
                                           GroundLayoutCase{"OlderSectionFields", 8, 3, true, Acad::eOk},
                                           GroundLayoutCase{"VersionOne", 8, 1, false, Acad::eOk},
                                           GroundLayoutCase{"VersionTwo", 8, 2, false, Acad::eOk},
                                           GroundLayoutCase{"NoVersionWordTELKBase7", 7, -1, true, Acad::eOk},
                                           GroundLayoutCase{"NoSectionFieldsTELKBase6", 6, -1, false, Acad::eOk},
                                           GroundLayoutCase{"NewerVersion", 8, 4, false, Acad::eMakeMeProxy}),
                         zqtest::caseNames);

TEST_F(ProfileTest, ADamagedGroundCountFailsAndChangesNothing) {
  TELKQVExist e;
  MemoryDwgFiler tape;
  e.AcDbEntity::dwgOutFields(&tape);
  e.TELKBase::dwgOutFields(&tape);
  tape.writeUInt16(3);
  tape.writeDouble(2);
  tape.writeDouble(5);
  tape.writePoint2d(AcGePoint2d(0, 0));
  // A count of 5000 is followed by no points, so the read runs out of data.
  tape.writeInt32(5000);
  tape.rewind();
  TELKQVExist back;
  EXPECT_NE(back.dwgInFields(&tape), Acad::eOk);
  EXPECT_EQ(back.points().length(), 0);
  // The scale of 2 read before the count is not kept, which shows the fields are taken only once
  // the whole record has been read.
  EXPECT_EQ(back.scale(), 1.0);
}

// ---- following the design profile ----

class GroundFollowTest : public ProfileTest {
 protected:
  void SetUp() override {
    ProfileTest::SetUp();
    // The design profile gets the same origin as the ground, so a move of the design can be
    // compared against x = 1000.
    auto* design = new TELKQVAlign;
    makeSample(*design);
    design->setOrigin(AcGePoint2d(1000, 0));
    designId = append(design);
    auto* ground = new TELKQVExist;
    makeGround(*ground, false);
    groundId = append(ground);
    AcDbObject* obj = nullptr;
    ASSERT_EQ(acdbOpenAcDbObject(obj, designId, AcDb::kForWrite), Acad::eOk);
    // Adding the ground as a persistent reactor on the design changes the design, so the design is
    // opened for write; its notices then reach the ground.
    obj->addPersistentReactor(groundId);
    obj->close();
  }
  AcDbObjectId designId, groundId;
};

TEST_F(GroundFollowTest, MovingTheDesignProfileMovesTheGround) {
  TELKQVAlign* design = open<TELKQVAlign>(designId, AcDb::kForWrite);
  // A move of 10 along x takes the ground's origin from 1000 to 1010 and leaves its scale at 1.
  ASSERT_EQ(design->transformBy(AcGeMatrix3d::translation(AcGeVector3d(10, 0, 0))), Acad::eOk);
  design->close();
  TELKQVExist* ground = open<TELKQVExist>(groundId);
  EXPECT_EQ(ground->origin(), AcGePoint2d(1010, 0));
  EXPECT_EQ(ground->scale(), 1.0);
  ground->close();
}

TEST_F(GroundFollowTest, ErasingTheDesignProfileErasesTheGroundExceptDuringAnExplode) {
  // While explodeActive is set on the database's record, erasing the design leaves the ground open
  // for read.
  custDatabase.getDatabase(db_.get())->explodeActive = 1;
  AcDbObject* obj = nullptr;
  ASSERT_EQ(acdbOpenAcDbObject(obj, designId, AcDb::kForWrite), Acad::eOk);
  ASSERT_EQ(obj->erase(), Acad::eOk);
  obj->close();
  ASSERT_EQ(acdbOpenAcDbObject(obj, groundId, AcDb::kForRead), Acad::eOk);
  obj->close();
  // The flag must be cleared before the second erase. The design is reopened with the erased
  // switch set and unerased first, because it is still erased from the explode.
  custDatabase.getDatabase(db_.get())->explodeActive = 0;
  ASSERT_EQ(acdbOpenAcDbObject(obj, designId, AcDb::kForWrite, true), Acad::eOk);
  ASSERT_EQ(obj->erase(false), Acad::eOk);
  ASSERT_EQ(obj->erase(), Acad::eOk);
  obj->close();
  // With the flag cleared, erasing the design erases the ground it notifies.
  EXPECT_EQ(acdbOpenAcDbObject(obj, groundId, AcDb::kForRead), Acad::eWasErased);
}
