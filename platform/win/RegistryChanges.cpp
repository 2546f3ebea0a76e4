// Saving what one process changed in the registry into the registry file as it is now, so that hosts sharing
// the file keep each other's writes instead of the last to quit writing back the tree it loaded.
#include "fs/AtomicFile.h"
#include "fs/FileLock.h"
#include "win/RegistryTree.h"

namespace winstub {
namespace reg {
namespace {

const Node* childOf(const Node* node, const std::wstring& folded) {
  if (node == nullptr) return nullptr;
  auto it = node->children.find(folded);
  return it == node->children.end() ? nullptr : it->second.get();
}

bool isEmpty(const Node& node) { return node.values.empty() && node.children.empty(); }

// Takes out of onto what known held, values and keys depth first; a key is dropped once nothing is left in it,
// so what another process wrote there meanwhile keeps it.
void removeKnown(const Node& known, Node& onto) {
  for (const auto& [folded, value] : known.values) onto.values.erase(folded);
  for (const auto& [folded, child] : known.children) {
    auto it = onto.children.find(folded);
    if (it == onto.children.end()) continue;
    removeKnown(*child, *it->second);
    if (isEmpty(*it->second)) onto.children.erase(it);
  }
}

// since is the key as loaded (null for a key made since), now the key as it is; onto receives the changes.
void apply(const Node* since, const Node& now, Node& onto) {
  for (const auto& [folded, value] : now.values) {
    const Value* was = nullptr;
    if (since != nullptr)
      if (auto it = since->values.find(folded); it != since->values.end()) was = &it->second;
    if (was == nullptr || !(*was == value)) onto.values[folded] = value;  // set, or its name respelt
  }
  if (since != nullptr)
    for (const auto& [folded, value] : since->values)
      if (now.values.count(folded) == 0) onto.values.erase(folded);
  for (const auto& [folded, child] : now.children) {
    const Node* was = childOf(since, folded);
    if (was != nullptr && sameTree(*was, *child)) continue;  // untouched: what the file holds there stands
    std::shared_ptr<Node>& slot = onto.children[folded];
    if (!slot) {
      slot = std::make_shared<Node>();
      slot->name = child->name;
    } else if (was == nullptr || was->name != child->name) {
      slot->name = child->name;  // made, or made again under another spelling, here
    }
    apply(was, *child, *slot);
  }
  if (since != nullptr)
    for (const auto& [folded, child] : since->children) {
      if (now.children.count(folded) != 0) continue;
      auto it = onto.children.find(folded);
      if (it == onto.children.end()) continue;
      removeKnown(*child, *it->second);
      if (isEmpty(*it->second)) onto.children.erase(it);
    }
}

}  // namespace

void applyChanges(const Hives* since, const Hives& now, Hives& onto) {
  for (int i = 0; i < kHiveCount; ++i)
    apply(since != nullptr ? since->root[i].get() : nullptr, *now.root[i], *onto.root[i]);
}

}  // namespace reg

bool registrySaveChangesFile(const std::string& linuxPath, const RegistrySnapshot& since, std::string* error) {
  std::string why;
  auto fail = [&](const std::string& prefix) {
    if (error) *error = prefix + why;
    return false;
  };
  hostfs::FileLock lock;
  if (!lock.acquire(linuxPath + ".lock", why)) return fail("");
  std::string text;
  bool missing = false;
  reg::Hives onto = reg::emptyHives();
  if (!reg::readTextFile(linuxPath, text, &why, &missing)) {
    if (!missing) return fail("");
  } else if (!reg::parseText(text, onto, &why)) {
    return fail(linuxPath + ": ");
  }
  const std::string before = reg::dumpText(onto);
  reg::applyChanges(since.tree ? &since.tree->hives : nullptr, reg::liveHives(), onto);
  const std::string merged = reg::dumpText(onto);
  if (!missing && merged == before) return true;  // nothing to change: the file stays as it is, comments and all
  if (!hostfs::writeAtomically(linuxPath, merged, why)) return fail(linuxPath + ": ");
  return true;
}

}  // namespace winstub
