// The profiles as persistent reactors: a baseline profile follows its string's model and name, a dependent
// profile its baseline's frame; erasing the followed object erases the profile.
#include "ProfileFixture.h"
#include "TELKString.h"
#include "db/AcDbUndoManager.h"

using namespace profiletest;

namespace {

class FollowTest : public ProfileTest {
 protected:
  // A baseline profile attached to a new string, and a dependent profile attached to the baseline.
  void SetUp() override {
    ProfileTest::SetUp();
    // A string of two points named ST01 is the object that the baseline profile follows.
    auto* str = new TELKString;
    str->appendPoint(AcGePoint3d(0, 0, 0));
    str->appendPoint(AcGePoint3d(100, 0, 0));
    str->setStringName("ST01");
    stringId = append(str);

    auto* baseline = new TELKQVAlign;
    makeSample(*baseline);
    baselineId = append(baseline);
    auto* dependent = new TELKQVAlign;
    makeSample(*dependent);
    // A design profile is a baseline by default, so the dependent has to be set to 0 and pointed
    // at the baseline.
    dependent->setIsBaseline(0);
    dependent->setbaselineProfileID(baselineId);
    dependentId = append(dependent);

    // The string notifies the baseline and the baseline notifies the dependent, which makes a
    // chain of two links.
    attach(stringId, baselineId);
    attach(baselineId, dependentId);
  }
  void attach(AcDbObjectId notifier, AcDbObjectId reactor) {
    AcDbObject* obj = nullptr;
    // The notifier is opened for write because adding a reactor changes it.
    ASSERT_EQ(acdbOpenAcDbObject(obj, notifier, AcDb::kForWrite), Acad::eOk);
    obj->addPersistentReactor(reactor);
    obj->close();
  }
  AcDbObjectId stringId, baselineId, dependentId;
};

}  // namespace

TEST_F(FollowTest, ADependentProfileFollowsItsBaselinesFrameButNotItsTable) {
  TELKQVAlign* baseline = open<TELKQVAlign>(baselineId, AcDb::kForWrite);
  baseline->setDatm(40);
  baseline->setOrigin(AcGePoint2d(500, 20));
  baseline->close();
  TELKQVAlign* dependent = open<TELKQVAlign>(dependentId);
  // Both the datum and the origin come across from the baseline to the dependent.
  EXPECT_EQ(dependent->datm(), 40);
  EXPECT_EQ(dependent->origin(), AcGePoint2d(500, 20));
  EXPECT_FALSE(dependent->isWriteEnabled()) << "the host closed the reopened profile";
  dependent->close();

  baseline = open<TELKQVAlign>(baselineId, AcDb::kForWrite);
  auto t = table({{0, 0}, {100, 300}});
  baseline->setChainageTable(t);
  // Only the modified notice makes the dependent follow, so any write does.
  baseline->setSag(30);  // a write, so the baseline is modified
  baseline->close();
  dependent = open<TELKQVAlign>(dependentId);
  EXPECT_EQ(dependent->getChainageTable().length(), 0);
  dependent->close();
}

TEST_F(FollowTest, UndoingAFollowedChangeRestoresBoth) {
  // The datum change sits in one undo group, and undo answers 1 for that group.
  db_->undoManager().beginGroup(L"DATUM");
  TELKQVAlign* baseline = open<TELKQVAlign>(baselineId, AcDb::kForWrite);
  baseline->setDatm(40);
  baseline->close();
  db_->undoManager().endGroup();
  ASSERT_EQ(db_->undoManager().undo(), 1);
  TELKQVAlign* dependent = open<TELKQVAlign>(dependentId);
  // The dependent's datum also goes back to 0, so the change it followed was undone in the same
  // group.
  EXPECT_EQ(dependent->datm(), 0);
  dependent->close();
  baseline = open<TELKQVAlign>(baselineId);
  EXPECT_EQ(baseline->datm(), 0);
  baseline->close();
}

TEST_F(FollowTest, ABaselineProfileTakesItsStringsNewNameAtTheStringsNextNotice) {
  TELKString* str = open<TELKString>(stringId, AcDb::kForWrite);
  str->setStringName("ST02");
  str->close();
  str = open<TELKString>(stringId, AcDb::kForWrite);
  // The baseline is read only after this second write, so the test does not show whether the
  // rename alone would have reached it.
  str->appendPoint(AcGePoint3d(200, 0, 0));
  str->close();
  TELKQVAlign* baseline = open<TELKQVAlign>(baselineId);
  EXPECT_STREQ(baseline->getStringName(), "ST02");
  baseline->close();
}

TEST_F(FollowTest, ErasingTheBaselineErasesItsDependentsExceptDuringAnExplode) {
  databaseData_s* record = custDatabase.getDatabase(db_.get());
  record->explodeActive = 1;
  TELKQVAlign* baseline = open<TELKQVAlign>(baselineId, AcDb::kForWrite);
  ASSERT_EQ(baseline->erase(), Acad::eOk);
  baseline->close();
  AcDbObject* obj = nullptr;
  ASSERT_EQ(acdbOpenAcDbObject(obj, dependentId, AcDb::kForRead), Acad::eOk) << "kept during the explode";
  obj->close();

  record->explodeActive = 0;
  // The baseline is still erased from the explode, so it is opened with the erased switch and
  // unerased before the flag-free erase.
  ASSERT_EQ(acdbOpenAcDbObject(obj, baselineId, AcDb::kForWrite, true), Acad::eOk);
  ASSERT_EQ(obj->erase(false), Acad::eOk);
  obj->close();
  ASSERT_EQ(acdbOpenAcDbObject(obj, baselineId, AcDb::kForWrite), Acad::eOk);
  ASSERT_EQ(obj->erase(), Acad::eOk);
  obj->close();
  EXPECT_EQ(acdbOpenAcDbObject(obj, dependentId, AcDb::kForRead), Acad::eWasErased);
}

TEST_F(FollowTest, ErasingTheStringErasesItsBaselineProfile) {
  AcDbObject* obj = nullptr;
  ASSERT_EQ(acdbOpenAcDbObject(obj, stringId, AcDb::kForWrite), Acad::eOk);
  ASSERT_EQ(obj->erase(), Acad::eOk);
  obj->close();
  // The erase passes down the chain: the string erases the baseline, and the baseline erases the
  // dependent.
  EXPECT_EQ(acdbOpenAcDbObject(obj, baselineId, AcDb::kForRead), Acad::eWasErased);
  EXPECT_EQ(acdbOpenAcDbObject(obj, dependentId, AcDb::kForRead), Acad::eWasErased) << "and its dependents with it";
}

TEST_F(FollowTest, ADependentProfileIgnoresObjectsThatAreNotDesignProfiles) {
  // The dependent also gets notices from the string, which is not a design profile.
  attach(stringId, dependentId);
  TELKString* str = open<TELKString>(stringId, AcDb::kForWrite);
  str->appendPoint(AcGePoint3d(300, 0, 0));
  str->close();
  TELKQVAlign* dependent = open<TELKQVAlign>(dependentId);
  ASSERT_NE(dependent, nullptr);
  // The string's change leaves the dependent's datum at its value of 0 and the dependent still
  // opens.
  EXPECT_EQ(dependent->datm(), 0);
  dependent->close();
}
