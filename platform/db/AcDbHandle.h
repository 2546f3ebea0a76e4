#pragma once
// A 64-bit database handle, unique inside one database and written as upper-case hex text.
#include <string>

#include "adesk/adesk.h"

class ZQ_EXPORT AcDbHandle {
 public:
  AcDbHandle() = default;
  AcDbHandle(Adesk::UInt64 value) : value_(value) {}  // NOLINT: handles convert from their number
  // Parses hex text; text that is not hex (or is empty, or longer than 16 digits) gives the null handle.
  explicit AcDbHandle(const ACHAR* hex);

  bool isNull() const { return value_ == 0; }
  void setNull() { value_ = 0; }
  Adesk::UInt64 value() const { return value_; }
  Adesk::UInt32 low() const { return static_cast<Adesk::UInt32>(value_); }
  Adesk::UInt32 high() const { return static_cast<Adesk::UInt32>(value_ >> 32); }
  AcDbHandle& operator++() {
    ++value_;
    return *this;
  }
  AcDbHandle operator++(int) {
    AcDbHandle h = *this;
    ++value_;
    return h;
  }
  auto operator<=>(const AcDbHandle&) const = default;

  std::wstring toString() const;  // "1F"; the null handle is "0"
  // Writes the hex text into buf (terminated, cut to len - 1 characters); answers false when it was cut.
  bool getIntoAsciiBuffer(ACHAR* buf, std::size_t len) const;
  // Parses hex text into value; false when the text is not a handle.
  static bool parse(const std::wstring& hex, Adesk::UInt64& value);

 private:
  Adesk::UInt64 value_ = 0;
};
