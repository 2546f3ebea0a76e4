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

// The text form (Registry.h) of hives, and hives read from it: on a malformed line parseText answers false
// and *error names the line.
std::string dumpText(const Hives& hives);
bool parseText(const std::string& text, Hives& out, std::string* error);
// The bytes of a registry file; *missing (when given) tells a file that does not exist from one that cannot
// be read.
bool readTextFile(const std::string& linuxPath, std::string& text, std::string* error, bool* missing = nullptr);
// Empty hives, each root named.
Hives emptyHives();

// Applies to onto what changed from since to now (since null: everything in now is new): values set or
// changed, values deleted, keys made and keys deleted. A key deleted since loses what since knew of it and
// stays only while others wrote into it.
void applyChanges(const Hives* since, const Hives& now, Hives& onto);

}  // namespace winstub::reg

struct winstub::RegistrySnapshot::Tree {
  reg::Hives hives;
};
