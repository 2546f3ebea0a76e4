/*
 * Tests StringNameIndex, which keeps one character tree per model index and maps each
 * four-character name to a single entity id. A model is given either by name, through the
 * drawing's TELKData table, which find and enter extend with names they do not know, or directly
 * as an index. Each test opens its entities only for the call that enters or removes them. The
 * trees are read through root(i): a node holds a character, its children and an id that is set
 * only where a name ends. Removal prunes emptied branches, and in these tests remove by index
 * answers 1 only when it empties the model's tree.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CTELKARXDatabaseInfo.h"
#include "ClassList.h"
#include "DrawingBuilders.h"
#include "EditorHooks.h"
#include "HostFixture.h"
#include "ModuleDrawingFixture.h"
#include "StringNameIndex.h"
#include "TELKString.h"
#include "db/AcDbDatabase.h"
#include "ed/AcApDocManager.h"

namespace {

// A working drawing with entities to enter; each test has its own index.
class NameIndexTest : public zqtest::ModuleDrawingTest {
 protected:
  // Clears the index before the base class tears down the drawing its ids point into.
  void TearDown() override {
    index_.clear();
    ModuleDrawingTest::TearDown();
  }

  AcDbObjectId addEntity() {
    AcDbObjectId id = appendToModelSpace(*db_, new TELKString);
    EXPECT_FALSE(id.isNull());
    return id;
  }
  // Opens the entity for read only around op and hands back op's result, so each index call gets
  // an open entity and nothing stays open afterwards.
  template <class Op>
  int withEntity(AcDbObjectId id, Op op) {
    AcDbEntity* ent = nullptr;
    EXPECT_EQ(acdbOpenObject(ent, id, AcDb::kForRead), Acad::eOk);
    int r = op(ent);
    ent->close();
    return r;
  }
  int enter(const char* model, const char* name, AcDbObjectId id) {
    return withEntity(id, [&](AcDbEntity* e) { return index_.enter(model, name, e); });
  }
  // Takes the model as a raw index. Unlike enter by name, it leaves the model table alone, which
  // the empty-table collect test relies on.
  int enterAt(unsigned char model, const char* name, AcDbObjectId id) {
    return withEntity(id, [&](AcDbEntity* e) { return index_.enter(model, name, e); });
  }
  int removeNamed(const char* model, const char* name, AcDbObjectId id) {
    return withEntity(id, [&](AcDbEntity* e) { return index_.remove(model, name, e); });
  }
  // Starts from an empty array, so collect's answer must equal the array's length. The ids are
  // copied into a vector so whole lists can be compared.
  std::vector<AcDbObjectId> collect(const char* pattern, const char* prefix) {
    AcDbObjectIdArray ids;
    int n = index_.collect(pattern, prefix, ids);
    EXPECT_EQ(n, ids.length());
    std::vector<AcDbObjectId> out;
    for (int i = 0; i < ids.length(); ++i) out.push_back(ids[i]);
    return out;
  }
  TELKData& models() { return custDatabase.getTELKData(db_.get()); }

  StringNameIndex index_;
};

TEST_F(NameIndexTest, SharedPathHoldsTwoLeavesAndIsPrunedOnRemoval) {
  AcDbObjectId d = addEntity(), e = addEntity();
  // ABCD and ABCE share the path A, B, C and part only at their last character.
  ASSERT_EQ(enter("GROUND", "ABCD", d), 1);
  ASSERT_EQ(enter("GROUND", "ABCE", e), 1);
  EXPECT_EQ(models().getModelIndex("GROUND"), 0);

  const NameIndexNode* root = index_.root(0);
  ASSERT_NE(root, nullptr);
  ASSERT_NE(root->children, nullptr);
  ASSERT_EQ(root->children->length(), 1);
  // A and B each have one child, so data[0] walks to C. C holds D and E and no id, because ABC is
  // not a name.
  const NameIndexNode& c = root->children->data[0].children->data[0].children->data[0];
  EXPECT_EQ(c.character, 'C');
  ASSERT_EQ(c.children->length(), 2);
  EXPECT_TRUE(c.id.isNull());

  EXPECT_EQ(index_.find("GROUND", "ABCD"), d);
  EXPECT_EQ(index_.find("GROUND", "ABCE"), e);
  EXPECT_TRUE(index_.find("GROUND", "ABCF").isNull());
  EXPECT_TRUE(index_.find("GROUND", "ABC").isNull());
  EXPECT_TRUE(index_.find("OTHER", "ABCD").isNull());

  // ABCE still needs the shared path, so this removal answers 0; removing ABCE then empties the
  // tree and answers 1.
  EXPECT_EQ(index_.remove(0, "ABCD"), 0);
  EXPECT_TRUE(index_.find("GROUND", "ABCD").isNull());
  EXPECT_EQ(index_.find("GROUND", "ABCE"), e);
  EXPECT_EQ(index_.remove(0, "ABCE"), 1);
  EXPECT_EQ(index_.root(0)->children, nullptr);
  EXPECT_TRUE(index_.find("GROUND", "ABCE").isNull());
}

TEST_F(NameIndexTest, RefusesNamesThatAreNotFourCharacters) {
  AcDbObjectId a = addEntity();
  // Lengths 0, 3 and 5 are refused by both enter forms and by remove, and the tree stays empty.
  for (const char* name : {"", "ABC", "ABCDE"}) {
    EXPECT_EQ(enterAt(0, name, a), 0) << name;
    EXPECT_EQ(enter("GROUND", name, a), 0) << name;
    EXPECT_EQ(index_.remove(0, name), 0) << name;
  }
  EXPECT_TRUE(index_.root(0) == nullptr || index_.root(0)->children == nullptr);
  EXPECT_TRUE(collect("*", "").empty());
}

TEST_F(NameIndexTest, LaterEntityReplacesEarlierOne) {
  AcDbObjectId first = addEntity(), second = addEntity();
  EXPECT_EQ(enter("GROUND", "ROAD", first), 1);
  // A second entity under the same name overwrites the leaf's id rather than adding a branch.
  EXPECT_EQ(enter("GROUND", "ROAD", second), 1);
  EXPECT_EQ(index_.find("GROUND", "ROAD"), second);
  EXPECT_EQ(index_.root(0)->children->length(), 1);
}

TEST_F(NameIndexTest, ModelIndexesKeepSeparateTrees) {
  AcDbObjectId a = addEntity(), b = addEntity();
  models().getModelIndex("GROUND");
  models().getModelIndex("DESIGN");
  // GROUND got index 0 and DESIGN index 1, from the order in which they were registered above.
  EXPECT_EQ(enterAt(1, "ROAD", a), 1);
  EXPECT_EQ(enterAt(0, "ROAD", b), 1);
  EXPECT_EQ(index_.find("DESIGN", "ROAD"), a);
  EXPECT_EQ(index_.find("GROUND", "ROAD"), b);
  // Entering beyond the roots lengthens them with empty roots.
  EXPECT_EQ(enterAt(7, "ROAD", a), 1);
  EXPECT_EQ(index_.numRoots(), 8);
  EXPECT_EQ(index_.root(5)->children, nullptr);
}

TEST_F(NameIndexTest, FindAndEnterAppendMissingModelNames) {
  AcDbObjectId a = addEntity();
  EXPECT_TRUE(index_.find("NEW1", "ROAD").isNull());
  // The table starts empty, so find appended NEW1 and the count is 1; enter then appends NEW2.
  EXPECT_EQ(models().numModels(), 1);
  EXPECT_EQ(enter("NEW2", "ROAD", a), 1);
  EXPECT_EQ(models().numModels(), 2);
  EXPECT_EQ(index_.find("NEW2", "ROAD"), a);
}

TEST_F(NameIndexTest, CollectGathersPrefixDepthFirstInMatchingModels) {
  AcDbObjectId abcd = addEntity(), abce = addEntity(), abxy = addEntity(), acdd = addEntity();
  AcDbObjectId other = addEntity();
  enter("GROUND", "ABCD", abcd);
  enter("GROUND", "ABXY", abxy);
  enter("GROUND", "ABCE", abce);
  enter("GROUND", "ACDD", acdd);
  enter("DESIGN", "ABZZ", other);
  enter("RAIL", "ZZZZ", other);

  using Ids = std::vector<AcDbObjectId>;
  // Models are visited in index order and each tree depth first, with children in the order their
  // first name was entered. ABXY went in before ABCE, yet the C branch, made by ABCD, comes first.
  EXPECT_EQ(collect("*", "AB"), (Ids{abcd, abce, abxy, other}));
  EXPECT_EQ(collect("GROUND", "AB"), (Ids{abcd, abce, abxy}));
  // ~ takes every model but the named one; RAIL's ZZZZ is left out only by the prefix.
  EXPECT_EQ(collect("~GROUND", "AB"), (Ids{other}));
  EXPECT_EQ(collect("G*,D*", "A"), (Ids{abcd, abce, abxy, acdd, other}));
  EXPECT_EQ(collect("*", "ABCE"), (Ids{abce}));
  // Model names match case-sensitively, and a prefix longer than the names matches nothing.
  EXPECT_EQ(collect("ground", "AB"), Ids{});
  EXPECT_EQ(collect("*", "Q"), Ids{});
  EXPECT_EQ(collect("*", "ABCDE"), Ids{});

  // The array is appended to and its new length answered.
  AcDbObjectIdArray ids;
  ids.append(other);
  // The array already holds one id, so the answer 2 is the new length, not the number found.
  EXPECT_EQ(index_.collect("GROUND", "ACD", ids), 2);
  EXPECT_EQ(ids[1], acdd);
}

TEST_F(NameIndexTest, CollectWithEmptyModelTableAddsNothing) {
  AcDbObjectId a = addEntity();
  // The raw index adds no model name, so no name matches * and tree 0 is never visited.
  enterAt(0, "ROAD", a);
  EXPECT_TRUE(collect("*", "").empty());
}

TEST_F(NameIndexTest, RemovingUnknownNamesChangesNothing) {
  AcDbObjectId a = addEntity();
  enter("GROUND", "ROAD", a);
  EXPECT_EQ(index_.remove(0, "ROAX"), 0);
  EXPECT_EQ(index_.remove(0, "XXXX"), 0);
  // Model 9 has no root, so removal there answers 0.
  EXPECT_EQ(index_.remove(9, "ROAD"), 0);
  EXPECT_EQ(removeNamed("OTHER", "ROAD", a), 0);
  EXPECT_EQ(index_.find("GROUND", "ROAD"), a);
  // R still has one child, so the failed removals pruned nothing.
  EXPECT_EQ(index_.root(0)->children->data[0].children->length(), 1);
}

TEST_F(NameIndexTest, RemoveByModelNameRemovesTheEntry) {
  AcDbObjectId a = addEntity(), b = addEntity();
  enter("GROUND", "ROAD", a);
  enter("GROUND", "RAIL", b);
  // RAIL keeps the R branch alive, so the removal answers 0.
  EXPECT_EQ(removeNamed("GROUND", "ROAD", a), 0);
  EXPECT_TRUE(index_.find("GROUND", "ROAD").isNull());
  EXPECT_EQ(index_.find("GROUND", "RAIL"), b);
}

TEST_F(NameIndexTest, StarModelNameClearsEveryModel) {
  AcDbObjectId a = addEntity();
  enter("GROUND", "ROAD", a);
  enter("DESIGN", "ROAD", a);
  // The model name *ANY drops every root rather than one name, and answers 0.
  EXPECT_EQ(removeNamed("*ANY", "ROAD", a), 0);
  EXPECT_EQ(index_.numRoots(), 0);
  EXPECT_TRUE(index_.find("GROUND", "ROAD").isNull());
  EXPECT_TRUE(index_.find("DESIGN", "ROAD").isNull());
}

TEST_F(NameIndexTest, ManyNamesSurviveRemovalsInAnyOrder) {
  // Removal moves the last child into the gap, with its subtree; every other name stays findable.
  std::vector<std::string> names;
  std::vector<AcDbObjectId> ids;
  // Eighteen names, A to C by 1 to 3 by X or Y, each ending in Z.
  for (char a : {'A', 'B', 'C'})
    for (char b : {'1', '2', '3'})
      for (char c : {'X', 'Y'}) {
        names.push_back(std::string{a, b, c, 'Z'});
        ids.push_back(addEntity());
        enter("GROUND", names.back().c_str(), ids.back());
      }
  // The even positions hold the X names, so each middle node keeps only its Y branch.
  for (std::size_t k = 0; k < names.size(); k += 2) index_.remove(0, names[k].c_str());
  for (std::size_t k = 0; k < names.size(); ++k) {
    AcDbObjectId found = index_.find("GROUND", names[k].c_str());
    if (k % 2 == 0) EXPECT_TRUE(found.isNull()) << names[k];
    else EXPECT_EQ(found, ids[k]) << names[k];
  }
  int last = 0;
  for (std::size_t k = 1; k < names.size(); k += 2) last = index_.remove(0, names[k].c_str());
  // Removing the last Y name empties the tree, so the final answer is 1.
  EXPECT_EQ(last, 1);
  EXPECT_EQ(index_.root(0)->children, nullptr);
}

}  // namespace

namespace {

TEST_F(NameIndexTest, ModelIndexBeyondEightBitsEntersNothing) {
  // An entity keeps its model index in 8 bits: a later table entry must not alias model 0.
  AcDbObjectId a = addEntity();
  // Registers M0 to M255 at indices 0 to 255, filling the 8-bit range.
  for (int i = 0; i <= 255; ++i) models().getModelIndex(("M" + std::to_string(i)).c_str());
  EXPECT_EQ(enter("M255", "ROAD", a), 1);
  // M256 gets index 256, which would wrap to 0, so enter refuses it and root 0 stays empty.
  EXPECT_EQ(enter("M256", "RAIL", a), 0);
  EXPECT_TRUE(index_.find("M256", "RAIL").isNull());
  EXPECT_TRUE(index_.find("M0", "RAIL").isNull());
  EXPECT_EQ(index_.root(0)->children, nullptr);
}

}  // namespace
