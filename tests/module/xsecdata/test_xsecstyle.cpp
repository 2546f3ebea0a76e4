// The style object: one line per prefix, the first found for a prefix, storage in the drawing.
#include "XSecFixture.h"
#include "com/Guid.h"

using namespace xsectest;

namespace {

// Two real, distinct ids for lines that only store and compare them.
AcDbObjectId fakeId(AcDbDatabase* db, int k) {
  // Distinct real ids: the drawing's tables.
  return k == 0 ? db->linetypeTableId() : db->layerTableId();
}

}  // namespace

// addStyle answers 0 when it appends a new prefix and 1 when it updates one. An update replaces
// colour, linetype and scale but keeps the flag set earlier.
TEST_F(XSecTest, AddStyleAppendsAPrefixOnceAndThenChangesItsLineButNotItsFlag) {
  TELKXSectionStyle s;
  EXPECT_EQ(s.addStyle('D', 3, fakeId(db_.get(), 0), 2.0), 0);
  ASSERT_EQ(s.getAllStyles().length(), 1);
  EXPECT_EQ(s.getAllStyles()[0].scale, 2.0);
  EXPECT_EQ(s.getAllStyles()[0].flag, 0);
  ArrayClass<TELKXSectionStyle::line> lines = s.getAllStyles();
  lines.data[0].flag = 1;
  s.setAllStyles(lines);
  EXPECT_EQ(s.addStyle('D', 5, fakeId(db_.get(), 1), 1.0), 1);
  ASSERT_EQ(s.getAllStyles().length(), 1);
  const TELKXSectionStyle::line& l = s.getAllStyles()[0];
  EXPECT_EQ(l.colour, 5);
  EXPECT_EQ(l.linetype, fakeId(db_.get(), 1));
  EXPECT_EQ(l.scale, 1.0);
  EXPECT_EQ(l.flag, 1);
  EXPECT_EQ(l.prefix, 'D');
}

// With two 'E' lines, getStyle copies the first and answers 1. For a prefix with no line it
// answers 0 and leaves out untouched.
TEST_F(XSecTest, GetStyleAnswersTheFirstLineOfAPrefixAndLeavesTheLineAloneForNone) {
  TELKXSectionStyle s;
  ArrayClass<TELKXSectionStyle::line> lines;
  TELKXSectionStyle::line a;
  a.prefix = 'E';
  a.colour = 1;
  lines.append(a);
  a.colour = 2;
  lines.append(a);
  s.setAllStyles(lines);
  TELKXSectionStyle::line out;
  EXPECT_EQ(s.getStyle('E', out), 1);
  EXPECT_EQ(out.colour, 1);
  out.colour = 77;
  EXPECT_EQ(s.getStyle('X', out), 0);
  EXPECT_EQ(out.colour, 77);
}

TEST_F(XSecTest, TheStaticAddStyleStoresUnderTheStylesDictionary) {
  // Styles are stored in the same TELKDict as data objects but under other keys, so neither getter
  // finds the other's name. A null name fails and leaves the object to the caller.
  auto* s = new TELKXSectionStyle;
  s->setDrawChainage(1);
  ASSERT_EQ(TELKXSectionStyle::addStyle(s, "ROADS", db_.get()), Acad::eOk);
  const AcDbObjectId id = s->objectId();
  s->close();
  EXPECT_FALSE(id.isNull());
  EXPECT_EQ(TELKXSectionStyle::getStyleId("ROADS", db_.get()), id);
  EXPECT_TRUE(TELKXSecData::getDataId("ROADS", db_.get()).isNull());
  const AcDbObjectId dataId = storeSample("RUN");
  EXPECT_EQ(TELKXSectionStyle::getStyleId("ROADS"), id) << "a data object shares the one TELKDict";
  EXPECT_EQ(TELKXSecData::getDataId("RUN"), dataId);

  auto* orphan = new TELKXSectionStyle;
  EXPECT_NE(TELKXSectionStyle::addStyle(orphan, nullptr, db_.get()), Acad::eOk);
  EXPECT_TRUE(orphan->objectId().isNull());
  delete orphan;
}

TEST_F(XSecTest, TheStyleCopiesItsLinesAndDrawChainage) {
  // Copy construction and assignment both carry the lines and the draw-chainage setting. Emptying
  // the assigned style leaves the source's line in place.
  TELKXSectionStyle s;
  s.addStyle('E', 1, AcDbObjectId(), 1.5);
  s.setDrawChainage(1);
  TELKXSectionStyle copy(s);
  EXPECT_EQ(copy.getAllStyles().length(), 1);
  EXPECT_EQ(copy.getDrawChainage(), 1);
  TELKXSectionStyle assigned;
  assigned = s;
  EXPECT_EQ(assigned.getAllStyles()[0].scale, 1.5);
  assigned.empty();
  EXPECT_EQ(assigned.getAllStyles().length(), 0);
  EXPECT_EQ(s.getAllStyles().length(), 1);
}

TEST_F(XSecTest, BothClassesAnswerTheirClassIdsAndNames) {
  // Both classes must answer these fixed class ids, DXF names and class name, and proxy flags of
  // 0.
  GUID g{};
  TELKXSecData d;
  ASSERT_EQ(d.getClassID(&g), Acad::eOk);
  EXPECT_TRUE(g == makeGuid("{359DCDAE-3F4B-11D3-B119-006097AA8D3C}"));
  TELKXSectionStyle s;
  ASSERT_EQ(s.getClassID(&g), Acad::eOk);
  EXPECT_TRUE(g == makeGuid("{359DCDB0-3F4B-11D3-B119-006097AA8D3C}"));
  EXPECT_STREQ(TELKXSecData::desc()->dxfName(), L"ZQACSECDATA");
  EXPECT_STREQ(TELKXSectionStyle::desc()->dxfName(), L"ZQACXSECTIONSTYLE");
  EXPECT_STREQ(TELKXSecData::desc()->name(), L"ZQACXSecData");
  EXPECT_EQ(TELKXSecData::desc()->proxyFlags(), 0);
  EXPECT_EQ(TELKXSectionStyle::desc()->proxyFlags(), 0);
}
