// The string's listing: segments with their scale lines, points by level and breaks, then the text items and
// the symbol placements, numbered on from the points; the suite's texts, or empty texts without a suite.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CTELKARXDatabaseInfo.h"
#include "CaseNames.h"
#include "ClassList.h"
#include "EditorHooks.h"
#include "FakeSuite.h"
#include "HostFixture.h"
#include "ModuleDrawingFixture.h"
#include "TELKString.h"
#include "db/AcDbBlockTable.h"
#include "db/AcDbDatabase.h"
#include "db/acutPrintf.h"
#include "ed/AcApDocManager.h"

namespace {

// Builds one styled segment from its points. Each value in breaks becomes a discontinuity. The
// default scale {1, 0} lists as a single "X Scale 1.000000" line.
TelkStyleIndex segment(std::vector<AcGePoint3d> points, std::vector<int> breaks = {}, AcGeScale2d scale = {1.0, 0.0}) {
  TelkStyleIndex s;
  for (const AcGePoint3d& p : points) s.points.append(p);
  for (int b : breaks) s.discontinuities.append(b);
  s.lineScale = scale;
  return s;
}

// Points (1, 0, -998) ... (n, 0, -998): two-dimensional, so each lists without Z.
std::vector<AcGePoint3d> flatPoints(int n) {
  std::vector<AcGePoint3d> out;
  for (int i = 1; i <= n; ++i) out.emplace_back(i, 0, -998);
  return out;
}
// Expected listing line for point n of flatPoints, with no Z part. Every coordinate is padded to
// nine characters: "1.0000   " here, and "10.0000  " or "-1.2500  " in the tables below.
std::wstring flatLine(int n) {
  return L"\n  " + std::to_wstring(n) + L" - X = " + std::to_wstring(n) + L".0000   , Y = 0.0000   ";
}

// Message texts the listing draws on: the read-only heading, the scale headings, the text and
// symbol headings and labels, and the gap and restart words.
void installTexts(FakeSuite& suite) {
  suite.setText(15130, "-- String is read only\t\t\t--");
  suite.setText(15131, "Scaled Between Points");
  suite.setText(15132, "Scaled Between Alternate Points");
  suite.setText(15133, "X Scale");
  suite.setText(15134, "Y Scale");
  suite.setText(15135, "ZQ Text");
  suite.setText(15136, "Text");
  suite.setText(15137, "ZQ Symbols");
  suite.setText(15138, "Symbol");
  suite.setText(2776, "Gap");
  suite.setText(20763, "Restart");
}

class StringListing : public zqtest::ModuleDrawingTest {
 protected:
  // A string of the drawing with these segments (feature type 1: editable).
  AcDbObjectId add(std::vector<TelkStyleIndex> segments, unsigned long featureType = 1) {
    // The string is closed once it is appended, so each test reopens it by id through open().
    auto* str = new TELKString();
    ArrayClass<TelkStyleIndex> list;
    for (const TelkStyleIndex& s : segments) list.append(s);
    str->setStyles(list);
    str->setFeatureType(featureType);
    AcDbBlockTableRecord* space = nullptr;
    EXPECT_EQ(acdbOpenObject(space, db_->modelSpaceId(), AcDb::kForWrite), Acad::eOk);
    AcDbObjectId id;
    space->appendAcDbEntity(id, str);
    space->close();
    str->close();
    return id;
  }
  // Opens the string with the given mode; the caller must close it.
  TELKString* open(AcDbObjectId id, AcDb::OpenMode mode = AcDb::kForWrite) {
    AcDbObject* obj = nullptr;
    EXPECT_EQ(acdbOpenObject(obj, id, mode), Acad::eOk);
    return TELKString::cast(obj);
  }

  // The listing after the host's lines and the identity; lead gets what came before the host's lines.
  std::wstring body(AcDbObjectId id, std::wstring* lead = nullptr) {
    // First records what the two base listings print on their own, as the header. It then takes
    // the full list() output and returns only what follows that header. If the header is missing,
    // the failure is reported and the whole output comes back.
    TELKString* str = open(id, AcDb::kForRead);
    acutPrintfClear();
    str->AcDbCurve::list();
    str->TELKBase::list();
    const std::wstring header = acutPrintfOutput();
    acutPrintfClear();
    str->list();
    str->close();
    std::wstring all = acutPrintfOutput();
    acutPrintfClear();
    const std::size_t at = all.find(header);
    EXPECT_NE(at, std::wstring::npos) << "the host's lines and the identity come first";
    if (at == std::wstring::npos) return all;
    if (lead) *lead = all.substr(0, at);
    return all.substr(at + header.size());
  }
};

struct SuiteCase {
  std::string name;
  bool suite;
  std::wstring expected;
};

class StringListingTexts : public StringListing, public ::testing::WithParamInterface<SuiteCase> {};

// Two segments of 3 and 2 points and one text item: points 1-3 and 1-2, the text item number 6.
TEST_P(StringListingTexts, SegmentsAndTextItemsAreNumbered) {
  // The suite is built and filled only for the "with the suite" case. Without it every heading and
  // label prints as an empty text, which leaves " 1.000000", "\n" and " = MH 12" in the expected
  // output.
  std::optional<FakeSuite> suite;
  if (GetParam().suite) installTexts(suite.emplace());
  // The second point has z -999, which lists as "Z = NULL". The third has z -998, which drops its
  // Z part altogether. The text item comes after 3 + 2 = 5 points, so it is numbered 6.
  AcDbObjectId id = add({segment({{1, 2, 3}, {4.5, 5, -999}, {7, 8, -998}}), segment({{10, 20, 30}, {-1.25, 0, 0}})});
  TELKString* str = open(id);
  TelkText group;
  str->appendText(group, TelkTextElement("MH 12", AcGePoint3d(3, 4, 5), 0.0));
  str->close();
  EXPECT_EQ(body(id), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Suite, StringListingTexts,
                         ::testing::Values(SuiteCase{"with the suite", true,
                                                     L"X Scale 1.000000\n"
                                                     L"\n  1 - X = 1.0000   , Y = 2.0000   , Z = 3.0000   "
                                                     L"\n  2 - X = 4.5000   , Y = 5.0000   , Z = NULL"
                                                     L"\n  3 - X = 7.0000   , Y = 8.0000   "
                                                     L"\nX Scale 1.000000\n"
                                                     L"\n  1 - X = 10.0000  , Y = 20.0000  , Z = 30.0000  "
                                                     L"\n  2 - X = -1.2500  , Y = 0.0000   , Z = 0.0000   "
                                                     L"\nZQ Text"
                                                     L"\n  6X = 3.0000   , Y = 4.0000   , Z = 5.0000   , Text = MH 12"},
                                           SuiteCase{"without a suite", false,
                                                     L" 1.000000\n"
                                                     L"\n  1 - X = 1.0000   , Y = 2.0000   , Z = 3.0000   "
                                                     L"\n  2 - X = 4.5000   , Y = 5.0000   , Z = NULL"
                                                     L"\n  3 - X = 7.0000   , Y = 8.0000   "
                                                     L"\n 1.000000\n"
                                                     L"\n  1 - X = 10.0000  , Y = 20.0000  , Z = 30.0000  "
                                                     L"\n  2 - X = -1.2500  , Y = 0.0000   , Z = 0.0000   "
                                                     L"\n"
                                                     L"\n  6X = 3.0000   , Y = 4.0000   , Z = 5.0000   ,  = MH 12"}),
                         zqtest::caseNames);

// One scale mode with the heading lines it must produce ahead of the single point.
struct ScaleCase {
  std::string name;
  AcGeScale2d scale;
  std::wstring lines;
};

class StringListingScales : public StringListing, public ::testing::WithParamInterface<ScaleCase> {};

// sx -1 and -2 select the two "Scaled Between" headings. A positive sx prints as X Scale. A Y
// Scale line follows only when sy is not zero: the default {1, 0} elsewhere shows no Y line.
TEST_P(StringListingScales, TheScaleLinesFollowTheMode) {
  FakeSuite suite;
  installTexts(suite);
  AcDbObjectId id = add({segment(flatPoints(1), {}, GetParam().scale)});
  EXPECT_EQ(body(id), GetParam().lines + flatLine(1));
}

INSTANTIATE_TEST_SUITE_P(
    Scales, StringListingScales,
    ::testing::Values(ScaleCase{"between points", {-1, 0}, L"Scaled Between Points\n"},
                      ScaleCase{"between alternate points", {-2, 0}, L"Scaled Between Alternate Points\n"},
                      ScaleCase{"x and y", {2.5, 1.5}, L"X Scale 2.500000\nY Scale 1.500000\n"},
                      ScaleCase{"between points with y", {-1, 0.5}, L"Scaled Between Points\nY Scale 0.500000\n"}),
    zqtest::caseNames);

// One set of discontinuities for a five-point segment, with the text expected after each point
// line.
struct BreakCase {
  std::string name;
  std::vector<int> breaks;
  std::vector<std::wstring> afterPoint;  // what follows each of the five point lines
};

class StringListingBreaks : public StringListing, public ::testing::WithParamInterface<BreakCase> {};

TEST_P(StringListingBreaks, BreaksPrintAfterTheirPoint) {
  FakeSuite suite;
  installTexts(suite);
  AcDbObjectId id = add({segment(flatPoints(5), GetParam().breaks)});
  std::wstring expected = L"X Scale 1.000000\n";
  // Each point line is followed by whatever its break prints, in point order, however the breaks
  // were given.
  for (int n = 1; n <= 5; ++n) expected += flatLine(n) + GetParam().afterPoint[n - 1];
  EXPECT_EQ(body(id), expected);
}

const std::wstring kGapLine = L"\n\t   ----------Gap----------";

// A positive value puts a gap line after that point, and a negative one puts " Restart" after it.
// Breaks at the first or last point, or at 0, 6 and -7 outside the segment, print nothing. A
// repeated break prints twice. At one point a restart prints before a gap.
INSTANTIATE_TEST_SUITE_P(
    Breaks, StringListingBreaks,
    ::testing::Values(BreakCase{"gap at 3", {3}, {L"", L"", kGapLine, L"", L""}},
                      BreakCase{"first and last print nothing", {1, 5}, {L"", L"", L"", L"", L""}},
                      BreakCase{"restart at 3", {-3}, {L"", L"", L" Restart", L"", L""}},
                      BreakCase{"unordered", {4, 2}, {L"", kGapLine, L"", kGapLine, L""}},
                      BreakCase{"unordered with the ends", {5, 3, 1}, {L"", L"", kGapLine, L"", L""}},
                      BreakCase{"repeated", {3, 3}, {L"", L"", kGapLine + kGapLine, L"", L""}},
                      BreakCase{
                          "both kinds at one point", {-2, 2, 4}, {L"", L" Restart" + kGapLine, L"", kGapLine, L""}},
                      BreakCase{"beyond the segment", {0, 6, -7}, {L"", L"", L"", L"", L""}}),
    zqtest::caseNames);

// One empty text group and one empty symbol group: only the text heading is printed, with no items
// under it.
TEST_F(StringListing, AnEmptyTextGroupPrintsItsHeadingAnEmptySymbolGroupNone) {
  FakeSuite suite;
  installTexts(suite);
  AcDbObjectId id = add({segment(flatPoints(1))});
  TELKString* str = open(id);
  ArrayClass<TelkText> groups;
  groups.append(TelkText());
  str->setText(groups);
  ArrayClass<TelkSymbol> symbols;
  symbols.append(TelkSymbol());
  str->setSymbols(symbols);
  str->close();
  EXPECT_EQ(body(id), L"X Scale 1.000000\n" + flatLine(1) + L"\nZQ Text");
}

// Adds a block named TREE, so that the first placement's block opens and names it.
TEST_F(StringListing, SymbolPlacementsNameTheirBlock) {
  FakeSuite suite;
  installTexts(suite);
  AcDbBlockTable* blocks = nullptr;
  ASSERT_EQ(db_->getBlockTable(blocks, AcDb::kForWrite), Acad::eOk);
  auto* tree = new AcDbBlockTableRecord();
  tree->setName(L"TREE");
  AcDbObjectId treeId;
  ASSERT_EQ(blocks->add(treeId, tree), Acad::eOk);
  tree->close();
  blocks->close();

  AcDbObjectId id = add({segment(flatPoints(2))});
  TELKString* str = open(id);
  TelkSymbol tree1;
  tree1.blockId = treeId;
  TelkSymbolElement at;
  at.position = AcGePoint3d(1, 1, -998);
  str->appendSymbol(tree1, at);
  TelkSymbol lost;  // a block that does not open: an empty name
  at.position = AcGePoint3d(2, 2, 7);
  str->appendSymbol(lost, at);
  str->close();
  // Placements are numbered on from the two points, as 3 and 4. As with points, z -998 drops the Z
  // part, and a placement whose block does not open lists an empty symbol name.
  EXPECT_EQ(body(id), L"X Scale 1.000000\n" + flatLine(1) + flatLine(2) +
                          L"\nZQ Symbols"
                          L"\n  3X = 1.0000   , Y = 1.0000   , Symbol = TREE"
                          L"\n  4X = 2.0000   , Y = 2.0000   , Z = 7.0000   , Symbol = ");
}

struct HeadingCase {
  std::string name;
  unsigned long featureType;
  bool dpf;
  bool heading;
};

class StringListingHeading : public StringListing, public ::testing::WithParamInterface<HeadingCase> {};

// Sets a dpf name on the drawing's record when the case asks for one. It then checks what the
// listing prints ahead of the host's lines.
TEST_P(StringListingHeading, ReadOnlyStringsAndDpfDrawingsLeadWithTheHeading) {
  FakeSuite suite;
  installTexts(suite);
  if (GetParam().dpf) {
    ASSERT_EQ(custDatabase.getTELKData(db_.get()).setdpfName("C:\\Jobs\\site.dpf"), Acad::eOk);
  }
  AcDbObjectId id = add({segment(flatPoints(1))}, GetParam().featureType);
  std::wstring lead;
  body(id, &lead);
  EXPECT_EQ(lead, GetParam().heading ? L"\n-- String is read only\t\t\t--\n" : L"");
}

// Feature types 1, 0x4000 and 0x10000 list as editable. Types 0x4 and 0 get the read-only heading,
// and so does an editable string in a drawing with a dpf name.
INSTANTIATE_TEST_SUITE_P(Headings, StringListingHeading,
                         ::testing::Values(HeadingCase{"editable", 1, false, false},
                                           HeadingCase{"editable 0x4000", 0x4000, false, false},
                                           HeadingCase{"editable 0x10000", 0x10000, false, false},
                                           HeadingCase{"read only", 0x4, false, true},
                                           HeadingCase{"no feature type", 0, false, true},
                                           HeadingCase{"dpf drawing", 1, true, true}),
                         zqtest::caseNames);

}  // namespace
