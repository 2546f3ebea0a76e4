// The cached true geometry: what brings a rebuild (a change of the data, of the geometry text, of the fitting
// preferences) and what does not; and whether snaps use the true geometry.
#include <gtest/gtest.h>

#include "CaseNames.h"
#include "GeometryTestSupport.h"

namespace {

const std::wstring kCoded = geomRecord(0, 0, 0, 0, 999999.9, L"PBT") + geomRecord(0, 100, 100, 0, 999999.9, L"PAT");

// Five points off a straight by 0.01 at the middle one: one straight at a loose tolerance, pieces at a tight one.
std::vector<AcGePoint3d> line5() { return {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}}; }
AcGePoint3dArray pointsOf(const std::vector<AcGePoint3d>& v) {
  AcGePoint3dArray out;
  for (const AcGePoint3d& p : v) out.append(p);
  return out;
}

std::vector<AcGePoint3d> bentLine() { return {{0, 0, 0}, {1, 0, 0}, {2, 0.01, 0}, {3, 0, 0}, {4, 0, 0}}; }

TEST_F(GeometryTest, PreferenceChangeShowsInTheNextCall) {
  AcDbObjectId id = addString(bentLine());
  geompreferences.straightTolerance = 1.0;
  ASSERT_EQ(geometryOf(id).size(), 1u);
  geompreferences.straightTolerance = 1e-10;
  EXPECT_GT(geometryOf(id).size(), 1u);
  geompreferences.straightTolerance = 1.0;
  EXPECT_EQ(geometryOf(id).size(), 1u);
}

// A second call reads nothing: the Xrecord rewritten but not yet closed is not seen; once closed, it is.
TEST_F(GeometryTest, RewrittenXrecordShowsAndAnUnchangedOneIsNotRead) {
  AcDbObjectId id = addString(bentLine());
  setText(id, kCoded);
  std::vector<GeometryRecord> g = geometryOf(id);
  ASSERT_EQ(g.size(), 1u);
  EXPECT_EQ(g[0].points.back(), AcGePoint3d(0, 100, 0));

  TELKString* str = nullptr;
  ASSERT_EQ(acdbOpenObject(str, id, AcDb::kForRead), Acad::eOk);
  AcDbObjectId dictId = str->extensionDictionary();
  str->close();
  AcDbDictionary* dict = nullptr;
  ASSERT_EQ(acdbOpenObject(dict, dictId, AcDb::kForRead), Acad::eOk);
  AcDbObject* obj = nullptr;
  ASSERT_EQ(dict->getAt(L"ZQACGEOM", obj, AcDb::kForWrite), Acad::eOk);
  dict->close();
  const std::wstring moved = geomRecord(0, 0, 0, 0, 999999.9, L"PBT") + geomRecord(7, 100, 100, 0, 999999.9, L"PAT");
  resbuf* chain = acutBuildList(1000, moved.c_str(), 0);
  ASSERT_EQ(AcDbXrecord::cast(obj)->setFromRbChain(*chain), Acad::eOk);
  acutRelRb(chain);
  g = geometryOf(id);  // the record's new content is there to read, but nothing is read
  ASSERT_EQ(g.size(), 1u);
  EXPECT_EQ(g[0].points.back(), AcGePoint3d(0, 100, 0));
  obj->close();
  g = geometryOf(id);
  ASSERT_EQ(g.size(), 1u);
  EXPECT_EQ(g[0].points.back(), AcGePoint3d(7, 100, 0));

  // A text added to, or removed from, the dictionary shows too.
  ASSERT_EQ(acdbOpenObject(dict, dictId, AcDb::kForWrite), Acad::eOk);
  EXPECT_EQ(dict->remove(L"ZQACGEOM"), Acad::eOk);
  dict->close();
  EXPECT_GT(geometryOf(id).size(), 1u);
}

TEST_F(GeometryTest, TextAttachedAfterAFitShows) {
  AcDbObjectId id = addString(bentLine());
  EXPECT_GT(geometryOf(id).size(), 1u);
  setText(id, kCoded);
  EXPECT_EQ(geometryOf(id).size(), 1u);
}

// The stream is dropped when the data changes, not only at close: on a string still open, and on a copy.
TEST_F(GeometryTest, ChangeOfAnOpenStringOrOfACopyDropsTheStream) {
  AcDbObjectId id = addString(line5());
  TELKString* str = nullptr;
  ASSERT_EQ(acdbOpenObject(str, id, AcDb::kForWrite), Acad::eOk);
  ArrayClass<TelkGeometry> out;
  str->getGeometry(out);
  ASSERT_EQ(decode(out).size(), 1u);
  EXPECT_EQ(str->geometryCache.length(), out.length());

  TELKString copy(*str);
  EXPECT_EQ(copy.geometryCache.length(), out.length());
  AcGePoint3dArray moved = copy.getPoints();
  moved[4].y = 50;
  copy.setPoints(moved, 0);
  EXPECT_EQ(copy.geometryCache.length(), 0);
  copy.getGeometry(out);
  EXPECT_EQ(decode(out).back().points.back(), AcGePoint3d(4, 50, 0));

  str->setPoints(moved, 0);
  str->getGeometry(out);
  EXPECT_EQ(decode(out).back().points.back(), AcGePoint3d(4, 50, 0));
  str->close();
}

TEST_F(GeometryTest, CopyOfAFittedStringServesItsStream) {
  TELKString original(pointsOf(line5()));
  ArrayClass<TelkGeometry> a, b;
  original.getGeometry(a);
  TELKString copy(original);
  copy.styles.data[0].points[4].y = 9;  // not through a mutator: the copy still serves the stream it was given
  copy.getGeometry(b);
  ASSERT_EQ(b.length(), a.length());
  EXPECT_EQ(decode(b)[0].points.back(), AcGePoint3d(4, 0, 0));
}

struct SnapCase {
  const char* name;
  bool codedText;
  bool uncodedText;
  int geomSnap;
  int expected;
};

class SnapTable : public GeometryTest, public ::testing::WithParamInterface<SnapCase> {};

TEST_P(SnapTable, SnapsToGeometry) {
  const SnapCase& c = GetParam();
  AcDbObjectId id = addString(bentLine());
  if (c.codedText) setText(id, kCoded);
  if (c.uncodedText) setText(id, geomRecord(0, 0, 0, 0, 1, L"") + geomRecord(1, 0, 1, 0, 1, L"PT"));
  geompreferences.geomSnap = c.geomSnap;
  TELKString* str = nullptr;
  ASSERT_EQ(acdbOpenObject(str, id, AcDb::kForRead), Acad::eOk);
  EXPECT_EQ(str->snapToGeometry(), c.expected);
  str->close();
}

INSTANTIATE_TEST_SUITE_P(Snaps, SnapTable,
                         ::testing::Values(SnapCase{"coded text, preference off", true, false, 0, 1},
                                           SnapCase{"coded text, preference on", true, false, 1, 1},
                                           SnapCase{"first record uncoded, preference off", false, true, 0, 0},
                                           SnapCase{"no text, preference off", false, false, 0, 0},
                                           SnapCase{"no text, preference on", false, false, 1, 1}),
                         zqtest::caseNames);

}  // namespace

namespace {

// The watch on the text outlives neither party: the Xrecord erased, then the string replaced by hand-over
// (the old object deleted while the dictionary lives), then the drawing closed with watches attached.
TEST_F(GeometryTest, WatchSurvivesErasedTextAndHandOver) {
  AcDbObjectId id = addString(bentLine());
  setText(id, kCoded);
  ASSERT_EQ(geometryOf(id).size(), 1u);
  TELKString* str = nullptr;
  ASSERT_EQ(acdbOpenObject(str, id, AcDb::kForRead), Acad::eOk);
  AcDbObjectId dictId = str->extensionDictionary();
  str->close();
  AcDbDictionary* dict = nullptr;
  ASSERT_EQ(acdbOpenObject(dict, dictId, AcDb::kForWrite), Acad::eOk);
  AcDbObject* xrec = nullptr;
  ASSERT_EQ(dict->getAt(L"ZQACGEOM", xrec, AcDb::kForWrite), Acad::eOk);
  dict->close();
  EXPECT_EQ(xrec->erase(), Acad::eOk);
  xrec->close();
  EXPECT_GT(geometryOf(id).size(), 1u);

  setText(id, kCoded);
  ASSERT_EQ(geometryOf(id).size(), 1u);
  ASSERT_EQ(acdbOpenObject(str, id, AcDb::kForWrite), Acad::eOk);
  auto* replacement = new TELKString(*str);
  EXPECT_EQ(str->handOverTo(replacement), Acad::eObjectToBeDeleted);
  delete str;
  replacement->close();
  EXPECT_EQ(geometryOf(id).size(), 1u);
}

}  // namespace
