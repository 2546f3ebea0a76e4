/*
 * Tests an id map from source ids to clone ids: assigning pairs, replacing a pair by assigning its
 * key again, finding a pair by key, deleting by key, and walking the pairs in assignment order
 * with deleted keys dropped. It also checks that once a pair is assigned, the map's destination
 * database can no longer change.
 */
#include <gtest/gtest.h>

#include <memory>

#include "HostFixture.h"
#include "db/AcDbDatabase.h"
#include "db/clone/AcDbIdMapping.h"

TEST(IdMapping, AssignComputeReplaceDeleteAndWalkInOrder) {
  TestHost host;
  AcDbDatabase db;
  AcDbObjectId a = db.blockTableId(), b = db.layerTableId(), c = db.linetypeTableId();
  AcDbIdMapping map;
  EXPECT_EQ(map.assign(AcDbIdPair(AcDbObjectId::kNull, a, true)), Acad::eNullObjectId);
  ASSERT_EQ(map.assign(AcDbIdPair(a, b, true, true)), Acad::eOk);
  ASSERT_EQ(map.assign(AcDbIdPair(b, c, false)), Acad::eOk);
  ASSERT_EQ(map.assign(AcDbIdPair(c, a, true)), Acad::eOk);
  // Assigning a key again replaces its pair where it stands.
  ASSERT_EQ(map.assign(AcDbIdPair(a, c, false, false, false)), Acad::eOk);
  // Assigning a again replaced its pair instead of adding one, so a, b and c give three pairs.
  EXPECT_EQ(map.numPairs(), 3);

  AcDbIdPair p(a, AcDbObjectId::kNull, true);
  ASSERT_TRUE(map.compute(p));
  EXPECT_EQ(p.value(), c);
  // The flags come from the replacing pair (a, c, false, false, false), not from the first pair
  // assigned for a.
  EXPECT_FALSE(p.isCloned());
  EXPECT_FALSE(p.isOwnerXlated());

  EXPECT_TRUE(map.del(b));
  EXPECT_FALSE(map.del(b));
  AcDbIdPair gone(b, AcDbObjectId::kNull, false);
  EXPECT_FALSE(map.compute(gone));

  std::unique_ptr<AcDbIdMappingIter> it(map.newIterator());
  std::vector<AcDbObjectId> keys;
  for (it->start(); !it->done(); it->next()) {
    AcDbIdPair q;
    ASSERT_TRUE(it->getMap(q));
    keys.push_back(q.key());
  }
  EXPECT_EQ(keys, (std::vector<AcDbObjectId>{a, c}));
  // c -> a still found after the deletion moved it.
  AcDbIdPair last(c, AcDbObjectId::kNull, false);
  ASSERT_TRUE(map.compute(last));
  EXPECT_EQ(last.value(), a);
}

TEST(IdMapping, AMapWithPairsKeepsItsDestination) {
  TestHost host;
  AcDbDatabase one, two;
  AcDbIdMapping map;
  AcDbDatabase* db = nullptr;
  EXPECT_EQ(map.destDb(db), Acad::eNoDatabase);
  EXPECT_EQ(map.setDestDb(&one), Acad::eOk);
  EXPECT_EQ(map.setDestDb(&two), Acad::eOk);  // nothing mapped yet
  map.assign(AcDbIdPair(one.blockTableId(), two.blockTableId(), false));
  // With a pair present, a new destination is refused and the earlier one, two, stays in place.
  EXPECT_EQ(map.setDestDb(&one), Acad::eWrongDatabase);
  ASSERT_EQ(map.destDb(db), Acad::eOk);
  EXPECT_EQ(db, &two);
}
