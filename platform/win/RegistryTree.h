#pragma once
// The registry's in-memory tree, shared by the API functions and the text form (not for callers).
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "win/Registry.h"

namespace winstub::reg {

struct Value {
  std::wstring name;
  DWORD type = REG_NONE;
  std::wstring text;        // REG_SZ and REG_EXPAND_SZ, without the terminator
  std::vector<BYTE> bytes;  // every other type (REG_DWORD as 4 little-endian bytes)
  bool isText() const { return type == REG_SZ || type == REG_EXPAND_SZ; }
  bool operator==(const Value&) const = default;
};

struct Node {
  std::wstring name;
  std::map<std::wstring, std::shared_ptr<Node>> children;  // by folded name
  std::map<std::wstring, Value> values;                    // by folded name
  bool deleted = false;
};

constexpr int kHiveCount = 3;
// The most levels of keys below a hive (a key this deep has no subkeys).
constexpr std::size_t kMaxKeyDepth = 512;
extern const wchar_t* const kHiveNames[kHiveCount];

struct Hives {
  std::shared_ptr<Node> root[kHiveCount];
};

std::shared_ptr<Node> deepCopy(const Node& node);
bool sameTree(const Node& a, const Node& b);
// The live hives (the text loader replaces them through registryRestore).
Hives& liveHives();

}  // namespace winstub::reg

struct winstub::RegistrySnapshot::Tree {
  reg::Hives hives;
};
