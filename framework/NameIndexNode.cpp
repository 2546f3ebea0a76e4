/*
 * Finds a child by its character, scanning from the most recently appended and returning -1 when
 * there is none; freeChildren releases a whole subtree depth first.
 */
#include "StringNameIndex.h"

int NameIndexNode::findChild(char c) const {
  if (children == nullptr) return -1;
  for (int i = children->length() - 1; i >= 0; --i)
    if (children->data[i].character == c) return i;
  return -1;
}

void NameIndexNode::freeChildren() {
  if (children == nullptr) return;
  for (int i = 0; i < children->length(); ++i) children->data[i].freeChildren();
  delete children;
  children = nullptr;
}
