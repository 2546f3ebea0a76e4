/*
 * Checks acutWcMatch against a table of string and pattern pairs, where a whole-string match
 * answers RTNORM and anything else RTERROR. The rows cover case-sensitive literals, * and ?, the
 * classes # (digits), @ (letters) and . (neither, as the a-b and a b rows show), bracket sets and
 * ranges, ~ negation, comma alternatives and backquote escapes. Each row is named by spelling out
 * its pattern characters as words. Separate tests cover null arguments and long runs of stars.
 */
#include <gtest/gtest.h>

#include <string>

#include "CaseNames.h"
#include "db/acutads.h"
#include "ed/acutWcMatch.h"

namespace {

struct WcCase {
  const wchar_t* string;
  const wchar_t* pattern;
  bool matches;
};

class WcMatchTest : public ::testing::TestWithParam<WcCase> {};

TEST_P(WcMatchTest, AnswersTheHostResultCodes) {
  const WcCase& c = GetParam();
  EXPECT_EQ(acutWcMatch(c.string, c.pattern), c.matches ? RTNORM : RTERROR)
      << "string \"" << testing::PrintToString(std::wstring(c.string)) << "\" pattern "
      << testing::PrintToString(std::wstring(c.pattern));
}

// Notable rows: an unclosed [ matches nothing, an empty alternative after a comma matches the
// empty string, a trailing backquote is literal, and ~ negates its whole alternative, so ~R*
// rejects RAIL.
const WcCase kCases[] = {
    // literals, case-sensitive
    {L"ROAD", L"ROAD", true},
    {L"ROAD", L"road", false},
    {L"ROAD", L"ROA", false},
    {L"", L"", true},
    {L"A", L"", false},
    // * and ?
    {L"", L"*", true},
    {L"ROAD", L"*", true},
    {L"ROAD", L"R*D", true},
    {L"RD", L"R*D", true},
    {L"ROADS", L"R*D", false},
    {L"ABCABD", L"*AB?", true},
    {L"ABAB", L"*AB*AB", true},
    {L"AB", L"*AB*AB", false},
    {L"ROAD", L"R??D", true},
    {L"ROD", L"R??D", false},
    // classes
    {L"M12", L"@##", true},
    {L"MX2", L"@##", false},
    {L"1A", L"#@", true},
    {L"a-b", L"@.@", true},
    {L"a1b", L"@.@", false},
    {L"a b", L"@.@", true},
    // brackets
    {L"B", L"[ABC]", true},
    {L"D", L"[ABC]", false},
    {L"D", L"[~ABC]", true},
    {L"A", L"[~ABC]", false},
    {L"m", L"[a-z]", true},
    {L"M", L"[a-z]", false},
    {L"-", L"[a-]", true},
    {L"]", L"[]A]", true},
    {L"A", L"[A", false},
    {L"A1", L"[A-C]#", true},
    // negation
    {L"ROAD", L"~ROAD", false},
    {L"RAIL", L"~ROAD", true},
    {L"RAIL", L"~R*", false},
    {L"~X", L"`~X", true},
    // alternatives
    {L"RAIL", L"ROAD,RAIL", true},
    {L"PATH", L"ROAD,RAIL", false},
    {L"PATH", L"ROAD,~RAIL", true},
    {L"A,B", L"A`,B", true},
    {L"A", L"A`,B", false},
    {L"B", L"[A,B]", true},
    {L"", L"A,", true},
    // escapes
    {L"*", L"`*", true},
    {L"X", L"`*", false},
    {L"#", L"`#", true},
    {L"A`", L"A`", true},
    {L"a.b", L"a`.b", true},
    {L"a-b", L"a`.b", false},
};

// A case is named by its string and its pattern with their other characters spelled out: "RD" against "R*D"
// is RD_vs_R_star_D.
std::wstring spelled(const wchar_t* text) {
  // Empty text is spelled as empty, so a case like "" against "*" still names both sides.
  std::wstring out = *text ? L"" : L"empty";
  for (const wchar_t* p = text; *p; ++p) {
    const wchar_t* word = nullptr;
    switch (*p) {
      case L'*': word = L"star"; break;
      case L'?': word = L"query"; break;
      case L'#': word = L"hash"; break;
      case L'@': word = L"at"; break;
      case L'.': word = L"dot"; break;
      case L'~': word = L"tilde"; break;
      case L'[': word = L"open"; break;
      case L']': word = L"close"; break;
      case L'-': word = L"dash"; break;
      case L',': word = L"comma"; break;
      case L'`': word = L"tick"; break;
      case L' ': word = L"space"; break;
    }
    // Underscores keep each word apart from neighbouring letters, so R*D becomes R_star_D; any
    // other character is kept as it is.
    if (word) out += std::wstring(L"_") + word + L"_";
    else out += *p;
  }
  return out;
}
std::wstring caseName(const WcCase& c) { return spelled(c.string) + L"_vs_" + spelled(c.pattern); }

INSTANTIATE_TEST_SUITE_P(Patterns, WcMatchTest, ::testing::ValuesIn(kCases), zqtest::caseNames);

TEST(WcMatch, NullArgumentsAnswerError) {
  EXPECT_EQ(acutWcMatch(nullptr, L"*"), RTERROR);
  EXPECT_EQ(acutWcMatch(L"A", nullptr), RTERROR);
}

// With no B among 5000 A's, every placement of the eight stars must be ruled out before the answer
// is RTERROR; adding a B at the end makes the same pattern match.
TEST(WcMatch, LongStarRunsStayFast) {
  std::wstring s(5000, L'A');
  std::wstring p = L"*A*A*A*A*A*A*A*A*B";
  EXPECT_EQ(acutWcMatch(s.c_str(), p.c_str()), RTERROR);
  s += L'B';
  EXPECT_EQ(acutWcMatch(s.c_str(), p.c_str()), RTNORM);
}

}  // namespace
