#pragma once
// Integer and character types of the host SDK.
// Wide host text (ACHAR, OLECHAR, WCHAR, TCHAR) is wchar_t; narrow text is always explicit char.
#include <cstddef>
#include <cstdint>

namespace Adesk {
using Int8 = std::int8_t;
using UInt8 = std::uint8_t;
using Int16 = std::int16_t;
using UInt16 = std::uint16_t;
using Int32 = std::int32_t;
using UInt32 = std::uint32_t;
using Int64 = std::int64_t;
using UInt64 = std::uint64_t;
using Boolean = bool;
using LongPtr = std::intptr_t;
using ULongPtr = std::uintptr_t;
using IntPtr = std::intptr_t;
constexpr Boolean kFalse = false;
constexpr Boolean kTrue = true;
}  // namespace Adesk

using ACHAR = wchar_t;

// Symbols the plug-in modules and the stand-in export.
#define ZQ_EXPORT __attribute__((visibility("default")))
