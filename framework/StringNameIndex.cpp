/*
 * Keeps a global character trie for each model table index that maps fixed-length names to the
 * object id of the entity holding them. enter walks the path, or builds one node per character,
 * and stores the id at the last node. find walks the same path for a model looked up by name.
 * collect gathers every id under a prefix in each model whose name matches a wildcard pattern.
 * remove deletes a name's path and prunes the child lists it empties. Model names become indexes
 * through custDatabase's drawing data, and only indexes 0 to 255 serve as keys.
 */
#include "StringNameIndex.h"

#include <cstring>

#include "CTELKARXDatabaseInfo.h"
#include "StringConv.h"
#include "db/AcDbEntity.h"
#include "db/acutads.h"
#include "ed/acutWcMatch.h"

StringNameIndex stringNameIndex;

namespace {

// Only names of exactly kNameLength characters are entered or removed; shorter or longer ones are
// refused with 0.
bool isIndexName(const char* name) { return name != nullptr && std::strlen(name) == StringNameIndex::kNameLength; }

// A table index usable as a key: one an entity can store (8 bits); others name no entry.
bool isKeyIndex(int modelIndex) { return modelIndex >= 0 && modelIndex <= 255; }

// Removes the child at i (the last child takes its place); 1 when the list became empty and was freed.
int removeChildAt(NameIndexNode& node, int i) {
  node.children->data[i].freeChildren();
  node.children->removeAt(i);
  if (node.children->length() != 0) return 0;
  delete node.children;
  node.children = nullptr;
  return 1;
}

// Returns 1 when node's child list became empty and was freed, which tells the caller to drop its
// own child too. It returns 0 when the name is absent or when a node on the path still has other
// children, and pruning stops there.
int removeStep(NameIndexNode& node, const char* rest) {
  int i = node.findChild(*rest);
  if (i < 0) return 0;
  // For example, with "AB" and "AC" both entered, removing "AB" frees B, but A still holds C, so 0
  // comes back and the root keeps A.
  if (rest[1] != 0 && removeStep(node.children->data[i], rest + 1) == 0) return 0;
  return removeChildAt(node, i);
}

// Appends the subtree's ids, children first and then the node's own; nodes with a null id add
// nothing.
void gather(const NameIndexNode& node, AcDbObjectIdArray& ids) {
  if (node.children != nullptr)
    for (int i = 0; i < node.children->length(); ++i) gather(node.children->data[i], ids);
  if (!node.id.isNull()) ids.append(node.id);
}

}  // namespace

int StringNameIndex::enter(unsigned char modelIndex, const char* name, const AcDbEntity* entity) {
  if (!isIndexName(name) || entity == nullptr) return 0;
  NameIndexNode* node = &roots.at(modelIndex);
  for (const char* c = name; *c != 0; ++c) {
    int i = node->findChild(*c);
    if (i < 0) {
      if (node->children == nullptr) node->children = new ArrayClass<NameIndexNode>(0);
      NameIndexNode child;
      child.character = *c;
      node->children->append(child);
      i = node->children->length() - 1;
    }
    node = &node->children->data[i];
  }
  // Entering the same name twice keeps only the later entity's id.
  node->id = entity->objectId();
  return 1;
}

int StringNameIndex::enter(const char* modelName, const char* name, const AcDbEntity* entity) {
  if (!isIndexName(name) || entity == nullptr || modelName == nullptr) return 0;
  int modelIndex = custDatabase.getTELKData(entity->database()).getModelIndex(modelName);
  if (!isKeyIndex(modelIndex)) return 0;
  return enter(static_cast<unsigned char>(modelIndex), name, entity);
}

AcDbObjectId StringNameIndex::find(const char* modelName, const char* name) {
  if (modelName == nullptr || name == nullptr) return AcDbObjectId();
  // The model is resolved in the data obtained for a null database, whereas enter uses the
  // entity's own database.
  int modelIndex = custDatabase.getTELKData(nullptr).getModelIndex(modelName);
  if (!isKeyIndex(modelIndex)) return AcDbObjectId();
  const NameIndexNode* node = &roots.at(modelIndex);
  for (int k = 0; k < kNameLength; ++k) {
    if (name[k] == 0) break;  // a shorter name ends at its own node (which holds no id)
    int i = node->findChild(name[k]);
    if (i < 0) return AcDbObjectId();
    node = &node->children->data[i];
  }
  // Once every character has matched, the leaf's id is returned; it is null if that name was never
  // entered.
  return node->id;
}

int StringNameIndex::collect(const char* modelPattern, const char* prefix, AcDbObjectIdArray& ids) {
  const TELKData& models = custDatabase.getTELKData(nullptr);
  // ids is appended to and never cleared, so the return value is its total length, including
  // entries it held before.
  if (models.numModels() == 0 || modelPattern == nullptr || prefix == nullptr) return ids.length();
  StringConv pattern(modelPattern);
  int count = models.numModels();
  // For example, with 10 models but 4 roots, only models 0 to 3 are searched.
  if (count > roots.length()) count = roots.length();  // models past the roots have no entries
  for (int m = 0; m < count; ++m) {
    StringConv modelName(models.getModelName(m));
    if (acutWcMatch(modelName.wideText(), pattern.wideText()) != RTNORM) continue;
    const NameIndexNode* node = &roots.data[m];
    for (const char* c = prefix; *c != 0 && node != nullptr; ++c) {
      int i = node->findChild(*c);
      node = i < 0 ? nullptr : &node->children->data[i];
    }
    // An empty prefix gathers every id in the model's tree.
    if (node != nullptr) gather(*node, ids);
  }
  return ids.length();
}

int StringNameIndex::remove(unsigned char modelIndex, const char* name) {
  if (!isIndexName(name) || modelIndex >= roots.length()) return 0;
  return removeStep(roots.data[modelIndex], name);
}

int StringNameIndex::remove(const char* modelName, const char* name, const AcDbEntity* entity) {
  if (modelName == nullptr) return 0;
  // A model name starting with '*' empties the whole index; this overload returns 0 in every case.
  if (modelName[0] == '*') {
    clear();
    return 0;
  }
  if (entity == nullptr) return 0;
  int modelIndex = custDatabase.getTELKData(entity->database()).getModelIndex(modelName);
  if (isKeyIndex(modelIndex)) remove(static_cast<unsigned char>(modelIndex), name);
  return 0;
}

void StringNameIndex::clear() {
  for (int i = 0; i < roots.length(); ++i) roots.data[i].freeChildren();
  // The subtrees are freed before the roots array itself is cleared.
  roots.clear();
}

const NameIndexNode* StringNameIndex::root(int modelIndex) const {
  if (modelIndex < 0 || modelIndex >= roots.length()) return nullptr;
  return &roots.data[modelIndex];
}
