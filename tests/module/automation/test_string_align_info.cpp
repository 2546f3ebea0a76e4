// The string wrapper's alignment-information members: the records each collection receives from the
// string's element lists, and what happens without the suite's classes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FakeAlignInfoCollections.h"
#include "GeometryTextXrecord.h"
#include "StringWrapperFixture.h"

using zqtest::FakeAlignInfoCollection;

namespace {

// x, y, z, chainage, bearing, radius, grade or "DS" value, 0, horizontal code, vertical code.
std::wstring record(double x, double z, double ch, double b, double r, double g, const wchar_t* h, const wchar_t* v) {
  // Fields are joined by commas between ")" and "(", with y and the field after the grade always
  // 0; to_wstring writes each double with six decimals.
  return L")" + std::to_wstring(x) + L",0," + std::to_wstring(z) + L"," + std::to_wstring(ch) + L"," +
         std::to_wstring(b) + L"," + std::to_wstring(r) + L"," + std::to_wstring(g) + L",0," + h + L"," + v + L",(";
}

// The fake collections are installed only by tests that want them and are uninstalled in TearDown
// before the base teardown.
class StringAlignInfo : public zqtest::WrappedStringTest {
 protected:
  void SetUp() override {
    WrappedStringTest::SetUp();
    // withText_ is read here, so a subclass must set it in its constructor, which runs before
    // SetUp.
    if (withText_) attachText();
  }
  // Horizontally a straight, a straight and a transition, with the "DS" value 7.5 from record 1 on;
  // vertically two gradients.
  void attachText() {
    // Five records; horizontal codes PBT, DS, PT, TS, PAT, and vertical codes on three of them:
    // PBT, PT, ST.
    zqtest::attachGeometryText(
        id_,
        {record(0, 10, 0, 0.5, 999999.9, 0.01, L"PBT", L"PBT"), record(1, 0, 1, 0, 0, 7.5, L"DS", L""),
         record(10, 10.1, 10, 0.5, 999999.9, 0.01, L"PT", L"PT"), record(20, 10.2, 20, 0.5, 999999.9, 0.01, L"TS", L""),
         record(30, 10.3, 30, 0.6, 100, 0.02, L"PAT", L"ST")});
  }
  void TearDown() override {
    fakes_.uninstall();
    WrappedStringTest::TearDown();
  }
  zqtest::FakeAlignInfoCollections fakes_;
  bool withText_ = true;
};

class StringWithoutText : public StringAlignInfo {
 protected:
  StringWithoutText() { withText_ = false; }
};

// Three horizontal elements of types 0, 0, 1 each carry 7.5; recordsLast is 2, the last index of
// the three; the first six entries of startBlock repeat the start point, chainage, bearing and
// radius.
TEST_F(StringAlignInfo, HorizontalCollectionGetsTheElementsWithTheirValues) {
  fakes_.install();
  IDispatch* out = nullptr;
  ASSERT_EQ(string_->get_HorizAlignInfo(&out), S_OK);
  FakeAlignInfoCollection* fake = FakeAlignInfoCollection::of(out);
  ASSERT_NE(fake, nullptr);
  EXPECT_FALSE(fake->vertical());
  EXPECT_EQ(fake->buildCalls(), 1);
  ASSERT_EQ(fake->built().recordsLast, 2);
  const auto& r = fake->built().records;
  ASSERT_EQ(r.size(), 3u);
  const int types[] = {0, 0, 1};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(r[i].type, types[i]);
    EXPECT_EQ(r[i].value, 7.5);
    const double start[6] = {r[i].startPoint[0], r[i].startPoint[1], r[i].startPoint[2],
                             r[i].startChainage, r[i].startBearing,  r[i].startRadius};
    EXPECT_EQ(std::vector<double>(r[i].startBlock, r[i].startBlock + 6), std::vector<double>(start, start + 6));
  }
  EXPECT_STREQ(r[0].startCode, "PBT");
  EXPECT_STREQ(r[2].endCode, "PAT");
  EXPECT_EQ(r[2].endRadius, 100);
  // Entry 3 of element 1's end block is chainage 20, the chainage of the TS record.
  EXPECT_EQ(r[1].endBlock[3], 20);
  out->Release();
  // Releasing the one output leaves no fake collection alive.
  EXPECT_EQ(zqtest::FakeAlignInfoCollections::alive(), 0);
}

// The three vertical codes give two elements of type 3 with value 0; points are (chainage, level),
// so the first starts at (0, 10) and the last ends at level 10.3 with code ST.
TEST_F(StringAlignInfo, VerticalCollectionGetsTheVerticalElementsWithoutValues) {
  fakes_.install();
  IDispatch* out = nullptr;
  ASSERT_EQ(string_->get_VertAlignInfo(&out), S_OK);
  FakeAlignInfoCollection* fake = FakeAlignInfoCollection::of(out);
  ASSERT_NE(fake, nullptr);
  EXPECT_TRUE(fake->vertical());
  const auto& r = fake->built().records;
  ASSERT_EQ(r.size(), 2u);
  for (const AlignInfoRecord& e : r) {
    EXPECT_EQ(e.type, 3);
    EXPECT_EQ(e.value, 0.0);
  }
  EXPECT_EQ(r[0].startPoint[0], 0);  // (chainage, level)
  EXPECT_EQ(r[0].startPoint[1], 10);
  EXPECT_STREQ(r[1].endCode, "ST");
  EXPECT_EQ(r[1].endPoint[1], 10.3);
  EXPECT_EQ(fake->built().vipCount, 0);  // the frame is the design profile's alone
  EXPECT_EQ(fake->conversion, nullptr);
  out->Release();
}

TEST_F(StringAlignInfo, WithoutTheSuitesClassesBothAnswerNoObject) {
  // The sentinel 1 shows that S_OK comes with a null written into out.
  IDispatch* out = reinterpret_cast<IDispatch*>(1);
  EXPECT_EQ(string_->get_HorizAlignInfo(&out), S_OK);
  EXPECT_EQ(out, nullptr);
  out = reinterpret_cast<IDispatch*>(1);
  EXPECT_EQ(string_->get_VertAlignInfo(&out), S_OK);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(string_->get_HorizAlignInfo(nullptr), E_POINTER);
}

// With no geometry text a collection is still built: hadRecords is true and recordsLast is -1.
TEST_F(StringWithoutText, GivesEmptyCollections) {
  fakes_.install();
  IDispatch* out = nullptr;
  ASSERT_EQ(string_->get_HorizAlignInfo(&out), S_OK);
  ASSERT_NE(out, nullptr);
  EXPECT_TRUE(FakeAlignInfoCollection::of(out)->built().hadRecords);
  EXPECT_EQ(FakeAlignInfoCollection::of(out)->built().recordsLast, -1);
  out->Release();
}

}  // namespace
