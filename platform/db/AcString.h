#pragma once
// The host's wide string class, in the small form the filers and dictionaries use.
#include <string>

#include "adesk/adesk.h"

class AcString {
 public:
  AcString() = default;
  AcString(const ACHAR* s) : s_(s ? s : L"") {}   // NOLINT: converts like the host's class
  AcString(std::wstring s) : s_(std::move(s)) {}  // NOLINT
  const ACHAR* kACharPtr() const { return s_.c_str(); }
  const ACHAR* constPtr() const { return s_.c_str(); }
  operator const ACHAR*() const { return s_.c_str(); }  // NOLINT
  unsigned length() const { return static_cast<unsigned>(s_.size()); }
  bool isEmpty() const { return s_.empty(); }
  const std::wstring& str() const { return s_; }
  bool operator==(const AcString& o) const { return s_ == o.s_; }
  bool operator==(const ACHAR* o) const { return s_ == (o ? o : L""); }

 private:
  std::wstring s_;
};
