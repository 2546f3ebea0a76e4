// The hatch-style object: its name field, its definition, and its record through every filer and format.
#include <cstring>
#include <fstream>

#include "CaseNames.h"
#include "DrawingRoundTrip.h"
#include "HatchFixture.h"
#include "db/AcDbDwgFiler.h"
#include "db/AcDbHostApplicationServices.h"
#include "db/files/DwgContainer.h"
#include "db/files/DxfText.h"

namespace {

// A 14-character name keeps only its first ten characters, with a NUL at index 10. Setting a
// shorter name then zeroes every later byte up to kNameSize, so nothing of ABCDEFGHIJ is left
// behind. A null name gives the empty string, and a default-built style has an all-zero field and
// a null symbol id.
TEST(HatchName, IsZeroFilledCutToTenCharactersAndTerminated) {
  TELKHatch longer("ABCDEFGHIJKLMN", TelkHatchStyle{});
  EXPECT_STREQ(longer.getName(), "ABCDEFGHIJ");
  EXPECT_EQ(longer.name[10], '\0');
  longer.setName("AB");
  for (int i = 2; i < TELKHatch::kNameSize; ++i) EXPECT_EQ(longer.name[i], '\0') << i;
  TELKHatch none(nullptr, TelkHatchStyle{});
  EXPECT_STREQ(none.getName(), "");
  TELKHatch fresh;
  for (char c : fresh.name) EXPECT_EQ(c, '\0');
  EXPECT_TRUE(fresh.style.symbolId.isNull());
}

TEST(HatchDefinition, SetKeepsTheNameAndGetAnswersWhatWasSet) {
  TELKHatch hatch("CROSS", TelkHatchStyle{});
  TelkHatchStyle s;
  s.spacing1 = 2, s.spacing2 = 3, s.width = 4, s.height = 5, s.angle1 = 0.5, s.angle2 = -0.25;
  hatch.setHatchDefinition(s);
  const TelkHatchStyle got = hatch.getHatchDefinition();
  EXPECT_STREQ(hatch.getName(), "CROSS");
  EXPECT_EQ(got.spacing2, 3);
  EXPECT_EQ(got.angle2, -0.25);
  // The copy carries the name and the definition, but it has been stored in no drawing, so its
  // object id is null.
  TELKHatch copy(hatch);
  EXPECT_STREQ(copy.getName(), "CROSS");
  EXPECT_EQ(copy.getHatchDefinition().height, 5);
  EXPECT_TRUE(copy.objectId().isNull()) << "a copy is in no drawing";
}

// The no-symbol marker and the null id are two separate states: telkIsNoSymbol accepts only the
// marker. The round trips below check each state on its own.
TEST(HatchNoSymbol, IsTheRawValueOneAndNotNull) {
  EXPECT_EQ(telkNoSymbolId().asOldId(), 1);
  EXPECT_FALSE(telkNoSymbolId().isNull());
  EXPECT_TRUE(telkIsNoSymbol(telkNoSymbolId()));
  EXPECT_FALSE(telkIsNoSymbol(AcDbObjectId()));
}

// Whole drawings through both formats, current and R14: every field comes back, the 10-character name, a
// symbol block, and the symbol that draws nothing.
struct FormatCase {
  const char* name;
  bool dxf;
  AcDb::AcDbDwgVersion version;
};

// HatchTest supplies db_ and the store, storedId and addBlock helpers. The parameter picks DXF or
// the binary format and the drawing version to write.
class HatchFormats : public HatchTest, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(HatchFormats, RoundTripEveryField) {
  const AcDbObjectId block = addBlock(db_.get(), L"TREE");
  TelkHatchStyle s;
  s.spacing1 = 1.5, s.spacing2 = 0.25, s.width = 2, s.height = 3, s.angle1 = 0.7, s.angle2 = -1.1;
  // The three styles share the same numbers and differ only in symbolId: null, a real block, or
  // the no-symbol marker. This way each kind of symbol reference is checked after reading.
  store(new TELKHatch("TENLETTERS", s));
  s.symbolId = block;
  store(new TELKHatch("SYMBOL", s));
  s.symbolId = telkNoSymbolId();
  store(new TELKHatch("NOSYMBOL", s));

  const zqtest::RoundTrip trip = zqtest::roundTrip(
      db_.get(), GetParam().dxf ? zqtest::DrawingFormat::kDxf : zqtest::DrawingFormat::kSdwg, GetParam().version);
  // The DXF text is saved before the status is checked, so a failing case still leaves its file to
  // look at.
  if (GetParam().dxf) std::ofstream(testOutput() + "/" + GetParam().name + ".dxf", std::ios::binary) << trip.bytes;
  ASSERT_EQ(trip.status, Acad::eOk) << trip.why;
  AcDbDatabase& read = *trip.back;
  AcDbObjectId readBlock;
  {
    AcDbBlockTable* table = nullptr;
    ASSERT_EQ(read.getBlockTable(table, AcDb::kForRead), Acad::eOk);
    // The symbol read back is compared with the block's id in the drawing that was read, not with
    // block, which belongs to db_.
    table->getAt(L"TREE", readBlock);
    table->close();
  }
  for (const wchar_t* key : {L"TENLETTERS", L"SYMBOL", L"NOSYMBOL"}) {
    SCOPED_TRACE(static_cast<char>(key[0]));
    TELKHatch* h = nullptr;
    ASSERT_EQ(acdbOpenObject(h, storedId(&read, key), AcDb::kForRead), Acad::eOk);
    const TelkHatchStyle got = h->getHatchDefinition();
    EXPECT_EQ(got.spacing1, 1.5);
    EXPECT_EQ(got.spacing2, 0.25);
    EXPECT_EQ(got.width, 2);
    EXPECT_EQ(got.height, 3);
    EXPECT_EQ(got.angle1, 0.7);
    EXPECT_EQ(got.angle2, -1.1);
    // Branching on the first letter works because the three keys begin with different letters: T,
    // S and N.
    if (key[0] == L'T') {
      EXPECT_STREQ(h->getName(), "TENLETTERS");
      EXPECT_TRUE(got.symbolId.isNull());
    } else if (key[0] == L'S') {
      EXPECT_EQ(got.symbolId, readBlock);
    } else {
      EXPECT_TRUE(telkIsNoSymbol(got.symbolId)) << "the symbol that draws nothing reads back as 1";
    }
    h->close();
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, HatchFormats,
                         ::testing::Values(FormatCase{"sdwg_current", false, AcDb::kDHL_CURRENT},
                                           FormatCase{"sdwg_r14", false, AcDb::kDHL_1014},
                                           FormatCase{"dxf_current", true, AcDb::kDHL_CURRENT},
                                           FormatCase{"dxf_r14", true, AcDb::kDHL_1014}),
                         zqtest::caseNames);

// The record through the filers that stay in memory: the bytes of the name field are kept as stored (after
// its NUL too) and the field is terminated; the raw id 1 survives an undo filer.
struct FilerCase {
  const char* name;
  AcDb::FilerType type;
};

class HatchFilers : public HatchTest, public ::testing::WithParamInterface<FilerCase> {};

TEST_P(HatchFilers, KeepTheNameBytesAndTerminateTheField) {
  TelkHatchStyle s = lines(2, 0.5);
  s.symbolId = telkNoSymbolId();
  auto* hatch = new TELKHatch("AB", s);
  // The field is filled directly, bypassing setName, so bytes after the first NUL hold XYZ and
  // index 10 holds Q.
  std::memcpy(hatch->name, "AB\0XYZ\0\0\0\0Q", 11);  // a field as another program left it, not terminated
  const AcDbObjectId id = store(hatch);
  AcDbObject* obj = nullptr;
  ASSERT_EQ(acdbOpenObject(obj, id, AcDb::kForWrite), Acad::eOk);
  MemoryDwgFiler filer(GetParam().type);
  ASSERT_EQ(obj->dwgOutFields(&filer), Acad::eOk);
  // Filling the field with Z before reading back makes every checked byte come from the filer, not
  // from what was already in memory.
  std::memset(static_cast<TELKHatch*>(obj)->name, 'Z', 11);
  // Rewinding lets dwgInFields read, from the start, exactly what dwgOutFields just wrote into the
  // same filer.
  filer.seek(0, AcDb::kSeekFromStart);
  ASSERT_EQ(obj->dwgInFields(&filer), Acad::eOk);
  auto* back = static_cast<TELKHatch*>(obj);
  // The comparison covers 11 bytes, including the literal's own terminator. XYZ and the NULs after
  // the first NUL come back unchanged, while the Q at index 10 reads back as NUL.
  EXPECT_EQ(std::memcmp(back->name, "AB\0XYZ\0\0\0\0", 11), 0);
  EXPECT_STREQ(back->getName(), "AB");
  EXPECT_TRUE(telkIsNoSymbol(back->getHatchDefinition().symbolId));
  obj->close();
}

INSTANTIATE_TEST_SUITE_P(Types, HatchFilers,
                         ::testing::Values(FilerCase{"file", AcDb::kFileFiler}, FilerCase{"undo", AcDb::kUndoFiler},
                                           FilerCase{"copy", AcDb::kCopyFiler}),
                         zqtest::caseNames);

// A second style stored under the same key replaces the first. The id stays the same, the
// dictionary holds one entry, and opening it shows the new spacing of 5.
TEST_F(HatchTest, AddToDictionaryReplacesASameNamedStyleKeepingItsId) {
  const AcDbObjectId first = store(new TELKHatch("GRASS", lines(1, 0)));
  const AcDbObjectId second = store(new TELKHatch("GRASS", lines(5, 0)));
  EXPECT_EQ(first, second) << "the old entry handed its identity over";
  ASSERT_EQ(entries(db_.get()).size(), 1u);
  TELKHatch* h = nullptr;
  ASSERT_EQ(acdbOpenObject(h, second, AcDb::kForRead), Acad::eOk);
  EXPECT_EQ(h->getHatchDefinition().spacing1, 5);
  h->close();
}

// Given no drawing, addToDictionary uses the host's working database; the caller still closes the
// style afterwards.
TEST_F(HatchTest, AddToDictionaryOfTheWorkingDrawingWhenNoneIsGiven) {
  auto* hatch = new TELKHatch("SOLID", lines(0.001, 0));
  ASSERT_EQ(TELKHatch::addToDictionary(hatch), Acad::eOk);
  hatch->close();
  EXPECT_FALSE(storedId(acdbHostApplicationServices()->workingDatabase(), L"SOLID").isNull());
}

}  // namespace
