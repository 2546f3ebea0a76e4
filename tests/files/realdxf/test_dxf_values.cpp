// The values of another program's record as the DXF reader makes them: numbers in every form a writer uses,
// a text longer than the reader's short-value index holds, numbers that are no numbers refused with the line
// that holds them, and numbers that are not finite read as 0.0 with a warning.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "CaseNames.h"
#include "db/AcDbBlockTable.h"
#include "db/AcDbDatabase.h"
#include "db/AcDbFileKeep.h"
#include "db/AcDbProxy.h"
#include "db/files/DxfText.h"

namespace {

// A new drawing's DXF with one record of a class the stand-in lacks (handle 7FFF0) in ENTITIES; body holds
// the record's groups after its handle.
std::string drawingWith(const std::string& body) {
  // Writes an empty new database to DXF text and splices the record in directly after the ENTITIES
  // section name, making it the section's first record. A failed write is reported through EXPECT
  // so the caller still gets text back. body must end with a newline.
  AcDbDatabase db(true, true);
  std::string dxf, why;
  EXPECT_EQ(AcDbDxfText::write(&db, AcDb::kDHL_CURRENT, dxf, why), Acad::eOk) << why;
  const std::string entities = "\n  2\nENTITIES\n";
  const std::size_t at = dxf.find(entities);
  EXPECT_NE(at, std::string::npos);
  dxf.insert(at + entities.size(), "  0\nZQ_OTHER_THING\n  5\n7FFF0\n100\nAcDbEntity\n  8\n0\n100\nZqThing\n" + body);
  return dxf;
}

// Opens model space for read and closes it after collecting the entity ids. It returns the kept
// DXF groups of the first entity that has proxy data, or an empty list when there is none.
std::vector<AcDbDxfValue> keptGroups(AcDbDatabase& db) {
  AcDbBlockTableRecord* ms = nullptr;
  if (acdbOpenObject(ms, db.modelSpaceId(), AcDb::kForRead) != Acad::eOk) return {};
  std::vector<AcDbObjectId> ids = ms->entityIds();
  ms->close();
  for (const AcDbObjectId& id : ids) {
    AcDbObject* obj = nullptr;
    if (acdbOpenAcDbObject(obj, id, AcDb::kForRead) != Acad::eOk) continue;
    const AcDbProxyData* p = acdbProxyData(obj);
    // The groups are copied before obj is closed, because p points into the open object.
    std::vector<AcDbDxfValue> groups = p ? p->dxfItems.values() : std::vector<AcDbDxfValue>();
    obj->close();
    if (p) return groups;
  }
  return {};
}

TEST(DxfValues, NumbersInEveryWritersFormAndALongTextReadAsWritten) {
  // This 70000-byte text is the one the test name calls longer than the reader's short-value index
  // holds.
  const std::string longText(70000, 'x');
  const std::string dxf = drawingWith(
      " 40\n1.\n 40\n.5\n 40\n-.25\n 40\n-0\n 40\n  2.5 \n 40\n+3\n 40\n1e5\n 40\n"
      "-12345678901234567890.5\n 40\n7\r\n  1\n" +
      longText + "\n  1\nshort\n");
  AcDbDatabase db(false, true);
  std::string why;
  ASSERT_EQ(AcDbDxfText::read(&db, dxf, why), Acad::eOk) << why;
  const std::vector<AcDbDxfValue> groups = keptGroups(db);
  const double reals[] = {1.0, 0.5, -0.25, -0.0, 2.5, 3.0, 1e5, -12345678901234567890.5, 7.0};
  ASSERT_EQ(groups.size(), std::size(reals) + 3);  // 100 ZqThing, the reals, the two texts
  for (std::size_t k = 0; k < std::size(reals); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(groups[k + 1].code, 40);
    EXPECT_EQ(groups[k + 1].v[0], reals[k]);
    // -0.0 and 0.0 compare equal, so only the sign bit shows whether "-0" kept its sign.
    EXPECT_EQ(std::signbit(groups[k + 1].v[0]), std::signbit(reals[k]));
  }
  EXPECT_EQ(groups[std::size(reals) + 1].s, std::wstring(longText.begin(), longText.end()));
  EXPECT_EQ(groups[std::size(reals) + 2].s, L"short");
}

// Decimals short enough for the reader's quick conversion, and longer ones, read as the C library
// converts them, bit for bit.
TEST(DxfValues, DecimalsReadAsTheLibraryConvertsThem) {
  std::vector<std::string> texts = {"0.1",
                                    "0.3",
                                    "-0.7",
                                    "123456789012345",
                                    "12345678901234.5",
                                    "0.000000000000001",
                                    "0.0000000000000001",
                                    "9007199254740993",
                                    "4503599627370497.5",
                                    "1.7976931348623157",
                                    "2.2250738585072014",
                                    "999999999999999.",
                                    "-.000000000000009",
                                    "100000000000000000000"};
  // The fixed seed makes the 400 generated cases the same on every run.
  std::uint64_t seed = 0x2545F4914F6CDD1Dull;
  for (int n = 0; n < 400; ++n) {
    seed ^= seed << 13, seed ^= seed >> 7, seed ^= seed << 17;
    // Taking the seed modulo 10^17 gives at most 17 digits, and the next line keeps the first 1 +
    // n % size of them, so case 0 has a single digit.
    std::string digits = std::to_string(seed % 100000000000000000ull);
    digits = digits.substr(0, 1 + n % digits.size());
    // The point may go anywhere from before the first digit to after the last. For example, digits
    // "12345" with the point at 2 and bit 60 set give "-12.3450", since a 0 is always appended.
    const std::size_t point = (seed >> 40) % (digits.size() + 1);
    texts.push_back(((seed >> 60) & 1 ? "-" : "") + digits.substr(0, point) + "." + digits.substr(point) + "0");
  }
  std::string body;
  for (const std::string& t : texts) body += " 40\n" + t + "\n";
  AcDbDatabase db(false, true);
  std::string why;
  ASSERT_EQ(AcDbDxfText::read(&db, drawingWith(body), why), Acad::eOk) << why;
  const std::vector<AcDbDxfValue> groups = keptGroups(db);
  ASSERT_EQ(groups.size(), texts.size() + 1);
  for (std::size_t k = 0; k < texts.size(); ++k) {
    // strtod's result is the reference. memcmp compares the bytes, so a sign difference or a
    // one-bit rounding difference fails even where == would pass.
    const double expected = std::strtod(texts[k].c_str(), nullptr);
    // NOLINTNEXTLINE(bugprone-suspicious-memory-comparison): bit for bit, as the test says
    EXPECT_EQ(std::memcmp(&groups[k + 1].v[0], &expected, sizeof expected), 0) << texts[k];
  }
}

TEST(DxfValues, GroupCodesInEveryWritersForm) {
  AcDbDatabase db(false, true);
  std::string why;
  // The code forms are a leading tab, a trailing blank, leading zeros of two lengths and a CRLF
  // ending; the values 1 to 5 put value k at groups[k].
  ASSERT_EQ(AcDbDxfText::read(&db, drawingWith("\t40\n1\n40 \n2\n0040\n3\n00040\n4\n 40\r\n5\n"), why), Acad::eOk)
      << why;
  const std::vector<AcDbDxfValue> groups = keptGroups(db);
  ASSERT_EQ(groups.size(), 6u);
  for (std::size_t k = 1; k < groups.size(); ++k) {
    EXPECT_EQ(groups[k].code, 40);
    EXPECT_EQ(groups[k].v[0], double(k));
  }
}

TEST(DxfValues, IntegersInEveryWritersFormAndTheirRanges) {
  AcDbDatabase db(false, true);
  std::string why;
  ASSERT_EQ(AcDbDxfText::read(&db,
                              drawingWith(" 70\n-32768\n 70\n65535\n 70\n  7 \n 70\n-0\n 70\n0070\n"
                                          " 90\n-2147483648\n 90\n4294967295\n160\n-123456789012345678\n"
                                          "160\n9223372036854775807\n"),
                              why),
            Acad::eOk)
      << why;
  const std::vector<AcDbDxfValue> groups = keptGroups(db);
  // " 7 " reads as 7, "-0" as 0 and "0070" as 70. Code 90 spans INT32_MIN up to 4294967295, and
  // code 160 takes 64-bit values.
  const long long values[] = {-32768, 65535, 7, 0, 70, INT32_MIN, 4294967295LL, -123456789012345678LL, INT64_MAX};
  ASSERT_EQ(groups.size(), std::size(values) + 1);
  for (std::size_t k = 0; k < std::size(values); ++k) EXPECT_EQ(groups[k + 1].i, values[k]) << k;
  // These are one past each range: 65536 and -32769 for code 70, and 4294967296 for code 90.
  for (const char* bad : {" 70\n65536\n", " 70\n-32769\n", " 90\n4294967296\n"}) {
    AcDbDatabase other(false, true);
    EXPECT_EQ(AcDbDxfText::read(&other, drawingWith(bad), why), Acad::eBadDxfSequence) << bad;
    EXPECT_NE(why.find("value out of range"), std::string::npos) << why;
  }
  // An integer group refuses the exponent and the plus sign, even though the real group 40 above
  // takes "+3".
  for (const char* bad : {" 70\n1e2\n", " 70\n+5\n", " 70\n--5\n", " 70\n5-\n"}) {
    AcDbDatabase other(false, true);
    EXPECT_EQ(AcDbDxfText::read(&other, drawingWith(bad), why), Acad::eBadDxfSequence) << bad;
    EXPECT_NE(why.find("not an integer"), std::string::npos) << why;
  }
}

struct NotACode {
  const char* name;
  const char* line;
};

class DxfNotACode : public ::testing::TestWithParam<NotACode> {};

TEST_P(DxfNotACode, RefusesTheFileNamingItsLine) {
  AcDbDatabase db(false, true);
  std::string why;
  // The bad code is followed by the value 1.5, so only the code line can be refused.
  EXPECT_EQ(AcDbDxfText::read(&db, drawingWith(std::string(GetParam().line) + "\n1.5\n"), why), Acad::eBadDxfSequence);
  EXPECT_NE(why.find("is not a group code"), std::string::npos) << why;
}

INSTANTIATE_TEST_SUITE_P(Cases, DxfNotACode,
                         ::testing::Values(NotACode{"beyond_the_last", "1072"}, NotACode{"negative", "-1"},
                                           NotACode{"five_digits_too_large", "12345"}, NotACode{"unassigned", "1500"},
                                           NotACode{"letters", "x1"}, NotACode{"inner_blank", "1 0"},
                                           NotACode{"no_code_in_range", "80"}),
                         zqtest::caseNames);

struct NotANumber {
  const char* name;
  const char* text;
};

// A 1 followed by 400 zeros, which is 10^400 and beyond the largest double.
const std::string kHugeDecimal = "1" + std::string(400, '0');

class DxfNotANumber : public ::testing::TestWithParam<NotANumber> {};

TEST_P(DxfNotANumber, RefusesTheFileNamingItsLine) {
  AcDbDatabase db(false, true);
  std::string why;
  // The text becomes the value of a single 40 group.
  EXPECT_EQ(AcDbDxfText::read(&db, drawingWith(" 40\n" + std::string(GetParam().text) + "\n"), why),
            Acad::eBadDxfSequence);
  EXPECT_NE(why.find("group 40: not a number"), std::string::npos) << why;
}

INSTANTIATE_TEST_SUITE_P(Cases, DxfNotANumber,
                         ::testing::Values(NotANumber{"two_points", "1.2.3"}, NotANumber{"sign_alone", "-"},
                                           NotANumber{"point_alone", "."}, NotANumber{"double_sign", "--1"},
                                           NotANumber{"hex", "0x10"}, NotANumber{"inner_blank", "1 5"},
                                           NotANumber{"empty", ""}),
                         zqtest::caseNames);

// A number that is not finite, or beyond the doubles' range, reads as 0.0 with a warning naming the record and
// the value's line (its first 40 bytes shown); one below the range is 0.0 without a warning.
class DxfNotFinite : public ::testing::TestWithParam<NotANumber> {};

TEST_P(DxfNotFinite, ReadsAsZeroNamingTheRecordAndTheLine) {
  // The finite 1.5 comes first, which shows that reading continues past a non-finite value and
  // keeps the groups on either side.
  const std::string dxf = drawingWith(" 40\n1.5\n 40\n" + std::string(GetParam().text) + "\n");
  // The search starts at the record, so a matching line earlier in the header is not taken; at
  // then points at the newline that ends the line before the value.
  const std::size_t at = dxf.find("\n" + std::string(GetParam().text) + "\n", dxf.find("ZQ_OTHER_THING"));
  // The newlines before at number the value's line minus two, because at's own newline ends the
  // preceding line and lines count from 1.
  const std::size_t line =
      static_cast<std::size_t>(std::count(dxf.begin(), dxf.begin() + static_cast<std::ptrdiff_t>(at), '\n')) + 2;
  AcDbDatabase db(false, true);
  std::string why;
  ASSERT_EQ(AcDbDxfText::read(&db, dxf, why), Acad::eOk) << why;
  const std::vector<AcDbDxfValue> groups = keptGroups(db);
  ASSERT_EQ(groups.size(), 3u);  // 100 ZqThing and the two reals
  EXPECT_EQ(groups[1].v[0], 1.5);
  EXPECT_EQ(groups[2].v[0], 0.0);
  const std::vector<std::string>& warnings = AcDbDatabase::Access::fileKeep(&db).warnings;
  // The warning shows only the first 40 bytes of the value, so the 401-byte kHugeDecimal appears
  // cut.
  const std::string want = "ZQ_OTHER_THING 7FFF0: line " + std::to_string(line) + ": \"" +
                           std::string(GetParam().text).substr(0, 40) + "\" is not a finite number, read as 0.0";
  // A value below the range reads as 0.0 just the same but must give no warning, so its expected
  // count is 0.
  const bool small = std::string(GetParam().name) == "below_the_range";
  EXPECT_EQ(std::count(warnings.begin(), warnings.end(), want), small ? 0 : 1) << want;
}

// 10^-401, below the smallest subnormal double, so conversion gives 0.0.
const std::string kTinyDecimal = "0." + std::string(400, '0') + "1";

INSTANTIATE_TEST_SUITE_P(Cases, DxfNotFinite,
                         ::testing::Values(NotANumber{"nan", "nan"}, NotANumber{"infinity", "inf"},
                                           NotANumber{"negative_infinity", "-INF"}, NotANumber{"too_large", "1e999"},
                                           NotANumber{"beyond_any_double", kHugeDecimal.c_str()},
                                           NotANumber{"below_the_range", kTinyDecimal.c_str()}),
                         zqtest::caseNames);

}  // namespace
