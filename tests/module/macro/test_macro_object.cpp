// The definition object: its extent, its filing in the current and older layouts, damaged records, and how
// a definition is stored in a drawing with the host linetype that stands for it.
#include <cmath>
#include <functional>

#include "CaseNames.h"
#include "MacroFixture.h"
#include "db/AcDbDwgFiler.h"
#include "db/AcDbDxfFiler.h"
#include "db/AcDbTextStyleTable.h"

namespace {

// ---- Extent ----

struct DimensionCase {
  // Label for the case, passed to gtest through zqtest::caseNames.
  const char* name;
  // Flat definition values grouped in threes as along, across and pen.
  AcArray<int> macro;
  // The extent that getDimension should report for the definition.
  TELKMacroDimension expected;
};

class Dimension : public ::testing::TestWithParam<DimensionCase> {};

// The extent is the minimum and maximum of the along and across values. Take "kerb with ticks":
// the triples (0,0),(100,0),(50,0),(50,-20),(100,0) give along 0..100 and across -20..0. The first
// triple counts whatever its pen. In the second case, a later triple with pen -1 (80,-30) does not
// widen the extent. A trailing value that does not make up a full triple is ignored.
TEST_P(Dimension, SpansTheDrawnTriples) {
  TELKMacro m(GetParam().macro, 1);
  // d is value-initialised, so an empty definition leaves all four bounds at 0. The last case
  // depends on this.
  TELKMacroDimension d{};
  m.getDimension(d);
  const TELKMacroDimension& e = GetParam().expected;
  EXPECT_EQ(d.minAlong, e.minAlong);
  EXPECT_EQ(d.maxAlong, e.maxAlong);
  EXPECT_EQ(d.minAcross, e.minAcross);
  EXPECT_EQ(d.maxAcross, e.maxAcross);
}

INSTANTIATE_TEST_SUITE_P(
    Macros, Dimension,
    ::testing::Values(
        DimensionCase{"one triple counts whatever its pen", triples({5, -2, -1}), {5, 5, -2, -2}},
        DimensionCase{"a later run end does not widen it", triples({0, 0, 3, 50, 10, 2, 80, -30, -1}), {0, 50, 0, 10}},
        DimensionCase{
            "kerb with ticks", triples({0, 0, 3, 100, 0, 2, 50, 0, 3, 50, -20, 2, 100, 0, -1}), {0, 100, -20, 0}},
        DimensionCase{"a partial last triple is not part of it", triples({0, 0, 3, 50, 5, 2, 90}), {0, 50, 0, 5}},
        DimensionCase{"empty stays as constructed", AcArray<int>(), {0, 0, 0, 0}}),
    zqtest::caseNames);

// Per these cases, a constructor flag whose low byte is 0 makes a dash object and 1 makes a macro.
// setDash works the other way round: any nonzero argument gives IsDash() == 1, so 5 reads back as
// 1. Changing the flag leaves the stored dash definition as it was.
TEST(MacroObject, DashFlagAndDefinitions) {
  TELKMacro m(dashes({1, 2, 0, 3, 4}), 0);
  EXPECT_EQ(m.IsDash(), 1);
  m.setDash(0);
  EXPECT_EQ(m.IsDash(), 0);
  m.setDash(5);
  EXPECT_EQ(m.IsDash(), 1);
  EXPECT_EQ(m.getDashDefinition().length(), 5);
  TELKMacro flagByLowByte(triples({0, 0, 3}), 0x100);
  // 0x100 has a low byte of 0, so the object is a dash even though the whole value is nonzero.
  EXPECT_EQ(flagByLowByte.IsDash(), 1) << "the flag is the argument's low byte";
  TELKMacro blank;
  EXPECT_EQ(blank.IsDash(), 0) << "a default object is an empty macro";
}

// ---- Filing ----

// Writes the AcDbObject part of a blank object, then the items write gives.
template <class Filer>
void handWritten(Filer& filer, const std::function<void(Filer&)>& items) {
  // Only the base-class part of this blank object is written, so its own field values do not
  // matter here.
  TELKMacro blank;
  // The qualified call skips TELKMacro's override and writes only the AcDbObject part. The
  // hand-written items therefore follow the same leading data that the class's own output has. if
  // constexpr picks DWG or DXF filing at compile time from the filer type.
  if constexpr (std::is_base_of_v<AcDbDwgFiler, Filer>) blank.AcDbObject::dwgOutFields(&filer);
  else blank.AcDbObject::dxfOutFields(&filer);
  items(filer);
  // Rewinds so that the read that follows starts at the beginning of the record.
  filer.rewind();
}

TEST(MacroFiling, SixteenBitValuesRoundTripInEveryFormat) {
  // 40000 does not fit in a signed 16-bit value. Every format tested brings it back as 40000 -
  // 65536 = -25536.
  TELKMacro m(triples({0, 0, 3, 40000, -7, 2, 40000, 0, -1}), 1);
  // Each DWG filer type runs the same out/in round trip.
  for (AcDb::FilerType type : {AcDb::kFileFiler, AcDb::kUndoFiler, AcDb::kCopyFiler}) {
    AcDbTapeDwgFiler tape(type);
    ASSERT_EQ(m.dwgOutFields(&tape), Acad::eOk);
    tape.rewind();
    TELKMacro back;
    ASSERT_EQ(back.dwgInFields(&tape), Acad::eOk);
    ASSERT_EQ(back.macroDefinition.length(), 9);
    EXPECT_EQ(back.macroDefinition[3], -25536);
    EXPECT_EQ(back.macroDefinition[4], -7);
    TELKMacroDimension d{};
    back.getDimension(d);
    // The along values read back are 0, -25536 and -25536, so the maximum is 0. If the extent had
    // been kept from the written object, the maximum would be 40000.
    EXPECT_EQ(d.maxAlong, 0) << "worked out again from the values read";
  }
  // DXF at the current version also narrows the value to 16 bits.
  AcDbMemoryDxfFiler dxf(AcDb::kFileFiler, AcDb::kDHL_CURRENT);
  ASSERT_EQ(m.dxfOutFields(&dxf), Acad::eOk);
  dxf.rewind();
  TELKMacro back;
  ASSERT_EQ(back.dxfInFields(&dxf), Acad::eOk);
  ASSERT_EQ(back.macroDefinition.length(), 9);
  EXPECT_EQ(back.macroDefinition[3], -25536);
}

TEST(MacroFiling, DashValuesRoundTrip) {
  // The dash values are exact binary fractions, so the whole-array == comparisons hold after the
  // round trip.
  TELKMacro m(dashes({0.5, 0.25, 0.0, 0.5, 0.125}), 0);
  AcDbTapeDwgFiler tape;
  m.dwgOutFields(&tape);
  tape.rewind();
  TELKMacro back;
  ASSERT_EQ(back.dwgInFields(&tape), Acad::eOk);
  EXPECT_EQ(back.IsDash(), 1);
  EXPECT_TRUE(back.getDashDefinition() == m.getDashDefinition());
  // Writes DXF at the older kDHL_1500 version, unlike the current-version DXF in the test above.
  AcDbMemoryDxfFiler dxf(AcDb::kFileFiler, AcDb::kDHL_1500);
  m.dxfOutFields(&dxf);
  dxf.rewind();
  TELKMacro fromDxf;
  ASSERT_EQ(fromDxf.dxfInFields(&dxf), Acad::eOk);
  EXPECT_TRUE(fromDxf.getDashDefinition() == m.getDashDefinition());
}

// Older and damaged DWG records, written by hand: version, (versions 1 and 2: 9 bytes), flag, count, values.
struct DwgRecordCase {
  const char* name;
  // Version word that the record starts with. Values below 3 are followed by nine filler bytes.
  Adesk::UInt16 version;
  // Writes the flag as an Int32 instead of a single byte, as version 1 records do.
  bool int32Flag;
  // Declared value count. It can be larger than the values actually written, or negative.
  Adesk::Int32 count;
  // How many Int16 values really follow the count.
  int valuesWritten;
  Acad::ErrorStatus expected;
};

class OlderDwgRecords : public ::testing::TestWithParam<DwgRecordCase> {};

TEST_P(OlderDwgRecords, ReadOrRefuseWithoutChangingTheObject) {
  const DwgRecordCase& c = GetParam();
  AcDbTapeDwgFiler tape;
  handWritten<AcDbTapeDwgFiler>(tape, [&](AcDbTapeDwgFiler& f) {
    f.writeUInt16(c.version);
    // Versions 1 and 2 carry nine extra bytes before the flag, and the reader has to step over
    // them.
    if (c.version < 3) {
      const char nine[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
      f.writeBytes(nine, 9);
    }
    // Both flag values (7 and 1) are nonzero, and every case that reads comes out as a macro, not
    // a dash.
    if (c.int32Flag) f.writeInt32(7);
    else f.writeUInt8(1);
    // The reader must check this count against the data left in the record. Cases give 100000 and
    // -3 to make it refuse.
    f.writeInt32(c.count);
    // Writes the values 2,2,2,60,4,2. The second triple, (60,4), puts the along maximum at 60.
    for (int i = 0; i < c.valuesWritten; ++i) f.writeInt16(static_cast<Adesk::Int16>(i == 3 ? 60 : i == 4 ? 4 : 2));
  });
  // Starts as a known 9-value macro with 10 at index 3, so any change made by a refused read would
  // show.
  TELKMacro m(triples({0, 0, 3, 10, 0, 2, 10, 0, -1}), 1);
  EXPECT_EQ(m.dwgInFields(&tape), c.expected);
  if (c.expected == Acad::eOk) {
    ASSERT_EQ(m.macroDefinition.length(), c.count);
    EXPECT_EQ(m.IsDash(), 0);
    TELKMacroDimension d{};
    m.getDimension(d);
    // Comes from the second triple of the hand-written values.
    EXPECT_EQ(d.maxAlong, 60);
  } else {
    EXPECT_EQ(m.macroDefinition.length(), 9) << "a refused record changes nothing";
    EXPECT_EQ(m.macroDefinition[3], 10);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Versions, OlderDwgRecords,
    ::testing::Values(DwgRecordCase{"version 3", 3, false, 6, 6, Acad::eOk},
                      DwgRecordCase{"version 2 skips nine bytes, byte flag", 2, false, 6, 6, Acad::eOk},
                      DwgRecordCase{"version 1 skips nine bytes, Int32 flag", 1, true, 6, 6, Acad::eOk},
                      DwgRecordCase{"version 4 is newer", 4, false, 6, 6, Acad::eMakeMeProxy},
                      DwgRecordCase{"count beyond the record", 3, false, 100000, 6, Acad::eFilerError},
                      DwgRecordCase{"negative count", 3, false, -3, 6, Acad::eFilerError},
                      DwgRecordCase{"short record", 3, false, 6, 2, Acad::eFilerError}),
    zqtest::caseNames);

// DXF records written by hand.
using DxfItems = std::function<void(AcDbMemoryDxfFiler&)>;

// Builds a DXF record at the given version: the AcDbObject part, then the items. It then reads the
// record into m and returns the status of that read.
Acad::ErrorStatus readDxf(TELKMacro& m, const DxfItems& items, AcDb::AcDbDwgVersion ver = AcDb::kDHL_CURRENT) {
  AcDbMemoryDxfFiler filer(AcDb::kFileFiler, ver);
  handWritten<AcDbMemoryDxfFiler>(filer, items);
  return m.dxfInFields(&filer);
}

// Which subclass marker is written depends on the version: kDHL_1014 and kDHL_1500 get TELKMacro,
// kDHL_1015 and kDHL_1021 get ZQACMacro. Reading accepts either marker at either version.
TEST(MacroFiling, SubclassMarkerByVersionAndEitherMarkerRead) {
  TELKMacro m(triples({0, 0, 3, 20, 0, 2, 20, 0, -1}), 1);
  for (auto [ver, marker] : {std::pair{AcDb::kDHL_1014, L"TELKMacro"}, std::pair{AcDb::kDHL_1500, L"TELKMacro"},
                             std::pair{AcDb::kDHL_1015, L"ZQACMacro"}, std::pair{AcDb::kDHL_1021, L"ZQACMacro"}}) {
    AcDbMemoryDxfFiler filer(AcDb::kFileFiler, ver);
    m.dxfOutFields(&filer);
    bool found = false;
    // Group 100 carries the subclass marker in DXF.
    for (const AcDbDxfValue& v : filer.items())
      if (v.code == 100 && v.s == marker) found = true;
    EXPECT_TRUE(found) << "version " << ver;
  }
  for (const ACHAR* marker : {L"TELKMacro", L"ZQACMacro"}) {
    for (AcDb::AcDbDwgVersion ver : {AcDb::kDHL_1500, AcDb::kDHL_1021}) {
      TELKMacro back;
      EXPECT_EQ(readDxf(
                    back,
                    [&](AcDbMemoryDxfFiler& f) {
                      // Layout of a version-3 record: marker in 100, version in 70, flag in 90,
                      // count in 90, then each macro value in its own group 70.
                      f.writeString(100, marker);
                      f.writeInt16(70, 3);
                      f.writeInt32(90, 1);
                      f.writeInt32(90, 3);
                      for (int v : {0, 0, 3}) f.writeInt16(70, static_cast<Adesk::Int16>(v));
                    },
                    ver),
                Acad::eOk);
      EXPECT_EQ(back.macroDefinition.length(), 3);
    }
  }
}

struct DxfRecordCase {
  const char* name;
  // Writes the record after the AcDbObject part.
  DxfItems items;
  // Whether dxfInFields is expected to return eOk.
  bool reads;
};

class DxfRecords : public ::testing::TestWithParam<DxfRecordCase> {};

TEST_P(DxfRecords, ReadOrFailWithoutChangingTheObject) {
  // Starts as a 5-value dash object, so a failed read must leave both the flag and the length
  // unchanged.
  TELKMacro m(dashes({1, 1, 0, 1, 1}), 0);
  const Acad::ErrorStatus es = readDxf(m, GetParam().items);
  if (GetParam().reads) {
    EXPECT_EQ(es, Acad::eOk);
  } else {
    EXPECT_NE(es, Acad::eOk) << "the object stays a proxy";
    EXPECT_EQ(m.IsDash(), 1);
    EXPECT_EQ(m.dashDefinition.length(), 5);
  }
}

INSTANTIATE_TEST_SUITE_P(Records, DxfRecords,
                         ::testing::Values(DxfRecordCase{"version 2 with its name",
                                                         [](AcDbMemoryDxfFiler& f) {
                                                           f.writeString(100, L"TELKMacro");
                                                           // A version-2 record has a name in group 1 before
                                                           // the flag. With flag 0, it carries its one value as
                                                           // a double in group 40.
                                                           f.writeInt16(70, 2);
                                                           f.writeString(1, L"KERB");
                                                           f.writeInt32(90, 0);
                                                           f.writeInt32(90, 1);
                                                           f.writeDouble(40, 2.5);
                                                         },
                                                         true},
                                           DxfRecordCase{"no subclass marker",
                                                         [](AcDbMemoryDxfFiler& f) {
                                                           // Any marker other than the two class markers makes
                                                           // the read fail.
                                                           f.writeString(100, L"SomethingElse");
                                                           f.writeInt16(70, 3);
                                                           f.writeInt32(90, 0);
                                                           f.writeInt32(90, 0);
                                                         },
                                                         false},
                                           DxfRecordCase{"no version group",
                                                         [](AcDbMemoryDxfFiler& f) {
                                                           // The version group 70 is left out, so the two 90
                                                           // groups come straight after the marker.
                                                           f.writeString(100, L"ZQACMacro");
                                                           f.writeInt32(90, 0);
                                                           f.writeInt32(90, 0);
                                                         },
                                                         false},
                                           DxfRecordCase{"version 4",
                                                         [](AcDbMemoryDxfFiler& f) {
                                                           f.writeString(100, L"ZQACMacro");
                                                           f.writeInt16(70, 4);
                                                           f.writeInt32(90, 0);
                                                           f.writeInt32(90, 0);
                                                         },
                                                         false},
                                           DxfRecordCase{"count beyond the record",
                                                         [](AcDbMemoryDxfFiler& f) {
                                                           f.writeString(100, L"ZQACMacro");
                                                           f.writeInt16(70, 3);
                                                           f.writeInt32(90, 0);
                                                           // Declares 50 values but supplies only one, so the
                                                           // read fails.
                                                           f.writeInt32(90, 50);
                                                           f.writeDouble(40, 1.0);
                                                         },
                                                         false},
                                           DxfRecordCase{"negative count",
                                                         [](AcDbMemoryDxfFiler& f) {
                                                           f.writeString(100, L"ZQACMacro");
                                                           f.writeInt16(70, 3);
                                                           f.writeInt32(90, 0);
                                                           // A negative count fails without changing the
                                                           // object.
                                                           f.writeInt32(90, -1);
                                                         },
                                                         false}),
                         zqtest::caseNames);

// The declared count of 6 covers every value slot. The group-1 string sits in the fourth slot and
// is stored as 0, so the definition becomes 0,0,3,0,4,2. The triples (0,0) and (0,4) give an along
// maximum of 0 and an across maximum of 4. Flag 1 makes the object a macro.
TEST(MacroFiling, DxfValuesOfAnotherGroupAreZeroAndTheFlagAndExtentAreSet) {
  TELKMacro m;
  ASSERT_EQ(readDxf(m,
                    [](AcDbMemoryDxfFiler& f) {
                      f.writeString(100, L"ZQACMacro");
                      f.writeInt16(70, 3);
                      f.writeInt32(90, 1);
                      f.writeInt32(90, 6);
                      f.writeInt16(70, 0);
                      f.writeInt16(70, 0);
                      f.writeInt16(70, 3);
                      f.writeString(1, L"not a value");
                      f.writeInt16(70, 4);
                      f.writeInt16(70, 2);
                    }),
            Acad::eOk);
  ASSERT_EQ(m.macroDefinition.length(), 6);
  EXPECT_EQ(m.macroDefinition[3], 0) << "left out: 0";
  EXPECT_EQ(m.IsDash(), 0);
  TELKMacroDimension d{};
  m.getDimension(d);
  EXPECT_EQ(d.maxAlong, 0);
  EXPECT_EQ(d.maxAcross, 4);
}

// ---- Storing ----

AcDbLinetypeTableRecord* openLinetype(AcDbDatabase* db, const ACHAR* name) {
  // Opens the table only for the lookup. The getAt status is not checked, so rec stays null when
  // the name is missing, and callers assert on that.
  AcDbLinetypeTable* table = nullptr;
  EXPECT_EQ(db->getLinetypeTable(table, AcDb::kForRead), Acad::eOk);
  AcDbLinetypeTableRecord* rec = nullptr;
  table->getAt(name, rec, AcDb::kForRead);
  // The table is closed here. The caller owns the open record and must close it.
  table->close();
  return rec;
}

// Dash values 10,5,0,2,3 become the alternating lengths 10,-5,2,-3. Gaps are negative. The pattern
// length is 10+5+2+3 = 20. With a third value of 0, the linetype has no shape.
TEST_F(MacroTest, TwoDashDefinitionMakesAFourDashLinetype) {
  store("DASHED", new TELKMacro(dashes({10, 5, 0, 2, 3}), 0));
  AcDbLinetypeTableRecord* lt = openLinetype(db_.get(), L"DASHED");
  ASSERT_NE(lt, nullptr);
  EXPECT_STREQ(lt->comments(), L"ZQ Linetype");
  ASSERT_EQ(lt->numDashes(), 4);
  EXPECT_EQ(lt->dashLengthAt(0), 10);
  EXPECT_EQ(lt->dashLengthAt(1), -5);
  EXPECT_EQ(lt->dashLengthAt(2), 2);
  EXPECT_EQ(lt->dashLengthAt(3), -3);
  EXPECT_EQ(lt->patternLength(), 20);
  lt->close();
  // Storing also files the definition under its name, where storedId finds it.
  EXPECT_FALSE(storedId(db_.get(), L"DASHED").isNull());
}

TEST_F(MacroTest, TickDefinitionMakesADashAndAShapeOfTheShapeFile) {
  // A nonzero third value makes the second element a shape from ltypeshp.shx: number 130, scale
  // 2.0, the asserted rotation and no offset. The lengths are 10,-5,-3. The fourth value does not
  // enter the pattern length, which is 10+5+3 = 18.
  store("TICKED", new TELKMacro(dashes({10, 5, 1.0, 4, 3}), 0));
  AcDbLinetypeTableRecord* lt = openLinetype(db_.get(), L"TICKED");
  ASSERT_NE(lt, nullptr);
  ASSERT_EQ(lt->numDashes(), 3);
  EXPECT_EQ(lt->dashLengthAt(0), 10);
  EXPECT_EQ(lt->dashLengthAt(1), -5);
  EXPECT_EQ(lt->dashLengthAt(2), -3);
  EXPECT_EQ(lt->patternLength(), 18);
  EXPECT_EQ(lt->shapeNumberAt(1), 130);
  EXPECT_EQ(lt->shapeScaleAt(1), 2.0);
  EXPECT_DOUBLE_EQ(lt->shapeRotationAt(1), 6.28318530717958 - 2.570796326794895);
  EXPECT_TRUE(lt->shapeOffsetAt(1).isEqualTo(AcGeVector2d(0, 0)));
  // The id is kept before closing so that the test can open the style, and later compare the
  // second linetype's style with it.
  const AcDbObjectId style = lt->shapeStyleAt(1);
  lt->close();
  AcDbTextStyleTableRecord* shape = nullptr;
  ASSERT_EQ(acdbOpenObject(shape, style, AcDb::kForRead), Acad::eOk);
  EXPECT_TRUE(shape->isShapeFile());
  const ACHAR* file = nullptr;
  shape->fileName(file);
  EXPECT_STREQ(file, L"ltypeshp.shx");
  const ACHAR* name = nullptr;
  shape->getName(name);
  EXPECT_STREQ(name, L"");
  shape->close();

  // A second ticked definition finds the same shape-file style.
  store("TICKED2", new TELKMacro(dashes({1, 1, 0.5, 1, 1}), 0));
  lt = openLinetype(db_.get(), L"TICKED2");
  ASSERT_NE(lt, nullptr);
  EXPECT_EQ(lt->shapeStyleAt(1), style);
  lt->close();
}

TEST_F(MacroTest, MacroOrTooFewDashValuesMakeALinetypeWithoutDashes) {
  // A macro, or a dash definition with fewer than five values, still gets a linetype with the
  // comment but with no dashes.
  store("KERB", new TELKMacro(triples({0, 0, 3, 100, 0, 2, 100, 0, -1}), 1));
  store("SHORT", new TELKMacro(dashes({10, 5, 0}), 0));
  for (const ACHAR* name : {L"KERB", L"SHORT"}) {
    AcDbLinetypeTableRecord* lt = openLinetype(db_.get(), name);
    ASSERT_NE(lt, nullptr) << name;
    EXPECT_EQ(lt->numDashes(), 0) << name;
    EXPECT_STREQ(lt->comments(), L"ZQ Linetype");
    lt->close();
  }
}

// A linetype that already exists under the name keeps its own comment and dashes after a store.
TEST_F(MacroTest, ExistingLinetypeIsLeftAlone) {
  AcDbLinetypeTable* table = nullptr;
  ASSERT_EQ(db_->getLinetypeTable(table, AcDb::kForWrite), Acad::eOk);
  auto* own = new AcDbLinetypeTableRecord;
  own->setName(L"FENCE");
  own->setComments(L"the user's own");
  own->setNumDashes(2);
  own->setDashLengthAt(0, 1);
  own->setDashLengthAt(1, -1);
  ASSERT_EQ(table->add(own), Acad::eOk);
  own->close();
  table->close();
  store("FENCE", new TELKMacro(dashes({10, 5, 0, 2, 3}), 0));
  AcDbLinetypeTableRecord* lt = openLinetype(db_.get(), L"FENCE");
  ASSERT_NE(lt, nullptr);
  EXPECT_STREQ(lt->comments(), L"the user's own");
  EXPECT_EQ(lt->numDashes(), 2);
  lt->close();
}

TEST_F(MacroTest, SecondStoreUnderOneNameKeepsOneEntryAndItsId) {
  const AcDbObjectId first = store("KERB", new TELKMacro(triples({0, 0, 3, 10, 0, 2, 10, 0, -1}), 1));
  // Storing again under the same name replaces the definition but keeps the first object id. The
  // new value 99 is read back through that id.
  const AcDbObjectId second = store("KERB", new TELKMacro(triples({0, 0, 3, 99, 0, 2, 99, 0, -1}), 1));
  EXPECT_EQ(first, second);
  EXPECT_EQ(storedId(db_.get(), L"KERB"), first);
  TELKMacro* m = nullptr;
  ASSERT_EQ(acdbOpenObject(m, first, AcDb::kForRead), Acad::eOk);
  EXPECT_EQ(m->getMacroDefinition()[3], 99);
  m->close();
  AcDbDictionary* nod = nullptr;
  ASSERT_EQ(db_->getNamedObjectsDictionary(nod, AcDb::kForRead), Acad::eOk);
  AcDbObject* obj = nullptr;
  // Stored definitions live in the TelkDict entry of the named objects dictionary, in a
  // sub-dictionary named TELKMacro. That sub-dictionary must hold one entry after the two stores.
  ASSERT_EQ(nod->getAt(L"TelkDict", obj, AcDb::kForRead), Acad::eOk);
  AcDbObject* macros = nullptr;
  ASSERT_EQ(static_cast<AcDbDictionary*>(obj)->getAt(L"TELKMacro", macros, AcDb::kForRead), Acad::eOk);
  EXPECT_EQ(static_cast<AcDbDictionary*>(macros)->numEntries(), 1u);
  macros->close();
  obj->close();
  nod->close();
}

// storedFor removes the prefixes that external references and binding add, such as "XREF|" and
// "BOUND$0$", before looking up the name. An unknown name gives a null id.
TEST_F(MacroTest, LookupByLinetypeNameCutsReferencePrefixes) {
  const AcDbObjectId id = store("KERB", new TELKMacro(triples({0, 0, 3, 40000, 5, 2, 100, 0, -1}), 1));
  ASSERT_FALSE(id.isNull());
  EXPECT_EQ(TELKMacro::storedFor(L"XREF|KERB", db_.get()), id) << "reference prefixes are cut";
  EXPECT_EQ(TELKMacro::storedFor(L"BOUND$0$KERB", db_.get()), id);
  EXPECT_TRUE(TELKMacro::storedFor(L"OTHER", db_.get()).isNull());
}

}  // namespace
