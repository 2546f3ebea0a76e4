/*
 * Reads and writes the DXF part of a string fuzz input. Each group is one byte indexing kCodes,
 * then a value whose width follows the kind the chosen code gives. encodeGroups writes the layout
 * parseGroups reads, for the seeds.
 */
#include "StringFuzzInput.h"

#include <cstring>

namespace stringfuzz {
namespace {
const int kCodes[] = {100, 70, 90, 10, 40, 340, 280, 1, 999};

// Little-endian: byte i fills bits 8i to 8i+7, so bytes 01 02 followed by six zeros give 513.
Adesk::UInt64 readU64(const unsigned char* p) {
  Adesk::UInt64 v = 0;
  for (int i = 0; i < 8; ++i) v |= static_cast<Adesk::UInt64>(p[i]) << (8 * i);
  return v;
}
double readDouble(const unsigned char* p) {
  Adesk::UInt64 bits = readU64(p);
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}
void putU64(std::string& out, Adesk::UInt64 v) {
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
void putDouble(std::string& out, double d) {
  Adesk::UInt64 bits;
  std::memcpy(&bits, &d, sizeof d);
  putU64(out, bits);
}
}  // namespace

bool parseGroups(const unsigned char* data, std::size_t size, std::vector<AcDbDxfValue>& out) {
  std::size_t pos = 0;
  while (pos < size) {
    // Any byte picks a code, taken modulo the table's nine entries: byte 10 picks kCodes[1]. pos
    // never passes size, so the size - pos checks below cannot wrap.
    AcDbDxfValue v(kCodes[data[pos++] % (sizeof kCodes / sizeof kCodes[0])]);
    switch (v.kind) {
      case AcDbGroupKind::kPoint:
        if (size - pos < 24) return false;
        for (int i = 0; i < 3; ++i) v.v[i] = readDouble(data + pos + 8 * i);
        pos += 24;
        break;
      case AcDbGroupKind::kReal:
        if (size - pos < 8) return false;
        v.v[0] = readDouble(data + pos);
        pos += 8;
        break;
      case AcDbGroupKind::kString: {
        if (size - pos < 1) return false;
        std::size_t n = data[pos++];
        if (size - pos < n) return false;
        for (std::size_t i = 0; i < n; ++i) v.s.push_back(static_cast<wchar_t>(data[pos + i]));
        pos += n;
        break;
      }
      // Takes no bytes from the input.
      case AcDbGroupKind::kId: break;  // a null reference
      default:
        if (size - pos < 8) return false;
        v.i = static_cast<Adesk::Int64>(readU64(data + pos));
        pos += 8;
        break;
    }
    out.push_back(v);
  }
  return true;
}

std::string encodeGroups(const std::vector<AcDbDxfValue>& groups) {
  std::string out;
  for (const AcDbDxfValue& v : groups) {
    unsigned char index = 0;
    // A code missing from the table is written as index 0, so it reads back as kCodes[0].
    for (std::size_t k = 0; k < sizeof kCodes / sizeof kCodes[0]; ++k)
      if (kCodes[k] == v.code) index = static_cast<unsigned char>(k);
    out.push_back(static_cast<char>(index));
    switch (v.kind) {
      case AcDbGroupKind::kPoint:
        for (int i = 0; i < 3; ++i) putDouble(out, v.v[i]);
        break;
      case AcDbGroupKind::kReal: putDouble(out, v.v[0]); break;
      case AcDbGroupKind::kString: {
        // The length is one byte, so a longer string is cut to 255 characters, and each character
        // keeps only its low byte.
        std::size_t n = v.s.size() < 255 ? v.s.size() : 255;
        out.push_back(static_cast<char>(n));
        for (std::size_t i = 0; i < n; ++i) out.push_back(static_cast<char>(v.s[i] & 0xff));
        break;
      }
      case AcDbGroupKind::kId: break;
      default: putU64(out, static_cast<Adesk::UInt64>(v.i)); break;
    }
  }
  return out;
}

}  // namespace stringfuzz
