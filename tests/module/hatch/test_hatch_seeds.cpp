// Drawings holding hatch styles in each layout, the fuzz targets' seeds (fuzz/corpus/sdwg and dxf): the
// current record and damaged ones. Intact ones read into the class, damaged ones stay proxies.
//
// The seeds are written by the generator below when tools/regenerate.sh runs it (ZQ_REGENERATE=1).
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>

#include "CaseNames.h"
#include "FuzzSeeds.h"
#include "HatchFixture.h"
#include "db/AcDbDwgFiler.h"
#include "db/AcDbDxfFiler.h"
#include "db/files/DwgContainer.h"
#include "db/files/DxfText.h"

namespace {

// A style that files itself in a given way: another version, a name field without a NUL, a record cut
// after the name, or a DXF record without the class's marker.
class LayoutWriter : public TELKHatch {
 public:
  // Setting spacing1 and angle1 to nonzero values gives the reader something to check. Every style
  // that reads into the class must come back with angle1 equal to 0.5.
  LayoutWriter(const char* key, Adesk::UInt16 layoutVersion, bool fullName = false, bool cut = false,
               bool marker = true)
      : TELKHatch(key, TelkHatchStyle{}),
        version(layoutVersion),
        unterminated(fullName),
        shortRecord(cut),
        withMarker(marker) {
    style.spacing1 = 2;
    style.angle1 = 0.5;
  }
  Adesk::UInt16 version;
  bool unterminated, shortRecord, withMarker;

  // Writes, in this order: the version, the kNameSize raw name bytes, the symbol id, and the six
  // doubles. With shortRecord it stops right after the name. With unterminated it fills the field
  // with the first kNameSize bytes of ELEVENCHARS, leaving no NUL.
  Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* f) const override {
    AcDbObject::dwgOutFields(f);
    f->writeUInt16(version);
    char field[kNameSize];
    std::memcpy(field, name, sizeof field);
    if (unterminated) std::memcpy(field, "ELEVENCHARS", kNameSize);
    f->writeBytes(field, kNameSize);
    if (shortRecord) return f->filerStatus();
    f->writeHardPointerId(style.symbolId);
    for (double v : {style.spacing1, style.spacing2, style.width, style.height, style.angle1, style.angle2})
      f->writeDouble(v);
    return f->filerStatus();
  }
  // The DXF form writes the subclass marker under group 100, the version under 70, and a fixed
  // name under 1. It then writes the symbol under 340 and each double under 40. withMarker false
  // swaps in a different marker.
  Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* f) const override {
    AcDbObject::dxfOutFields(f);
    f->writeString(100, withMarker ? L"ZQACHatch" : L"AcDbHatchStyle");
    f->writeInt16(70, static_cast<Adesk::Int16>(version));
    f->writeString(1, unterminated ? L"ELEVENCHARS" : L"SHORT");
    if (shortRecord) return f->filerStatus();
    f->writeObjectId(340, style.symbolId);
    for (double v : {style.spacing1, style.spacing2, style.width, style.height, style.angle1, style.angle2})
      f->writeDouble(40, v);
    return f->filerStatus();
  }
};

// A dictionary key, and whether the object stored under it must read back as a proxy.
struct Entry {
  const ACHAR* key;
  bool proxy;
};

struct SeedCase {
  const char* name;  // file stem under fuzz/corpus/<format>/
  std::function<void(HatchTest&, AcDbDatabase*)> fill;
  std::vector<Entry> entries;
};

// Adds the style to the given drawing and closes it; a failure to add is reported but does not
// stop the case.
void put(TELKHatch* h, AcDbDatabase* db) {
  EXPECT_EQ(TELKHatch::addToDictionary(h, db), Acad::eOk);
  h->close();
}

std::vector<SeedCase> seedCases() {
  return {
      {"hatch_v1",
       [](HatchTest&, AcDbDatabase* db) {
         TelkHatchStyle s;
         s.spacing1 = 2, s.angle1 = 0.5;
         put(new TELKHatch("CROSS", s), db);
         s.symbolId = telkNoSymbolId();
         put(new TELKHatch("NOSYMBOL", s), db);
       },
       {{L"CROSS", false}, {L"NOSYMBOL", false}}},
      {"hatch_damaged",
       [](HatchTest&, AcDbDatabase* db) {
         // NEWER carries version 2, ELEVEN an unterminated name, and SHORT a record cut after the
         // name. NOMARKER differs from an intact record only in DXF.
         put(new LayoutWriter("NEWER", 2), db);
         put(new LayoutWriter("ELEVEN", 1, true), db);
         put(new LayoutWriter("SHORT", 1, false, true), db);
         put(new LayoutWriter("NOMARKER", 1, false, false, false), db);
       },
       {{L"NEWER", true}, {L"ELEVEN", false}}},
  };
}

using zqtest::readSeed;

class HatchSeeds : public HatchTest, public ::testing::WithParamInterface<SeedCase> {};

// Skipped unless regeneration is on; otherwise the drawing is filled by the case and written out
// as that case's seeds.
TEST_P(HatchSeeds, WriteWhenAsked) {
  if (!zqtest::regenerating()) GTEST_SKIP() << "the seeds: " << zqtest::kRegenerateHint;
  AcDbDatabase* db = newDrawing();
  GetParam().fill(*this, db);
  std::string why;
  ASSERT_TRUE(zqtest::writeSeeds(db, GetParam().name, AcDb::kDHL_CURRENT, why)) << why;
}

TEST_P(HatchSeeds, ReadIntoTheClassOrStayProxies) {
  for (bool dxf : {false, true}) {
    SCOPED_TRACE(dxf ? "dxf" : "sdwg");
    const std::string bytes = readSeed(dxf ? std::string("dxf/") + GetParam().name + ".dxf"
                                           : std::string("sdwg/") + GetParam().name + ".sdwg");
    ASSERT_FALSE(bytes.empty());
    AcDbDatabase db(false, true);
    std::string why;
    ASSERT_EQ(dxf ? AcDbDxfText::read(&db, bytes, why) : AcDbDwgContainer::read(&db, bytes, why), Acad::eOk) << why;
    std::vector<Entry> expected = GetParam().entries;
    // These two depend on the format, so they are added here and not in the case. SHORT is a proxy
    // in both formats. NOMARKER is a proxy only in DXF, since the binary writer never uses
    // withMarker.
    if (std::string(GetParam().name) == "hatch_damaged") {
      expected.push_back({L"SHORT", true});
      expected.push_back({L"NOMARKER", dxf});
    }
    for (const Entry& e : expected) {
      SCOPED_TRACE(static_cast<char>(e.key[0]));
      const AcDbObjectId id = storedId(&db, e.key);
      ASSERT_FALSE(id.isNull());
      AcDbObject* obj = nullptr;
      ASSERT_EQ(acdbOpenObject(obj, id, AcDb::kForRead), Acad::eOk);
      EXPECT_EQ(obj->isAProxy(), e.proxy);
      // cast gives null for a proxy, so only objects that read into the class are checked. Each
      // one ends its field with NUL, including ELEVEN, whose stored field had none; that field
      // reads back cut to ten characters.
      if (TELKHatch* h = TELKHatch::cast(obj)) {
        EXPECT_EQ(h->name[TELKHatch::kNameSize - 1], '\0');
        if (std::wstring(e.key) == L"ELEVEN") {
          EXPECT_STREQ(h->getName(), "ELEVENCHAR");
        }
        if (std::wstring(e.key) == L"NOSYMBOL") {
          EXPECT_TRUE(telkIsNoSymbol(h->getHatchDefinition().symbolId));
        }
        EXPECT_EQ(h->getHatchDefinition().angle1, 0.5);
      }
      obj->close();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Layouts, HatchSeeds, ::testing::ValuesIn(seedCases()), zqtest::caseNames);

// A plain TELKHatch that reads a version-2 record answers eMakeMeProxy, and the value of that
// status is pinned at 301.
TEST_F(HatchTest, ANewerVersionAsksToStayAProxy) {
  auto* h = new LayoutWriter("NEWER", 2);
  const AcDbObjectId id = store(h);
  AcDbObject* obj = nullptr;
  ASSERT_EQ(acdbOpenObject(obj, id, AcDb::kForWrite), Acad::eOk);
  MemoryDwgFiler filer(AcDb::kFileFiler);
  obj->dwgOutFields(&filer);
  filer.seek(0, AcDb::kSeekFromStart);
  TELKHatch reader;
  EXPECT_EQ(reader.dwgInFields(&filer), Acad::eMakeMeProxy);
  EXPECT_EQ(int(Acad::eMakeMeProxy), 301);
  obj->close();
}

}  // namespace
