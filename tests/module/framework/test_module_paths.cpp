// The automation module's path made from the object module's own.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "CaseNames.h"
#include "ZQACCustApp.h"

namespace {

struct PathCase {
  const char* own;
  bool ok;
  const char* com;
};

// Prints the input path in quotes so that failure messages name the case.
std::ostream& operator<<(std::ostream& os, const PathCase& c) { return os << '"' << c.own << '"'; }

class AutomationPath : public ::testing::TestWithParam<PathCase> {};

TEST_P(AutomationPath, ReplacesTheTwoCharactersBeforeTheLastDot) {
  // The buffer is checked only on success; on failure its contents are not tested.
  char out[512] = "untouched";
  bool ok = automationModulePath(GetParam().own, out, sizeof out);
  EXPECT_EQ(ok, GetParam().ok);
  if (ok) {
    EXPECT_STREQ(out, GetParam().com);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, AutomationPath,
                         ::testing::Values(PathCase{"C:\\Program Files\\ZQ\\ZQACCust17.dbx", true,
                                                    "C:\\Program Files\\ZQ\\ZQACCustcom17.dbx"},
                                           PathCase{"C:\\v1.2\\ZQACCust17.dbx", true, "C:\\v1.2\\ZQACCustcom17.dbx"},
                                           PathCase{"C:\\mods\\ZQACCust17", false, ""},  // no "." at all
                                           PathCase{".dbx", false, ""},  // nothing before the "." to replace
                                           PathCase{"a.dbx", false, ""}, PathCase{"", false, ""}),
                         zqtest::caseNamesBy(&PathCase::own));

TEST(AutomationPath, NoRoomForTheNewEndingWritesNothing) {
  // 505 + 6 = 511 characters plus the terminator fill the 512-byte buffer exactly, so the three
  // added characters cannot fit and the buffer must keep "untouched".
  std::string own(505, 'x');
  own += "17.dbx";  // the new ending would pass the 512-byte buffer
  char out[512] = "untouched";
  EXPECT_FALSE(automationModulePath(own.c_str(), out, sizeof out));
  EXPECT_STREQ(out, "untouched");
}

}  // namespace
