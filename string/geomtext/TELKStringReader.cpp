/*
 * Reads the geometry text from an entity's Xrecord and splits it into records of cells. ReadXData
 * joins every string (type 1000) in the Xrecord's chain, converted to ANSI, and parseText cuts the
 * result up. Each ")" begins a record whose comma-ended fields fill cells in order until the next
 * "(". Cells 0 to 7 hold numbers; later cells hold codes of up to four alphanumeric characters.
 */
#include "TELKStringReader.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "GeometryText.h"
#include "db/AcDbDictionary.h"
#include "db/AcDbEntity.h"
#include "db/AcDbXrecord.h"
#include "db/acutads.h"

namespace {

bool isAsciiAlnum(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

void fillCell(StringReaderCell& cell, int n, const std::string& field) {
  if (n < 8) {
    cell.value = std::atof(field.c_str());
    cell.isText = 0;
    return;
  }
  // The code stops at the first non-alphanumeric character or after four characters, so "PC 1"
  // gives "PC".
  std::size_t k = 0;
  while (k < 4 && k < field.size() && isAsciiAlnum(field[k])) {
    cell.code[k] = field[k];
    ++k;
  }
  cell.code[k] = '\0';
  cell.isText = 1;
}

}  // namespace

int TELKStringReader::parseText(const std::string& text) {
  clear();
  const std::size_t none = std::string::npos;
  std::size_t pos = text.find(')');
  // With a "CHAINAGE(" header, the first ")" closes the header, so records start after the second
  // one.
  if (text.find("CHAINAGE(") != none && pos != none) pos = text.find(')', pos + 1);

  for (;;) {
    StringReaderRecord record;
    int n = 0;
    if (pos != none) {
      while (pos + 1 < text.size() && text[pos + 1] != '(' && n < StringReaderRecord::kCells) {
        std::size_t start = pos + 1;
        std::size_t comma = text.find(',', start);
        // A field with no closing comma ends the text, and the record built so far is still
        // appended.
        if (comma == none) {
          pos = none;
          break;
        }
        std::size_t len = comma - start;
        if (len > static_cast<std::size_t>(kMaxField)) len = kMaxField;
        fillCell(record.cells[n], n, text.substr(start, len));
        ++n;
        pos = comma;
      }
    }
    if (length() == INT32_MAX) break;
    append(record);
    if (pos == none) break;
    pos = text.find(')', pos + 1);
    if (pos == none) break;
  }
  return length();
}

int TELKStringReader::ReadXData(AcDbEntity* entity) {
  clear();
  AcDbXrecord* xrec = geomtext::openGeometryXrecord(entity, AcDb::kForRead);
  if (xrec == nullptr) return 0;
  resbuf* chain = nullptr;
  Acad::ErrorStatus es = xrec->rbChain(chain);
  // The Xrecord is closed once the chain is copied out. The chain belongs to this call and is
  // released after its strings are joined.
  xrec->close();
  if (es != Acad::eOk || chain == nullptr) {
    if (chain) acutRelRb(chain);
    return 0;
  }
  std::string text;
  for (resbuf* rb = chain; rb != nullptr; rb = rb->rbnext)
    if (rb->restype == 1000 && rb->resval.rstring != nullptr) text += geomtext::toAnsi(rb->resval.rstring);
  acutRelRb(chain);
  return parseText(text);
}
