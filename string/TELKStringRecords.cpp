/*
 * Each text item owns a heap copy of its text, made on construction, copy and assignment and freed
 * on destruction; the text and symbol group headers compare field by field.
 */
#include "TELKStringRecords.h"

#include <cstring>

namespace {
// Answers a new[] copy of s including its closing NUL, owned by the caller; a null s gives null.
char* duplicate(const char* s) {
  if (s == nullptr) return nullptr;
  std::size_t n = std::strlen(s) + 1;
  char* copy = new char[n];
  std::memcpy(copy, s, n);
  return copy;
}
}  // namespace

TelkTextElement::TelkTextElement(const char* s, const AcGePoint3d& at, double angle)
    : text(duplicate(s)), position(at), rotation(angle) {}

TelkTextElement::TelkTextElement(const TelkTextElement& other)
    : text(duplicate(other.text)), position(other.position), rotation(other.rotation) {}

TelkTextElement& TelkTextElement::operator=(const TelkTextElement& other) {
  if (this != &other) {
    setText(other.text);
    position = other.position;
    rotation = other.rotation;
  }
  return *this;
}

TelkTextElement::~TelkTextElement() { delete[] text; }

void TelkTextElement::setText(const char* s) {
  char* copy = duplicate(s);  // before the old text goes: s may point into it
  delete[] text;
  text = copy;
}

// Non-zero when any header field differs; the groups' elements are not compared.
int operator!=(const TelkText& a, const TelkText& b) {
  return !(a.textStyleId == b.textStyleId && a.colour == b.colour && a.height == b.height &&
           a.widthFactor == b.widthFactor);
}

// Only size's x and y count here; its z plays no part.
int operator!=(const TelkSymbol& a, const TelkSymbol& b) {
  return !(a.blockId == b.blockId && a.colour == b.colour && a.size.x == b.size.x && a.size.y == b.size.y);
}
