#include <gtest/gtest.h>

#include <cwchar>
#include <string>

#include "win/WinFormat.h"
#include "win/wintypes.h"

namespace {

struct Case {
  std::wstring got;
  const wchar_t* expected;
};

TEST(WinFormat, ConversionsFollowTheHostRules) {
  const char* nullNarrow = nullptr;
  const wchar_t* nullWide = nullptr;
  const Case cases[] = {
      // Strings: %s and %ls wide, %S and %hs narrow (code page 1252).
      {winFormat(L"%-6s|%s", L"ab", L"\u20AC"), L"ab    |\u20AC"},
      {winFormat(L"%ls %ws", L"w1", L"w2"), L"w1 w2"},
      {winFormat(L"%S %hs", "n1", "\x80"), L"n1 \u20AC"},
      {winFormat(L"%5.2s|%.1S", L"abc", "xyz"), L"   ab|x"},
      {winFormat(L"%05s", L"ab"), L"000ab"},
      {winFormat(L"%s|%S", nullWide, nullNarrow), L"(null)|(null)"},
      {winFormat(L"%-24s : %s\n", L"Name", L"Value"), L"Name                     : Value\n"},
      // Characters: %c wide, %C and %hc narrow.
      {winFormat(L"%c%C%hc%3c", L'\u00E9', 'a', '\x80', L'z'), L"\u00E9a\u20AC  z"},
      // Integers, flags, width, precision and *.
      {winFormat(L"%d %i %u %x %X %o", -5, 7, 4000000000u, 255, 255, 8), L"-5 7 4000000000 ff FF 10"},
      {winFormat(L"%+d|% d|%05d|%-5d|%.3d", 3, 3, -42, 9, 7), L"+3| 3|-0042|9    |007"},
      {winFormat(L"%#x %#o", 255, 8), L"0xff 010"},
      {winFormat(L"%*d|%-*d|%.*f", 4, 1, 3, 2, 2, 3.14159), L"   1|2  |3.14"},
      {winFormat(L"%*d", -4, 5), L"5   "},
      // "l" is 32 bits as on Windows, whether a LONG, a DWORD or a long is passed.
      {winFormat(L"%ld %lu %lx %ld", static_cast<LONG>(-5), static_cast<DWORD>(4000000000u), 0x1FFFFFFFFL, 7L),
       L"-5 4000000000 ffffffff 7"},
      {winFormat(L"%lld %llu", -(1LL << 40), 1ULL << 63), L"-1099511627776 9223372036854775808"},
      {winFormat(L"%I64d %I32d %Iu", -(1LL << 40), 12, static_cast<size_t>(99)), L"-1099511627776 12 99"},
      {winFormat(L"%hd %hhu", 70000, 300), L"4464 44"},
      // Floating point.
      {winFormat(L"%.2f - %.2f", 1.005, 2.5), L"1.00 - 2.50"},
      {winFormat(L"%e %g %G", 12345.678, 0.0001, 1e20), L"1.234568e+04 0.0001 1E+20"},
      {winFormat(L"%8.3f|%-8.1f|%+.0f", 3.14159, 2.0, 2.5), L"   3.142|2.0     |+2"},
      // Percent, %n never written, a format ending inside a conversion.
      {winFormat(L"100%% %n|", static_cast<int*>(nullptr)), L"100% |"},
      {winFormat(L"tail %-"), L"tail %-"},
      {winFormat(L"HH,%s,%s,%ld", L"a", L"b", 77L), L"HH,a,b,77"},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(cases[i].got, cases[i].expected);
  }
}

TEST(WinFormat, PointerIsUpperCaseHexOfPointerWidth) {
  const std::wstring p = winFormat(L"%p", reinterpret_cast<void*>(0xABCDu));
  EXPECT_EQ(p, std::wstring(2 * sizeof(void*) - 4, L'0') + L"ABCD");
}

size_t distanceHook(const wchar_t* at, const WinFormatSpec& spec, va_list* args, std::wstring& out) {
  if (at[0] != L'q' || at[1] < L'0' || at[1] > L'9') return 0;
  const double v = va_arg(*args, double);
  out += winPadText(L"<" + std::to_wstring(static_cast<int>(v)) + L">", spec, false);
  return 2;
}

TEST(WinFormat, UnknownConversionsGoToTheHook) {
  EXPECT_EQ(winFormat(L"a%qb", 1.0), L"a%qb");  // no hook: printed as written, no argument read
  setWinFormatHook(&distanceHook);
  EXPECT_EQ(winFormat(L"%q0 and %5q1 then %d|%k", 12.0, 3.0, 9), L"<12> and   <3> then 9|%k");
  setWinFormatHook(nullptr);
}

TEST(WinFormat, CompatFunctionsAlwaysTerminate) {
  wchar_t buf[8];
  EXPECT_EQ(swprintf_s(buf, L"%s-%d", L"ab", 12), 5);
  EXPECT_EQ(std::wstring(buf), L"ab-12");
  // Too long: swprintf_s leaves "" and answers -1.
  EXPECT_EQ(swprintf_s(buf, 8, L"%s", L"12345678"), -1);
  EXPECT_EQ(buf[0], L'\0');
  // _snwprintf keeps what fits, terminated, and answers -1, also for a text of exactly the count.
  std::wmemset(buf, L'#', 8);
  EXPECT_EQ(_snwprintf(buf, 8, L"%s", L"12345678"), -1);
  EXPECT_EQ(std::wstring(buf), L"1234567");
  EXPECT_EQ(_snwprintf(buf, 8, L"%S", "1234567"), 7);
  EXPECT_EQ(std::wstring(buf), L"1234567");
  EXPECT_EQ(_scwprintf(L"%05d", 3), 5);
}

}  // namespace
