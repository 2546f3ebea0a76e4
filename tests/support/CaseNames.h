#pragma once
// Names of value-parameterised cases. Every INSTANTIATE_TEST_SUITE_P ends with one of
//   zqtest::caseNames          the case's `name` member, or what `caseName(const Case&)` beside it gives;
//   zqtest::caseNamesBy(label) what `label` (a member pointer or a function of the case) gives,
// so ctest lists `Prefix/Fixture.Test/name`, the same in every build. A name keeps its letters and digits;
// each run of other characters between them becomes one '_' ("dbx-only apps" gives dbx_only_apps). A name
// met again in the same instantiation gets "_2", "_3", ...
//
// A case type with a `name` member or a `caseName` also prints as its name in GoogleTest's messages, never as
// raw bytes; caseNamesBy is for cases that print already (numbers, types with their own printer).
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>

namespace zqtest {

template <class Char>
std::string sanitisedCaseName(std::basic_string_view<Char> raw) {
  std::string out;
  bool gap = false;
  for (Char ch : raw) {
    auto c = static_cast<unsigned long>(ch);
    bool alnum = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (!alnum) {
      gap = true;
      continue;
    }
    if (gap && !out.empty()) out += '_';
    gap = false;
    out += static_cast<char>(c);
  }
  return out.empty() ? "empty" : out;
}
inline std::string sanitisedCaseName(std::string_view raw) { return sanitisedCaseName<char>(raw); }
inline std::string sanitisedCaseName(std::wstring_view raw) { return sanitisedCaseName<wchar_t>(raw); }

// GoogleTest asks for the names of one instantiation in turn, index 0 first, so the names seen since the
// last index 0 are those of the same instantiation.
inline std::string uniqueCaseName(std::string name, size_t index) {
  static std::set<std::string> seen;
  if (index == 0) seen.clear();
  if (seen.insert(name).second) return name;
  for (int k = 2;; ++k) {
    std::string numbered = name + "_" + std::to_string(k);
    if (seen.insert(numbered).second) return numbered;
  }
}

template <class T>
concept HasNameMember = requires(const T& c) {
  sanitisedCaseName(c.name);
};
template <class T>
concept HasCaseName = requires(const T& c) {
  sanitisedCaseName(caseName(c));
};
// A case type names itself by a `name` member or by a `caseName(const T&)` beside it.
template <class T>
concept NamedCase = HasNameMember<T> || HasCaseName<T>;

template <NamedCase T>
auto nameOf(const T& c) {
  if constexpr (HasNameMember<T>) return c.name;
  else return caseName(c);
}

template <class Label>
struct CaseNames {
  Label label;
  template <class P>
  std::string operator()(const testing::TestParamInfo<P>& info) const {
    return uniqueCaseName(sanitisedCaseName(std::invoke(label, info.param)), info.index);
  }
};

struct OwnName {
  template <NamedCase P>
  auto operator()(const P& c) const {
    return nameOf(c);
  }
};

inline constexpr CaseNames<OwnName> caseNames{};

template <class Label>
CaseNames<Label> caseNamesBy(Label label) {
  return {label};
}

template <class T>
void printCaseName(const T& c, std::ostream* os) {
  auto name = nameOf(c);
  if constexpr (std::is_convertible_v<decltype(name), std::string_view>) *os << std::string_view(name);
  else *os << testing::PrintToString(std::wstring(name));
}

}  // namespace zqtest

// Found by argument-dependent lookup for the case types of a test file, which live in its unnamed namespace
// or at global scope; a printer of the file's own is preferred to these.
namespace {
template <zqtest::NamedCase T>
[[maybe_unused]] void PrintTo(const T& c, std::ostream* os) {
  zqtest::printCaseName(c, os);
}
}  // namespace

template <zqtest::NamedCase T>
[[maybe_unused]] void PrintTo(const T& c, std::ostream* os) {
  zqtest::printCaseName(c, os);
}
