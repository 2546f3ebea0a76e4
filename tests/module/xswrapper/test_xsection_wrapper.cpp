// The cross-section wrapper as a client sees it: sections of one data object reached through the wrappers the
// host makes for them, their master flag and chainage moves, the placement values, the mappings between
// offset and level and the drawing, the names kept in the data object, the data wrapper with the running
// host application, the palette and the creation texts.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "CZQACXSection.h"
#include "CZQACXSectionData.h"
#include "CaseNames.h"
#include "FakeSectionVolumeCalculator.h"
#include "FakeXSectionSurfaces.h"
#include "HostFixture.h"
#include "ProfileWrapperFixture.h"
#include "StringWrapperFixture.h"
#include "TELKXSecData.h"
#include "TELKXSection.h"
#include "ax/AcAxHostApplication.h"
#include "ax/AcAxObjectLink.h"
#include "com/Activation.h"
#include "com/ErrorInfo.h"
#include "db/AcDbBlockTable.h"
#include "db/AcDbDatabase.h"
#include "ed/AcApDocManager.h"

namespace {

using comstub::currentErrorDescription;
using zqtest::doubles;
using zqtest::doublesOf;
using zqtest::takeText;

// Each test loads the object module into a fresh host and drawing; the wrappers made by wrap are
// collected in held_ and released before the drawing closes.
class XSectionWrapper : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host_->load(ZQ_OBJECT_MODULE));
    db_ = std::make_unique<AcDbDatabase>();
    acDocManager->appendDocument(db_.get());
    // Two sections at 10 and one at 5: first_ registers at 10 before second_, and atFive_ is alone
    // at 5.
    data_ = makeData();
    first_ = addSection(data_, 10);
    second_ = addSection(data_, 10);
    atFive_ = addSection(data_, 5);
    // The lock log and the error info are cleared after the set-up's own work, so counts and error
    // texts reflect only the test.
    acDocManager->clearLockLog();
    SetErrorInfo(0, nullptr);
  }
  void TearDown() override {
    // Wrappers are released first so that none outlives the drawing, then the documents, the
    // database, the activation stubs and finally the host are torn down.
    for (IUnknown* w : held_) w->Release();
    held_.clear();
    acDocManager->closeAll();
    db_.reset();
    comstub::resetActivation();
    host_.reset();
  }

  // "RUN1": models E and D at chainages 5, 10 and 20, with its three names.
  AcDbObjectId makeData() {
    // setChainage selects a chainage and setModel a model; each addPoint goes to the pair selected
    // last, giving three E points and two D points per chainage.
    auto* d = new TELKXSecData;
    d->setSectionModel("SECTIONS");
    d->setRefString("CL01");
    d->setRefModel("DESIGN");
    d->setModel("EXIST", "Existing ground", 'E');
    d->setModel("DESIGN", "Design", 'D');
    for (double ch : {5.0, 10.0, 20.0}) {
      d->setChainage(ch);
      d->setModel('E');
      for (double o : {-10.0, 0.0, 10.0}) d->addPoint(AcGePoint3d(o, ch, 10), o, "EG");
      d->setModel('D');
      for (double o : {-4.0, 4.0}) d->addPoint(AcGePoint3d(o, ch, 8), o, "DS01");
    }
    EXPECT_EQ(TELKXSecData::addData(d, "RUN1", db_.get()), Acad::eOk);
    const AcDbObjectId id = d->objectId();
    d->close();
    return id;
  }
  // A section of data at chainage in model space; it registers with the data object when it closes.
  AcDbObjectId addSection(AcDbObjectId data, double chainage) {
    // The section is closed after model space so that its close, where it registers with the data
    // object, happens once it is already in the drawing.
    auto* s = new TELKXSection;
    s->setCrossObjectId(data);
    s->setChainage(chainage);
    s->setOrigin(AcGePoint3d(100, 50, 0));
    AcDbBlockTableRecord* space = nullptr;
    EXPECT_EQ(acdbOpenObject(space, db_->modelSpaceId(), AcDb::kForWrite), Acad::eOk);
    AcDbObjectId id;
    EXPECT_EQ(space->appendAcDbEntity(id, s), Acad::eOk);
    space->close();
    s->close();
    return id;
  }
  // The wrapper the host makes for the section (through the class id the section answers); the fixture
  // releases it.
  IZQACXSection* wrap(AcDbObjectId id) {
    // AcAxGetIUnknownOfObject yields the wrapper for the entity; null is returned when it fails,
    // and any wrapper handed out stays referenced in held_ until TearDown.
    IUnknown* u = nullptr;
    EXPECT_EQ(AcAxGetIUnknownOfObject(&u, id, nullptr), S_OK);
    if (u == nullptr) return nullptr;
    IZQACXSection* w = nullptr;
    EXPECT_EQ(u->QueryInterface(IID_IZQACXSection, reinterpret_cast<void**>(&w)), S_OK);
    u->Release();
    if (w) held_.push_back(w);
    return w;
  }
  // The ids registered at a chainage, in registration order; an absent chainage (negative index)
  // gives an empty list.
  std::vector<AcDbObjectId> registered(double chainage) {
    std::vector<AcDbObjectId> out;
    TELKXSecData* d = nullptr;
    EXPECT_EQ(acdbOpenObject(d, data_, AcDb::kForRead), Acad::eOk);
    const int i = d->getChainageIndex(chainage);
    if (i >= 0)
      for (int k = 0; k < d->getChainages()[i].ids.length(); ++k) out.push_back(d->getChainages()[i].ids[k]);
    d->close();
    return out;
  }
  bool master(IZQACXSection* w) {
    // Preset to 7 so that a get leaving the value untouched is caught by the check that only
    // VARIANT_TRUE or VARIANT_FALSE comes back.
    VARIANT_BOOL m = 7;
    EXPECT_EQ(w->get_Master(&m), S_OK);
    EXPECT_TRUE(m == VARIANT_TRUE || m == VARIANT_FALSE);
    return m == VARIANT_TRUE;
  }
  static std::vector<double> point(const AcGePoint3d& p) { return {p.x, p.y, p.z}; }
  std::vector<double> worldToScreen(IZQACXSection* w, double elevation, double offset) {
    VARIANT out;
    VariantInit(&out);
    EXPECT_EQ(w->WorldToScreen(elevation, offset, &out), S_OK);
    std::vector<double> d = doublesOf(out);
    VariantClear(&out);
    return d;
  }
  // On failure the out VARIANT must still be VT_EMPTY, so result is then an empty list.
  HRESULT screenToWorld(IZQACXSection* w, std::vector<double> at, std::vector<double>& result) {
    VARIANT in = doubles(std::move(at)), out;
    VariantInit(&out);
    const HRESULT hr = w->ScreenToWorld(in, &out);
    result = doublesOf(out);
    if (FAILED(hr)) {
      EXPECT_EQ(out.vt, VT_EMPTY);
    }
    VariantClear(&in);
    VariantClear(&out);
    return hr;
  }
  HRESULT putNormal(IZQACXSection* w, std::vector<double> n) {
    VARIANT v = doubles(std::move(n));
    const HRESULT hr = w->put_Normal(v);
    VariantClear(&v);
    return hr;
  }
  TELKXSecData* openData(AcDb::OpenMode mode = AcDb::kForRead) {
    TELKXSecData* d = nullptr;
    EXPECT_EQ(acdbOpenObject(d, data_, mode), Acad::eOk);
    return d;
  }
  // Calls a BSTR getter through a member pointer and frees the BSTR, returning its text.
  static std::wstring text(HRESULT (IZQACXSection::*get)(BSTR*), IZQACXSection* w) {
    BSTR b = nullptr;
    EXPECT_EQ((w->*get)(&b), S_OK);
    return takeText(b);
  }
  // Counts only lock events, so one lock with its unlock counts as 1.
  int locksTaken() const {
    int n = 0;
    for (const DocLockEvent& e : acDocManager->lockLog()) n += e.lock ? 1 : 0;
    return n;
  }

  // Made when the fixture is constructed and reset last in TearDown, after every wrapper and the
  // drawing are gone.
  std::unique_ptr<TestHost> host_ = std::make_unique<TestHost>();
  std::unique_ptr<AcDbDatabase> db_;
  AcDbObjectId data_, first_, second_, atFive_;
  std::vector<IUnknown*> held_;
};

TEST_F(XSectionWrapper, MasterIsTheFirstSectionAtItsChainageOrOneRegisteredNowhere) {
  EXPECT_TRUE(master(wrap(first_)));
  EXPECT_FALSE(master(wrap(second_)));
  EXPECT_TRUE(master(wrap(atFive_)));
  const AcDbObjectId absent = addSection(data_, 35);
  EXPECT_TRUE(registered(35).empty());
  // A section at 35, a chainage the data object lacks, is registered nowhere and counts as its own
  // master; the four get_Master calls take one lock each.
  EXPECT_TRUE(master(wrap(absent)));
  EXPECT_EQ(locksTaken(), 4);
}

TEST_F(XSectionWrapper, StationPutMovesTheRegistration) {
  IZQACXSection* w = wrap(second_);
  // Moving second_ to 20 unregisters it from 10, leaving first_ alone there, and makes it the only
  // section at 20; the entity is also marked for update.
  ASSERT_EQ(w->put_Station(20), S_OK);
  double station = -1;
  EXPECT_EQ(w->get_Station(&station), S_OK);
  EXPECT_EQ(station, 20);
  EXPECT_EQ(registered(10), std::vector<AcDbObjectId>{first_});
  EXPECT_EQ(registered(20), std::vector<AcDbObjectId>{second_});
  EXPECT_TRUE(master(w));
  TELKXSection* s = nullptr;
  ASSERT_EQ(acdbOpenObject(s, second_, AcDb::kForRead), Acad::eOk);
  EXPECT_TRUE(s->needsUpdate());
  s->close();

  // a chainage the data object lacks: registered nowhere, and so its own master
  ASSERT_EQ(w->put_Station(35), S_OK);
  for (double ch : {5.0, 10.0, 20.0})
    for (const AcDbObjectId& id : registered(ch)) EXPECT_NE(id, second_) << ch;
  EXPECT_EQ(registered(20), std::vector<AcDbObjectId>{});
  EXPECT_TRUE(master(w));
  EXPECT_EQ(w->get_Station(&station), S_OK);
  EXPECT_EQ(station, 35);
}

TEST_F(XSectionWrapper, PlacementValuesAreStoredAsGiven) {
  IZQACXSection* w = wrap(first_);
  // Five puts and the five gets below take one lock each, hence 10.
  ASSERT_EQ(putNormal(w, {0, 0, 2}), S_OK);  // not normalised
  VARIANT origin = doubles({1, 2, 3});
  ASSERT_EQ(w->put_Origin(origin), S_OK);
  VariantClear(&origin);
  ASSERT_EQ(w->put_Datum(4.5), S_OK);
  ASSERT_EQ(w->put_Scale(2.5), S_OK);
  ASSERT_EQ(w->put_VertExaggeration(0), S_OK);  // a flat frame may be stored; only the mapping back refuses it

  VARIANT v;
  VariantInit(&v);
  EXPECT_EQ(w->get_Normal(&v), S_OK);
  EXPECT_EQ(doublesOf(v), (std::vector<double>{0, 0, 2}));
  VariantClear(&v);
  EXPECT_EQ(w->get_Origin(&v), S_OK);
  EXPECT_EQ(doublesOf(v), (std::vector<double>{1, 2, 3}));
  VariantClear(&v);
  double datum = 0, scale = 0, vertE = -1;
  EXPECT_EQ(w->get_Datum(&datum), S_OK);
  EXPECT_EQ(w->get_Scale(&scale), S_OK);
  EXPECT_EQ(w->get_VertExaggeration(&vertE), S_OK);
  EXPECT_EQ(datum, 4.5);
  EXPECT_EQ(scale, 2.5);
  EXPECT_EQ(vertE, 0);
  EXPECT_EQ(locksTaken(), 10);

  // refused: a VARIANT that is no 3-D point, and a zero normal, which would leave the section no plane
  EXPECT_EQ(putNormal(w, {1, 2}), E_INVALIDARG);
  EXPECT_EQ(currentErrorDescription(), L"Invalid argument.");
  EXPECT_EQ(putNormal(w, {0, 0, 0}), E_FAIL);
  EXPECT_EQ(currentErrorDescription(), L"Failed to open object.");
  // Neither refused put touched the stored normal, which is still {0, 0, 2}.
  EXPECT_EQ(w->get_Normal(&v), S_OK);
  EXPECT_EQ(doublesOf(v), (std::vector<double>{0, 0, 2}));
  VariantClear(&v);
  EXPECT_EQ(w->get_Normal(nullptr), E_POINTER);
}

// One drawing frame: the section's normal and origin, its datum level, its scale and its vertical
// exaggeration.
struct FrameCase {
  const char* name;
  AcGeVector3d normal;
  AcGePoint3d origin;
  double datm, scale, vertE;
};

class XSectionFrames : public XSectionWrapper, public ::testing::WithParamInterface<FrameCase> {};

// WorldToScreen places an offset and a level where the section draws them; ScreenToWorld takes the drawing
// point back from its x and y alone.
TEST_P(XSectionFrames, ScreenToWorldTakesBackWhatWorldToScreenGives) {
  const FrameCase& c = GetParam();
  TELKXSection* s = nullptr;
  // The frame is set on the entity directly, so the wrapper reads only what is stored.
  ASSERT_EQ(acdbOpenObject(s, first_, AcDb::kForWrite), Acad::eOk);
  s->setNormal(c.normal);
  s->setOrigin(c.origin);
  s->setDatm(c.datm);
  s->setScale(c.scale);
  s->setVertE(c.vertE);
  s->close();
  IZQACXSection* w = wrap(first_);

  // At the datum level and offset 0 both terms of the mapping vanish, so the origin comes back
  // exactly.
  EXPECT_EQ(worldToScreen(w, c.datm, 0), point(c.origin)) << "exactly the origin";
  // The expected point uses the frame built from the unit normal: x is its perpVector and y is z
  // cross x. In the plan case, with elevation 12.5, datum 5, scale 1 and exaggeration 1, the point
  // lies -4 along x and 7.5 along y from (100, 50, 0).
  const AcGeVector3d z = c.normal.normal(), x = z.perpVector(), y = z.crossProduct(x);
  const double elevation = 12.5, offset = -4;
  const AcGePoint3d expected = c.origin + c.scale * (offset * x + (elevation - c.datm) * c.vertE * y);
  const std::vector<double> drawn = worldToScreen(w, elevation, offset);
  ASSERT_EQ(drawn.size(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(drawn[i], point(expected)[i], 1e-9) << i;

  // The mapping back reads only x and y, so adding 50 to z changes nothing, and the result's third
  // value is 0.
  for (double z : {drawn[2], drawn[2] + 50.0}) {  // the point's z is not used
    std::vector<double> back;
    ASSERT_EQ(screenToWorld(w, {drawn[0], drawn[1], z}, back), S_OK);
    ASSERT_EQ(back.size(), 3u);
    EXPECT_NEAR(back[0], offset, 1e-9);
    EXPECT_NEAR(back[1], elevation, 1e-9);
    EXPECT_EQ(back[2], 0);
  }
}

// The cases are a plain plan frame, a tilted frame with scale 2 and exaggeration 5, and a frame
// whose normal points mostly down.
INSTANTIATE_TEST_SUITE_P(
    Frames, XSectionFrames,
    ::testing::Values(FrameCase{"plan", AcGeVector3d(0, 0, 1), AcGePoint3d(100, 50, 0), 5, 1, 1},
                      FrameCase{"scaled_exaggerated_tilted", AcGeVector3d(1, 2, 3), AcGePoint3d(100, 50, 7), 3, 2, 5},
                      FrameCase{"upside_down", AcGeVector3d(0.2, 0, -1), AcGePoint3d(-20, 5, 1), -2, 0.5, 10}),
    zqtest::caseNames);

TEST_F(XSectionWrapper, ScreenToWorldRefusesAFrameThatCannotBeTakenBack) {
  // Each case makes the mapping impossible to invert: an exaggeration or scale of 0 collapses one
  // drawing axis, and a horizontal normal stands the plane on edge, so its x and y in plan fall on
  // a line.
  struct Case {
    const char* name;
    AcGeVector3d normal;
    double scale, vertE;
  } cases[] = {
      {"no exaggeration", AcGeVector3d(0, 0, 1), 1, 0},
      {"scale 0", AcGeVector3d(0, 0, 1), 0, 1},
      {"plane on edge in plan", AcGeVector3d(1, 0, 0), 1, 1},
  };
  IZQACXSection* w = wrap(first_);
  for (const Case& c : cases) {
    TELKXSection* s = nullptr;
    ASSERT_EQ(acdbOpenObject(s, first_, AcDb::kForWrite), Acad::eOk);
    s->setNormal(c.normal);
    s->setScale(c.scale);
    s->setVertE(c.vertE);
    s->close();
    std::vector<double> back;
    EXPECT_EQ(screenToWorld(w, {100, 50, 0}, back), E_FAIL) << c.name;
    EXPECT_EQ(currentErrorDescription(), L"Failed to open object.") << c.name;
  }
  std::vector<double> back;
  // Only two coordinates: the input is no 3-D point, which is refused before the frame is looked
  // at.
  EXPECT_EQ(screenToWorld(w, {100, 50}, back), E_INVALIDARG);
  EXPECT_EQ(currentErrorDescription(), L"Invalid argument.");
  VARIANT in = doubles({1, 2, 3});
  EXPECT_EQ(w->ScreenToWorld(in, nullptr), E_POINTER);
  VariantClear(&in);
}

TEST_F(XSectionWrapper, NamesAreTheDataObjectsCutToTheirFields) {
  IZQACXSection* w = wrap(first_);
  EXPECT_EQ(text(&IZQACXSection::get_ModelName, w), L"SECTIONS");
  EXPECT_EQ(text(&IZQACXSection::get_RefStringName, w), L"CL01");
  EXPECT_EQ(text(&IZQACXSection::get_RefModelName, w), L"DESIGN");

  BSTR empty = SysAllocString(L"");
  // 40 characters, longer than either field, so the stored values are cut to the field size less
  // one for the terminator.
  BSTR longName = SysAllocString(std::wstring(40, L'M').c_str());
  EXPECT_EQ(w->put_ModelName(empty), S_OK);
  EXPECT_EQ(w->put_RefStringName(longName), S_OK);
  EXPECT_EQ(w->put_RefModelName(longName), S_OK);
  TELKXSecData* d = openData();
  EXPECT_STREQ(d->getSectionModel(), "");
  EXPECT_EQ(std::string(d->getRefString()), std::string(TELKXSecData::kRefStringSize - 1, 'M'));
  EXPECT_EQ(std::string(d->getRefModel()), std::string(TELKXSecData::kModelNameSize - 1, 'M'));
  d->close();
  // A null BSTR stores an empty name, which then reads back as an empty string.
  EXPECT_EQ(w->put_RefModelName(nullptr), S_OK);
  EXPECT_EQ(text(&IZQACXSection::get_RefModelName, w), L"");
  EXPECT_EQ(w->get_ModelName(nullptr), E_POINTER);
  SysFreeString(empty);
  SysFreeString(longName);
}

// A section without a data object, and one whose data id names an object of another class: the names do
// nothing and answer S_OK, a get leaving its result as it was.
TEST_F(XSectionWrapper, NamesDoNothingWhenTheDataObjectDoesNotOpen) {
  const AcDbObjectId none = addSection(AcDbObjectId::kNull, 10);
  // The named objects dictionary is a real object but not a TELKXSecData, so opening it as the
  // data object fails just as the null id does.
  const AcDbObjectId other = addSection(db_->namedObjectsDictionaryId(), 10);
  for (const AcDbObjectId& id : {none, other}) {
    IZQACXSection* w = wrap(id);
    BSTR kept = SysAllocString(L"kept");
    BSTR b = kept;
    EXPECT_EQ(w->get_ModelName(&b), S_OK);
    EXPECT_EQ(w->get_RefStringName(&b), S_OK);
    EXPECT_EQ(w->get_RefModelName(&b), S_OK);
    // The gets answered S_OK without writing, so b still holds the original BSTR, which is freed
    // once, here.
    EXPECT_EQ(b, kept);
    EXPECT_EQ(w->put_ModelName(nullptr), S_OK);
    EXPECT_EQ(w->put_RefStringName(kept), S_OK);
    SysFreeString(kept);
  }
  // Neither put reached the data object of the fixture's sections.
  TELKXSecData* d = openData();
  EXPECT_STREQ(d->getSectionModel(), "SECTIONS");
  EXPECT_STREQ(d->getRefString(), "CL01");
  d->close();
}

// The data wrapper is given the running host application, which is looked up only until it has been found
// once: absent (no application), refusing IDispatch (S_FALSE, the new wrapper released), then present and
// kept after the host has taken it back.
TEST_F(XSectionWrapper, XSectionDataCarriesTheRunningHostApplicationFoundOnce) {
  IZQACXSection* w = wrap(first_);
  // d is preset to a non-null value so a failing call is seen to null it; on success the IDispatch
  // is traded for IZQACXSectionData.
  auto dataWrapper = [&](HRESULT expected) -> IZQACXSectionData* {
    IDispatch* d = reinterpret_cast<IDispatch*>(0x1);
    EXPECT_EQ(w->get_XSectionData(&d), expected);
    if (expected != S_OK) {
      EXPECT_EQ(d, nullptr);
      return nullptr;
    }
    IZQACXSectionData* data = nullptr;
    EXPECT_EQ(d->QueryInterface(IID_IZQACXSectionData, reinterpret_cast<void**>(&data)), S_OK);
    d->Release();
    return data;
  };
  // The application reference is released at once because the wrapper still holds one; the pointer
  // is returned only for comparison.
  auto applicationOf = [](IZQACXSectionData* data) {
    IRetrieveApplication* r = nullptr;
    EXPECT_EQ(data->QueryInterface(IID_IRetrieveApplication, reinterpret_cast<void**>(&r)), S_OK);
    IDispatch* app = reinterpret_cast<IDispatch*>(0x1);
    EXPECT_EQ(r->GetApplicationObject(&app), S_OK);
    r->Release();
    if (app) app->Release();  // the wrapper still holds it
    return app;
  };

  // With no application registered the wrapper is still made and answers its ObjectID and names,
  // but gives a null application.
  acaxRevokeHostApplication();
  IZQACXSectionData* data = dataWrapper(S_OK);
  ASSERT_NE(data, nullptr);
  LONG id = 0;
  EXPECT_EQ(data->get_ObjectID(&id), S_OK);
  EXPECT_EQ(id, data_.asOldId());
  EXPECT_EQ(text(&IZQACXSection::get_ModelName, w), L"SECTIONS");
  BSTR model = nullptr;
  EXPECT_EQ(data->get_ModelName(&model), S_OK);
  EXPECT_EQ(takeText(model), L"SECTIONS");
  EXPECT_EQ(applicationOf(data), nullptr);
  data->Release();
  // Once the client releases it, no wrapper stays linked to the data object.
  EXPECT_EQ(acaxLinkedWrapper(data_), nullptr);

  ASSERT_EQ(acaxRegisterHostApplication(false), S_OK);
  EXPECT_EQ(dataWrapper(S_FALSE), nullptr);
  EXPECT_EQ(acaxLinkedWrapper(data_), nullptr) << "the wrapper made for the call is released";

  // running holds its own reference, released at the end of the test.
  ASSERT_EQ(acaxRegisterHostApplication(), S_OK);
  IDispatch* running = nullptr;
  ASSERT_EQ(acaxRunningHostApplication(&running), S_OK);
  data = dataWrapper(S_OK);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(applicationOf(data), running);
  data->Release();

  // taken back and replaced by one refusing IDispatch: the one found is kept
  acaxRevokeHostApplication();
  ASSERT_EQ(acaxRegisterHostApplication(false), S_OK);
  data = dataWrapper(S_OK);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(applicationOf(data), running);
  data->Release();
  running->Release();
  EXPECT_EQ(w->get_XSectionData(nullptr), E_POINTER);
}

// The surfaces object of the section's chainage, built with a callback that outlives the wrapper; after a
// move to a chainage the data object lacks it has no neighbours but the first chainage, and no records.
TEST_F(XSectionWrapper, SurfacesAreBuiltForTheStationAndCallBackAfterTheWrapperIsGone) {
  zqtest::FakeSectionVolumeCalculator calculator;
  calculator.install();
  calculator.script({1, 2, 3, 4, 55.5, 66.5}, 0);
  IZQACXSection* w = wrap(second_);
  IDispatch* d = reinterpret_cast<IDispatch*>(0x1);
  // With no surfaces class installed, get_Surfaces still answers S_OK and returns null.
  EXPECT_EQ(w->get_Surfaces(&d), S_OK);
  EXPECT_EQ(d, nullptr) << "no surfaces class, no object";

  zqtest::FakeXSectionSurfacesClass surfaces;
  surfaces.install();
  ASSERT_EQ(w->get_Surfaces(&d), S_OK);
  zqtest::FakeXSectionSurfaces* fake = zqtest::FakeXSectionSurfaces::of(d);
  ASSERT_NE(fake, nullptr);
  // second_ is at 10, so the neighbours are 5 and 20 and the records are the two models E and D.
  EXPECT_EQ(fake->seen().station, 10);
  EXPECT_EQ(fake->seen().previous, 5);
  EXPECT_EQ(fake->seen().next, 20);
  EXPECT_EQ(fake->seen().records.size(), 2u);
  ASSERT_NE(fake->seen().calculator, nullptr);

  // the section's own callback, and the one the object holds once the client has let the wrapper go
  auto* self = static_cast<CZQACXSection*>(w);
  CCrossVolumeCalculator* own = self;
  double r[4] = {-1, -1, -1, -1};
  own->calcVolumes(5, 20, 'E', 'D', r[0], r[1], r[2], r[3]);
  EXPECT_EQ(r[2], 55.5);
  EXPECT_EQ(r[3], 66.5);
  // The lock count is taken before the wrappers go, so the late call is seen to add none.
  const int locks = locksTaken();
  for (IUnknown* held : held_) held->Release();
  held_.clear();
  EXPECT_EQ(acaxLinkedWrapper(second_), nullptr);
  // The chainages are given in reverse order and the scripted values still come back, through the
  // callback the surfaces object kept.
  const std::array<double, 4> late = fake->volumes(20, 5, 'E', 'D');
  EXPECT_EQ(late[2], 55.5);
  EXPECT_EQ(late[3], 66.5);
  EXPECT_EQ(locksTaken(), locks) << "the callback takes no lock";
  d->Release();

  // A new wrapper is made because the earlier ones were all released above.
  w = wrap(second_);
  ASSERT_EQ(w->put_Station(35), S_OK);
  ASSERT_EQ(w->get_Surfaces(&d), S_OK);
  fake = zqtest::FakeXSectionSurfaces::of(d);
  ASSERT_NE(fake, nullptr);
  EXPECT_EQ(fake->seen().station, 35);
  EXPECT_EQ(fake->seen().deflection, 0);
  EXPECT_EQ(fake->seen().previous, 0);
  EXPECT_EQ(fake->seen().next, 5) << "the next of an absent station is the first chainage";
  EXPECT_TRUE(fake->seen().records.empty());
  d->Release();
}

TEST_F(XSectionWrapper, PaletteShowsThePlacementAndNamesInZQWithXYZElements) {
  IZQACXSection* w = wrap(first_);
  ICategorizeProperties* categories = nullptr;
  IOPMPropertyExpander* expander = nullptr;
  IOPMPropertyExtension* extension = nullptr;
  ASSERT_EQ(w->QueryInterface(IID_ICategorizeProperties, reinterpret_cast<void**>(&categories)), S_OK);
  ASSERT_EQ(w->QueryInterface(IID_IOPMPropertyExpander, reinterpret_cast<void**>(&expander)), S_OK);
  ASSERT_EQ(w->QueryInterface(IID_IOPMPropertyExtension, reinterpret_cast<void**>(&extension)), S_OK);
  // DISPIDs 1 to 9 map to category 1 and 10 to 14 to none; every one of the 14 is shown, editable
  // and split into X, Y and Z with cookies 0, 1 and 2.
  for (DISPID id = 1; id <= 14; ++id) {
    PROPCAT cat = -99;
    const HRESULT hr = categories->MapPropertyToCategory(id, &cat);
    if (id <= 9) {
      EXPECT_EQ(hr, S_OK) << id;
      EXPECT_EQ(cat, 1) << id;
    } else {
      EXPECT_NE(hr, S_OK) << id;
    }
    BOOL flag = FALSE;
    EXPECT_EQ(extension->ShowProperty(id, &flag), S_OK);
    EXPECT_TRUE(flag) << id;
    EXPECT_EQ(extension->Editable(id, &flag), S_OK);
    EXPECT_TRUE(flag) << id;

    CALPOLESTR names{};
    CADWORD cookies{};
    ASSERT_EQ(expander->GetElementStrings(id, &names, &cookies), S_OK);
    ASSERT_EQ(names.cElems, 3u);
    for (ULONG i = 0; i < 3; ++i) {
      EXPECT_EQ(std::wstring(names.pElems[i]), std::wstring(1, static_cast<wchar_t>(L'X' + i)));
      EXPECT_EQ(cookies.pElems[i], i);
    }
    acopmFreeStrings(&names, &cookies);
    short grouping = 0;
    long count = -1;
    EXPECT_EQ(expander->GetElementGrouping(id, &grouping), S_OK);
    EXPECT_EQ(grouping, 1);
    EXPECT_EQ(expander->GetGroupCount(id, &count), S_OK);
    EXPECT_EQ(count, 0);
  }
  BSTR name = nullptr;
  EXPECT_EQ(categories->GetCategoryName(1, 0x409, &name), S_OK);
  EXPECT_EQ(takeText(name), L"ZQ");
  // Only category 1 has a name; 0, 2 and -1 answer S_FALSE.
  for (PROPCAT other : {0, 2, -1}) EXPECT_EQ(categories->GetCategoryName(other, 0x409, &name), S_FALSE) << other;

  // the element getter and setter read and write nothing
  VARIANT v;
  VariantInit(&v);
  EXPECT_EQ(expander->GetElementValue(3, 0, &v), S_OK);
  EXPECT_EQ(v.vt, VT_EMPTY);
  VARIANT x;
  VariantInit(&x);
  x.vt = VT_R8;
  x.dblVal = -5;
  EXPECT_EQ(expander->SetElementValue(3, 0, x), S_OK);
  // Setting -5 on an element left the origin at (100, 50, 0), where WorldToScreen still places
  // offset 0 at level 0.
  EXPECT_EQ(worldToScreen(w, 0, 0), (std::vector<double>{100, 50, 0}));
  categories->Release();
  expander->Release();
  extension->Release();
}

TEST_F(XSectionWrapper, CreationAndRefusals) {
  IZQACXSection* w = nullptr;
  // A wrapper made by CoCreateInstance is bound to no object until CreateObject or AddToDb is
  // used.
  ASSERT_EQ(CoCreateInstance(CLSID_ZQACXSection, nullptr, CLSCTX_INPROC_SERVER, IID_IZQACXSection,
                             reinterpret_cast<void**>(&w)),
            S_OK);
  held_.push_back(w);
  IAcadBaseObject2* creation = nullptr;
  ASSERT_EQ(w->QueryInterface(IID_IAcadBaseObject2, reinterpret_cast<void**>(&creation)), S_OK);
  VARIANT_BOOL force = VARIANT_TRUE;
  EXPECT_EQ(creation->ForceDbResident(&force), S_OK);
  EXPECT_EQ(force, VARIANT_FALSE);
  // CreateObject makes a TELKXSection outside any drawing; adding it to model space then fails
  // with the message checked below.
  EXPECT_EQ(creation->CreateObject(AcDbObjectId::kNull, nullptr), S_OK);
  AcDbObject* made = nullptr;
  ASSERT_EQ(creation->GetObject(made), S_OK);
  EXPECT_NE(TELKXSection::cast(made), nullptr);
  AcDbObjectId id;
  std::wstring key = L"SECTION";
  EXPECT_EQ(creation->AddToDb(id, db_->modelSpaceId(), key.data()), E_FAIL);
  EXPECT_EQ(currentErrorDescription(), L"Failed to add TELKXSection to database");
  creation->Release();

  // a wrapper bound to nothing refuses its members; null results are refused first
  double station = -1;
  // The unbound wrapper fails each member with E_FAIL and leaves a non-null result as it was:
  // station stays -1 and m stays 7.
  EXPECT_EQ(w->get_Station(&station), E_FAIL);
  EXPECT_EQ(currentErrorDescription(), L"Failed to open object.");
  EXPECT_EQ(station, -1);
  VARIANT_BOOL m = 7;
  EXPECT_EQ(w->get_Master(&m), E_FAIL);
  EXPECT_EQ(m, 7);
  IDispatch* d = nullptr;
  EXPECT_EQ(w->get_XSectionData(&d), E_FAIL);
  EXPECT_EQ(d, nullptr);
  EXPECT_EQ(w->get_Surfaces(&d), E_FAIL);
  EXPECT_EQ(d, nullptr);
  EXPECT_EQ(w->get_Station(nullptr), E_POINTER);
  EXPECT_EQ(w->get_Master(nullptr), E_POINTER);
  EXPECT_EQ(w->get_Surfaces(nullptr), E_POINTER);

  BSTR name = nullptr;
  // The name comes from a wrapper bound to a section in the drawing, not the unbound one.
  EXPECT_EQ(wrap(first_)->get_ObjectName(&name), S_OK);
  EXPECT_EQ(takeText(name), L"TELKXSection");
}

}  // namespace
