/*
 * Checks that StringConv converts between wide text and narrow text in the ANSI code page in both
 * directions, and keeps its source text readable beside the converted one. A parameterized table
 * drives wide-to-narrow, and separate tests cover narrow-to-wide and null input.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "CaseNames.h"
#include "StringConv.h"

namespace {

// One table row, holding the wide input and the narrow text expected from it; name only labels the
// case.
struct ConvCase {
  const char* name;
  const wchar_t* wide;
  const char* narrow;
};

class StringConvCases : public ::testing::TestWithParam<ConvCase> {};

TEST_P(StringConvCases, WideToNarrowInTheAnsiCodePage) {
  // Built from wide text, the converter must return the narrow conversion and also its unchanged
  // wide source.
  StringConv conv(GetParam().wide);
  EXPECT_STREQ(conv.narrow(), GetParam().narrow);
  EXPECT_STREQ(conv.wideText(), GetParam().wide);
}

// Rows cover empty text, plain ASCII, a character inside the code page and the euro sign at byte
// 0x80. They also cover a character outside the page and one beyond the Basic Multilingual Plane,
// and each of those two is expected to become a single '?'.
INSTANTIATE_TEST_SUITE_P(Cases, StringConvCases,
                         ::testing::Values(ConvCase{"empty", L"", ""}, ConvCase{"ascii", L"Road 1", "Road 1"},
                                           ConvCase{"inCodePage", L"caf\u00e9", "caf\xe9"},
                                           ConvCase{"euroAt0x80", L"\u20ac5",
                                                    "\x80"
                                                    "5"},
                                           ConvCase{"outsideCodePage", L"a\u0416b", "a?b"},  // gives "?"
                                           ConvCase{"outsideBmp", L"\U0001F600", "?"}),
                         zqtest::caseNames);

TEST(StringConv, NarrowToWide) {
  // Bytes above 0x7F must map back to the same characters that the wide table maps them from.
  StringConv conv("caf\xe9 \x80");
  EXPECT_STREQ(conv.wideText(), L"caf\u00e9 \u20ac");
  EXPECT_STREQ(conv.narrow(), "caf\xe9 \x80");
}

TEST(StringConv, NullTextIsEmpty) {
  // The casts choose between the two constructors, since a bare nullptr converts to both pointer
  // types and the call would be ambiguous.
  StringConv wide(static_cast<const wchar_t*>(nullptr));
  StringConv narrow(static_cast<const char*>(nullptr));
  EXPECT_STREQ(wide.narrow(), "");
  EXPECT_STREQ(narrow.wideText(), L"");
}

}  // namespace
