// The alignment records, the design profile's records and point conversion, and handing the suite's
// collections out, against the fake collections.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "AlignInfoBuilders.h"
#include "CaseNames.h"
#include "FakeAlignInfoCollections.h"
#include "GeometryTextXrecord.h"
#include "ProfileFixture.h"
#include "com/Activation.h"

using namespace profiletest;
using zqtest::FakeAlignInfoCollection;

namespace {

// One record of a geometry text: x, y, z, chainage, bearing, radius, grade, 0, horizontal code.
std::wstring record(double x, double y, double ch, double b, double r, const wchar_t* code) {
  // to_wstring writes six decimals, so -1 becomes "-1.000000"; z and grade are fixed at 0 here.
  return L")" + std::to_wstring(x) + L"," + std::to_wstring(y) + L",0," + std::to_wstring(ch) + L"," +
         std::to_wstring(b) + L"," + std::to_wstring(r) + L",0,0," + code + L",,(";
}

// Copying takes the scalar fields and each code up to its terminator, then rebuilds both blocks
// from point, chainage, bearing and radius. For example, startBlock becomes {1,2,3,10,0.5,100},
// whatever the source's blocks held.
TEST(AlignInfoRecord, CopyTakesTheFieldsAndRewritesBothBlocksFromThem) {
  AlignInfoRecord a;
  a.type = 2;
  a.startPoint[0] = 1, a.startPoint[1] = 2, a.startPoint[2] = 3;
  a.endPoint[0] = 4, a.endPoint[1] = 5, a.endPoint[2] = 6;
  a.startChainage = 10, a.endChainage = 20, a.startBearing = 0.5, a.endBearing = 0.7;
  a.startRadius = 100, a.endRadius = 200, a.value = 7.5;
  std::memcpy(a.startCode, "PCXX", 5);
  std::memcpy(a.endCode, "PT\0Q", 5);     // bytes after the terminator are not copied
  for (double& d : a.startBlock) d = -1;  // stale blocks are not copied

  AlignInfoRecord b;
  b = a;
  const AlignInfoRecord c(a);
  const AlignInfoRecord* copies[] = {&b, &c};
  for (const AlignInfoRecord* r : copies) {
    EXPECT_EQ(r->type, 2);
    EXPECT_STREQ(r->startCode, "PCXX");
    // "PT\0Q" copies as "PT" with zeros through byte 4; the stray Q is not carried over.
    EXPECT_EQ(std::memcmp(r->endCode, "PT\0\0\0", 5), 0);
    EXPECT_EQ(r->value, 7.5);
    EXPECT_EQ(std::vector<double>(r->startBlock, r->startBlock + 6), (std::vector<double>{1, 2, 3, 10, 0.5, 100}));
    EXPECT_EQ(std::vector<double>(r->endBlock, r->endBlock + 6), (std::vector<double>{4, 5, 6, 20, 0.7, 200}));
  }
  // A default record is all zeros: type, blocks and codes.
  const AlignInfoRecord zero;
  EXPECT_EQ(zero.type, 0);
  EXPECT_EQ(zero.startBlock[5], 0.0);
  EXPECT_EQ(zero.startCode[0], '\0');
}

class ProfileRecords : public ProfileTest {
 protected:
  // Appends a sample profile, attaches the text, then opens it to collect records and closes it
  // again. records.last is the index of the last record, so the loop includes it; each slot holds
  // a pointer.
  std::vector<AlignInfoRecord> recordsOf(const std::vector<std::wstring>& text) {
    auto* p = new TELKQVAlign;
    makeSample(*p);
    AcDbObjectId id = append(p);
    zqtest::attachGeometryText(id, text);
    AlignInfoRecords records(0);
    TELKQVAlign* open = this->open<TELKQVAlign>(id);
    zqalign::recordsOfProfile(*open, records);
    open->close();
    std::vector<AlignInfoRecord> out;
    for (int i = 0; i <= records.last; ++i) out.push_back(*records.data[i]);
    return out;
  }
};

TEST_F(ProfileRecords, UncodedTextIsCutIntoStraightsWhereTheBearingChanges) {
  // Bearings run 0.5, 0.5, 0.7, 0.7, so there are two straights: the first spans records 1 to 2
  // and the second starts at record 3.
  auto r = recordsOf({record(-1, -2, 0, 0.5, 0, L""), record(-3, 4, 10, 0.5, 0, L""), record(5, -6, 20, 0.7, 0, L""),
                      record(7, 8, 30, 0.7, 0, L"")});
  ASSERT_EQ(r.size(), 2u);
  EXPECT_STREQ(r[0].startCode, "PBT");
  EXPECT_STREQ(r[0].endCode, "PT");
  EXPECT_STREQ(r[1].startCode, "PT");
  EXPECT_STREQ(r[1].endCode, "PAT");
  // Uncoded points come out without their signs: (-1,-2) gives (1,2), and -6 from the third record
  // gives 6.
  EXPECT_EQ(r[0].startPoint[0], 1);
  EXPECT_EQ(r[0].startPoint[1], 2);
  EXPECT_EQ(r[0].endPoint[0], 3);
  EXPECT_EQ(r[1].startPoint[1], 6);
  EXPECT_EQ(r[1].endChainage, 30);
  for (const AlignInfoRecord& e : r) {
    EXPECT_EQ(e.type, 0);
    EXPECT_EQ(e.startRadius, AlignInfoRecord::kNoRadius);
    EXPECT_EQ(e.value, 0.0);
    EXPECT_EQ(e.startBlock[3], e.startChainage);
  }
}

// With one record, both ends of the straight are that record: same point, same chainage 15, codes
// PBT and PAT.
TEST_F(ProfileRecords, OneUncodedRecordIsAStraightToItself) {
  auto r = recordsOf({record(-4, 9, 15, 1.0, 0, L"")});
  ASSERT_EQ(r.size(), 1u);
  EXPECT_STREQ(r[0].startCode, "PBT");
  EXPECT_STREQ(r[0].endCode, "PAT");
  EXPECT_EQ(r[0].startPoint[0], 4);
  EXPECT_EQ(r[0].endPoint[0], 4);
  EXPECT_EQ(r[0].startChainage, 15);
  EXPECT_EQ(r[0].endChainage, 15);
}

TEST_F(ProfileRecords, NoTextGivesNoRecords) { EXPECT_TRUE(recordsOf({}).empty()); }

// Types seen in this walk: 0 for PBT to TS, 1 for TS to SC and for CS to PC, and 2 for SC to CS.
TEST_F(ProfileRecords, CodedWalkRunsFromKeyPointToKeyPoint) {
  // A straight, a transition, an arc that turns by 0.1 (with a "V" and a "DS" record passed over inside it),
  // a transition, then an arc of no length and one of radius 0, neither of which gives an element.
  auto r =
      recordsOf({record(-10, 0, 0, 0.2, 999999.9, L"PBT"), record(-20, 0, 10, 0.2, 999999.9, L"TS"),
                 record(-30, 0, 20, 0.3, 100, L"SC"), record(0, 0, 25, 0.3, 100, L"VPC"), record(1, 1, 26, 0, 0, L"DS"),
                 record(-40, 0, 30, 0.4, 100, L"CS"), record(-50, 0, 40, 0.4, 50, L"PC"),
                 record(-50, 0, 40, 0.4, 0, L"PCC"), record(-60, 0, 50, 0.4, 0, L"PT")});
  ASSERT_EQ(r.size(), 4u);
  EXPECT_EQ(r[0].type, 0);
  EXPECT_STREQ(r[0].startCode, "PBT");
  EXPECT_STREQ(r[0].endCode, "TS");
  EXPECT_EQ(r[0].endBearing, 0.2);
  EXPECT_EQ(r[0].endRadius, AlignInfoRecord::kNoRadius);
  EXPECT_EQ(r[0].startPoint[0], -10);  // coded points keep their signs

  EXPECT_EQ(r[1].type, 1);
  EXPECT_EQ(r[1].startBearing, 0.2);
  EXPECT_EQ(r[1].endBearing, 0.3);
  // The transition takes its start radius from TS (999999.9) and its end radius from SC (100).
  EXPECT_EQ(r[1].startRadius, 999999.9);
  EXPECT_EQ(r[1].endRadius, 100);

  EXPECT_EQ(r[2].type, 2);
  EXPECT_STREQ(r[2].startCode, "SC");
  EXPECT_STREQ(r[2].endCode, "CS");
  // End bearing = start bearing + arc length / radius = 0.3 + (30 - 20) / 100 = 0.4.
  EXPECT_DOUBLE_EQ(r[2].endBearing, 0.3 + 10.0 / 100.0);
  EXPECT_EQ(r[2].startChainage, 20);
  EXPECT_EQ(r[2].endChainage, 30);
  EXPECT_EQ(r[2].startRadius, 100);
  EXPECT_EQ(r[2].value, 0.0);

  EXPECT_EQ(r[3].type, 1);
  EXPECT_STREQ(r[3].startCode, "CS");
  EXPECT_STREQ(r[3].endCode, "PC");
  EXPECT_EQ(r[3].endRadius, 50);
}

// Reversed frame with origin (100,50), datum 10 and scale 2: x 30 maps to 100 - 30 = 70, and y 12
// maps to 50 + (12 - 10) × 2 = 54. screenToWorld undoes both.
TEST_F(ProfileTest, SnapshotMapsAReversedFrameBothWays) {
  TELKQVAlign p;
  p.setReverseProfile(1);
  p.setOrigin(AcGePoint2d(100, 50));
  p.setDatm(10);
  p.setScale(2);
  zqalign::CQVAConversionClass snapshot(p);
  p.setOrigin(AcGePoint2d(0, 0));  // a snapshot: later changes of the profile do not reach it
  CConversionClass& c = snapshot;
  double x = 30, y = 12;
  c.worldToScreen(x, y);
  EXPECT_DOUBLE_EQ(x, 70);
  EXPECT_DOUBLE_EQ(y, 54);
  c.screenToWorld(x, y);
  EXPECT_DOUBLE_EQ(x, 30);
  EXPECT_DOUBLE_EQ(y, 12);
}

// Table {0→0, 100→200} maps world x 50 to 100 on the way out; emptying the profile's table
// afterwards does not change the snapshot's copy.
TEST_F(ProfileTest, SnapshotAppliesItsCopyOfTheChainageTableOnTheWayOut) {
  TELKQVAlign p;
  p.setScale(1);
  auto t = table({{0, 0}, {100, 200}});
  p.setChainageTable(t);
  zqalign::CQVAConversionClass c(p);
  t = table({});
  p.setChainageTable(t);
  double x = 50, y = 0;
  c.worldToScreen(x, y);
  EXPECT_DOUBLE_EQ(x, 100);
  c.screenToWorld(x, y);
  EXPECT_DOUBLE_EQ(x, 100);  // the way back does not apply the table
}

class HandOut : public ProfileTest {
 protected:
  // Fakes are uninstalled before activation is reset and the base fixture tears down.
  void TearDown() override {
    fakes_.uninstall();
    comstub::resetActivation();
    ProfileTest::TearDown();
  }
  zqtest::FakeAlignInfoCollections fakes_;
};

TEST_F(HandOut, WithoutTheSuitesClassNothingIsFilledAndNoObjectIsHandedOut) {
  // Seeded with a non-null value, so the test can see the hand-out overwrite it with null.
  IDispatch* out = reinterpret_cast<IDispatch*>(1);
  bool filled = false;
  // The suite's class is not installed: S_OK is still returned, but the build callback never runs.
  EXPECT_EQ(zqalign::handOutRecords(
                CLSID_HorizAlignInfoCollection, IID_HorizAlignInfoCollection, [&](AlignInfoRecords&) { filled = true; },
                &out),
            S_OK);
  EXPECT_EQ(out, nullptr);
  EXPECT_FALSE(filled);
  TELKQVAlign p;
  out = reinterpret_cast<IDispatch*>(1);
  EXPECT_EQ(zqalign::handOutProfileFrame(p, &out), S_OK);
  EXPECT_EQ(out, nullptr);
}

TEST_F(HandOut, RecordsAreCopiedDuringTheBuildCall) {
  fakes_.install();
  IDispatch* out = nullptr;
  ASSERT_EQ(zqalign::handOutRecords(
                CLSID_HorizAlignInfoCollection, IID_HorizAlignInfoCollection,
                [](AlignInfoRecords& r) {
                  geoment g;
                  g.startChainage = 5;
                  zqalign::appendRecord(r, g, false);
                },
                &out),
            S_OK);
  FakeAlignInfoCollection* fake = FakeAlignInfoCollection::of(out);
  ASSERT_NE(fake, nullptr);
  EXPECT_FALSE(fake->vertical());
  EXPECT_EQ(fake->buildCalls(), 1);
  EXPECT_EQ(fake->built().recordsLast, 0);
  ASSERT_EQ(fake->built().records.size(), 1u);
  EXPECT_EQ(fake->built().records[0].startBlock[3], 5);
  // A horizontal collection gets no conversion object.
  EXPECT_EQ(fake->conversion, nullptr);
  // A release count of 0 and no live fakes show the hand-out kept no extra reference.
  EXPECT_EQ(out->Release(), 0u);
  EXPECT_EQ(zqtest::FakeAlignInfoCollections::alive(), 0);
}

TEST_F(HandOut, EachVerticalCollectionOfAProfileGetsItsOwnConversionAndPaddedLengths) {
  fakes_.install();
  TELKQVAlign p;
  makeSample(p);
  // Two curve lengths for three VIPs: the collection receives {0, 50, 0}, padded with 0.
  p.setVcls(lengths({0, 50}));  // fewer lengths than VIPs
  p.setOrigin(AcGePoint2d(100, 50));
  p.setDatm(10);
  p.setScale(2);
  IDispatch* first = nullptr;
  IDispatch* second = nullptr;
  ASSERT_EQ(zqalign::handOutProfileFrame(p, &first), S_OK);
  ASSERT_EQ(zqalign::handOutProfileFrame(p, &second), S_OK);
  FakeAlignInfoCollection* a = FakeAlignInfoCollection::of(first);
  FakeAlignInfoCollection* b = FakeAlignInfoCollection::of(second);
  ASSERT_TRUE(a && b);
  EXPECT_TRUE(a->vertical());
  EXPECT_NE(a, b);
  ASSERT_NE(a->conversion, nullptr);
  ASSERT_NE(b->conversion, nullptr);
  EXPECT_NE(a->conversion, b->conversion);
  EXPECT_FALSE(a->built().hadRecords);
  EXPECT_EQ(a->built().vipCount, 3);
  EXPECT_EQ(a->built().curveLengths, (std::vector<double>{0, 50, 0}));
  ASSERT_EQ(a->built().vips.size(), 3u);
  EXPECT_EQ(a->built().vips[1], AcGePoint2d(100, 12));
  EXPECT_EQ(a->built().originX, 100);
  EXPECT_EQ(a->built().originY, 50);
  EXPECT_EQ(a->built().datum, 10);
  EXPECT_EQ(a->built().verticalScale, 2);
  // With no reversal, world (0, datum 10) lands on the origin (100,50).
  double x = 0, y = 10;
  a->conversion->worldToScreen(x, y);
  EXPECT_DOUBLE_EQ(x, 100);
  EXPECT_DOUBLE_EQ(y, 50);
  first->Release();
  second->Release();
  EXPECT_EQ(zqtest::FakeAlignInfoCollections::alive(), 0);
}

}  // namespace
