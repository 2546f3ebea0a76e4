#pragma once
// A process-wide index from a model and a four-character string name to the entity carrying them: one
// character tree per model index (unsigned 8-bit, as entities store it), one level per character.
// Model names are looked up in the model table of the drawing concerned (the entity's drawing when entering
// and removing, the working drawing when finding and collecting), which gains a name it lacks.
#include "ArrayClass.h"
#include "db/AcDbObjectId.h"

class AcDbEntity;

// One tree node. Plain data: a node is copied when its list grows or a sibling is removed, so it carries its
// child list by pointer and the index frees the lists explicitly.
struct NameIndexNode {
  char character = 0;
  AcDbObjectId id;                                // null in a node that only leads on to longer names
  ArrayClass<NameIndexNode>* children = nullptr;  // null while the node has no children

  // The child with that character, searched from the last child to the first (-1: none).
  int findChild(char c) const;
  // Frees the subtree below this node and leaves it without children.
  void freeChildren();
};

class StringNameIndex {
 public:
  enum { kNameLength = 4 };

  StringNameIndex() = default;
  ~StringNameIndex() { clear(); }
  StringNameIndex(const StringNameIndex&) = delete;
  StringNameIndex& operator=(const StringNameIndex&) = delete;

  // 1 when entered (a later entity replaces an earlier one); 0 when name is not 4 characters or entity null.
  int enter(unsigned char modelIndex, const char* name, const AcDbEntity* entity);
  int enter(const char* modelName, const char* name, const AcDbEntity* entity);
  // The id entered under the model and name of the working drawing; null when there is none.
  AcDbObjectId find(const char* modelName, const char* name);
  // Appends every id under the name prefix in the models whose names match the wildcard pattern, each model's
  // ids depth first, each node after its descendants; answers the array's length.
  int collect(const char* modelPattern, const char* prefix, AcDbObjectIdArray& ids);
  // 1 when the model's root lost its last child, else 0 (also for a name that is not 4 characters).
  int remove(unsigned char modelIndex, const char* name);
  // Always 0. A model name beginning with "*" clears the whole index; otherwise removes the entry.
  int remove(const char* modelName, const char* name, const AcDbEntity* entity);
  void clear();

  int numRoots() const { return roots.length(); }
  // The root of a model index, null when the index has not reached it.
  const NameIndexNode* root(int modelIndex) const;

 private:
  ArrayClass<NameIndexNode> roots;
};

// The object module's index.
extern StringNameIndex stringNameIndex;
