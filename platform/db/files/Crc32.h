#pragma once
// CRC-32 of the drawing container (reflected, polynomial 0xEDB88320, initial and final value 0xFFFFFFFF).
#include <cstddef>
#include <cstdint>

#include "adesk/adesk.h"

namespace zqcrc {
// The checksum of n bytes: carry-less multiplication folding where the processor has it, eight table
// lookups a step elsewhere (and for what is left of a block).
ZQ_EXPORT std::uint32_t crc32(const char* data, std::size_t n);
// The table form alone, for tests that hold the fast one to it.
ZQ_EXPORT std::uint32_t crc32Tables(const char* data, std::size_t n);
}  // namespace zqcrc
