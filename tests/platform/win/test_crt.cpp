/*
 * Checks the C runtime compatibility functions from win/CrtCompat.h: splitting and joining paths,
 * comparing and upper-casing without case, bounded copies and formatting, and integer-to-text
 * conversion. Each test compares results and the returned codes (0, ERANGE, EINVAL, STRUNCATE or
 * -1) with fixed expectations. On failure the bounded functions must also leave an empty string in
 * the destination.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "win/CrtCompat.h"

namespace {

struct SplitCase {
  const char* path;
  const char* drive;
  const char* dir;
  const char* fname;
  const char* ext;
};

TEST(CrtCompat, SplitPath) {
  // The drive is only a leading letter and colon. The directory runs up to and including the last
  // separator of either kind. The extension starts at the last dot of the final component, so
  // "file.tar.gz" splits into "file.tar" and ".gz", and ".cfg" is all extension.
  const SplitCase cases[] = {
      {"C:\\Program Files\\ZQ\\ZQACCustUI17.arx", "C:", "\\Program Files\\ZQ\\", "ZQACCustUI17", ".arx"},
      {"c:file.tar.gz", "c:", "", "file.tar", ".gz"},
      {"\\dir.d\\noext", "", "\\dir.d\\", "noext", ""},
      {"rel/mixed\\x.", "", "rel/mixed\\", "x", "."},
      {"C:\\dir\\", "C:", "\\dir\\", "", ""},
      {".cfg", "", "", "", ".cfg"},
      {"", "", "", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    char drive[_MAX_DRIVE], dir[_MAX_DIR], fname[_MAX_FNAME], ext[_MAX_EXT];
    _splitpath(c.path, drive, dir, fname, ext);
    EXPECT_STREQ(drive, c.drive);
    EXPECT_STREQ(dir, c.dir);
    EXPECT_STREQ(fname, c.fname);
    EXPECT_STREQ(ext, c.ext);
    wchar_t wdir[_MAX_DIR], wext[_MAX_EXT];
    const std::wstring wpath(c.path, c.path + std::strlen(c.path));
    // The wide form is called with null drive and name buffers, which shows that any part may be
    // skipped.
    _wsplitpath(wpath.c_str(), nullptr, wdir, nullptr, wext);
    EXPECT_EQ(std::wstring(wdir), std::wstring(c.dir, c.dir + std::strlen(c.dir)));
    EXPECT_EQ(std::wstring(wext), std::wstring(c.ext, c.ext + std::strlen(c.ext)));
  }
}

TEST(CrtCompat, SplitPathCutsOverlongPartsToTheirFields) {
  const std::string longName(400, 'n');
  const std::string path = "C:\\d\\" + longName + ".ext";
  // Eight guard bytes past _MAX_FNAME are filled with '#', so an overrun would show at
  // fname[_MAX_FNAME].
  char fname[_MAX_FNAME + 8];
  std::memset(fname, '#', sizeof fname);
  _splitpath(path.c_str(), nullptr, nullptr, fname, nullptr);
  // The plain form cuts the 400-character name to _MAX_FNAME - 1 characters plus a terminator.
  EXPECT_EQ(std::strlen(fname), static_cast<size_t>(_MAX_FNAME - 1));
  EXPECT_EQ(fname[_MAX_FNAME], '#');  // nothing written past the field
  char small[4];
  // The _s form refuses instead of cutting: a 4-byte name field cannot hold the name, so it
  // returns ERANGE and empties the field.
  EXPECT_EQ(_splitpath_s(path.c_str(), nullptr, 0, nullptr, 0, small, sizeof small, nullptr, 0), ERANGE);
  EXPECT_STREQ(small, "");
}

TEST(CrtCompat, MakePath) {
  char out[_MAX_PATH];
  // A bare drive letter gets a colon, a directory without a trailing separator gets a backslash,
  // and an extension without a dot gets one. The next call shows that none of these is doubled
  // when already present.
  _makepath(out, "C", "\\a\\b", "file", "txt");
  EXPECT_STREQ(out, "C:\\a\\b\\file.txt");
  _makepath(out, "d:", "x/", "f", ".e");
  EXPECT_STREQ(out, "d:x/f.e");
  _makepath(out, nullptr, nullptr, "f", nullptr);
  EXPECT_STREQ(out, "f");
  char small[6];
  // "C:\\dir\\f.x" is 10 characters, so it needs 11 bytes with the terminator but small holds 6.
  EXPECT_EQ(_makepath_s(small, sizeof small, "C", "\\dir", "f", "x"), ERANGE);
  EXPECT_STREQ(small, "");
}

TEST(CrtCompat, CaseInsensitiveCompareAndCaseMapping) {
  EXPECT_EQ(_stricmp("ZQACCust17.dbx", "zqaccust17.DBX"), 0);
  EXPECT_LT(_stricmp("abc", "ABD"), 0);
  // Once the shorter string ends, the longer one compares greater.
  EXPECT_GT(_stricmp("abc", "AB"), 0);
  EXPECT_EQ(_strnicmp("TelkExec", "TELKHELP", 4), 0);
  // With 5 characters the fifth pair, 'E' against 'H', differs.
  EXPECT_NE(_strnicmp("TelkExec", "TELKHELP", 5), 0);
  EXPECT_EQ(_wcsicmp(L"Object Comms", L"OBJECT COMMS"), 0);
  EXPECT_EQ(_wcsnicmp(L"abX", L"ABy", 2), 0);
  char s[] = "c:\\exec\\\xE9";
  EXPECT_STREQ(_strupr(s), "C:\\EXEC\\\xE9");  // C locale: ASCII only
  wchar_t w[] = L"dax\u00E9";
  EXPECT_EQ(std::wstring(_wcsupr(w)), L"DAX\u00E9");
}

TEST(CrtCompat, SafeCopies) {
  char buf[6];
  // The two-argument forms take the size from the array type, 6 here, so "hello" plus its
  // terminator just fits and "toolong" does not.
  EXPECT_EQ(strcpy_s(buf, "hello"), 0);
  EXPECT_STREQ(buf, "hello");
  EXPECT_EQ(strcpy_s(buf, "toolong"), ERANGE);
  EXPECT_STREQ(buf, "");
  EXPECT_EQ(strcpy_s(buf, sizeof buf, nullptr), EINVAL);
  EXPECT_EQ(strncpy_s(buf, "abcdefgh", 3), 0);
  EXPECT_STREQ(buf, "abc");
  // _TRUNCATE copies as much as fits, 5 characters, and reports STRUNCATE instead of failing.
  EXPECT_EQ(strncpy_s(buf, "abcdefgh", _TRUNCATE), STRUNCATE);
  EXPECT_STREQ(buf, "abcde");
  // Asking for 6 characters needs 7 bytes with the terminator, one more than buf has.
  EXPECT_EQ(strncpy_s(buf, "abcdefgh", 6), ERANGE);
  EXPECT_STREQ(buf, "");
  EXPECT_EQ(strcpy_s(buf, "ab"), 0);
  EXPECT_EQ(strcat_s(buf, "cde"), 0);
  EXPECT_STREQ(buf, "abcde");
  // "abcde" plus "f" would need 7 bytes.
  EXPECT_EQ(strcat_s(buf, "f"), ERANGE);
  EXPECT_STREQ(buf, "");
  wchar_t w[4];
  EXPECT_EQ(wcscpy_s(w, L"abc"), 0);
  EXPECT_EQ(wcscpy_s(w, L"abcd"), ERANGE);
  EXPECT_EQ(w[0], L'\0');
  EXPECT_EQ(_countof(w), 4u);
}

TEST(CrtCompat, NarrowFormatting) {
  char buf[8];
  EXPECT_EQ(sprintf_s(buf, "%s-%d", "ab", 42), 5);
  EXPECT_STREQ(buf, "ab-42");
  // On overflow sprintf_s returns -1 and empties buf, while _snprintf returns -1 but keeps the
  // first 7 characters, terminated.
  EXPECT_EQ(sprintf_s(buf, sizeof buf, "%s", "12345678"), -1);
  EXPECT_STREQ(buf, "");
  EXPECT_EQ(_snprintf(buf, sizeof buf, "%s", "12345678"), -1);
  EXPECT_STREQ(buf, "1234567");
}

struct IntCase {
  long long value;
  int radix;
  const char* text;
};

TEST(CrtCompat, IntegerToText) {
  const IntCase cases[] = {{0, 10, "0"},
                           {-42, 10, "-42"},
                           {255, 16, "ff"},
                           {-1, 16, "ffffffff"},
                           {5, 2, "101"},
                           {35, 36, "z"},
                           {-2147483647 - 1, 10, "-2147483648"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    char buf[72];
    // Negative values in radix 16 come out as unsigned 32-bit text, so -1 gives eight 'f's. _itoa
    // and _ltoa must agree on every case.
    EXPECT_STREQ(_itoa(static_cast<int>(c.value), buf, c.radix), c.text);
    EXPECT_STREQ(_ltoa(static_cast<long>(c.value), buf, c.radix), c.text);
  }
  char buf[72];
  // _i64toa keeps the full 64-bit value, which would not fit the 32-bit forms.
  EXPECT_STREQ(_i64toa(-(1LL << 40), buf, 10), "-1099511627776");
  // long is the Windows 32-bit LONG: never more than 32 binary digits.
  EXPECT_STREQ(_ltoa(-1L, buf, 2), "11111111111111111111111111111111");
  wchar_t w[16];
  EXPECT_EQ(std::wstring(_itow(-7, w, 10)), L"-7");
}

}  // namespace
