/*
 * Exercises the hub that passes entity announcements on to subscribers, and the list of named
 * notifiers. The fixture puts one entity in the working drawing and one in a second drawing.
 * Subscribers register for a given drawing, for nullptr (followed here as the working drawing), or
 * with the all-drawings flag, and the hub chooses by the entity's drawing. A name change asks
 * every subscriber and returns a veto if any gives one. Notifiers run in name order until one
 * answers nonzero. TearDown empties both lists, which outlive each test.
 */
#include <string>
#include <vector>

#include "SettingsFixture.h"
#include "TELKBase.h"
#include "TELKReactor.h"
#include "db/AcDbBlockTable.h"
#include "db/AcDbEntity.h"

namespace {

// The smallest entity that carries a TELKBase.
class HubEntity : public AcDbEntity, public TELKBase {
 public:
  // Both overloads return this, which is how the hub reaches the entity, and through it the
  // entity's drawing, from a TELKBase.
  const AcDbEntity* getEntity() const override { return this; }
  AcDbEntity* getEntity() override { return this; }
};

struct Subscriber : TELKStringReactor {
  std::vector<std::string>* log;
  std::string name;
  int veto = 0;
  Subscriber(std::vector<std::string>* l, std::string n, int v = 0) : log(l), name(std::move(n)), veto(v) {}
  void modified(AcDbEntity*) override { log->push_back(name); }
  int stringNameChanging(TELKBase*, const char* newName) override {
    log->push_back(name + ":" + newName);
    return veto;
  }
};

class Hub : public SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    other_ = std::make_unique<AcDbDatabase>();
    inWorking_ = add(db_.get());
    inOther_ = add(other_.get());
  }
  void TearDown() override {
    TELKreact.entries.clear();
    while (customNotifiers().length() > 0) removeCustomNotify(static_cast<custNotify_s*>(customNotifiers()[0])->name);
    inWorking_ = inOther_ = nullptr;
    other_.reset();
    SettingsTest::TearDown();
  }
  // The drawing owns the entity once it is added. The pointer is kept after close only so it can
  // be passed to hub calls.
  static HubEntity* add(AcDbDatabase* db) {
    auto* ent = new HubEntity();
    db->addAcDbObject(ent);
    ent->close();
    return ent;
  }
  std::unique_ptr<AcDbDatabase> other_;
  HubEntity* inWorking_ = nullptr;
  HubEntity* inOther_ = nullptr;
  std::vector<std::string> log_;
};

TEST_F(Hub, SubscribersFollowTheirDrawing) {
  Subscriber forOther(&log_, "other"), forWorking(&log_, "null"), forAll(&log_, "all");
  // The second argument is the all-drawings flag, as the entry check in the next test shows; the
  // third picks the drawing.
  TELKreact.addReactor(&forOther, 0, other_.get());
  TELKreact.addReactor(&forWorking, 0, nullptr);
  TELKreact.addReactor(&forAll, 1, nullptr);
  TELKreact.modified(inWorking_);
  EXPECT_EQ(log_, (std::vector<std::string>{"null", "all"}));
  log_.clear();
  TELKreact.modified(inOther_);
  EXPECT_EQ(log_, (std::vector<std::string>{"other", "all"}));
  // An entity outside a drawing reaches nobody.
  log_.clear();
  // This entity belongs to no database, so neither a drawing match nor the all-drawings flag
  // applies.
  HubEntity loose;
  TELKreact.modified(&loose);
  EXPECT_TRUE(log_.empty());
}

TEST_F(Hub, AddingTwiceKeepsOneEntryWithTheLastArguments) {
  Subscriber s(&log_, "s");
  TELKreact.addReactor(&s, 0, other_.get());
  // Re-adding the same subscriber updates its entry in place, so allDatabases reads 1 from the
  // second call.
  TELKreact.addReactor(&s, 1, nullptr);
  ASSERT_EQ(TELKreact.entries.length(), 1);
  EXPECT_EQ(TELKreact.entries.data[0].allDatabases, 1);
  TELKreact.removeReactor(&s);
  // Removing a subscriber that is absent is harmless.
  TELKreact.removeReactor(&s);  // absent: nothing changes
  EXPECT_EQ(TELKreact.entries.length(), 0);
}

TEST_F(Hub, OneVetoStopsTheChangeAndEverySubscriberIsAsked) {
  Subscriber yes(&log_, "a", 0), no(&log_, "b", 1), late(&log_, "c", 0);
  TELKreact.addReactor(&yes, 1, nullptr);
  TELKreact.addReactor(&no, 1, nullptr);
  TELKreact.addReactor(&late, 1, nullptr);
  // b's veto makes the result 1, but c is still asked after it.
  EXPECT_EQ(TELKreact.stringNameChanging(inWorking_, "RD01"), 1);
  EXPECT_EQ(log_, (std::vector<std::string>{"a:RD01", "b:RD01", "c:RD01"}));
}

std::vector<std::string>* gCalls = nullptr;
int callA(custNotifyType, TELKBase*) {
  gCalls->push_back("A");
  return 0;
}
int callB(custNotifyType, TELKBase*) {
  gCalls->push_back("B");
  return 5;
}
int callC(custNotifyType, TELKBase*) {
  gCalls->push_back("C");
  return 0;
}

TEST_F(Hub, NotifiersRunInNameOrderAndTheFirstAnswerEndsTheWalk) {
  gCalls = &log_;
  addCustomNotify("B", &callB);
  addCustomNotify("A", &callA);
  addCustomNotify("C", &callC);
  // The order of adding (B, A, C) is ignored. A returns 0, so the walk goes on; B's 5 ends it
  // before C.
  EXPECT_EQ(callNotifiers(custModified, inWorking_), 5);
  EXPECT_EQ(log_, (std::vector<std::string>{"A", "B"}));

  log_.clear();
  enableCustomNotify(nullptr, 0);  // only the first entry, "A"
  enableCustomNotify("B", 0);
  // With A and B turned off only C runs, and its 0 is the result.
  EXPECT_EQ(callNotifiers(custAdded, inWorking_), 0);
  EXPECT_EQ(log_, (std::vector<std::string>{"C"}));

  log_.clear();
  enableCustomNotify("A", 1);
  EXPECT_EQ(callNotifiers(custAdded, inOther_), 0);  // not the working drawing
  EXPECT_TRUE(log_.empty());
}

TEST_F(Hub, NotifierNamesAreCutToNineCharacters) {
  gCalls = &log_;
  addCustomNotify("LongNotifierName", &callA);
  // "LongNotif" is the first nine characters of "LongNotifierName", so it matches the existing
  // entry.
  addCustomNotify("LongNotif", &callC);  // the same cut name: replaces the callback
  ASSERT_EQ(customNotifiers().length(), 1);
  callNotifiers(custModified, inWorking_);
  EXPECT_EQ(log_, (std::vector<std::string>{"C"}));
  // The name given for removal is also cut to nine characters, so it removes the entry.
  removeCustomNotify("LongNotifierNameAgain");
  EXPECT_EQ(customNotifiers().length(), 0);
}

}  // namespace
