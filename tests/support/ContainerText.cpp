/*
 * Renders a container as text. splitSections cuts the bytes into tagged sections, and each section
 * gets a line with its tag and body length. The tapes inside HEAD, KEEP, CLAS and OBJS sections
 * are parsed with parseCompact and printed through tapeText, two spaces in, while a section with
 * any other tag gives only its line. The first failure stops the walk, and why then starts with
 * that section's tag.
 */
#include "ContainerText.h"

#include <cstddef>
#include <cstdio>
#include <vector>

#include "GoldenText.h"
#include "db/AcDbDwgFiler.h"
#include "db/files/DwgContainer.h"
#include "win/CodePage.h"

namespace golden {

namespace {

const Adesk::UInt8* bytesOf(const std::string& s) { return reinterpret_cast<const Adesk::UInt8*>(s.data()); }

// Puts two spaces before each line and ends each with a newline, so a final newline in the input
// adds no empty line, and empty input gives empty output.
std::string indented(const std::string& lines) {
  std::string out;
  std::size_t start = 0;
  while (start < lines.size()) {
    const std::size_t nl = lines.find('\n', start);
    const std::size_t end = nl == std::string::npos ? lines.size() : nl;
    out += "  " + lines.substr(start, end - start) + "\n";
    start = end + 1;
  }
  return out;
}

bool tapeLines(const Adesk::UInt8* data, std::size_t len, std::string& out, std::string& why) {
  std::vector<AcDbDwgItem> items;
  if (!AcDbTapeBytes::parseCompact(data, len, items, why)) return false;
  out += indented(tapeText(items));
  return true;
}

// CLAS: a varint count, then per class a varint length and its tape.
bool classLines(const std::string& body, std::string& out, std::string& why) {
  const Adesk::UInt8* data = bytesOf(body);
  std::size_t pos = 0;
  Adesk::UInt64 count = 0;
  // Each failure sets why and answers false in one return through the comma operator.
  if (!AcDbTapeBytes::getVarint(data, body.size(), pos, count)) return why = "class count", false;
  for (Adesk::UInt64 k = 0; k < count; ++k) {
    Adesk::UInt64 len = 0;
    // Comparing len with the bytes left, rather than pos plus len with the size, cannot wrap: with
    // 10 bytes and pos 3, a len of 8 exceeds the 7 left and fails.
    if (!AcDbTapeBytes::getVarint(data, body.size(), pos, len) || len > body.size() - pos)
      return why = "class " + std::to_string(k) + " runs past its section", false;
    out += "class " + std::to_string(k) + "\n";
    if (!tapeLines(data + pos, static_cast<std::size_t>(len), out, why)) return false;
    pos += static_cast<std::size_t>(len);
  }
  return true;
}

bool objectLines(const std::string& bytes, std::string& out, std::string& why) {
  std::vector<AcDbDwgContainer::RawObject> objects;
  // The objects are read from the whole container bytes handed to containerText, not from a
  // section body; each is printed as its handle in uppercase hex and its class name in UTF-8, then
  // its tape.
  if (!AcDbDwgContainer::rawObjects(bytes, objects, why)) return false;
  for (const AcDbDwgContainer::RawObject& o : objects) {
    char handle[24];
    std::snprintf(handle, sizeof handle, "%llX", static_cast<unsigned long long>(o.handle.value()));
    out += std::string("object ") + handle + " " + winstub::wideToUtf8(o.className) + "\n";
    if (!tapeLines(bytesOf(o.tape), o.tape.size(), out, why)) return false;
  }
  return true;
}

}  // namespace

bool containerText(const std::string& bytes, std::string& text, std::string& why) {
  std::vector<AcDbDwgContainer::Section> sections;
  if (!AcDbDwgContainer::splitSections(bytes, sections, why)) return false;
  // text is cleared only once the sections split; a later failure leaves the lines written so far
  // in it.
  text.clear();
  for (const AcDbDwgContainer::Section& s : sections) {
    text += "section " + s.tag + " " + std::to_string(s.body.size()) + "\n";
    bool ok = true;
    if (s.tag == "HEAD" || s.tag == "KEEP") ok = tapeLines(bytesOf(s.body), s.body.size(), text, why);
    else if (s.tag == "CLAS") ok = classLines(s.body, text, why);
    else if (s.tag == "OBJS") ok = objectLines(bytes, text, why);
    if (!ok) return why = s.tag + ": " + why, false;
  }
  return true;
}

}  // namespace golden
