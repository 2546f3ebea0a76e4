#pragma once
// The kind of value a DXF group code carries, as in DXF.
#include <array>
#include <cstddef>

enum class AcDbGroupKind {
  kInvalid,
  kString,  // 0-9, 100, 102, 300-309, 410-419, 430-439, 470-479, 999, 1000-1003
  kReal,    // 40-59, 110-149, 210-239 (not the points), 460-469, 1040-1042 ...
  kPoint,   // 10-18, 110-112, 210, 1010-1013 (followed by the y and z groups in text)
  kInt8,    // 280-289
  kInt16,   // 60-79, 170-179, 270-279, 370-389, 400-409, 1060-1070
  kInt32,   // 90-99, 420-429, 440-459, 1071
  kInt64,   // 160-169
  kBool,    // 290-299
  kHandle,  // 5, 105, 320-329, 1005: a handle as hex text
  kId,      // 330-369, 390-399, 480-481: a reference to an object
  kBinary,  // 310-319, 1004
};

namespace acdb_group_kinds {
// The kind of each code by its ranges; the lookup takes it from a table made of these at compile time.
constexpr AcDbGroupKind kindOfCode(int c) {
  using K = AcDbGroupKind;
  if (c >= 0 && c <= 9) return c == 5 ? K::kHandle : K::kString;
  if (c >= 10 && c <= 18) return K::kPoint;
  if (c >= 20 && c <= 59) return K::kReal;
  if (c >= 60 && c <= 79) return K::kInt16;
  if (c >= 90 && c <= 99) return K::kInt32;
  if (c == 100 || c == 101 || c == 102) return K::kString;
  if (c == 105) return K::kHandle;
  if (c >= 110 && c <= 112) return K::kPoint;
  if (c >= 113 && c <= 149) return K::kReal;
  if (c >= 160 && c <= 169) return K::kInt64;
  if (c >= 170 && c <= 179) return K::kInt16;
  if (c == 210) return K::kPoint;
  if (c >= 211 && c <= 239) return K::kReal;
  if (c >= 270 && c <= 279) return K::kInt16;
  if (c >= 280 && c <= 289) return K::kInt8;
  if (c >= 290 && c <= 299) return K::kBool;
  if (c >= 300 && c <= 309) return K::kString;
  if (c >= 310 && c <= 319) return K::kBinary;
  if (c >= 320 && c <= 329) return K::kHandle;
  if (c >= 330 && c <= 369) return K::kId;
  if (c >= 370 && c <= 389) return K::kInt16;
  if (c >= 390 && c <= 399) return K::kId;
  if (c >= 400 && c <= 409) return K::kInt16;
  if (c >= 410 && c <= 419) return K::kString;
  if (c >= 420 && c <= 429) return K::kInt32;
  if (c >= 430 && c <= 439) return K::kString;
  if (c >= 440 && c <= 459) return K::kInt32;
  if (c >= 460 && c <= 469) return K::kReal;
  if (c >= 470 && c <= 479) return K::kString;
  if (c >= 480 && c <= 481) return K::kId;
  if (c == 999) return K::kString;
  if (c >= 1000 && c <= 1003) return K::kString;
  if (c == 1004) return K::kBinary;
  if (c == 1005) return K::kHandle;
  if (c >= 1010 && c <= 1013) return K::kPoint;
  if (c >= 1020 && c <= 1059) return K::kReal;
  if (c >= 1060 && c <= 1070) return K::kInt16;
  if (c == 1071) return K::kInt32;
  return K::kInvalid;
}
inline constexpr int kCodes = 1072;  // codes 0-1071; every other is invalid
inline constexpr std::array<AcDbGroupKind, kCodes> kKinds = [] {
  std::array<AcDbGroupKind, kCodes> t{};
  for (int c = 0; c < kCodes; ++c) t[static_cast<std::size_t>(c)] = kindOfCode(c);
  return t;
}();
}  // namespace acdb_group_kinds

// Inline: readers ask for the kind of every group they read.
inline AcDbGroupKind acdbGroupKind(int c) {
  using namespace acdb_group_kinds;
  return c >= 0 && c < kCodes ? kKinds[static_cast<std::size_t>(c)] : AcDbGroupKind::kInvalid;
}
