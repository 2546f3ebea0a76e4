#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "db/files/Crc32.h"

namespace {

TEST(Crc32, CheckValueOfTheStandardString) {
  EXPECT_EQ(zqcrc::crc32("123456789", 9), 0xCBF43926u);
  EXPECT_EQ(zqcrc::crc32Tables("123456789", 9), 0xCBF43926u);
  EXPECT_EQ(zqcrc::crc32("", 0), 0u);
}

// Every length around the foldings' starts (64 and 256 bytes) and their 16-, 64- and 256-byte steps, at
// unaligned starts, and a long block.
TEST(Crc32, FoldingAgreesWithTheTablesAtEveryLengthAndAlignment) {
  std::string bytes(70000, '\0');
  std::uint32_t seed = 12345;
  for (char& c : bytes) {
    seed = seed * 1664525u + 1013904223u;
    c = static_cast<char>(seed >> 24);
  }
  for (std::size_t start = 0; start < 4; ++start)
    for (std::size_t n = 0; n <= 700; ++n)
      ASSERT_EQ(zqcrc::crc32(bytes.data() + start, n), zqcrc::crc32Tables(bytes.data() + start, n))
          << "start " << start << ", " << n << " bytes";
  EXPECT_EQ(zqcrc::crc32(bytes.data() + 3, bytes.size() - 3), zqcrc::crc32Tables(bytes.data() + 3, bytes.size() - 3));
}

}  // namespace
