/*
 * Tests for ArrayClass and ArrayPtrClass. They cover the capacity that at() and append reach as
 * the arrays grow, removal and insertion order, and when class-type slots are constructed. They
 * also cover copying, clearing and char-array name tables, and copying from an element of the same
 * array while it grows. Each test builds fresh arrays and reads length(), allocated, growBy and
 * data directly, so it checks storage as well as contents. ArrayPtrClass holds one pointer per
 * slot in data, so its tests compare addresses and look for null slots.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ArrayClass.h"
#include "CaseNames.h"

namespace {

// Copies only the first length() elements, so slots that are allocated but past the end never
// affect a comparison.
std::vector<int> contents(const ArrayClass<int>& a) {
  std::vector<int> v;
  for (int i = 0; i < a.length(); ++i) v.push_back(a.data[i]);
  return v;
}

// A record that owns a string, copied by duplication, as text elements are.
struct OwnedText {
  char* text = nullptr;
  OwnedText() = default;
  // Delegates to assignment; text is already null from its member initializer, so the first
  // delete[] there does nothing.
  OwnedText(const OwnedText& o) { *this = o; }
  OwnedText& operator=(const OwnedText& o) {
    // Without this guard, assigning an object to itself would free its string before duplicating
    // it.
    if (this != &o) {
      delete[] text;
      // Allocates strlen + 1 bytes so the terminator fits; a null source stays null instead of
      // being duplicated.
      text = o.text ? strcpy(new char[strlen(o.text) + 1], o.text) : nullptr;
    }
    return *this;
  }
  ~OwnedText() { delete[] text; }
};

// growBy goes to the constructor, index is written through at(), and allocatedAfter is the
// capacity expected after that single write.
struct GrowCase {
  int growBy;
  int index;
  int allocatedAfter;
};

class ArrayGrowth : public ::testing::TestWithParam<GrowCase> {};

// Both array kinds are expected to reach the same capacity from the same growth value and index.
TEST_P(ArrayGrowth, AtOnEmptyArrayAllocatesByGrowthRule) {
  const GrowCase c = GetParam();
  ArrayClass<int> a(c.growBy);
  a.at(c.index) = 7;
  EXPECT_EQ(a.allocated, c.allocatedAfter);
  EXPECT_EQ(a.length(), c.index + 1);
  ArrayPtrClass<int> p(c.growBy);
  p.at(c.index) = 7;
  EXPECT_EQ(p.allocated, c.allocatedAfter);
}

std::string caseName(const GrowCase& c) {
  return (c.growBy < 0 ? std::string("negativeGrowth") : "growBy" + std::to_string(c.growBy)) + "_at" +
         std::to_string(c.index);
}

// Traced values: growBy 0 follows append's sequence, so index 0 gives 11 and index 11 needs a
// twelfth slot and gives 25. Negative growth gives exactly index + 1, so index 4 gives 5.
INSTANTIATE_TEST_SUITE_P(Cases, ArrayGrowth,
                         ::testing::Values(GrowCase{0, 0, 11}, GrowCase{1, 0, 1}, GrowCase{8, 0, 8}, GrowCase{8, 7, 16},
                                           GrowCase{-3, 4, 5}, GrowCase{0, 11, 25}),
                         zqtest::caseNames);

// Records each capacity change across 200 appends with the default growBy; 217 is the first step
// that holds 200, and element 199 must survive all eight reallocations.
TEST(ArrayClass, AppendFollowsTheSlackSequence) {
  ArrayClass<int> a;
  std::vector<int> sizes;
  for (int i = 0; i < 200; ++i) {
    int before = a.allocated;
    a.append(i);
    if (a.allocated != before) sizes.push_back(a.allocated);
  }
  EXPECT_EQ(sizes, (std::vector<int>{11, 25, 42, 63, 90, 123, 165, 217}));
  EXPECT_EQ(a.length(), 200);
  EXPECT_EQ(a.data[199], 199);
}

// Index 0 fits in the first 8-slot block; index 8 is one past it and doubles the capacity to 16.
TEST(ArrayClass, GrowByEightThenIndexEightGivesSixteen) {
  ArrayClass<int> a(8);
  a.at(0) = 1;
  EXPECT_EQ(a.allocated, 8);
  a.at(8) = 2;
  EXPECT_EQ(a.allocated, 16);
}

// Unlike at(), an out-of-range [] gives the last element (index 5 of a length-2 array reads 2) and
// leaves the length alone.
TEST(ArrayClass, IndexOperatorClampsAndNeverGrows) {
  ArrayClass<int> a;
  a.append(1);
  a.append(2);
  EXPECT_EQ(a[5], 2);
  EXPECT_EQ(a.length(), 2);
}

// The skipped slots 0 to 4 come out default-constructed, so each string is empty.
TEST(ArrayClass, AtPastEndExtendsWithDefaultSlots) {
  ArrayClass<std::string> a;
  a.at(5) = "x";
  EXPECT_EQ(a.length(), 6);
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(a.data[i].empty());
}

// removeAt fills the hole with the last element, so removing index 1 from {1,2,3,4} gives {1,4,3},
// while removeAtKeepOrder shifts the rest down. Index 9 is ignored by both, and removing index 3
// just shortens the array.
TEST(ArrayClass, RemoveAtAndRemoveAtKeepOrder) {
  auto make = [] {
    ArrayClass<int> a;
    for (int v : {1, 2, 3, 4}) a.append(v);
    return a;
  };
  ArrayClass<int> a = make();
  a.removeAt(1);
  EXPECT_EQ(contents(a), (std::vector<int>{1, 4, 3}));
  ArrayClass<int> b = make();
  b.removeAtKeepOrder(1);
  EXPECT_EQ(contents(b), (std::vector<int>{1, 3, 4}));
  ArrayClass<int> c = make();
  c.removeAt(9);
  c.removeAtKeepOrder(9);
  EXPECT_EQ(contents(c), (std::vector<int>{1, 2, 3, 4}));
  c.removeAt(3);
  EXPECT_EQ(contents(c), (std::vector<int>{1, 2, 3}));
}

// Trace: {1,2,3}, then 9 at index 0 gives {9,1,2,3}, 8 at index 4 (== length) appends, and data[0]
// (9) at index 2 gives {9,1,9,2,3,8}.
TEST(ArrayClass, InsertAtMovesElementsUp) {
  ArrayClass<int> a;
  for (int v : {1, 2, 3}) a.append(v);
  a.insertAt(0, 9);
  a.insertAt(4, 8);
  a.insertAt(2, a.data[0]);  // an element of the array itself
  EXPECT_EQ(contents(a), (std::vector<int>{9, 1, 9, 2, 3, 8}));
}

// An element that owns heap data and marks itself dead when destroyed, so a copy made from a destroyed
// element is seen even without a memory checker.
struct Tracked {
  // Counts assignments whose source was already destroyed; those assignments copy nothing, so a
  // miss shows up as a count, not a crash.
  static inline int copiesFromDead = 0;
  // Two distinct markers: one set while the object lives, one written by the destructor.
  static constexpr unsigned kAlive = 0x600DF00D, kDead = 0xDEADDEAD;
  unsigned state = kAlive;
  // Every Tracked, copies included, gets its own heap string from this initializer before
  // operator= runs.
  std::string* text = new std::string;
  Tracked() = default;
  Tracked(const Tracked& o) { *this = o; }
  Tracked& operator=(const Tracked& o) {
    // Reading state from a destroyed source is exactly what this test detects.
    if (o.state != kAlive) {
      ++copiesFromDead;
      return *this;
    }
    if (this != &o) *text = *o.text;
    return *this;
  }
  ~Tracked() {
    state = kDead;
    delete text;
  }
};

// With growBy 0, eleven elements fill the first block exactly, so the append below must
// reallocate. If a[3] were copied after the old block was destroyed, copiesFromDead would rise.
TEST(ArrayClass, AppendOfOwnElementSurvivesGrowth) {
  Tracked::copiesFromDead = 0;
  ArrayClass<Tracked> a(0);
  for (int i = 0; i < 11; ++i) *a.at(i).text = "element " + std::to_string(i);
  ASSERT_EQ(a.allocated, 11);
  a.append(a[3]);  // grows: the source lives in the block being replaced
  EXPECT_EQ(Tracked::copiesFromDead, 0);
  ASSERT_EQ(a.length(), 12);
  EXPECT_EQ(*a[11].text, "element 3");
  EXPECT_EQ(*a[3].text, "element 3");

  using Name = char[33];
  // The second half does the same with char[33] elements and growBy 1: names[0] lives in the
  // single-slot block that append replaces.
  ArrayClass<Name> names(1);
  Name kept = "kept";
  names.append(kept);
  names.append(names[0]);
  EXPECT_STREQ(names[1], "kept");
}

// Elements with a destructor: the first block makes only the slots asked for, the capacity reported stays
// the rule's, and completing the block keeps every slot made (a removed element's slot too).
struct Counted {
  // Counts default and copy constructions, so the test can tell how many slots were actually
  // built.
  static inline int made = 0;
  std::string text;
  Counted() { ++made; }
  Counted(const Counted& o) : text(o.text) { ++made; }
  Counted& operator=(const Counted&) = default;
  ~Counted() = default;
};

// Trace: at(0) reports 11 slots but builds one. Two appends bring the length to 3. removeAt(2)
// leaves "third" in slot 2 past the end. at(4) reuses that slot and builds slot 3 empty.
// setLength(11) then completes the block without reallocating.
TEST(ArrayClass, ClassElementsAreMadeWhenReached) {
  Counted::made = 0;
  ArrayClass<Counted> a;
  a.at(0).text = "first";
  EXPECT_EQ(a.allocated, 11);
  EXPECT_EQ(Counted::made, 1) << "one slot made of the eleven reported";
  a.append(Counted());
  a.append(Counted());
  a.at(2).text = "third";
  a.removeAt(2);  // the slot keeps "third" past the end
  a.at(4).text = "fifth";
  EXPECT_EQ(a.allocated, 11);
  EXPECT_EQ(a.data[0].text, "first");
  EXPECT_EQ(a.data[2].text, "third");
  EXPECT_TRUE(a.data[3].text.empty());
  a.setLength(11);
  EXPECT_EQ(a.allocated, 11);
  EXPECT_TRUE(a.data[10].text.empty());
  ArrayClass<Counted> b;
  b.append(Counted());
  b.insertAt(0, a.data[4]);
  EXPECT_EQ(b.length(), 2);
  EXPECT_EQ(b.data[0].text, "fifth");
  ArrayClass<Counted> c;
  // On a never-used array, setLength(3) allocates exactly 3, and at(1) then stays inside that
  // block.
  c.setLength(3);
  c.at(1).text = "x";
  EXPECT_EQ(c.allocated, 3);
  EXPECT_EQ(c.data[1].text, "x");
}

// setLength sizes storage to the request even when growBy is 8, and leaves growBy as it was.
TEST(ArrayClass, SetLengthAllocatesExactlyAndKeepsGrowBy) {
  ArrayClass<int> a(0);
  a.setLength(3);
  EXPECT_EQ(a.allocated, 3);
  EXPECT_EQ(a.length(), 3);
  EXPECT_EQ(a.growBy, 0);
  ArrayPtrClass<int> p(8);
  p.setLength(3);
  EXPECT_EQ(p.allocated, 3);
  EXPECT_EQ(p.growBy, 8);
}

// Assignment takes the source's growBy (0 replaces 4) and its elements; 5 elements come out with
// 17 slots. Assigning a never-used array frees everything, leaving data null.
TEST(ArrayClass, AssignmentCopiesGrowByAndAddsSlack) {
  ArrayClass<int> src;
  for (int v = 0; v < 5; ++v) src.append(v);
  ArrayClass<int> dst(4);
  dst = src;
  EXPECT_EQ(dst.growBy, 0);
  EXPECT_EQ(dst.length(), 5);
  EXPECT_EQ(dst.allocated, 17);
  EXPECT_EQ(contents(dst), contents(src));

  ArrayClass<int> never;
  dst = never;
  EXPECT_EQ(dst.length(), 0);
  EXPECT_EQ(dst.allocated, 0);
  EXPECT_EQ(dst.data, nullptr);
}

// clear frees the storage but keeps growBy, so later growth follows the same rule.
TEST(ArrayClass, ClearKeepsGrowBy) {
  ArrayClass<int> a(8);
  a.append(1);
  a.clear();
  EXPECT_EQ(a.length(), 0);
  EXPECT_EQ(a.allocated, 0);
  EXPECT_EQ(a.growBy, 8);
}

// Each element is a 33-byte buffer: an unterminated source keeps its first 32 bytes plus a
// terminator, and removeAtKeepOrder shifts that element down intact.
TEST(ArrayClass, NameTableCopiesTerminatedStrings) {
  using Name = char[33];
  ArrayClass<Name> names;
  Name a = "first";
  Name b;
  std::memset(b, 'x', sizeof b);  // unterminated: the copy is cut and terminated
  names.append(a);
  names.append(b);
  EXPECT_STREQ(names.data[0], "first");
  EXPECT_EQ(std::strlen(names.data[1]), 32u);
  names.removeAtKeepOrder(0);
  EXPECT_EQ(names.length(), 1);
  EXPECT_EQ(std::strlen(names.data[0]), 32u);
}

// src and t die at the closing brace, so copy must own its own duplicate of "hello" made through
// OwnedText's assignment.
TEST(ArrayPtrClass, AssignmentDuplicatesOwnedTexts) {
  ArrayPtrClass<OwnedText> copy;
  {
    ArrayPtrClass<OwnedText> src;
    OwnedText t;
    t.text = strcpy(new char[6], "hello");
    src.append(t);
    copy = src;
  }
  ASSERT_EQ(copy.length(), 1);
  EXPECT_STREQ(copy[0].text, "hello");
}

// Each element has its own allocation: addresses taken before growing to index 40 stay valid, and
// every slot up to allocated is non-null and distinct.
TEST(ArrayPtrClass, GrowthKeepsElementAddressesAndFillsEverySlot) {
  ArrayPtrClass<int> p;
  p.append(1);
  p.append(2);
  int* first = &p.at(0);
  int* second = &p.at(1);
  p.at(40) = 3;
  EXPECT_EQ(&p.at(0), first);
  EXPECT_EQ(&p.at(1), second);
  for (int i = 0; i < p.allocated; ++i) {
    ASSERT_NE(p.data[i], nullptr);
    for (int j = 0; j < i; ++j) ASSERT_NE(p.data[i], p.data[j]);
  }
}

// insertAt without a value builds a new element at index 1, shifts the old one up, and returns a
// reference to the new element.
TEST(ArrayPtrClass, InsertAtReturnsFreshElement) {
  ArrayPtrClass<int> p;
  p.append(1);
  p.append(2);
  int& fresh = p.insertAt(1);
  fresh = 5;
  EXPECT_EQ(p.length(), 3);
  EXPECT_EQ(p[0], 1);
  EXPECT_EQ(p[1], 5);
  EXPECT_EQ(p[2], 2);
}

}  // namespace
