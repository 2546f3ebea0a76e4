// The suite's surfaces object as the system fills it for a section's chainage: what the fake sees during its
// take() call (neighbours, deflection, records in model order with their points, the callback), the edge
// stations, short and empty model lists, a data object that does not open, an absent class, and the
// section's volume callback called later, also once the section or the whole drawing is gone.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "CZQACXSectionSurfaces.h"
#include "CaseNames.h"
#include "FakeSectionVolumeCalculator.h"
#include "FakeXSectionSurfaces.h"
#include "XSectionFixture.h"

namespace {

using zqtest::FakeXSectionSurfaces;

// 40 characters: longer than a surface record's text field.
const char* const kLongText = "Design surface of the northern carriageway";

class SurfacesFill : public xsectiontest::XSectionTest {
 protected:
  void SetUp() override {
    XSectionTest::SetUp();
    surfaces_.install();
    data_ = makeRun();
    section_ = addSection(data_, makeStyle(), 35);
  }
  void TearDown() override {
    surfaces_.uninstall();
    XSectionTest::TearDown();
  }

  // "RUN2": models E and D (a text longer than the record's field), chainages 20, 35 and 50 with their
  // deflections; points at x = offset + 100, y = chainage.
  AcDbObjectId makeRun() {
    auto* d = new TELKXSecData;
    d->setModel("EXIST", "Existing ground", 'E');
    d->setModel("DESIGN", kLongText, 'D');
    const double deflections[3] = {1.0, 2.5, -3.0};
    int k = 0;
    for (double ch : {20.0, 35.0, 50.0}) {
      d->setChainage(ch);
      d->setModel('E');
      for (double o : {-10.0, 0.0, 10.0}) d->addPoint(AcGePoint3d(o + 100, ch, 10), o, "EG");
      d->setModel('D');
      for (double o : {-4.0, 4.0}) d->addPoint(AcGePoint3d(o + 100, ch, 8 + ch / 100), o, "DS01");
      d->setDeflection(ch, deflections[k++]);
    }
    EXPECT_EQ(TELKXSecData::addData(d, "RUN2", db_.get()), Acad::eOk);
    const AcDbObjectId id = d->objectId();
    d->close();
    return id;
  }

  // The fake filled for station from data, with the section's callback; null when none was made.
  FakeXSectionSurfaces* fill(double station, AcDbObjectId data, IDispatch*& out) {
    out = nullptr;
    EXPECT_EQ(zqxsection::makeSurfaces(station, data, zqxsection::sectionCalculator(section_), &out), S_OK);
    return FakeXSectionSurfaces::of(out);
  }

  zqtest::FakeXSectionSurfacesClass surfaces_;
  AcDbObjectId data_, section_;
};

TEST_F(SurfacesFill, TheObjectSeesTheChainageItsRecordsInModelOrderAndTheCallback) {
  IDispatch* out = nullptr;
  FakeXSectionSurfaces* fake = fill(35, data_, out);
  ASSERT_NE(fake, nullptr);
  EXPECT_EQ(fake->takeCalls(), 1);
  const FakeXSectionSurfaces::Seen& seen = fake->seen();
  EXPECT_EQ(seen.station, 35);
  EXPECT_EQ(seen.previous, 20);
  EXPECT_EQ(seen.next, 50);
  EXPECT_EQ(seen.deflection, 2.5);
  EXPECT_EQ(seen.calculator, zqxsection::sectionCalculator(section_));
  EXPECT_EQ(fake->records, nullptr) << "the freed records are not left behind";

  ASSERT_EQ(seen.recordsLast, 1);
  ASSERT_EQ(seen.records.size(), 2u);
  const auto& existing = seen.records[0];
  EXPECT_STREQ(existing.text.data(), "Existing ground");
  EXPECT_STREQ(existing.name.data(), "EXIST");
  EXPECT_EQ(existing.prefix, 'E');
  ASSERT_EQ(existing.points.size(), 3u);
  const XSectionSurfacePoint& first = existing.points[0];
  EXPECT_EQ(first.x, 90);
  EXPECT_EQ(first.y, 35);
  EXPECT_EQ(first.z, 10);
  EXPECT_EQ(first.w, -10);
  EXPECT_EQ(std::memcmp(first.code, "EG\0\0\0", 5), 0);

  const auto& design = seen.records[1];
  EXPECT_EQ(std::string(design.text.data()), std::string(kLongText, 32)) << "cut to the field";
  EXPECT_EQ(design.text[32], '\0');
  EXPECT_STREQ(design.name.data(), "DESIGN");
  EXPECT_EQ(design.prefix, 'D');
  ASSERT_EQ(design.points.size(), 2u);
  EXPECT_EQ(design.points[1].w, 4);
  EXPECT_DOUBLE_EQ(design.points[1].z, 8.35);
  EXPECT_EQ(std::memcmp(design.points[1].code, "DS01\0", 5), 0);

  // the creation reference is released: the handed-out IDispatch holds the only one
  EXPECT_EQ(zqtest::FakeXSectionSurfacesClass::alive(), 1);
  out->Release();
  EXPECT_EQ(zqtest::FakeXSectionSurfacesClass::alive(), 0);
}

struct StationCase {
  const char* name;
  double station;
  double previous, next, deflection;
  int recordsLast;
};
class SurfacesAtStation : public SurfacesFill, public ::testing::WithParamInterface<StationCase> {};

TEST_P(SurfacesAtStation, NeighboursAndDeflection) {
  const StationCase& c = GetParam();
  IDispatch* out = nullptr;
  FakeXSectionSurfaces* fake = fill(c.station, data_, out);
  ASSERT_NE(fake, nullptr);
  EXPECT_EQ(fake->seen().station, c.station);
  EXPECT_EQ(fake->seen().previous, c.previous);
  EXPECT_EQ(fake->seen().next, c.next);
  EXPECT_EQ(fake->seen().deflection, c.deflection);
  EXPECT_TRUE(fake->seen().hadRecords);
  EXPECT_EQ(fake->seen().recordsLast, c.recordsLast);
  out->Release();
}

INSTANTIATE_TEST_SUITE_P(
    Stations, SurfacesAtStation,
    ::testing::Values(StationCase{"first chainage has no previous", 20, 0, 35, 1.0, 1},
                      StationCase{"last chainage has no next", 50, 35, 0, -3.0, 1},
                      // an absent station: its next chainage is the first one, and it has no records
                      StationCase{"absent station", 42, 0, 20, 0, -1}),
    zqtest::caseNames);

TEST_F(SurfacesFill, ShortAndEmptyModelListsGiveTheLastModelOrEmptyNames) {
  // two point lists at the chainage; the model list holds one model, then none
  ArrayPtrClass<TELKXSecData::XSec> lists;
  XSecPoint p;
  p.offset = 3;
  std::strcpy(p.label, "AB");
  lists.at(0).append(p);
  lists.at(1).append(p);

  auto* d = new TELKXSecData;
  d->setModel("ONLY", "Only model", 'O');
  d->setChainage(5);
  d->setChainage(5, lists);
  ASSERT_EQ(TELKXSecData::addData(d, "SHORT", db_.get()), Acad::eOk);
  const AcDbObjectId shortList = d->objectId();
  d->close();

  d = new TELKXSecData;
  d->setChainage(5);
  d->setChainage(5, lists);
  ASSERT_EQ(TELKXSecData::addData(d, "NOMODELS", db_.get()), Acad::eOk);
  const AcDbObjectId noModels = d->objectId();
  d->close();

  IDispatch* out = nullptr;
  FakeXSectionSurfaces* fake = fill(5, shortList, out);
  ASSERT_NE(fake, nullptr);
  ASSERT_EQ(fake->seen().records.size(), 2u);
  EXPECT_STREQ(fake->seen().records[1].name.data(), "ONLY");
  EXPECT_EQ(fake->seen().records[1].prefix, 'O');
  EXPECT_EQ(fake->seen().records[1].points.size(), 1u);
  out->Release();

  fake = fill(5, noModels, out);
  ASSERT_NE(fake, nullptr);
  ASSERT_EQ(fake->seen().records.size(), 2u);
  for (const auto& r : fake->seen().records) {
    EXPECT_STREQ(r.text.data(), "");
    EXPECT_STREQ(r.name.data(), "");
    EXPECT_EQ(r.prefix, '\0');
    ASSERT_EQ(r.points.size(), 1u);
    EXPECT_EQ(r.points[0].w, 3);
    EXPECT_STREQ(r.points[0].code, "AB");
  }
  out->Release();
}

TEST_F(SurfacesFill, ADataObjectThatDoesNotOpenHandsOverOnlyAnEmptyRecordList) {
  // another class's id, then an erased data object
  auto* d = open<TELKXSecData>(makeData(), AcDb::kForWrite);
  const AcDbObjectId erased = d->objectId();
  d->erase();
  d->close();
  for (AcDbObjectId id : {section_, erased, AcDbObjectId::kNull}) {
    IDispatch* out = nullptr;
    FakeXSectionSurfaces* fake = fill(35, id, out);
    ASSERT_NE(fake, nullptr);
    EXPECT_EQ(fake->takeCalls(), 1);
    EXPECT_EQ(fake->seen().station, 35);
    EXPECT_EQ(fake->seen().next, 0);
    EXPECT_TRUE(fake->seen().hadRecords);
    EXPECT_EQ(fake->seen().recordsLast, -1);
    EXPECT_EQ(fake->seen().calculator, zqxsection::sectionCalculator(section_));
    out->Release();
  }
}

TEST_F(SurfacesFill, AnAbsentClassLeavesTheResultNull) {
  surfaces_.uninstall();
  IDispatch* out = reinterpret_cast<IDispatch*>(this);
  EXPECT_EQ(zqxsection::makeSurfaces(35, data_, zqxsection::sectionCalculator(section_), &out), S_OK);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(zqxsection::makeSurfaces(35, data_, nullptr, nullptr), E_POINTER);
}

TEST_F(SurfacesFill, TheSectionCallbackAnswersLaterWithoutALockAndNothingOnceTheSectionIsGone) {
  zqtest::FakeSectionVolumeCalculator calculator;
  calculator.install();
  calculator.script({1, 2, 3, 4, 55.5, 66.5}, 0);
  IDispatch* out = nullptr;
  FakeXSectionSurfaces* fake = fill(35, data_, out);
  ASSERT_NE(fake, nullptr);
  acDocManager->clearLockLog();

  using R = std::array<double, 4>;
  EXPECT_EQ(fake->volumes(20, 50, 'E', 'D'), (R{1, 2, 55.5, 66.5}));
  ASSERT_EQ(calculator.calls().size(), 1u);
  EXPECT_EQ(calculator.calls()[0].chainage1, 20);
  EXPECT_EQ(calculator.calls()[0].chainage2, 50);
  // an absent chainage: getVolumes leaves its results, which start at 0
  EXPECT_EQ(fake->volumes(20, 42, 'E', 'D'), (R{0, 0, 0, 0}));
  EXPECT_TRUE(acDocManager->lockLog().empty()) << "the section's callback takes no lock";

  // the section erased: nothing is written
  auto* s = open<TELKXSection>(section_, AcDb::kForWrite);
  s->erase();
  s->close();
  EXPECT_EQ(fake->volumes(20, 50, 'E', 'D'), (R{-1, -1, -1, -1}));

  // the drawing gone: the callback still finds nothing, soundly
  custDatabase.closeDatabase(db_.get());
  acDocManager->closeAll();
  db_.reset();
  EXPECT_EQ(fake->volumes(20, 50, 'E', 'D'), (R{-1, -1, -1, -1}));
  EXPECT_EQ(calculator.calls().size(), 1u);
  out->Release();
}

TEST_F(SurfacesFill, TheSectionCallbackNeedsTheSectionAndItsDataObject) {
  zqtest::FakeSectionVolumeCalculator calculator;
  calculator.install();
  calculator.script({1, 2, 3, 4, 55.5, 66.5}, 0);
  // one callback per section, the same at each request
  CCrossVolumeCalculator* calc = zqxsection::sectionCalculator(section_);
  EXPECT_EQ(calc, zqxsection::sectionCalculator(section_));
  EXPECT_NE(calc, zqxsection::sectionCalculator(data_));

  double r[4] = {-1, -1, -1, -1};
  // an id that is no section, then a section whose data object is gone
  zqxsection::sectionCalcVolumes(data_, 20, 50, 'E', 'D', r[0], r[1], r[2], r[3]);
  EXPECT_EQ(r[2], -1);
  const AcDbObjectId orphan = addSection(AcDbObjectId::kNull, AcDbObjectId::kNull, 35);
  zqxsection::sectionCalcVolumes(orphan, 20, 50, 'E', 'D', r[0], r[1], r[2], r[3]);
  EXPECT_EQ(r[2], -1);
  EXPECT_TRUE(calculator.calls().empty());
  calc->calcVolumes(20, 50, 'E', 'D', r[0], r[1], r[2], r[3]);
  EXPECT_EQ(r[2], 55.5);
  EXPECT_EQ(r[3], 66.5);
}

}  // namespace
