// The data object: sorted chainages, models by prefix, names cut to their fields, registration of
// sections, storage in the drawing and volumes through the fake calculator.
#include <array>
#include <cstring>
#include <string>

#include "CaseNames.h"
#include "FakeSectionVolumeCalculator.h"
#include "XSecFixture.h"
#include "com/Activation.h"

using namespace xsectest;

namespace {

// Copies the chainage values in stored order, so a comparison also checks the order.
std::vector<double> chainagesOf(const TELKXSecData& d) {
  std::vector<double> out;
  for (int i = 0; i < d.getChainages().length(); ++i) out.push_back(d.getChainages()[i].chainage);
  return out;
}

}  // namespace

// setChainage answers the index a value sits at and keeps the list ascending; an equal value is
// selected, not added twice. 5 goes to 0, 20 to 1, 10 goes in before 20 at 1, and 10 again stays
// at 1 as current. -1 goes first at 0, and 30 lands after four at 4.
TEST_F(XSecTest, ChainagesStaySortedAndAnEqualOneIsSelected) {
  TELKXSecData d;
  EXPECT_EQ(d.setChainage(5.0), 0);
  EXPECT_EQ(d.setChainage(20.0), 1);
  EXPECT_EQ(d.setChainage(10.0), 1);
  EXPECT_EQ(d.setChainage(10.0), 1);
  EXPECT_EQ(d.currentChainageIndex(), 1);
  EXPECT_EQ(d.setChainage(-1.0), 0);
  EXPECT_EQ(d.setChainage(30.0), 4);
  EXPECT_EQ(chainagesOf(d), (std::vector<double>{-1, 5, 10, 20, 30}));
  EXPECT_EQ(d.getChainageIndex(20.0), 3);
  EXPECT_EQ(d.getChainageIndex(7.0), -1);
  EXPECT_EQ(d.getChainage(7.0), nullptr);
  EXPECT_EQ(d.getDeflection(7.0), 0.0);
  d.setDeflection(7.0, 3.0);  // absent: nothing
  d.setDeflection(10.0, 0.25);
  EXPECT_EQ(d.getDeflection(10.0), 0.25);
  EXPECT_EQ(d.getChainages()[2].version, 0);
}

// A prefix alone adds a model named and described "Unknown". A later setModel with the same prefix
// answers that index without renaming it. Lookup by name is case-sensitive.
TEST_F(XSecTest, AModelIsFoundByPrefixAndAPrefixAloneMakesAnUnknownModel) {
  TELKXSecData d;
  EXPECT_EQ(d.setModel('E'), 0);
  EXPECT_STREQ(d.getModels()[0].name, "Unknown");
  EXPECT_STREQ(d.getModels()[0].text, "Unknown");
  EXPECT_EQ(d.setModel("EXISTING", "Existing ground", 'E'), 0);
  EXPECT_STREQ(d.getModels()[0].name, "Unknown") << "name and text are not compared or renamed";
  EXPECT_EQ(d.setModel("DESIGN", "Design", 'D'), 1);
  EXPECT_EQ(d.currentModelIndex(), 1);
  EXPECT_EQ(d.getModels().length(), 2);
  EXPECT_EQ(d.getModelIndex("DESIGN"), 1);
  EXPECT_EQ(d.getModelIndex("design"), -1);
  EXPECT_EQ(d.getModelIndexFromPrefix('D'), 1);
  EXPECT_EQ(d.getModelIndexFromPrefix('X'), -1);
}

// addPoint answers 1 on success. The label keeps only its first four characters.
TEST_F(XSecTest, PointsGoToTheCurrentModelAndChainage) {
  TELKXSecData d;
  d.setModel('E');
  d.setModel('D');
  d.setChainage(10.0);
  // Model 1 first: the chainage's list grows with an empty entry for model 0.
  EXPECT_EQ(d.addPoint(AcGePoint3d(1, 2, 3), 0.5, "ABCDEFG"), 1);
  const auto* list = d.getChainage(10.0);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->length(), 2);
  EXPECT_EQ((*list)[0].length(), 0);
  ASSERT_EQ((*list)[1].length(), 1);
  const XSecPoint& p = (*list)[1][0];
  EXPECT_EQ(p.point, AcGePoint3d(1, 2, 3));
  EXPECT_EQ(p.offset, 0.5);
  EXPECT_STREQ(p.label, "ABCD");
  EXPECT_EQ(p.label[4], '\0');
}

// addPoint answers 0 and stores nothing until both a current chainage and a current model exist.
TEST_F(XSecTest, APointWithoutACurrentChainageOrModelIsRefused) {
  TELKXSecData d;
  EXPECT_EQ(d.addPoint(AcGePoint3d(), 0, "A"), 0);
  d.setChainage(1.0);
  EXPECT_EQ(d.addPoint(AcGePoint3d(), 0, "A"), 0) << "no model yet";
  EXPECT_EQ(d.getChainage(1.0)->length(), 0);
}

// The limits are 32 characters for section and reference model names, 4 for the reference string,
// 32 for model names and 128 for model texts. A null name stores an empty string.
TEST_F(XSecTest, NamesAndTextsAreCutToTheirFields) {
  const std::string longText(200, 'x');
  TELKXSecData d;
  d.setSectionModel(longText.c_str());
  d.setRefModel(longText.c_str());
  d.setRefString("STRING");
  EXPECT_EQ(std::strlen(d.getSectionModel()), 32u);
  EXPECT_EQ(std::strlen(d.getRefModel()), 32u);
  EXPECT_STREQ(d.getRefString(), "STRI");
  d.setSectionModel(nullptr);
  EXPECT_STREQ(d.getSectionModel(), "");
  d.setModel(longText.c_str(), longText.c_str(), 'L');
  EXPECT_EQ(std::strlen(d.getModels()[0].name), 32u);
  EXPECT_EQ(std::strlen(d.getModels()[0].text), 128u);
  EXPECT_EQ(d.getModelIndex(std::string(32, 'x').c_str()), 0) << "the cut form is what is compared";
}

// The out-parameter getChainage returns a deep copy. setChainage with a list replaces the points
// and raises the version from 0 to 1. For an absent chainage, setting does nothing and getting
// empties the copy. The copy constructor keeps the version and copies the points deeply, so offset
// -5 in d survives the change in other.
TEST_F(XSecTest, ReplacingAChainagesPointsRaisesItsVersionAndCopiesDeeply) {
  TELKXSecData d;
  makeSample(d);
  ArrayPtrClass<TELKXSecData::XSec> copy;
  d.getChainage(20.0, copy);
  ASSERT_EQ(copy.length(), 2);
  copy[0][0].point.z = 99;
  EXPECT_EQ((*d.getChainage(20.0))[0][0].point.z, 9.0) << "the copy is deep";
  d.setChainage(20.0, copy);
  EXPECT_EQ(d.chainageVersion(20.0), 1);
  EXPECT_EQ((*d.getChainage(20.0))[0][0].point.z, 99.0);
  d.setChainage(7.0, copy);  // absent: nothing
  EXPECT_EQ(d.getChainages().length(), 2);
  d.getChainage(7.0, copy);
  EXPECT_EQ(copy.length(), 0);

  TELKXSecData other(d);
  EXPECT_EQ(other.chainageVersion(20.0), 1);
  (*other.getChainage(0.0))[1][0].offset = 42;
  EXPECT_EQ((*d.getChainage(0.0))[1][0].offset, -5.0);
}

// ---- registration ----

TEST_F(XSecTest, RegistrationIsIdempotentAndRemovalCountsOnlyIdsItFinds) {
  // addObjectId ignores an id already at that chainage and any absent chainage, leaving two
  // registrations. graphicsIndex is the id's position, so removing a moves b to 0. Removing ids
  // not found changes no count. Removing the last one erases the object when it is open for write.
  const AcDbObjectId dataId = storeSample("RUN");
  auto* d = open<TELKXSecData>(dataId, AcDb::kForWrite);
  // The ids are only stored and compared here, so any two distinct ids serve.
  const AcDbObjectId a = dataId;  // any two distinct ids serve as section ids
  const AcDbObjectId b = d->ownerId();
  d->addObjectId(20.0, a);
  d->addObjectId(20.0, a);  // a section read again
  d->addObjectId(20.0, b);
  d->addObjectId(7.0, b);  // absent chainage
  EXPECT_EQ(d->registrations(), 2);
  EXPECT_EQ(d->graphicsIndex(20.0, a), 0);
  EXPECT_EQ(d->graphicsIndex(20.0, b), 1);
  EXPECT_EQ(d->graphicsIndex(0.0, a), -1);
  EXPECT_EQ(d->graphicsIndex(7.0, a), -1);
  d->removeObjectId(0.0, a);  // not registered there
  d->removeObjectId(7.0, a);
  EXPECT_EQ(d->registrations(), 2);
  d->removeObjectId(20.0, a);
  EXPECT_EQ(d->graphicsIndex(20.0, b), 0) << "the next section becomes the master";
  EXPECT_FALSE(d->isErased());
  d->removeObjectId(20.0, a);
  EXPECT_EQ(d->registrations(), 1);
  d->removeObjectId(20.0, b);
  EXPECT_EQ(d->registrations(), 0);
  EXPECT_TRUE(d->isErased()) << "the last registration gone, the data object erases itself";
  d->close();
}

TEST_F(XSecTest, RemovingTheLastRegistrationWhileOpenForReadLeavesTheObject) {
  // With the object open only for read, removing its last registration does not erase it.
  const AcDbObjectId dataId = storeSample("RUN");
  auto* d = open<TELKXSecData>(dataId, AcDb::kForRead);
  d->addObjectId(0.0, dataId);
  d->removeObjectId(0.0, dataId);
  EXPECT_FALSE(d->isErased()) << "no upgrade from read";
  d->close();
}

// ---- storage ----

TEST_F(XSecTest, AddDataCreatesTheDictionariesAndGetDataIdFindsTheObject) {
  // addData puts a TELKXData dictionary under TELKDict in the named objects dictionary. getDataId
  // without a database searches the working drawing and matches keys without case.
  EXPECT_TRUE(TELKXSecData::getDataId("RUN", db_.get()).isNull());
  const AcDbObjectId first = storeSample("RUN");
  const AcDbObjectId second = storeSample("OTHER");
  EXPECT_EQ(TELKXSecData::getDataId("RUN", db_.get()), first);
  EXPECT_EQ(TELKXSecData::getDataId("run"), first) << "the working drawing; keys compare without case";
  EXPECT_EQ(TELKXSecData::getDataId("OTHER", db_.get()), second);
  EXPECT_TRUE(TELKXSecData::getDataId("NONE", db_.get()).isNull());
  EXPECT_TRUE(TELKXSectionStyle::getStyleId("RUN", db_.get()).isNull()) << "styles live beside, not here";

  AcDbDictionary* nod = nullptr;
  ASSERT_EQ(db_->getNamedObjectsDictionary(nod, AcDb::kForRead), Acad::eOk);
  AcDbObjectId telk;
  EXPECT_EQ(nod->getAt(L"TELKDict", telk), Acad::eOk);
  nod->close();
  auto* dict = open<AcDbDictionary>(telk);
  EXPECT_TRUE(dict->has(L"TELKXData"));
  dict->close();
}

TEST_F(XSecTest, AddDataThatStoresNothingAnswersAFailureAndLeavesTheObjectToTheCaller) {
  // A null name fails, and so does a TELKDict entry that is not a dictionary. In both cases the
  // object gets no id and the caller still owns and deletes it.
  auto* d = new TELKXSecData;
  EXPECT_NE(TELKXSecData::addData(d, nullptr, db_.get()), Acad::eOk);
  EXPECT_TRUE(d->objectId().isNull());
  delete d;

  // "TELKDict" taken by an object that is no dictionary.
  AcDbDictionary* nod = nullptr;
  ASSERT_EQ(db_->getNamedObjectsDictionary(nod, AcDb::kForWrite), Acad::eOk);
  auto* squatter = new TELKXSectionStyle;
  AcDbObjectId squatterId;
  ASSERT_EQ(nod->setAt(L"TELKDict", squatter, squatterId), Acad::eOk);
  squatter->close();
  nod->close();
  d = new TELKXSecData;
  EXPECT_NE(TELKXSecData::addData(d, "RUN", db_.get()), Acad::eOk);
  EXPECT_TRUE(d->objectId().isNull());
  delete d;
}

// ---- volumes ----

namespace {

struct VolumeRun {
  // answer stays -1 and every result stays kUntouched unless getVolumes writes them.
  int answer = -1;
  std::array<double, 6> r{};
};

constexpr double kUntouched = -7.0;

VolumeRun volumes(const TELKXSecData& d, double c1, double c2, char existing = 'E', char proposed = 'D') {
  VolumeRun run;
  run.r.fill(kUntouched);
  run.answer = d.getVolumes(c1, c2, existing, proposed, run.r[0], run.r[1], run.r[2], run.r[3], run.r[4], run.r[5]);
  return run;
}

}  // namespace

class XSecVolumes : public XSecTest {
 protected:
  // Each test starts with the sample data and the fake calculator installed.
  void SetUp() override {
    XSecTest::SetUp();
    makeSample(data_);
    fake_.install();
  }
  TELKXSecData data_;
  zqtest::FakeSectionVolumeCalculator fake_;
};

// Chainages passed as 20, 0 reach the calculator as 0, 20. Points go as four doubles each: x, y, z
// and offset, e.g. (-10,0,9) at offset -10 gives -10,0,9,-10. Both levels are 12 from the sample.
// Status 0 from the calculator makes getVolumes answer 1, and the calculator is released
// afterwards.
TEST_F(XSecVolumes, StatusZeroAnswersOneWithTheCalculatorsResultsAndItsArguments) {
  fake_.script({1, 2, 3, 4, 55.5, 66.5}, 0);
  const VolumeRun run = volumes(data_, 20, 0);
  EXPECT_EQ(run.answer, 1);
  EXPECT_EQ(run.r, (std::array<double, 6>{1, 2, 3, 4, 55.5, 66.5})) << "r5 the cut, r6 the fill";
  ASSERT_EQ(fake_.calls().size(), 1u);
  const auto& c = fake_.calls()[0];
  EXPECT_EQ(c.chainage1, 0.0) << "the chainages are swapped into order";
  EXPECT_EQ(c.chainage2, 20.0);
  EXPECT_EQ(c.statusIn, 1);
  EXPECT_EQ(c.existingCount1, 3);
  EXPECT_EQ(c.proposedCount2, 3);
  EXPECT_EQ(c.existing1, (std::vector<double>{-10, 0, 9, -10, 0, 0, 10, 0, 10, 0, 9, 10}));
  EXPECT_EQ(c.proposed2, (std::vector<double>{-5, 20, 11, -5, 0, 20, 12, 0, 5, 20, 11, 5}));
  EXPECT_EQ(c.level1, 12.0);
  EXPECT_EQ(c.level2, 12.0);
  EXPECT_EQ(fake_.alive(), 0) << "the calculator is released";
}

TEST_F(XSecVolumes, TheLaterCentreLinePointOfTheProposedModelGivesTheLevel) {
  // The point at offset 1e-11 counts as on the centre line and, coming later, sets level 14 at
  // chainage 0. The one at 1e-9 falls outside that band and changes nothing.
  data_.setChainage(0.0);
  data_.setModel('D');
  data_.addPoint(AcGePoint3d(0, 0, 14), 1e-11, "CL");
  data_.addPoint(AcGePoint3d(1, 0, 15), 1e-9, "CL");  // outside the centre-line band
  fake_.script({}, 0);
  volumes(data_, 0, 20);
  ASSERT_EQ(fake_.calls().size(), 1u);
  EXPECT_EQ(fake_.calls()[0].level1, 14.0);
  EXPECT_EQ(fake_.calls()[0].level2, 12.0);
}

TEST_F(XSecVolumes, ANonZeroStatusAnswersZeroWithWhatTheCalculatorWrote) {
  // A non-zero status still leaves the six results the calculator wrote, but the answer is 0.
  fake_.script({1, 2, 3, 4, 5, 6}, 3);
  const VolumeRun run = volumes(data_, 0, 20);
  EXPECT_EQ(run.answer, 0);
  EXPECT_EQ(run.r, (std::array<double, 6>{1, 2, 3, 4, 5, 6}));
}

TEST_F(XSecVolumes, MissingPointsOrCalculatorSetSixZerosAndAnAbsentChainageTouchesNothing) {
  // A missing model or calculator writes six zeros without calling anything. Chainage 30 does not
  // exist, so all six results stay kUntouched. The fake is reinstalled after each case because one
  // case uninstalls it.
  struct Case {
    std::string name;
    double c1, c2;
    char existing, proposed;
    bool installed;
    std::array<double, 6> results;
  };
  const std::array<double, 6> zeros{};
  std::array<double, 6> untouched;
  untouched.fill(kUntouched);
  const Case cases[] = {
      {"NoModelForTheExistingPrefix", 0, 20, 'X', 'D', true, zeros},
      {"NoModelForTheProposedPrefix", 0, 20, 'E', 'X', true, zeros},
      {"AbsentCalculator", 0, 20, 'E', 'D', false, zeros},
      {"AbsentChainage", 0, 30, 'E', 'D', true, untouched},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.installed) fake_.uninstall();
    fake_.script({9, 9, 9, 9, 9, 9}, 0);
    const VolumeRun run = volumes(data_, c.c1, c.c2, c.existing, c.proposed);
    EXPECT_EQ(run.answer, 0);
    EXPECT_EQ(run.r, c.results);
    EXPECT_TRUE(fake_.calls().empty());
    EXPECT_EQ(fake_.alive(), 0);
    fake_.install();
  }
}

TEST_F(XSecVolumes, ShortChainageModelListsContributeNoPoints) {
  // Chainage 10 holds no list for model D, so the proposed side has no points. Nothing is called
  // and six zeros come back.
  TELKXSecData d;
  d.setModel('E');
  d.setModel('D');
  addRun(d, 0, 'E', {{0, 1}});
  addRun(d, 0, 'D', {{0, 2}});
  addRun(d, 10, 'E', {{0, 1}});  // chainage 10 holds no entry for model D
  const VolumeRun run = volumes(d, 0, 10);
  EXPECT_EQ(run.answer, 0);
  EXPECT_EQ(run.r, (std::array<double, 6>{}));
  EXPECT_TRUE(fake_.calls().empty());
}

TEST(XSecCalculator, ComputeVolumesIsTheTwentiethEntryCountingQueryInterface) {
  // The entry is reached through the object's function table at kComputeVolumesSlot. The fake's
  // sixth result 6 and status 0 must come back through the raw call.
  zqtest::FakeSectionVolumeCalculator fake;
  fake.install();
  void* made = nullptr;
  ASSERT_EQ(CoCreateInstance(CLSID_SectionVolumeCalculator, nullptr, 7, IID_ISectionVolumeCalculator, &made), S_OK);
  auto* calc = static_cast<ISectionVolumeCalculator*>(made);
  // Call through the raw table slot, as an outside caller compiled elsewhere would.
  using Fn = HRESULT(STDMETHODCALLTYPE*)(ISectionVolumeCalculator*, double*, int*, double*, int*, double*, double*,
                                         double*, int*, double*, int*, double*, double*, double*, double*, double*,
                                         double*, double*, double*, int*);
  Fn fn = reinterpret_cast<Fn>((*reinterpret_cast<void***>(calc))[kComputeVolumesSlot]);
  double pts[4] = {0, 0, 0, 0}, c1 = 1, c2 = 2, l1 = 0, l2 = 0, r[6] = {};
  int n = 1, status = 1;
  fake.script({0, 0, 0, 0, 5, 6}, 0);
  fn(calc, pts, &n, pts, &n, &c1, &l1, pts, &n, pts, &n, &c2, &l2, &r[0], &r[1], &r[2], &r[3], &r[4], &r[5], &status);
  EXPECT_EQ(fake.calls().size(), 1u);
  EXPECT_EQ(r[5], 6.0);
  EXPECT_EQ(status, 0);
  calc->Release();
}
