// Fuzzes the geometry text's reader and rewrite: any text must parse into terminated records without
// reading out of range, and an item the rewrite accepts must read again.
#include <cstring>
#include <string>

#include "TELKStringReader.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  TELKStringReader reader;
  int n = reader.parseText(text);
  if (n < 1 || n != reader.length() || static_cast<std::size_t>(n) > size + 1) __builtin_trap();
  for (int i = 0; i < n; ++i)
    for (const StringReaderCell& cell : reader[i].cells)
      if (strnlen(cell.code, sizeof cell.code) >= sizeof cell.code) __builtin_trap();

  AcGeMatrix3d m = AcGeMatrix3d::rotation(0.5, AcGeVector3d::kZAxis);
  m.entry[0][3] = 10.0;
  double s = 1.0, r = 0.0;
  if (!TELKStringReader::classifyTransform(m, s, r)) return 0;
  std::string out;
  if (TELKStringReader::rewriteItem(text, m, s, r, out)) {
    TELKStringReader again;
    if (again.parseText(out) < 1) __builtin_trap();
  }
  return 0;
}
