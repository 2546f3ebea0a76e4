// Drawings holding definitions in each layout, the fuzz targets' seeds (fuzz/corpus/sdwg and dxf): current,
// older and damaged records. Intact ones read into the class, damaged ones stay proxies.
//
// The seeds are written by the generator below when tools/regenerate.sh runs it (ZQ_REGENERATE=1).
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "CaseNames.h"
#include "FuzzSeeds.h"
#include "MacroFixture.h"
#include "db/AcDbDwgFiler.h"
#include "db/AcDbDxfFiler.h"
#include "db/AcDbProxy.h"
#include "db/files/DwgContainer.h"
#include "db/files/DxfText.h"

namespace {

// A definition that files itself in a given layout: an older version, a count that is not the number of
// values, or a DXF record without the class's marker.
class LayoutWriter : public TELKMacro {
 public:
  // Builds a definition that files itself in an older, miscounted or unmarked layout. The macro
  // form passes 1 to TELKMacro and the dash form below passes 0, as the seed cases do for plain
  // TELKMacro objects. countOffset is added only to the written count, and marker false swaps the
  // DXF subclass marker.
  LayoutWriter(AcArray<int> macro, Adesk::UInt16 layoutVersion, int countOffset = 0, bool marker = true)
      : TELKMacro(macro, 1), version(layoutVersion), offset(countOffset), withMarker(marker) {}
  LayoutWriter(AcArray<double> dash, Adesk::UInt16 layoutVersion, int countOffset = 0, bool marker = true)
      : TELKMacro(dash, 0), version(layoutVersion), offset(countOffset), withMarker(marker) {}

  // Layout version, written first. Below 3 it adds a nine-byte block in DWG or a name string in
  // DXF, and below 2 the macro flag is filed as 32 bits instead of 8.
  Adesk::UInt16 version;
  int offset;
  bool withMarker;

  // Calls AcDbObject's filer rather than TELKMacro's, so after the base data the record holds only
  // the fields written here.
  Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* f) const override {
    AcDbObject::dwgOutFields(f);
    f->writeUInt16(version);
    if (version < 3) {
      const char nine[9] = {'Z', 'Q', 0, 0, 0, 0, 0, 0, 0};
      f->writeBytes(nine, 9);
    }
    if (version < 2) f->writeInt32(isMacro);
    else f->writeUInt8(isMacro);
    // The count is off by offset while the loop below still writes count() values, so with offset
    // 1000 the record claims 1000 more values than follow.
    f->writeInt32(count() + offset);
    for (int i = 0; i < count(); ++i) {
      // Macro values are narrowed to 16 bits in both formats.
      if (isMacro) f->writeInt16(static_cast<Adesk::Int16>(macroDefinition[i]));
      else f->writeDouble(dashDefinition[i]);
    }
    return f->filerStatus();
  }
  // The same fields as the DWG record, as DXF groups: 100 for the marker, 70 for the version, 1
  // for the name below layout 3, two 90s for the flag and the count, then a 70 per macro value or
  // a 40 per dash value.
  Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* f) const override {
    AcDbObject::dxfOutFields(f);
    // With withMarker false the record carries AcDbMacro, and the DXF read of NOMARKER expects a
    // proxy.
    f->writeString(100, withMarker ? L"TELKMacro" : L"AcDbMacro");
    f->writeInt16(70, static_cast<Adesk::Int16>(version));
    if (version < 3) f->writeString(1, L"OLD NAME");
    f->writeInt32(90, isMacro);
    f->writeInt32(90, count() + offset);
    for (int i = 0; i < count(); ++i) {
      if (isMacro) f->writeInt16(70, static_cast<Adesk::Int16>(macroDefinition[i]));
      else f->writeDouble(40, dashDefinition[i]);
    }
    return f->filerStatus();
  }

 private:
  // Picks whichever array isMacro says is in use.
  int count() const { return isMacro ? macroDefinition.length() : dashDefinition.length(); }
};

// The read test expects getDimension to report maxAlong 100 and minAcross -20 for this definition.
const AcArray<int> kKerb = triples({0, 0, 3, 100, 0, 2, 50, 0, 3, 50, -20, 2, 100, 0, -1});
const AcArray<double> kTicked = dashes({2, 1, 1.5707963267948966, 0.8, 1});

struct Entry {
  const ACHAR* key;
  bool proxy;
};

// fill puts definitions into a fresh drawing before the seeds are written; entries lists the names
// reading must find and whether each must stay a proxy.
struct SeedCase {
  const char* name;  // file stem under fuzz/corpus/<format>/
  std::function<void(MacroTest&, AcDbDatabase*)> fill;
  std::vector<Entry> entries;
};

std::vector<SeedCase> seedCases() {
  // Adds m under name, expects eOk and closes it, so no object is left open when the drawing is
  // written.
  auto put = [](const char* name, TELKMacro* m, AcDbDatabase* db) {
    EXPECT_EQ(TELKMacro::addToDictionary(name, m, db), Acad::eOk);
    m->close();
  };
  return {
      {"macro_v3",
       [put](MacroTest&, AcDbDatabase* db) {
         put("KERB", new TELKMacro(kKerb, 1), db);
         put("TICKED", new TELKMacro(kTicked, 0), db);
       },
       {{L"KERB", false}, {L"TICKED", false}}},
      {"macro_v2",
       [put](MacroTest&, AcDbDatabase* db) {
         put("KERB", new LayoutWriter(kKerb, 2), db);
         put("TICKED", new LayoutWriter(kTicked, 2), db);
       },
       {{L"KERB", false}, {L"TICKED", false}}},
      {"macro_v1",
       [put](MacroTest&, AcDbDatabase* db) { put("KERB", new LayoutWriter(kKerb, 1), db); },
       {{L"KERB", false}}},
      {"macro_damaged",
       [put](MacroTest&, AcDbDatabase* db) {
         // LONGCOUNT and NEWER must read back as proxies, and the intact KERB beside them must
         // still read into the class. NOMARKER is left out of entries because only its DXF record
         // is checked, at the end of the read test.
         put("LONGCOUNT", new LayoutWriter(kKerb, 3, 1000), db);
         put("NEWER", new LayoutWriter(kKerb, 4), db);
         put("NOMARKER", new LayoutWriter(kTicked, 3, 0, false), db);
         put("KERB", new TELKMacro(kKerb, 1), db);
       },
       {{L"LONGCOUNT", true}, {L"NEWER", true}, {L"KERB", false}}},
  };
}

using zqtest::readSeed;

class MacroSeeds : public MacroTest, public ::testing::WithParamInterface<SeedCase> {};

TEST_P(MacroSeeds, WriteWhenAsked) {
  // Writing runs only while regenerating; a normal run only reads the seeds already on disk.
  if (!zqtest::regenerating()) GTEST_SKIP() << "the seeds: " << zqtest::kRegenerateHint;
  AcDbDatabase* db = newDrawing();
  GetParam().fill(*this, db);
  // The current layout in a current file; the older ones in an R14 file, as the releases that wrote them.
  const bool current = std::string(GetParam().name) == "macro_v3";
  std::string why;
  ASSERT_TRUE(zqtest::writeSeeds(db, GetParam().name, current ? AcDb::kDHL_CURRENT : AcDb::kDHL_1014, why)) << why;
}

// Each seed is read twice, from its DWG container and from its DXF text. Every entry must exist
// with the expected proxy flag, and intact ones must hold the definitions they were written from.
TEST_P(MacroSeeds, ReadIntoTheClassOrStayProxies) {
  for (bool dxf : {false, true}) {
    SCOPED_TRACE(dxf ? "dxf" : "sdwg");
    const std::string bytes = readSeed(dxf ? std::string("dxf/") + GetParam().name + ".dxf"
                                           : std::string("sdwg/") + GetParam().name + ".sdwg");
    ASSERT_FALSE(bytes.empty());
    AcDbDatabase db(false, true);
    std::string why;
    ASSERT_EQ(dxf ? AcDbDxfText::read(&db, bytes, why) : AcDbDwgContainer::read(&db, bytes, why), Acad::eOk) << why;
    for (const Entry& e : GetParam().entries) {
      const AcDbObjectId id = storedId(&db, e.key);
      // Streams only the key's first character, as a narrow char.
      ASSERT_FALSE(id.isNull()) << static_cast<char>(e.key[0]);
      AcDbObject* obj = nullptr;
      ASSERT_EQ(acdbOpenObject(obj, id, AcDb::kForRead), Acad::eOk);
      EXPECT_EQ(obj->isAProxy(), e.proxy);
      // Contents are compared only when the object casts to TELKMacro; the dash form is told apart
      // by IsDash.
      if (TELKMacro* m = TELKMacro::cast(obj)) {
        if (m->IsDash()) {
          EXPECT_TRUE(m->getDashDefinition() == kTicked);
        } else {
          EXPECT_TRUE(m->getMacroDefinition() == kKerb);
          TELKMacroDimension d{};
          m->getDimension(d);
          EXPECT_EQ(d.maxAlong, 100);
          EXPECT_EQ(d.minAcross, -20);
        }
      }
      obj->close();
    }
    // NOMARKER is checked in DXF only, where its record lacks the class marker.
    if (dxf && std::string(GetParam().name) == "macro_damaged") {
      AcDbObject* obj = nullptr;
      ASSERT_EQ(acdbOpenObject(obj, storedId(&db, L"NOMARKER"), AcDb::kForRead), Acad::eOk);
      EXPECT_TRUE(obj->isAProxy()) << "a record without either marker";
      obj->close();
    }
  }
}

// caseNames names each instance after its case.
INSTANTIATE_TEST_SUITE_P(Layouts, MacroSeeds, ::testing::ValuesIn(seedCases()), zqtest::caseNames);

}  // namespace
