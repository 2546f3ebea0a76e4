// The surface's data, its records in both formats for every filer that carries them, damaged records, the
// storage trim at close, the listing, and the fuzz seeds of its layouts.
//
// The seeds are written by the generator below when tools/regenerate.sh runs it (ZQ_REGENERATE=1).
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "CaseNames.h"
#include "FakeSuite.h"
#include "FiledItems.h"
#include "FuzzSeeds.h"
#include "TriangleFixture.h"
#include "ZQClassIds.h"
#include "db/AcDbBlockTable.h"
#include "db/AcDbDwgFiler.h"
#include "db/AcDbDxfFiler.h"
#include "db/AcDbFace.h"
#include "db/acutPrintf.h"
#include "db/files/DwgContainer.h"
#include "db/files/DxfText.h"
#include "ge/AcGeDwgIO.h"
#include "rx/AcRxClass.h"
#include "rx/AcRxDictionary.h"

namespace {

// One filer setup: DXF or DWG, the filer type, and the drawing version written and read.
struct FilerCase {
  const char* name;
  bool dxf;
  AcDb::FilerType type;
  AcDb::AcDbDwgVersion version;
};

const FilerCase kFilerCases[] = {
    {"dwg_file_current", false, AcDb::kFileFiler, AcDb::kDHL_CURRENT},
    {"dwg_file_v22", false, AcDb::kFileFiler, AcDb::kDHL_1500},
    {"dwg_copy", false, AcDb::kCopyFiler, AcDb::kDHL_CURRENT},
    {"dwg_undo", false, AcDb::kUndoFiler, AcDb::kDHL_CURRENT},
    {"dwg_bag", false, AcDb::kBagFiler, AcDb::kDHL_CURRENT},
    {"dxf_file_current", true, AcDb::kFileFiler, AcDb::kDHL_CURRENT},
    {"dxf_file_v22", true, AcDb::kFileFiler, AcDb::kDHL_1500},
    {"dxf_bag", true, AcDb::kBagFiler, AcDb::kDHL_CURRENT},
};

// Writes `from` and rewinds the same filer, then reads the result into `to`. It returns the first
// error it meets. For DWG it also checks that the read consumed the whole tape.
Acad::ErrorStatus roundTrip(const TELKTriangle& from, TELKTriangle& to, const FilerCase& c) {
  if (c.dxf) {
    AcDbMemoryDxfFiler filer(c.type, c.version);
    if (Acad::ErrorStatus es = from.dxfOutFields(&filer); es != Acad::eOk) return es;
    filer.rewind();
    return to.dxfInFields(&filer);
  }
  AcDbTapeDwgFiler tape(c.type, c.version);
  if (Acad::ErrorStatus es = from.dwgOutFields(&tape); es != Acad::eOk) return es;
  tape.rewind();
  Acad::ErrorStatus es = to.dwgInFields(&tape);
  EXPECT_EQ(tape.remaining(), 0u) << "the reader takes every item the writer wrote";
  return es;
}

// The groups after the class's marker, as "code" or "code=value" for the integer groups.
std::vector<std::string> groupsAfterMarker(const AcDbMemoryDxfFiler& filer, const std::wstring& marker) {
  std::vector<std::string> out;
  bool after = false;
  for (const AcDbDxfValue& v : filer.items()) {
    // A group 100 starts a class's section, so collecting switches on only after the wanted marker
    // and off again at the next 100.
    if (v.code == 100) {
      after = v.s == marker;
      continue;
    }
    if (!after) continue;
    // Reals and 10-group points are recorded by code only. Integer groups also carry their value,
    // so counts and colours can be compared.
    if (v.kind == AcDbGroupKind::kReal || v.code == 10) out.push_back(std::to_string(v.code));
    else out.push_back(std::to_string(v.code) + "=" + std::to_string(v.i));
  }
  return out;
}

}  // namespace

class TriangleFiling : public TriangleTest, public ::testing::WithParamInterface<FilerCase> {};

TEST_P(TriangleFiling, CarriesEveryFieldItsFilerCarries) {
  const FilerCase& c = GetParam();
  auto from = makeTwoFaceSurface();
  TELKTriangle to;
  AcGePoint3d p(9, 9, 9);
  to.addFace(p, p, p, 7);  // a bag read keeps the faces it has; every other read replaces them
  ASSERT_EQ(roundTrip(*from, to, c), Acad::eOk);
  // A bag filer carries only part of the fields, so the comparison is limited to what it carries.
  const bool bag = c.type == AcDb::kBagFiler;
  // A bag read keeps the faces: the surfaces compare by what the bag carries.
  zqtest::FiledItemsRules rules;
  if (bag) rules.filer = AcDb::kBagFiler;
  EXPECT_TRUE(zqtest::sameFiledItems(*from, to, rules));
  if (bag) {
    // The bag read keeps `to`'s single face: one colour and three vertices.
    EXPECT_EQ(to.faceColours.length(), 1);
    EXPECT_EQ(to.vertices.length(), 3);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, TriangleFiling, ::testing::ValuesIn(kFilerCases), zqtest::caseNames);

TEST_F(TriangleTest, DxfGroupsComeInTheirOrderAndOldDrawingsFileColourZeroAs257) {
  auto t = makeTwoFaceSurface();
  // The current version files under the marker ZQACTriangle and writes colour 0 as 0. The older
  // one files under TELKTriangle and writes 257 in place of 0.
  for (auto [version, marker, zero] :
       {std::tuple{AcDb::kDHL_CURRENT, L"ZQACTriangle", 0}, std::tuple{AcDb::kDHL_1500, L"TELKTriangle", 257}}) {
    SCOPED_TRACE(version);
    AcDbMemoryDxfFiler filer(AcDb::kFileFiler, version);
    ASSERT_EQ(t->dxfOutFields(&filer), Acad::eOk);
    const std::string z = std::to_string(zero);
    // 6 vertices, then 2 faces with colours 0 and -5. Next come the arrow flag, size and colour.
    // Last are the banding flag, low, high, height, a count of 3, and the band colours 0, 3 and
    // -4.
    const std::vector<std::string> expected = {
        "90=6", "10", "10",      "10", "10",   "10",      "10",   "90=2", "70=" + z, "70=-5",  // vertices, faces
        "70=1", "40", "70=" + z,                                                               // flow arrows
        "70=1", "40", "40",      "40", "70=3", "70=" + z, "70=3", "70=-4"};                    // banding
    EXPECT_EQ(groupsAfterMarker(filer, marker), expected);
  }
  // The DWG record of an old drawing carries 257 for each colour 0, and reads back as 0.
  AcDbTapeDwgFiler tape(AcDb::kFileFiler, AcDb::kDHL_1500);
  ASSERT_EQ(t->dwgOutFields(&tape), Acad::eOk);
  int filed257 = 0;
  // The three 257s come from the three zero colours: the first face, the arrows and the first
  // band.
  for (const AcDbDwgItem& item : tape.items())
    if (item.tag == AcDbDwgItem::k16 && item.bits == 257) ++filed257;
  EXPECT_EQ(filed257, 3);
}

TEST_F(TriangleTest, AccessorsFlagsHeightsAndEmpty) {
  TELKTriangle t;
  double lo = 42, hi = 43;
  // An empty surface answers 0 and leaves lo and hi untouched.
  EXPECT_EQ(t.getMinMaxHeights(lo, hi), 0);
  EXPECT_EQ(lo, 42);
  // The flags follow the argument's lowest bit in these cases: 1 and 3 set them, 2 clears them.
  for (auto [arg, on] : {std::pair{1, 1}, {2, 0}, {3, 1}}) {
    t.setFlowArrows(arg);
    EXPECT_EQ(t.isFlowArrows(), on) << arg;
    t.setLevelBanding(arg);
    EXPECT_EQ(t.isLevelBanding(), on) << arg;
  }
  AcGePoint3d a(0, 0, -999), b(0, 1, 5), c(1, 1, 2);
  t.addFace(a, b, c, 1);
  EXPECT_EQ(t.getMinMaxHeights(lo, hi), 1);
  // The -999 vertex counts towards the minimum like any other level.
  EXPECT_EQ(lo, -999) << "null levels count";
  EXPECT_EQ(hi, 5);
  int n = -1;
  t.getNumTriangles(n);
  EXPECT_EQ(n, 1);

  // More band colours than a record holds leave the table as it was.
  ArrayClass<short> three, many;
  for (short k = 1; k <= 3; ++k) three.append(k);
  // 256 entries are more than a one-byte count can file, so the earlier table of three stays.
  for (int k = 0; k < 256; ++k) many.append(static_cast<short>(k));
  t.setLevelBandingColours(three);
  t.setLevelBandingColours(many);
  ArrayClass<short> got;
  t.getLevelBandingColours(got);
  EXPECT_EQ(got.length(), 3);

  // empty() drops the faces and also releases the vertex storage, so the physical length is 0.
  t.empty();
  t.getNumTriangles(n);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(t.getMinMaxHeights(lo, hi), 0);
  EXPECT_EQ(t.vertices.physicalLength(), 0);

  GUID id{};
  EXPECT_EQ(t.getClassID(&id), Acad::eOk);
  EXPECT_TRUE(IsEqualGUID(id, CLSID_ZQACTriangle));
}

TEST_F(TriangleTest, RegistersBothNamesAfterTheString) {
  AcRxClass* cur = TELKTriangle::desc();
  ASSERT_NE(cur, nullptr);
  EXPECT_STREQ(cur->name(), L"ZQACTriangle");
  EXPECT_STREQ(cur->dxfName(), L"ZQACTRIANGLE");
  EXPECT_EQ(cur->proxyFlags(), 895);
  // The current class derives from TELKString, the entity class that holds a string's points.
  EXPECT_TRUE(cur->isDerivedFrom(TELKString::desc()));
  auto* old = dynamic_cast<AcRxClass*>(acrxGetClassDictionary()->at(L"TELKTriangle"));
  ASSERT_NE(old, nullptr);
  EXPECT_STREQ(old->dxfName(), L"TELKTRIA");
  EXPECT_EQ(old->proxyFlags(), 895);
}

TEST_F(TriangleTest, CloseGivesBackTheStorageGrownForBuilding) {
  auto t = makeTwoFaceSurface();
  // Building by addFace leaves spare capacity beyond the six vertices.
  EXPECT_GT(t->vertices.physicalLength(), t->vertices.length());
  TELKTriangle* raw = t.release();
  const AcDbObjectId id = addToModelSpace(raw);
  TELKTriangle* back = nullptr;
  ASSERT_EQ(acdbOpenObject(back, id, AcDb::kForRead), Acad::eOk);
  // After close, the storage is trimmed to exactly the 6 vertices and 2 colours.
  EXPECT_EQ(back->vertices.physicalLength(), 6);
  EXPECT_EQ(back->faceColours.allocated, 2);
  back->close();
}

// Records that cannot be right answer an error and change nothing.
TEST_F(TriangleTest, DamagedRecordsAreRefusedAndChangeNothing) {
  auto t = makeTwoFaceSurface();
  struct Damage {
    const char* name;
    void (*spoil)(std::vector<AcDbDxfValue>& items, std::size_t marker);
  };
  // The offsets count from the marker: m+1 is the vertex count, m+2 to m+7 the points, m+8 the
  // face count and m+18 the band count. A face count of 3 would need 9 vertices where 6 are filed.
  const Damage damages[] = {
      {"face count not a third of the vertices", [](std::vector<AcDbDxfValue>& v, std::size_t m) { v[m + 8].i = 3; }},
      {"vertex count beyond the record", [](std::vector<AcDbDxfValue>& v, std::size_t m) { v[m + 1].i = 2000000000; }},
      {"vertex count of another code",
       [](std::vector<AcDbDxfValue>& v, std::size_t m) { v[m + 1] = AcDbDxfValue(91), v[m + 1].i = 6; }},
      {"band count above one byte", [](std::vector<AcDbDxfValue>& v, std::size_t m) { v[m + 18].i = 300; }},
      {"no marker", [](std::vector<AcDbDxfValue>& v, std::size_t m) { v[m].s = L"Other"; }},
  };
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.name);
    AcDbMemoryDxfFiler filer(AcDb::kFileFiler, AcDb::kDHL_CURRENT);
    ASSERT_EQ(t->dxfOutFields(&filer), Acad::eOk);
    std::size_t marker = 0;
    while (marker < filer.items().size() && filer.items()[marker].s != L"ZQACTriangle") ++marker;
    ASSERT_LT(marker, filer.items().size());
    d.spoil(filer.items(), marker);
    filer.rewind();
    TELKTriangle to;
    AcGePoint3d p(9, 9, 9);
    to.addFace(p, p, p, 7);
    // Each refused read must leave the target's existing face, vertices and flags exactly as they
    // were.
    EXPECT_NE(to.dxfInFields(&filer), Acad::eOk);
    EXPECT_EQ(to.faceColours.length(), 1);
    EXPECT_EQ(to.vertices.length(), 3);
    EXPECT_EQ(to.flags, 0);
  }
  // DWG: a face count that is not a third of the vertices.
  AcDbTapeDwgFiler tape(AcDb::kFileFiler, AcDb::kDHL_CURRENT);
  ASSERT_EQ(t->dwgOutFields(&tape), Acad::eOk);
  auto& items = tape.items();
  std::size_t at = items.size();
  // The face count 2 is the 32-bit item followed directly by the first 16-bit colour. The last
  // such pair is taken.
  for (std::size_t k = 0; k + 1 < items.size(); ++k)
    if (items[k].tag == AcDbDwgItem::k32 && items[k].bits == 2 && items[k + 1].tag == AcDbDwgItem::k16) at = k;
  ASSERT_LT(at, items.size());
  // 5 faces would need 15 vertices where 6 are filed.
  items[at].bits = 5;
  tape.rewind();
  TELKTriangle to;
  EXPECT_NE(to.dwgInFields(&tape), Acad::eOk);
  EXPECT_EQ(to.faceColours.length(), 0);
}

TEST_F(TriangleTest, ListingShowsHeightsArrowsAndBands) {
  FakeSuite suite;
  suite.setText(15178, "Minimum #1");
  suite.setText(15177, "Maximum #1");
  suite.setText(15171, "Arrows #1 #2");
  suite.setText(15157, "Banding");
  suite.setText(15172, "Bands #1");
  suite.setText(15139, "Range #1 #2 #3");
  struct ListCase {
    double low, high, height;
    const char* bands;  // null: the band lines are left out
  };
  // The band count rounds up: 10/3 gives 4. 1.1 over a height of 1.1/15 must still show 15.
  // Unusable heights and a flat range leave the band lines out, and a quotient too large for a
  // count is capped at the value shown.
  for (const ListCase& c : {ListCase{0, 10, 3, "Bands 4"}, ListCase{0, 1.1, 1.1 / 15, "Bands 15"},
                            ListCase{0, 10, 0, nullptr}, ListCase{0, 10, NAN, nullptr}, ListCase{5, 5, 1, nullptr},
                            // a whole quotient past any count (a damaged record): the largest count shown
                            ListCase{0, 1e250, 0.5, "Bands 9200000000000000000"}}) {
    SCOPED_TRACE(c.height);
    auto t = makeTwoFaceSurface();
    t->setLevelBandingHeightRange(c.low, c.high);
    t->setLevelBandingBandHeight(c.height);
    acutPrintfClear();
    t->list();
    const std::wstring out = acutPrintfOutput();
    EXPECT_NE(out.find(L"\nMinimum 1.000000"), std::wstring::npos) << std::string(out.begin(), out.end());
    EXPECT_NE(out.find(L"\nMaximum 3.000000"), std::wstring::npos);
    // The two-face surface has arrows off with a size of 2.5.
    EXPECT_NE(out.find(L"\n\nArrows 0 2.500000"), std::wstring::npos);
    if (c.bands) {
      EXPECT_NE(out.find(L"\n\nBanding\n\n" + std::wstring(c.bands, c.bands + std::strlen(c.bands))),
                std::wstring::npos)
          << std::string(out.begin(), out.end());
    } else {
      EXPECT_EQ(out.find(L"Bands"), std::wstring::npos);
      EXPECT_EQ(out.find(L"Range"), std::wstring::npos);
    }
  }
}

// ---- fuzz seeds ----

namespace {

// A surface that files a face count of its own choosing (damaged records for the seeds).
class BadCountSurface : public TELKTriangle {
 public:
  Adesk::Int32 faceCount = 0;
  Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* f) const override {
    if (Acad::ErrorStatus es = TELKString::dwgOutFields(f); es != Acad::eOk) return es;
    AcGeDwgIO::outFields(f, vertices);
    f->writeInt32(faceCount);
    for (int i = 0; i < faceColours.length(); ++i) f->writeInt16(faceColours[i]);
    // The flags are filed as raw bytes of their in-memory size.
    f->writeBytes(&flags, sizeof flags);
    f->writeDouble(flowArrowSize);
    f->writeInt16(flowArrowColour);
    for (double v : {bandLow, bandHigh, bandHeight}) f->writeDouble(v);
    f->writeUInt8(0);
    return f->filerStatus();
  }
  Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* f) const override {
    if (Acad::ErrorStatus es = TELKString::dxfOutFields(f); es != Acad::eOk) return es;
    f->writeString(100, L"ZQACTriangle");
    f->writeInt32(90, vertices.length());
    for (const AcGePoint3d& p : vertices) f->writePoint3d(10, p);
    f->writeInt32(90, faceCount);
    for (int i = 0; i < faceColours.length(); ++i) f->writeInt16(70, faceColours[i]);
    for (int v : {0, 0, 0, 0}) f->writeInt16(70, static_cast<Adesk::Int16>(v));
    return f->filerStatus();
  }
};

struct SeedCase {
  const char* name;
  AcDb::AcDbDwgVersion dxfVersion;
  bool damaged;
  bool face = false;  // a host face beside the surface
};
// Each seed is written in the given DXF version. The damaged seed adds bad surfaces, and the face
// seed adds a 3D face.
const SeedCase kSeeds[] = {
    {"triangle_v27", AcDb::kDHL_CURRENT, false},
    {"triangle_v21", AcDb::kDHL_1014, false},
    {"triangle_damaged", AcDb::kDHL_CURRENT, true},
    {"face_v27", AcDb::kDHL_CURRENT, false, true},
};

}  // namespace

class TriangleSeeds : public TriangleTest, public ::testing::WithParamInterface<SeedCase> {};

TEST_P(TriangleSeeds, WriteWhenAsked) {
  // Writing seeds happens only when regeneration is asked for; otherwise the test is skipped.
  if (!zqtest::regenerating()) GTEST_SKIP() << "the seeds: " << zqtest::kRegenerateHint;
  addToModelSpace(makeTwoFaceSurface().release());
  if (GetParam().face)
    addToModelSpace(new AcDbFace(AcGePoint3d(0, 0, 1), AcGePoint3d(0, 2, 2), AcGePoint3d(2, 2, 3), true, false));
  if (GetParam().damaged) {
    // Both bad surfaces hold two faces. The count 3 disagrees with them, and 0x7FFFFFF0 is far
    // beyond the record.
    for (Adesk::Int32 count : {3, 0x7FFFFFF0}) {
      auto* bad = new BadCountSurface;
      AcGePoint3d a(0, 0, 0), b(0, 1, 0), c(1, 1, 0);
      bad->addFace(a, b, c, 1);
      bad->addFace(a, c, b, 2);
      bad->faceCount = count;
      addToModelSpace(bad);
    }
  }
  std::string why;
  ASSERT_TRUE(zqtest::writeSeeds(db_.get(), GetParam().name, GetParam().dxfVersion, why)) << why;
}

TEST_P(TriangleSeeds, ReadIntoTheClassOrStayProxies) {
  for (bool dxf : {false, true}) {
    SCOPED_TRACE(dxf ? "dxf" : "sdwg");
    const std::string bytes = zqtest::readSeed((dxf ? std::string("dxf/") : std::string("sdwg/")) + GetParam().name +
                                               (dxf ? ".dxf" : ".sdwg"));
    ASSERT_FALSE(bytes.empty());
    AcDbDatabase db(false, true);
    std::string why;
    ASSERT_EQ(dxf ? AcDbDxfText::read(&db, bytes, why) : AcDbDwgContainer::read(&db, bytes, why), Acad::eOk) << why;
    AcDbBlockTableRecord* ms = nullptr;
    ASSERT_EQ(acdbOpenObject(ms, db.modelSpaceId(), AcDb::kForRead), Acad::eOk);
    const std::vector<AcDbObjectId> ids = ms->entityIds();
    ms->close();
    // The damaged seed holds the good surface plus two bad ones. The face seed holds the surface
    // and the face.
    ASSERT_EQ(ids.size(), GetParam().damaged ? 3u : GetParam().face ? 2u : 1u);
    for (std::size_t k = 0; k < ids.size(); ++k) {
      AcDbObject* obj = nullptr;
      ASSERT_EQ(acdbOpenObject(obj, ids[k], AcDb::kForRead), Acad::eOk);
      // Only the damaged surfaces after the first entity stay proxies. The good surface reads into
      // its class.
      EXPECT_EQ(obj->isAProxy(), GetParam().damaged && k > 0) << k;
      if (GetParam().face && k == 1) {
        auto* face = AcDbFace::cast(obj);
        ASSERT_NE(face, nullptr);
        Adesk::Boolean visible = true;
        // The face was built with its second edge (index 1) hidden, and that must survive the
        // round trip.
        face->isEdgeVisibleAt(1, visible);
        EXPECT_FALSE(visible);
      }
      if (TELKTriangle* t = TELKTriangle::cast(obj)) {
        auto expected = makeTwoFaceSurface();
        EXPECT_TRUE(zqtest::sameFiledItems(*expected, *t, zqtest::withoutHostBase()));  // expected: in no drawing
      }
      obj->close();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Layouts, TriangleSeeds, ::testing::ValuesIn(kSeeds), zqtest::caseNames);
