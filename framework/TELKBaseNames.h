#pragma once
// Helpers shared by TELKBase's source files.
#include <cstring>

#include "TELKBase.h"

namespace telkbase {

// A duplicate of text cut to max characters (new[]; the caller owns it).
inline char* duplicateCut(const char* text, std::size_t max) {
  if (text == nullptr) text = "";
  std::size_t n = strnlen(text, max);
  char* copy = new char[n + 1];
  std::memcpy(copy, text, n);
  copy[n] = '\0';
  return copy;
}

inline void replacePending(char*& slot, char* value) {
  delete[] slot;
  slot = value;
}

// Copies text into a fixed field of size bytes, cut and terminated.
inline void copyField(char* field, std::size_t size, const char* text) {
  if (text == nullptr) text = "";
  std::size_t n = strnlen(text, size - 1);
  std::memcpy(field, text, n);
  std::memset(field + n, 0, size - n);
}

// The 8-bit model index of a table index: indices the field cannot hold name no model.
inline Adesk::UInt8 storedModelIndex(int index) {
  return (index < 0 || index >= TELKBase::kNoModel) ? Adesk::UInt8(TELKBase::kNoModel) : Adesk::UInt8(index);
}

}  // namespace telkbase
