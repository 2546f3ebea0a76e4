#pragma once
// The fuzz input of the string's record readers. Byte 0 picks the reader: bit 0 DXF (else DWG), bit 1 the old
// format, bit 2 the undo filer (DWG only). The rest is, for DWG, a tape in its byte form; for DXF, groups of a
// one-byte index into the codes a string record uses, then the value (8-byte integer, 8-byte double, three
// doubles, or a one-byte length and that many characters).
#include <string>
#include <vector>

#include "db/AcDbDwgFiler.h"
#include "db/AcDbDxfValue.h"

namespace stringfuzz {
enum : unsigned char { kDxf = 1, kOld = 2, kUndo = 4 };
// The groups of a DXF input; false when the bytes end inside a group.
bool parseGroups(const unsigned char* data, std::size_t size, std::vector<AcDbDxfValue>& out);
// The byte form of groups (for seeds).
std::string encodeGroups(const std::vector<AcDbDxfValue>& groups);
}  // namespace stringfuzz
