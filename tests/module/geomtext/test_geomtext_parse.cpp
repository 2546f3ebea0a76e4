// Parsing geometry texts into records: well-formed lists, the header, codes, long lists and malformed texts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "CaseNames.h"
#include "TELKStringReader.h"

namespace {

// Expected record: numeric cells first (as many as given), then codes from cell 8 on; filled = cells read.
struct ExpectedRecord {
  std::vector<double> values;
  std::vector<std::string> codes;
};

struct ParseCase {
  const char* name;
  std::string text;
  std::vector<ExpectedRecord> records;
};

void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }

// Builds the numbers from..to inclusive, each followed by a comma, so fields(1, 8) gives
// "1,2,3,4,5,6,7,8," with the trailing comma that ends the last field.
std::string fields(int from, int to) {
  std::string s;
  for (int k = from; k <= to; ++k) s += std::to_string(k) + ",";
  return s;
}

// Worked cases: in CodesCutAtNonAlnumAndFour, "PC-1" keeps "PC", "ABCDE" keeps "ABCD" and the
// empty field gives an empty code. In MoreThanFifteenFields, 8 numbers and 9 codes are given but
// only 7 codes land in cells 8-14, and the rest is skipped up to ')' where "5," starts record two.
// A text with a header drops the list after its first ')'. Every case, even the empty text,
// expects at least one record.
const ParseCase kCases[] = {
    {"FullRecord",
     ")1.0,2.0,3.0,100.0,1.5708,999999.9,0.5,0,PT,V,(",
     {{{1, 2, 3, 100, 1.5708, 999999.9, 0.5, 0}, {"PT", "V"}}}},
    {"HeaderSkipsFirstList", "HEAD CHAINAGE(M) 9,9,9,(A)1,2,3,(", {{{1, 2, 3}, {}}}},
    {"CodesCutAtNonAlnumAndFour", ")0,0,0,0,0,0,0,0,PC-1,ABCDE,,(", {{{0, 0, 0, 0, 0, 0, 0, 0}, {"PC", "ABCD", ""}}}},
    {"SeveralLists", ")1,2,(a)3,4,(b)", {{{1, 2}, {}}, {{3, 4}, {}}, {{}, {}}}},
    {"MoreThanFifteenFieldsSkipsToNextParen",
     ")" + fields(1, 8) + "A,B,C,D,E,F,G,X,Y,)5,(",
     {{{1, 2, 3, 4, 5, 6, 7, 8}, {"A", "B", "C", "D", "E", "F", "G"}}, {{5}, {}}}},
    {"NoParenGivesOneEmptyRecord", "1,2,3,", {{{}, {}}}},
    {"EmptyText", "", {{{}, {}}}},
    {"HeaderWithOneParenGivesOneEmptyRecord", "CHAINAGE(X)1,2,", {{{}, {}}}},
    {"LastFieldWithoutComma", ")1,2", {{{1}, {}}}},
    {"UnreadableNumbersAreZero", ")abc,-4.5e1,,(", {{{0, -45, 0}, {}}}},
    {"ParenRightAfterCloseEndsList", ")(x)7,", {{{}, {}}, {{7}, {}}}},
};

class ParseTable : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseTable, RecordsMatch) {
  const ParseCase& c = GetParam();
  TELKStringReader reader;
  // The count parseText returns and length() must both equal the expected record count before any
  // record is indexed.
  ASSERT_EQ(reader.parseText(c.text), static_cast<int>(c.records.size()));
  ASSERT_EQ(reader.length(), static_cast<int>(c.records.size()));
  for (std::size_t i = 0; i < c.records.size(); ++i) {
    SCOPED_TRACE("record " + std::to_string(i));
    const StringReaderRecord& rec = reader[static_cast<int>(i)];
    const ExpectedRecord& want = c.records[i];
    // Every cell is checked, not only the listed ones, so a stray value or code in an unlisted
    // cell fails.
    for (int k = 0; k < StringReaderRecord::kCells; ++k) {
      const StringReaderCell& cell = rec.cells[k];
      // Cells 0-7 are numeric: the listed value or 0 if the list is shorter, with isText 0 and an
      // empty code.
      if (k < 8) {
        double v = k < static_cast<int>(want.values.size()) ? want.values[k] : 0.0;
        EXPECT_DOUBLE_EQ(cell.value, v) << "cell " << k;
        EXPECT_EQ(cell.isText, 0) << "cell " << k;
        EXPECT_EQ(cell.code[0], '\0') << "cell " << k;
      } else {
        // Code index: cell 8 maps to codes[0], cell 14 to codes[6].
        std::size_t j = static_cast<std::size_t>(k - 8);
        bool filled = j < want.codes.size();
        EXPECT_STREQ(cell.code, filled ? want.codes[j].c_str() : "") << "cell " << k;
        EXPECT_EQ(cell.isText, filled ? 1 : 0) << "cell " << k;
        // A code cell must carry no number, and a filled one must have isText 1.
        EXPECT_EQ(cell.value, 0.0) << "cell " << k;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Texts, ParseTable, ::testing::ValuesIn(kCases), zqtest::caseNames);

// An 80-character number and an 80-character code check that both are cut, and that the code is
// still terminated.
TEST(GeomTextParse, LongFieldsAreCutAndCodesTerminated) {
  std::string longNumber(80, '1');
  std::string longCode(80, 'Z');
  TELKStringReader reader;
  std::string text = ")" + longNumber + ",0,0,0,0,0,0,0," + longCode + ",(";
  ASSERT_EQ(reader.parseText(text), 1);
  // The number is cut to kMaxField characters before conversion, so the expected value is atof of
  // kMaxField ones rather than of 80.
  EXPECT_DOUBLE_EQ(reader[0].cells[0].value, std::atof(std::string(TELKStringReader::kMaxField, '1').c_str()));
  EXPECT_STREQ(reader[0].cells[8].code, "ZZZZ");
}

TEST(GeomTextParse, ReparsingReplacesRecordsAndCopiesAreDeep) {
  TELKStringReader reader;
  // growBy is set before the copy so the copy can be seen to carry it.
  reader.setGrowBy(4);
  ASSERT_EQ(reader.parseText(")1,(a)2,(b)3,"), 3);
  TELKStringReader copy(reader);
  EXPECT_EQ(copy.growBy, 4);
  // Reparsing replaces all three records with one; the copy still holding 3 shows it shares no
  // records with the reader.
  ASSERT_EQ(reader.parseText(")9,"), 1);
  EXPECT_DOUBLE_EQ(reader[0].cells[0].value, 9.0);
  ASSERT_EQ(copy.length(), 3);
  EXPECT_DOUBLE_EQ(copy[2].cells[0].value, 3.0);
  TELKStringReader assigned;
  assigned = copy;
  // The first entries of data differ between assigned and copy, so assignment does not share them.
  EXPECT_NE(assigned.data[0], copy.data[0]);
  EXPECT_DOUBLE_EQ(assigned[1].cells[0].value, 2.0);
}

// Texts cut or broken at every position parse without reading out of range (ASan watches the reads).
TEST(GeomTextParse, EveryPrefixOfAWellFormedTextParses) {
  // List B holds 8 numbers and 9 codes, more than 15 fields, so the prefixes also pass through the
  // skip-to-next-paren path, the header and a trailing unterminated list.
  const std::string text = "X CHAINAGE(A)0,(B)1.5,2.5,3,10,0.1,999999.9,0.02,0,PC,PT,Q,R,S,T,U,V,W,(C)";
  for (std::size_t n = 0; n <= text.size(); ++n) {
    TELKStringReader reader;
    int count = reader.parseText(text.substr(0, n));
    // For a prefix of n characters the count must lie between 1 and n + 1.
    ASSERT_GE(count, 1) << n;
    ASSERT_LE(count, static_cast<int>(n) + 1) << n;
  }
}

}  // namespace
