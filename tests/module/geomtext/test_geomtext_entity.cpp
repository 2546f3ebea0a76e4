// The geometry text on a string in a drawing: where it is read from, and its rewrite for transforms.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "CaseNames.h"
#include "StringFixture.h"
#include "TELKString.h"
#include "TELKStringReader.h"
#include "db/AcDbDictionary.h"
#include "db/AcDbXrecord.h"
#include "db/acutads.h"
#include "ge/AcGeMatrix3d.h"

namespace {

// Each test gets an empty TELKString in model space. The helpers attach Xrecords to its extension
// dictionary, read it through TELKStringReader, apply transforms and list the group-1000 text that
// results.
class GeomTextTest : public StringTest {
 protected:
  void SetUp() override {
    StringTest::SetUp();
    id_ = addToModelSpace(db_.get(), new TELKString);
  }

  // Adds an Xrecord named name to the string's extension dictionary, holding chain (freed here).
  void attach(const ACHAR* name, resbuf* chain) {
    TELKString* str = nullptr;
    ASSERT_EQ(acdbOpenObject(str, id_, AcDb::kForWrite), Acad::eOk);
    str->createExtensionDictionary();
    AcDbObjectId dictId = str->extensionDictionary();
    // The string is closed before its dictionary is opened for write.
    str->close();
    AcDbDictionary* dict = nullptr;
    ASSERT_EQ(acdbOpenObject(dict, dictId, AcDb::kForWrite), Acad::eOk);
    auto* xrec = new AcDbXrecord;
    // A null chain leaves the Xrecord empty, which the no-record case uses.
    if (chain) {
      ASSERT_EQ(xrec->setFromRbChain(*chain), Acad::eOk);
      acutRelRb(chain);
    }
    AcDbObjectId xid;
    // setAt under a name already present replaces the entry; the real-geometry test attaches the
    // same name twice and relies on this.
    ASSERT_EQ(dict->setAt(name, xrec, xid), Acad::eOk);
    xrec->close();
    dict->close();
  }

  // One reader is reused across calls, and each read is expected to replace its records rather
  // than add to them.
  int read(TELKStringReader& reader) {
    TELKString* str = nullptr;
    EXPECT_EQ(acdbOpenObject(str, id_, AcDb::kForRead), Acad::eOk);
    int n = reader.ReadXData(str);
    str->close();
    return n;
  }

  // The rewrite reaches the text Xrecord even though the string itself is opened only for read.
  Acad::ErrorStatus translate(const AcGeMatrix3d& m) {
    TELKString* str = nullptr;
    EXPECT_EQ(acdbOpenObject(str, id_, AcDb::kForRead), Acad::eOk);
    TELKStringReader reader;
    Acad::ErrorStatus es = reader.translate(str, m);
    str->close();
    return es;
  }

  // The group-1000 items of the Xrecord name.
  std::vector<std::wstring> items(const ACHAR* name) {
    std::vector<std::wstring> out;
    TELKString* str = nullptr;
    EXPECT_EQ(acdbOpenObject(str, id_, AcDb::kForRead), Acad::eOk);
    AcDbObjectId dictId = str->extensionDictionary();
    str->close();
    AcDbDictionary* dict = nullptr;
    EXPECT_EQ(acdbOpenObject(dict, dictId, AcDb::kForRead), Acad::eOk);
    AcDbObject* obj = nullptr;
    EXPECT_EQ(dict->getAt(name, obj, AcDb::kForRead), Acad::eOk);
    dict->close();
    // Only group-1000 strings are collected, so other groups in the record are not returned.
    if (auto* xrec = AcDbXrecord::cast(obj)) {
      for (const AcDbDxfValue& v : xrec->items())
        if (v.code == 1000) out.push_back(v.s);
    }
    if (obj) obj->close();
    return out;
  }

  AcDbObjectId id_;
};

TEST_F(GeomTextTest, WithoutDictionaryOrRecordReadsNothing) {
  TELKStringReader reader;
  // The reader is seeded first, so a result of 0 with length 0 shows that the read cleared the
  // earlier content.
  reader.parseText(")1,");
  EXPECT_EQ(read(reader), 0);
  EXPECT_EQ(reader.length(), 0);
  attach(L"OTHER", acutBuildList(1000, L")1,2,(", 0));
  EXPECT_EQ(read(reader), 0);
  // With no geometry record present, translate returns eNotApplicable rather than eOk.
  EXPECT_EQ(translate(AcGeMatrix3d::translation(AcGeVector3d(1, 0, 0))), Acad::eNotApplicable);
  attach(L"TELKGEOM", nullptr);
  EXPECT_EQ(read(reader), 0);
}

TEST_F(GeomTextTest, ItemsOfGroup1000JoinInOrderAndTheNewNameWins) {
  // The legacy name TELKGEOM is read. ")7,(" is one record whose first cell is 7.
  attach(L"TELKGEOM", acutBuildList(1000, L")7,(", 0));
  TELKStringReader reader;
  ASSERT_EQ(read(reader), 1);
  EXPECT_DOUBLE_EQ(reader[0].cells[0].value, 7.0);

  // One record split over items, another group between them, a character outside the ANSI page.
  attach(L"ZQACGEOM", acutBuildList(1000, L"HDR)1.", 40, 2.5, 1000, L"5,2,3,4,5,6,7,8,P\u4e00,", 1000, L"PT,(", 0));
  ASSERT_EQ(read(reader), 1);
  EXPECT_DOUBLE_EQ(reader[0].cells[0].value, 1.5);
  EXPECT_DOUBLE_EQ(reader[0].cells[7].value, 8.0);
  // The character outside the code page leaves the cell's code as plain "P".
  EXPECT_STREQ(reader[0].cells[8].code, "P");
  EXPECT_STREQ(reader[0].cells[9].code, "PT");
}

// Writes a number zero-padded to width 27 with 15 decimals and a trailing comma; for example,
// number(11) gives "00000000011.000000000000000," which is 28 characters.
std::wstring number(double v) {
  wchar_t buf[64];
  std::swprintf(buf, 64, L"%027.15f,", v);
  return buf;
}

// The first six cells of a record, in the fixed format that the rewrite produces.
std::wstring six(double x, double y, double z, double ch, double b, double r) {
  return number(x) + number(y) + number(z) + number(ch) + number(b) + number(r);
}

struct TransformCase {
  const char* name;
  AcGeMatrix3d m;
  std::wstring expected;
};

// gtest prints a parameter with this overload, so failure messages show the case name instead of
// the matrix bytes.
void PrintTo(const TransformCase& c, std::ostream* os) { *os << c.name; }

// Holds two records, "(A)" and "(B)". Text before the first marker, "lead", is expected to be
// dropped, while the cells after the sixth and the trailing "tail" are kept.
const wchar_t* kItem = L"lead(A)1.0,2.0,3.0,100.0,1.5,999999.9,0.5,PT,(B)-1,0,0,50,0.25,40,tail";

std::vector<TransformCase> transformCases() {
  AcGeMatrix3d scale2;
  scale2.entry[0][0] = scale2.entry[1][1] = scale2.entry[2][2] = 2.0;
  // Move adds 10 to x only, so B's x goes from -1 to 9. Scale doubles x, y, z, chainage and
  // radius, so 100 becomes 200 and 40 becomes 80. In both cases the bearing and 999999.9 stay as
  // they are.
  return {
      {"Move", AcGeMatrix3d::translation(AcGeVector3d(10, 0, 0)),
       L"(A)" + six(11, 2, 3, 100, 1.5, 999999.9) + L"0.5,PT,(B)" + six(9, 0, 0, 50, 0.25, 40) + L"tail"},
      {"Scale", scale2,
       L"(A)" + six(2, 4, 6, 200, 1.5, 999999.9) + L"0.5,PT,(B)" + six(-2, 0, 0, 100, 0.25, 80) + L"tail"},
  };
}

class TransformTable : public GeomTextTest, public ::testing::WithParamInterface<TransformCase> {};

TEST_P(TransformTable, NumbersFollowTheTransform) {
  // An item with no record is rewritten to an empty string.
  attach(L"ZQACGEOM", acutBuildList(1000, kItem, 1000, L"no group here", 40, 1.0, 0));
  ASSERT_EQ(translate(GetParam().m), Acad::eOk);
  std::vector<std::wstring> got = items(L"ZQACGEOM");
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0], GetParam().expected);
  EXPECT_EQ(got[1], L"");
  EXPECT_EQ(number(11).size(), 28u);
}

INSTANTIATE_TEST_SUITE_P(Transforms, TransformTable, ::testing::ValuesIn(transformCases()), zqtest::caseNames);

// A quarter turn about Z takes (1,0) to (0,1) and lowers the bearing by π/2, giving 0.5 − π/2.
// Chainage and radius stay unchanged.
TEST_F(GeomTextTest, RotationLowersBearings) {
  attach(L"ZQACGEOM", acutBuildList(1000, L"(A)1,0,0,10,0.5,30,", 0));
  ASSERT_EQ(translate(AcGeMatrix3d::rotation(M_PI / 2, AcGeVector3d::kZAxis)), Acad::eOk);
  TELKStringReader reader;
  ASSERT_EQ(read(reader), 1);
  const StringReaderRecord& r = reader[0];
  EXPECT_NEAR(r.cells[0].value, 0.0, 1e-12);
  EXPECT_NEAR(r.cells[1].value, 1.0, 1e-12);
  EXPECT_DOUBLE_EQ(r.cells[3].value, 10.0);
  EXPECT_NEAR(r.cells[4].value, 0.5 - M_PI / 2, 1e-12);
  EXPECT_DOUBLE_EQ(r.cells[5].value, 30.0);
}

TEST_F(GeomTextTest, RefusedTransformsAndMalformedItemsChangeNothing) {
  const std::wstring good = L"(A)1,2,3,4,5,6,";
  // The three broken items have no trailing comma, have no ")", and follow a good record with an
  // incomplete one.
  const std::wstring broken[] = {L"(A)1,2,3,4,5", L"(A 1,2,3,4,5,6,", good + L"(B)1,2,"};
  attach(L"ZQACGEOM", acutBuildList(1000, good.c_str(), 1000, broken[0].c_str(), 1000, broken[1].c_str(), 1000,
                                    broken[2].c_str(), 0));
  AcGeMatrix3d stretch;
  stretch.entry[0][0] = 2.0;
  stretch.entry[1][1] = 3.0;
  AcGeMatrix3d shear;
  shear.entry[0][1] = 0.5;
  AcGeMatrix3d rotateAndScale = AcGeMatrix3d::rotation(0.3, AcGeVector3d::kZAxis);
  // Scales the rotation uniformly by 2. This combination is refused even though a uniform scale
  // alone and a rotation alone are both accepted.
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) rotateAndScale.entry[r][c] *= 2.0;
  for (const AcGeMatrix3d& m : {stretch, shear, rotateAndScale}) {
    // Each refused transform leaves every item exactly as it was.
    EXPECT_EQ(translate(m), Acad::eGeometryNotTransformable);
    std::vector<std::wstring> got = items(L"ZQACGEOM");
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0], good);
  }
  ASSERT_EQ(translate(AcGeMatrix3d::translation(AcGeVector3d(0, 1, 0))), Acad::eOk);
  std::vector<std::wstring> got = items(L"ZQACGEOM");
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[0], L"(A)" + six(1, 3, 3, 4, 5, 6));
  // After the accepted move, the good item is rewritten with y going from 2 to 3. Every malformed
  // item, including one that begins with a good record, is kept whole.
  for (int k = 0; k < 3; ++k) EXPECT_EQ(got[k + 1], broken[k]);
}

// One record of a geometry text: x, y, z, chainage, bearing, radius, grade, value, codes.
std::wstring rec(double x, double y, double z, double ch, double b, double r, double g, const wchar_t* h,
                 const wchar_t* v) {
  wchar_t buf[256];
  // Each record ends in ",(G", which the next record's ")" closes into a "(G)" marker.
  std::swprintf(buf, 256, L")%.17g,%.17g,%.17g,%.17g,%.17g,%.17g,%.17g,0,%ls,%ls,(G", x, y, z, ch, b, r, g, h, v);
  return buf;
}

struct ElementTest : GeomTextTest {
  void attachText(const std::wstring& text) { attach(L"ZQACGEOM", acutBuildList(1000, text.c_str(), 0)); }
  // Builds the lists on the string opened for read; answers the horizontal count.
  int build() {
    TELKString* str = nullptr;
    EXPECT_EQ(acdbOpenObject(str, id_, AcDb::kForRead), Acad::eOk);
    int n = str->setGeomentList();
    EXPECT_EQ(str->getMasterStringInfo(), n);
    horizontal_ = str->horizontalGeoments;
    vertical_ = str->verticalGeoments;
    str->close();
    return n;
  }
  ArrayPtrClass<geoment> horizontal_, vertical_;
};

TEST_F(ElementTest, UncodedRecordsGiveStraightsPerBearing) {
  const double b = 0.25, c = 1.0;
  // Records with no codes group by equal bearing, so b, b, c, c gives two straights. The ends get
  // "PBT", "PT" and "PAT", and the end radius is kNoRadius.
  attachText(rec(-1, -2, 5, 0, b, 1, 0, L"", L"") + rec(3, -4, 5, 10, b, 1, 0, L"", L"") +
             rec(-5, 6, 5, 20, c, 1, 0, L"", L"") + rec(7, 8, 5, 30, c, 1, 0, L"", L""));
  ASSERT_EQ(build(), 2);
  const geoment& first = horizontal_[0];
  const geoment& second = horizontal_[1];
  EXPECT_EQ(first.type, 0);
  EXPECT_EQ(first.startPoint, AcGePoint3d(1, 2, 0));
  EXPECT_EQ(first.endPoint, AcGePoint3d(3, 4, 0));
  EXPECT_STREQ(first.startCode, "PBT");
  EXPECT_STREQ(first.endCode, "PT");
  EXPECT_DOUBLE_EQ(first.startBearing, b);
  EXPECT_DOUBLE_EQ(first.endRadius, TELKStringReader::kNoRadius);
  EXPECT_EQ(second.startPoint, AcGePoint3d(5, 6, 0));
  EXPECT_DOUBLE_EQ(second.startChainage, 20);
  EXPECT_DOUBLE_EQ(second.endChainage, 30);
  EXPECT_STREQ(second.startCode, "PT");
  EXPECT_STREQ(second.endCode, "PAT");
  // With every vertical code empty, no vertical element is built.
  EXPECT_EQ(vertical_.length(), 0);
}

TEST_F(ElementTest, CodedRecordsGiveStraightArcStraightWithDsValue) {
  const double len = 50 * M_PI / 2;
  // "PC" opens an arc of radius 50 and "PT" ends it, while the "DS", "V1" and "XX" records between
  // them lay nothing out. The DS grade of 7 becomes the value of the arc and of the straight after
  // it, while the first straight keeps 0.
  attachText(rec(0, 0, 0, 0, 0, 999999.9, 0, L"PBT", L"") + rec(0, 100, 0, 100, 0, 50, 0, L"PC", L"") +
             rec(0, 0, 0, 0, 0, 0, 7, L"DS", L"") + rec(9, 9, 9, 9, 9, 9, 9, L"V1", L"") +
             rec(0, 0, 0, 0, 0, 0, 0, L"XX", L"") + rec(50, 150, 0, 100 + len, M_PI / 2, 999999.9, 0, L"PT", L"") +
             rec(150, 150, 0, 200 + len, M_PI / 2, 999999.9, 0, L"PAT", L""));
  ASSERT_EQ(build(), 3);
  EXPECT_EQ(horizontal_[0].type, 0);
  EXPECT_DOUBLE_EQ(horizontal_[0].value, 0.0);
  const geoment& arc = horizontal_[1];
  EXPECT_EQ(arc.type, 2);
  EXPECT_STREQ(arc.startCode, "PC");
  EXPECT_STREQ(arc.endCode, "PT");
  EXPECT_DOUBLE_EQ(arc.startRadius, 50);
  // The arc runs 25π over radius 50, so its end bearing is π/2.
  EXPECT_DOUBLE_EQ(arc.endBearing, len / 50);
  EXPECT_EQ(arc.endPoint, AcGePoint3d(50, 150, 0));
  EXPECT_DOUBLE_EQ(arc.value, 7.0);
  EXPECT_EQ(horizontal_[2].type, 0);
  EXPECT_DOUBLE_EQ(horizontal_[2].startBearing, M_PI / 2);
  EXPECT_DOUBLE_EQ(horizontal_[2].value, 7.0);

  // The lists are rebuilt, not extended; an index outside them leaves the element untouched.
  ASSERT_EQ(build(), 3);
  TELKString* str = nullptr;
  ASSERT_EQ(acdbOpenObject(str, id_, AcDb::kForRead), Acad::eOk);
  geoment out;
  out.type = 9;
  // Index 3 (with three elements) and index -1 return 0 and leave out untouched; index 1 returns
  // the arc's type, 2.
  EXPECT_EQ(str->getGeometryAtIndex(3, out), 0);
  EXPECT_EQ(str->getGeometryAtIndex(-1, out), 0);
  EXPECT_EQ(out.type, 9);
  EXPECT_EQ(str->getGeometryAtIndex(1, out), 2);
  EXPECT_STREQ(out.startCode, "PC");
  str->close();
}

TEST_F(ElementTest, VerticalWalkGivesGradientAndCurve) {
  // Vertical codes sit in the last field, and points lie in the (chainage, level) plane. The
  // gradient runs from (0,10) to (100,12). The curve runs over 60 with a grade change of −0.03, so
  // its K value is 60 / −0.03 = −2000.
  attachText(rec(0, 0, 10, 0, 0, 999999.9, 0.02, L"", L"PBT") + rec(0, 0, 12, 100, 0, 1, 0.02, L"", L"PC") +
             rec(0, 0, 11.4, 160, 0, 999999.9, -0.01, L"", L"PT") +
             rec(0, 0, 11, 200, 0, 999999.9, -0.01, L"", L"PAT"));
  build();
  ASSERT_EQ(vertical_.length(), 2);
  EXPECT_EQ(vertical_[0].type, 3);
  EXPECT_EQ(vertical_[0].startPoint, AcGePoint3d(0, 10, 0));
  EXPECT_EQ(vertical_[0].endPoint, AcGePoint3d(100, 12, 0));
  const geoment& curve = vertical_[1];
  EXPECT_EQ(curve.type, 4);
  EXPECT_DOUBLE_EQ(curve.startBearing, 0.02);
  EXPECT_DOUBLE_EQ(curve.endBearing, -0.01);
  EXPECT_NEAR(curve.startRadius, -2000, 1e-9);
  EXPECT_NEAR(curve.endRadius, -2000, 1e-9);
}

// A vertical curve from chainage 100 to 100 has no K value (it would be -0): it is dropped like one whose
// normals do not meet, and the gradient after it starts at its end record.
TEST_F(ElementTest, ZeroLengthVerticalCurveIsSkipped) {
  // "PC" and "PT" both sit at chainage 100, so the curve is dropped and two gradients remain.
  attachText(rec(0, 0, 10, 0, 0, 999999.9, 0.02, L"", L"PBT") + rec(0, 0, 12, 100, 0, 1, 0.02, L"", L"PC") +
             rec(0, 0, 12, 100, 0, 999999.9, -0.01, L"", L"PT") + rec(0, 0, 11, 200, 0, 999999.9, -0.01, L"", L"PT"));
  build();
  ASSERT_EQ(vertical_.length(), 2);
  for (int i = 0; i < 2; ++i) EXPECT_EQ(vertical_[i].type, 3) << i;
  EXPECT_DOUBLE_EQ(vertical_[1].startChainage, 100);
  EXPECT_DOUBLE_EQ(vertical_[1].endChainage, 200);
  EXPECT_STREQ(vertical_[1].startCode, "PT");
}

TEST_F(ElementTest, RealGeometryFollowsTheFirstRecordsCode) {
  TELKString* str = nullptr;
  ASSERT_EQ(acdbOpenObject(str, id_, AcDb::kForRead), Acad::eOk);
  // With no text attached, there is no real geometry and no horizontal element.
  EXPECT_EQ(str->getHasRealGeometry(), 0);
  EXPECT_EQ(str->setGeomentList(), 0);
  str->close();
  attachText(rec(0, 0, 0, 0, 0, 1, 0, L"", L"") + rec(0, 0, 0, 1, 0, 1, 0, L"PT", L""));
  ASSERT_EQ(acdbOpenObject(str, id_, AcDb::kForRead), Acad::eOk);
  // Setting the flag to -1 makes the next query evaluate it afresh. A first record with no code
  // gives 0 even though a later record carries "PT".
  str->hasRealGeometry = -1;
  EXPECT_EQ(str->getHasRealGeometry(), 0);
  str->hasRealGeometry = -1;
  str->close();
  // Replaces the record with one whose first record is coded "PBT", which gives 1.
  attach(L"ZQACGEOM", acutBuildList(1000, rec(0, 0, 0, 0, 0, 1, 0, L"PBT", L"").c_str(), 0));
  ASSERT_EQ(acdbOpenObject(str, id_, AcDb::kForRead), Acad::eOk);
  str->hasRealGeometry = -1;
  EXPECT_EQ(str->getHasRealGeometry(), 1);
  str->close();
}

}  // namespace
