#pragma once
// The text form of DXF groups: writing values as lines, and the encodings of texts by version.
#include <string>
#include <string_view>

#include "db/AcDbDxfValue.h"
#include "db/AcDbHandle.h"

class AcDbDatabase;

namespace AcDbDxfTextFormat {

// Writes "code\nvalue\n" lines. utf8: texts in UTF-8, else Windows-1252 with \U+XXXX for the rest.
class Out {
 public:
  explicit Out(bool utf8) : utf8_(utf8) {}
  bool utf8() const { return utf8_; }
  void code(int c);
  void text(int c, const std::wstring& s);
  void ascii(int c, std::string_view s);  // printable ASCII only: its bytes, as text() writes them
  void handle(int c, const AcDbHandle& h);
  void real(int c, double d);
  void point(int c, const double* v, int dims);  // codes c, c + 10 and (dims 3) c + 20
  void integer(int c, long long v);
  // A group of any kind; ids are written as the handle of their object in db ("0" for null, erased or
  // foreign, or a handle without an object), binary chunks split into lines of at most 127 bytes.
  void value(const AcDbDxfValue& v, AcDbDatabase* db);
  std::string bytes;

 private:
  std::string encode(const std::wstring& s) const;
  bool utf8_;
};

// The shortest text that reads back to the same double ("0.0" for values that are not finite).
std::string formatReal(double d);
// Decodes a text value of a file: UTF-8, or single bytes by the code page high (the characters of bytes
// 0x80-0xFF, 0 for none; null: Windows-1252), then \U+XXXX escapes.
std::wstring decode(std::string_view raw, bool utf8, const char16_t* high = nullptr);
// The characters of bytes 0x80-0xFF of a code page named as $DWGCODEPAGE names it ("ANSI_1250" to
// "ANSI_1258", any case); null for any other.
const char16_t* codePageHigh(const std::wstring& name);
std::string narrow(const std::wstring& w);

}  // namespace AcDbDxfTextFormat
