// Cloning with the owner dictionaries: a deep clone into another drawing recreates "TELKDict"/"TELKXData"
// (or "TELKXSectionStyles")/<key>, a taken key files the clone under "*S" made unique, and the style's
// linetypes resolve to the destination's records.
#include <string>

#include "TELKXOwnerDict.h"
#include "XSecFixture.h"
#include "db/AcDbLinetypeTable.h"
#include "db/AcDbSymbolTable.h"
#include "db/clone/AcDbIdMapping.h"

using namespace xsectest;

namespace {

class XSecClone : public XSecTest {
 protected:
  // The base fixture runs first so db_ exists; the second, empty drawing is the destination.
  void SetUp() override {
    XSecTest::SetUp();
    other_ = std::make_unique<AcDbDatabase>();
  }
  void TearDown() override {
    // Torn down in reverse order of SetUp: destination drawing first, then the base fixture.
    other_.reset();
    XSecTest::TearDown();
  }
  // One clone operation into the other drawing, as a section's deepClone runs it for its references.
  void cloneIntoOther(std::initializer_list<AcDbObjectId> ids) {
    AcDbIdMapping map;
    const AcDbObjectIdArray none;
    // The fourth argument, deferXlation, set to true opens one clone operation with an empty id
    // list and leaves reference translation for its end.
    ASSERT_EQ(db_->deepCloneObjects(none, other_->modelSpaceId(), map, true), Acad::eOk);
    for (const AcDbObjectId& id : ids) {
      deepCloneWithOwnerDictionaries(id, map);
      // Running each request twice shows that a second request for the same object within one
      // operation adds no second clone.
      deepCloneWithOwnerDictionaries(id, map);  // a second request in one operation clones nothing more
    }
    // Closes the operation with deferXlation false, so the deferred references are translated into
    // the destination.
    ASSERT_EQ(db_->deepCloneObjects(none, other_->modelSpaceId(), map, false), Acad::eOk);
  }
  // The keys of "TELKDict"/sub in db, in order.
  std::vector<std::wstring> keys(AcDbDatabase* db, const wchar_t* sub) {
    std::vector<std::wstring> out;
    AcDbDictionary* nod = nullptr;
    EXPECT_EQ(db->getNamedObjectsDictionary(nod, AcDb::kForRead), Acad::eOk);
    AcDbObject* telk = nullptr;
    if (nod->getAt(L"TELKDict", telk, AcDb::kForRead) == Acad::eOk) {
      AcDbObject* s = nullptr;
      if (AcDbDictionary::cast(telk)->getAt(sub, s, AcDb::kForRead) == Acad::eOk) {
        AcDbDictionaryIterator* it = AcDbDictionary::cast(s)->newIterator();
        for (; !it->done(); it->next()) out.push_back(it->name());
        delete it;
        s->close();
      }
      telk->close();
    }
    nod->close();
    return out;
  }
  std::unique_ptr<AcDbDatabase> other_;
};

TEST_F(XSecClone, ADeepCloneRecreatesTheDictionariesAndATakenKeyGivesStarS) {
  const AcDbObjectId dataId = storeSample("RUN");
  // The destination starts without the chain, so the first clone has to create TELKDict and
  // TELKXData there.
  ASSERT_TRUE(keys(other_.get(), L"TELKXData").empty());

  cloneIntoOther({dataId});
  EXPECT_EQ(keys(other_.get(), L"TELKXData"), (std::vector<std::wstring>{L"RUN"}));
  const AcDbObjectId cloneId = TELKXSecData::getDataId("RUN", other_.get());
  ASSERT_FALSE(cloneId.isNull());
  auto* clone = open<TELKXSecData>(cloneId);
  // The clone carries the sample's two chainages, 0 and 20, and its two models, E and D.
  EXPECT_EQ(clone->getChainages().length(), 2);
  EXPECT_EQ(clone->getModels().length(), 2);
  clone->close();

  cloneIntoOther({dataId});
  cloneIntoOther({dataId});
  // Each later clone asks for "*S"; the dictionary makes the key unique with a number.
  EXPECT_EQ(keys(other_.get(), L"TELKXData"), (std::vector<std::wstring>{L"*S1", L"*S2", L"RUN"}));
  // The text after << names the check if it fails.
  EXPECT_EQ(keys(db_.get(), L"TELKXData"), (std::vector<std::wstring>{L"RUN"})) << "the origin is untouched";
}

TEST_F(XSecClone, TheStylesChainComesWithItsLinetypes) {
  // A linetype of the origin that the destination lacks.
  AcDbLinetypeTable* table = nullptr;
  // A linetype exists only in the origin, so the style's reference to it can resolve only through
  // the clone.
  ASSERT_EQ(db_->getLinetypeTable(table, AcDb::kForWrite), Acad::eOk);
  auto* dashed = new AcDbLinetypeTableRecord;
  dashed->setName(L"XSECDASH");
  AcDbObjectId dashedId;
  ASSERT_EQ(table->add(dashedId, dashed), Acad::eOk);
  dashed->close();
  table->close();

  auto* s = new TELKXSectionStyle;
  // Only the linetype and scale of 2.0 are checked later; the other arguments are not.
  s->addStyle('E', 3, dashedId, 2.0);
  s->setDrawChainage(1);
  ASSERT_EQ(TELKXSectionStyle::addStyle(s, "ROADS", db_.get()), Acad::eOk);
  const AcDbObjectId styleId = s->objectId();
  s->close();
  const AcDbObjectId dataId = storeSample("RUN");

  // The style and the data are cloned in one operation, each through its own owner dictionaries.
  cloneIntoOther({styleId, dataId});
  EXPECT_EQ(keys(other_.get(), L"TELKXSectionStyles"), (std::vector<std::wstring>{L"ROADS"}));
  EXPECT_EQ(keys(other_.get(), L"TELKXData"), (std::vector<std::wstring>{L"RUN"}));
  const AcDbObjectId cloneId = TELKXSectionStyle::getStyleId("ROADS", other_.get());
  ASSERT_FALSE(cloneId.isNull());
  auto* clone = open<TELKXSectionStyle>(cloneId);
  ASSERT_EQ(clone->getAllStyles().length(), 1);
  const AcDbObjectId lt = clone->getAllStyles()[0].linetype;
  EXPECT_EQ(clone->getAllStyles()[0].scale, 2.0);
  EXPECT_EQ(clone->getDrawChainage(), 1);
  clone->close();
  ASSERT_FALSE(lt.isNull());
  // The clone's linetype id belongs to the destination drawing, so the reference was translated
  // and does not point back into the origin.
  EXPECT_EQ(lt.database(), other_.get()) << "the linetype resolves to the destination's record";
}

TEST_F(XSecClone, OwnerKeyNameTakesKeysOfAnyLength) {
  // A 300-character key shows that ownerKeyName returns the whole key, however long.
  const std::string longKey(300, 'K');
  const AcDbObjectId id = storeSample(longKey.c_str());
  auto* d = open<TELKXSecData>(id);
  EXPECT_EQ(ownerKeyName(d), longKey);
  d->close();
  TELKXSecData loose;
  // An object without an owner and a null pointer both give an empty name.
  EXPECT_EQ(ownerKeyName(&loose), "") << "no owner";
  EXPECT_EQ(ownerKeyName(nullptr), "");
}

TEST_F(XSecClone, AWblockCloneIntoAnotherDrawingBringsTheOwnerDictionaries) {
  const AcDbObjectId dataId = storeSample("RUN");
  AcDbIdMapping map;
  AcDbObjectIdArray ids;
  ids.append(dataId);
  // A wblock clone into the destination's named-objects dictionary, ignoring duplicate records,
  // with translation not deferred.
  ASSERT_EQ(db_->wblockCloneObjects(ids, other_->namedObjectsDictionaryId(), map, AcDb::kDrcIgnore, false), Acad::eOk);
  AcDbIdPair pair(dataId, AcDbObjectId::kNull, false);
  // The mapping answers with the clone's id for the original; the clone must be present.
  ASSERT_TRUE(map.compute(pair));
  ASSERT_FALSE(pair.value().isNull());
  auto* clone = open<TELKXSecData>(pair.value());
  EXPECT_EQ(clone->getChainages().length(), 2);
  const AcDbObjectId owner = clone->ownerId();
  clone->close();
  auto* dict = open<AcDbDictionary>(owner);
  // The clone's owner, the TELKXData copy, lists it under the original key RUN.
  EXPECT_TRUE(dict->has(L"RUN")) << "the clone's owner is the clone of TELKXData";
  dict->close();
}

TEST_F(XSecClone, AWblockCloneIntoADrawingHoldingTheNameFilesTheClonesUnderStarS) {
  const AcDbObjectId dataId = storeSample("RUN");
  auto* s = new TELKXSectionStyle;
  ASSERT_EQ(TELKXSectionStyle::addStyle(s, "ROADS", db_.get()), Acad::eOk);
  const AcDbObjectId styleId = s->objectId();
  s->close();
  // The destination already holds RUN and ROADS, so both clones collide with taken keys.
  storeSample("RUN", other_.get());
  auto* held = new TELKXSectionStyle;
  ASSERT_EQ(TELKXSectionStyle::addStyle(held, "ROADS", other_.get()), Acad::eOk);
  held->close();

  // Each round is a separate wblock clone, so the first files its clones under *S1 and the second
  // under *S2.
  for (int round = 0; round < 2; ++round) {
    AcDbIdMapping map;
    AcDbObjectIdArray ids;
    ids.append(dataId);
    ids.append(styleId);
    ASSERT_EQ(db_->wblockCloneObjects(ids, other_->namedObjectsDictionaryId(), map, AcDb::kDrcIgnore, false),
              Acad::eOk);
    for (const AcDbObjectId& id : {dataId, styleId}) {
      AcDbIdPair pair(id, AcDbObjectId::kNull, false);
      ASSERT_TRUE(map.compute(pair));
      auto* clone = open<AcDbObject>(pair.value());
      const AcDbObjectId owner = clone->ownerId();
      clone->close();
      auto* dict = open<AcDbDictionary>(owner);
      // The owner is checked by object id, since a clone's key may be *S plus a number rather than
      // its original name.
      EXPECT_TRUE(dict->has(pair.value())) << "the clone is listed by its owner";
      dict->close();
    }
  }
  const std::vector<std::wstring> expected{L"*S1", L"*S2", L"RUN"};
  EXPECT_EQ(keys(other_.get(), L"TELKXData"), expected);
  // Style clones follow the same rule as the data, next to the ROADS already there.
  EXPECT_EQ(keys(other_.get(), L"TELKXSectionStyles"), (std::vector<std::wstring>{L"*S1", L"*S2", L"ROADS"}));
}

}  // namespace
