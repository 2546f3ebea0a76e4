#pragma once
// Conversion between the host's wide strings and narrow strings in the Windows ANSI code page.
// Characters the code page cannot hold become "?".
class StringConv {
 public:
  explicit StringConv(const wchar_t* text);
  explicit StringConv(const char* text);
  ~StringConv();
  StringConv(const StringConv&) = delete;
  StringConv& operator=(const StringConv&) = delete;

  // The narrow form, made at the first request.
  const char* narrow();
  const wchar_t* wideText() const { return wide; }

  wchar_t* wide = nullptr;
  char* narrowText = nullptr;
};
