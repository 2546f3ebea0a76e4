/*
 * Checks the Windows code page conversions from win/CodePage.h against code page 1252 and UTF-8.
 * Each test calls MultiByteToWideChar and WideCharToMultiByte directly and compares the text
 * produced, the returned count, the used-default flag and, on failure, the thread's last error.
 * The byte-by-byte test needs the active code page to be 1252. The UTF-8 tests also pass valid
 * inputs back through winstub::wideToUtf8, so decoding and encoding must agree.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "win/CodePage.h"
#include "win/winerror.h"

namespace {

// Bytes 0x80-0x9F of Windows-1252, the undefined five standing for the C1 controls.
const wchar_t kHigh[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                           0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                           0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

TEST(CodePage, EveryByteMapsAsWindows1252AndBack) {
  EXPECT_EQ(GetACP(), 1252u);
  // Byte 0 is left out of the loop. For bytes 0x80 to 0x9F the expected character is read from
  // kHigh, counted from 0: byte 0x80 gives kHigh[0]. Every other byte maps to the wide character
  // of the same value, so 0xE9 gives U+00E9.
  for (int b = 1; b < 256; ++b) {
    const char in[2] = {static_cast<char>(b), 0};
    wchar_t w[2] = {};
    ASSERT_EQ(MultiByteToWideChar(CP_ACP, 0, in, 1, w, 2), 1) << b;
    const wchar_t expected = (b >= 0x80 && b <= 0x9F) ? kHigh[b - 0x80] : static_cast<wchar_t>(b);
    EXPECT_EQ(w[0], expected) << std::hex << b;
    char back[2] = {};
    BOOL used = TRUE;
    // The way back uses CP_THREAD_ACP, not CP_ACP, so both must name the same table. used starts
    // TRUE, so the EXPECT_FALSE below proves the call cleared it rather than leaving it as it was.
    ASSERT_EQ(WideCharToMultiByte(CP_THREAD_ACP, 0, w, 1, back, 2, nullptr, &used), 1);
    EXPECT_EQ(static_cast<unsigned char>(back[0]), b);
    EXPECT_FALSE(used);
  }
}

struct NarrowCase {
  std::wstring wide;
  std::string narrow;
  bool usedDefault;
};

// Every case passes "?" as the default character. used reports whether any character had to be
// replaced.
TEST(CodePage, WideToAnsiUsesTheDefaultCharacterForWhatTheCodePageLacks) {
  const NarrowCase cases[] = {
      {L"abc", "abc", false},
      {L"\u20AC5 \u00E9",
       "\x80"
       "5 \xE9",
       false},
      {L"\u0100x", "?x", true},                   // no best fit: A with macron is not A
      {L"\u0080", "?", true},                     // U+0080 has no byte: 0x80 is the euro sign
      {L"\U0001F600!", "?!", true},               // outside the basic plane
      {std::wstring{0xD83D, 0xDE00}, "?", true},  // a surrogate pair counts as one character
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.narrow);
    char buf[16] = {};
    BOOL used = FALSE;
    // The input length is explicit, so no terminator is converted. The result is therefore
    // measured by the returned count n, not by a terminator in buf.
    const int n =
        WideCharToMultiByte(CP_ACP, 0, c.wide.c_str(), static_cast<int>(c.wide.size()), buf, sizeof buf, "?", &used);
    EXPECT_EQ(std::string(buf, n), c.narrow);
    EXPECT_EQ(used != FALSE, c.usedDefault);
  }
  char buf[4] = {};
  // A different default, "#", is honoured, and a null flag pointer is accepted: the call still
  // replaces the character and returns 1.
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, L"\u0100", 1, buf, 4, "#", nullptr), 1);
  EXPECT_EQ(buf[0], '#');
}

TEST(CodePage, MeasuringCallsAndTheTerminator) {
  // Length -1 counts the terminator, size 0 measures.
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", -1, nullptr, 0), 4);
  // The same text with explicit length 3 leaves out the terminator, so the count drops from 4 to
  // 3.
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", 3, nullptr, 0), 3);
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, L"abc", -1, nullptr, 0, nullptr, nullptr), 4);
  // In UTF-8, U+00E9 takes 2 bytes and U+20AC takes 3, plus the terminator: 2 + 3 + 1 = 6.
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, L"\u00E9\u20AC", -1, nullptr, 0, nullptr, nullptr), 6);
  // w is prefilled with 'x', so std::wstring(w) below only gives "abc" if the call wrote the
  // terminator itself.
  wchar_t w[4] = {L'x', L'x', L'x', L'x'};
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", -1, w, 4), 4);
  EXPECT_EQ(std::wstring(w), L"abc");
  // Too small: nothing fits, the failure says why.
  SetLastError(0);
  // "abcd" plus its terminator needs 5 characters but w holds 4. The call returns 0 instead of a
  // partial count.
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abcd", -1, w, 4), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  char n[3];
  // "abc" with its terminator needs 4 bytes and n has only 3.
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, L"abc", -1, n, 3, nullptr, nullptr), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
}

TEST(CodePage, BadArgumentsFail) {
  wchar_t w[4];
  SetLastError(0);
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, nullptr, -1, w, 4), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  // A zero input length fails as well, and so does a null output buffer with a nonzero size on the
  // next line.
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "a", 0, w, 4), 0);
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "a", 1, nullptr, 4), 0);
  // Code page 932 is refused because this implementation knows only the code pages tested above.
  EXPECT_EQ(MultiByteToWideChar(932, 0, "a", 1, w, 4), 0);  // no other code page here
  BOOL used;
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, L"a", 1, nullptr, 0, "?", &used), 0);  // UTF-8 has no default
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

struct Utf8Case {
  std::string utf8;
  std::wstring wide;
  bool valid;
};

// Each input is decoded twice. The lenient call turns every invalid sequence into U+FFFD. The call
// with MB_ERR_INVALID_CHARS must fail, returning 0, exactly for the cases marked invalid.
TEST(CodePage, Utf8DecodesAndReplacesInvalidSequences) {
  const Utf8Case cases[] = {
      {"a\xC3\xA9", L"a\u00E9", true},
      {"\xE2\x82\xAC", L"\u20AC", true},
      {"\xF0\x9F\x98\x80", L"\U0001F600", true},
      {"\xC3", L"\uFFFD", false},            // truncated
      {"\xC0\xAF", L"\uFFFD\uFFFD", false},  // overlong
      {"\xED\xA0\x80", L"\uFFFD", false},    // encoded surrogate
      {"a\xFFz", L"a\uFFFDz", false},
      {"\xE2\x82z", L"\uFFFDz", false},                          // cut: the lead and its one continuation byte
      {"\xF5\x80\x80\x80", L"\uFFFD\uFFFD\uFFFD\uFFFD", false},  // no sequence: each byte alone
      {"\xED\xA0\x80z", L"\uFFFDz", false},                      // a surrogate's three bytes as one
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.utf8));
    wchar_t buf[8] = {};
    // n from the lenient call decides how much of buf is compared.
    const int n = MultiByteToWideChar(CP_UTF8, 0, c.utf8.data(), static_cast<int>(c.utf8.size()), buf, 8);
    EXPECT_EQ(std::wstring(buf, n), c.wide);
    const int strict =
        MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, c.utf8.data(), static_cast<int>(c.utf8.size()), buf, 8);
    EXPECT_EQ(strict != 0, c.valid);
    if (c.valid) {
      // Only valid inputs are encoded back, because a replaced sequence cannot give the original
      // bytes again.
      EXPECT_EQ(winstub::wideToUtf8(c.wide), c.utf8);
    }
  }
}

TEST(CodePage, Utf8JoinsSurrogatePairsAndReplacesLoneSurrogates) {
  // A high surrogate followed by a low one is joined into a single four-byte sequence.
  EXPECT_EQ(winstub::wideToUtf8(std::wstring{0xD83D, 0xDE00}), "\xF0\x9F\x98\x80");
  // A low surrogate with no high surrogate before it, and a high surrogate at the very end, are
  // each replaced by the same three-byte sequence.
  EXPECT_EQ(winstub::wideToUtf8(std::wstring{L'a', 0xDC00, L'b', 0xD800}),
            "a\xEF\xBF\xBD"
            "b\xEF\xBF\xBD");
  // A value above the highest code point, which fits where wchar_t is 32 bits, gets that
  // replacement too.
  EXPECT_EQ(winstub::wideToUtf8(std::wstring{static_cast<wchar_t>(0x110000)}), "\xEF\xBF\xBD");
}

}  // namespace
