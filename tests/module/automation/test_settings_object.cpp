// The settings object as a client sees it: created through its class, its properties read and written
// through its interface and through IDispatch, against the process's preferences and the working drawing.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "CZQACCustApp.h"
#include "CaseNames.h"
#include "HostFixture.h"
#include "com/Activation.h"
#include "com/ErrorInfo.h"
#include "db/AcDbDatabase.h"
#include "db/AcDbHostApplicationServices.h"
#include "ed/AcApDocManager.h"
#include "win/Registry.h"

namespace {

class SettingsObject : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host_->load(ZQ_OBJECT_MODULE));
    // The object is created before any drawing exists, so a test has no working drawing until it
    // calls newWorkingDrawing.
    ASSERT_EQ(CoCreateInstance(CLSID_ZQACCustApp, nullptr, CLSCTX_INPROC_SERVER, IID_IZQACCustApp,
                               reinterpret_cast<void**>(&app_)),
              S_OK);
  }
  // Teardown runs in reverse: release the object, clear the working drawing, close the documents
  // and reset activation, then drop the drawings and last the host, so the module is unloaded only
  // after everything it made is gone.
  void TearDown() override {
    if (app_) app_->Release();
    useDrawing(nullptr);
    acDocManager->closeAll();
    comstub::resetActivation();
    drawings_.clear();  // a drawing read back holds the object module's objects: gone before the module
    host_.reset();
  }
  // A new drawing (no models yet) made the working one.
  AcDbDatabase* newWorkingDrawing() {
    // drawings_ owns every drawing a test makes; each sits behind a unique_ptr, so the returned
    // pointer stays valid as the vector grows, until TearDown clears it.
    drawings_.push_back(std::make_unique<AcDbDatabase>());
    useDrawing(drawings_.back().get());
    return drawings_.back().get();
  }
  static void useDrawing(AcDbDatabase* db) {
    // A drawing is registered with the document manager only if it has no document yet, so a
    // second useDrawing on the same drawing (as with first in the scale test) adds nothing; null
    // skips registration and only clears the working drawing.
    if (db && acDocManager->document(db) == nullptr) acDocManager->appendDocument(db);
    acdbHostApplicationServices()->setWorkingDatabase(db);
  }
  // The same object seen as IDispatch, with no AddRef: the caller must not release it.
  IDispatch* dispatch() { return app_; }

  std::unique_ptr<TestHost> host_ = std::make_unique<TestHost>();
  std::vector<std::unique_ptr<AcDbDatabase>> drawings_;
  // Owned reference from CoCreateInstance, released in TearDown.
  IZQACCustApp* app_ = nullptr;
};

// One property read through IDispatch::Invoke.
HRESULT invokeGet(IDispatch* d, DISPID id, VARIANT* out) {
  // A property get takes no arguments, so the parameter block is empty.
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  // Initialised so that out is VT_EMPTY before Invoke writes into it.
  VariantInit(out);
  return d->Invoke(id, IID_NULL, 0x409, DISPATCH_PROPERTYGET, &none, out, nullptr, nullptr);
}
HRESULT invokePut(IDispatch* d, DISPID id, VARIANT value) {
  // A property put must name its one argument DISPID_PROPERTYPUT; value is this function's own
  // copy, which lives for the whole call.
  DISPID named = DISPID_PROPERTYPUT;
  DISPPARAMS one{&value, &named, 1, 1};
  return d->Invoke(id, IID_NULL, 0x409, DISPATCH_PROPERTYPUT, &one, nullptr, nullptr, nullptr);
}

// The put of 1 succeeds yet the get answers 0; v starts at 5, so a 0 shows the get really wrote
// it.
TEST_F(SettingsObject, ShowThicknessReadsZeroAfterAPut) {
  LONG v = 5;
  EXPECT_EQ(app_->put_ShowThickness(1), S_OK);
  EXPECT_EQ(app_->get_ShowThickness(&v), S_OK);
  EXPECT_EQ(v, 0);
}

// No normalisation of the switches, no range check of the doubles: the options page guards them.
TEST_F(SettingsObject, PreferencesPassUnchanged) {
  LONG v = 0;
  EXPECT_EQ(app_->put_Snapping2d(7), S_OK);
  EXPECT_EQ(app_->get_Snapping2d(&v), S_OK);
  EXPECT_EQ(v, 7);
  EXPECT_EQ(app_->put_GeometryExplode(-2), S_OK);
  EXPECT_EQ(app_->get_GeometryExplode(&v), S_OK);
  EXPECT_EQ(v, -2);
  double d = 0;
  // Minus two full turns, and a zero tolerance below, come back exactly as put.
  EXPECT_EQ(app_->put_arcAngle(-720.0), S_OK);
  EXPECT_EQ(app_->get_arcAngle(&d), S_OK);
  EXPECT_EQ(d, -720.0);
  EXPECT_EQ(app_->put_arcCentre(250.0), S_OK);
  EXPECT_EQ(app_->get_arcCentre(&d), S_OK);
  EXPECT_EQ(d, 250.0);
  EXPECT_EQ(app_->put_straightTolerance(0.0), S_OK);
  EXPECT_EQ(app_->get_straightTolerance(&d), S_OK);
  EXPECT_EQ(d, 0.0);
}

TEST_F(SettingsObject, NullElevationChangesTheRecordButNotTheRegistry) {
  // The registry is dumped as text before and after; equal dumps show the put changed only the
  // value in memory.
  const std::string before = registryDump();
  double v = 0;
  EXPECT_EQ(app_->put_nullElevation(-123.25), S_OK);
  EXPECT_EQ(app_->get_nullElevation(&v), S_OK);
  EXPECT_EQ(v, -123.25);
  EXPECT_EQ(registryDump(), before);
}

TEST_F(SettingsObject, NullResultsAnswerPointerErrors) {
  // With a working drawing the drawing-variable getters cannot fail for lack of a drawing, so
  // E_POINTER comes from the null result alone.
  newWorkingDrawing();
  EXPECT_EQ(app_->get_ShowThickness(nullptr), E_POINTER);
  EXPECT_EQ(app_->get_Snapping2d(nullptr), E_POINTER);
  EXPECT_EQ(app_->get_arcCentre(nullptr), E_POINTER);
  EXPECT_EQ(app_->get_Imperial(nullptr), E_POINTER);
  EXPECT_EQ(app_->get_ScaleFactor(nullptr), E_POINTER);
}

// One case: the value put through put_Imperial and the value get_Imperial must then answer; name
// labels the case.
struct ImperialCase {
  const char* name;
  LONG put;
  LONG reads;
};

class ImperialFlag : public SettingsObject, public ::testing::WithParamInterface<ImperialCase> {};

// Worked cases: 1 reads -1; 0 reads 0; 65536 has only bit sixteen set, its low sixteen bits are
// zero, so it reads 0; 65537 adds bit zero and reads -1.
TEST_P(ImperialFlag, ReadsMinusOneWhenItsLowSixteenBitsAreSet) {
  newWorkingDrawing();
  LONG v = 99;
  EXPECT_EQ(app_->put_Imperial(GetParam().put), S_OK);
  EXPECT_EQ(app_->get_Imperial(&v), S_OK);
  EXPECT_EQ(v, GetParam().reads);
}

INSTANTIATE_TEST_SUITE_P(Settings, ImperialFlag,
                         ::testing::Values(ImperialCase{"one", 1, -1}, ImperialCase{"zero", 0, 0},
                                           ImperialCase{"only bit sixteen", 65536, 0},
                                           ImperialCase{"bit sixteen and one", 65537, -1}),
                         zqtest::caseNames);

// The scale lives in each drawing: the first is set to 250, a second new drawing still reads 0,
// and making the first working again reads 250.
TEST_F(SettingsObject, ScaleFactorIsTheWorkingDrawingsOwn) {
  AcDbDatabase* first = newWorkingDrawing();
  double v = -1;
  EXPECT_EQ(app_->get_ScaleFactor(&v), S_OK);
  EXPECT_EQ(v, 0.0) << "a drawing without a stored scale";
  EXPECT_EQ(app_->put_ScaleFactor(250.0), S_OK);
  EXPECT_EQ(app_->get_ScaleFactor(&v), S_OK);
  EXPECT_EQ(v, 250.0);
  newWorkingDrawing();
  EXPECT_EQ(app_->get_ScaleFactor(&v), S_OK);
  EXPECT_EQ(v, 0.0) << "another drawing has its own";
  useDrawing(first);
  EXPECT_EQ(app_->get_ScaleFactor(&v), S_OK);
  EXPECT_EQ(v, 250.0);
}

// With no working drawing every put and get of the scale and the imperial flag answers E_FAIL; the
// sentinels -1 and 5 show the gets leave their results untouched, and a working drawing then reads
// 0 for both.
TEST_F(SettingsObject, WithoutAWorkingDrawingTheDrawingVariablesFailAndChangeNothing) {
  double scale = -1;
  LONG imperial = 5;
  EXPECT_EQ(app_->put_ScaleFactor(40.0), E_FAIL);
  // The description comes from the COM error info that the failed put set.
  EXPECT_EQ(comstub::currentErrorDescription(), L"Failed to open object.");
  EXPECT_EQ(app_->put_Imperial(1), E_FAIL);
  EXPECT_EQ(app_->get_ScaleFactor(&scale), E_FAIL);
  EXPECT_EQ(app_->get_Imperial(&imperial), E_FAIL);
  EXPECT_EQ(scale, -1);
  EXPECT_EQ(imperial, 5);
  newWorkingDrawing();
  EXPECT_EQ(app_->get_ScaleFactor(&scale), S_OK);
  EXPECT_EQ(scale, 0.0);
  EXPECT_EQ(app_->get_Imperial(&imperial), S_OK);
  EXPECT_EQ(imperial, 0);
}

// A drawing without models keeps its drawing variables at its save: put, save, read back.
TEST_F(SettingsObject, DrawingVariablesPutReachTheNextSave) {
  AcDbDatabase* db = newWorkingDrawing();
  ASSERT_EQ(app_->put_ScaleFactor(500.0), S_OK);
  ASSERT_EQ(app_->put_Imperial(1), S_OK);
  // Output goes to test-output beside the binaries; create_directories does nothing if the folder
  // already exists.
  const std::string dir = TestHost::binFolder() + "/../test-output";
  std::filesystem::create_directories(dir);
  const std::string path = dir + "/automation_settings.sdwg";
  const std::wstring wpath(path.begin(), path.end());
  ASSERT_EQ(db->saveAs(wpath.c_str()), Acad::eOk) << db->lastFileError();

  // The read-back drawing is also held in drawings_, so TearDown frees it before the host.
  drawings_.push_back(std::make_unique<AcDbDatabase>(false, true));
  AcDbDatabase* back = drawings_.back().get();
  ASSERT_EQ(back->readDwgFile(wpath.c_str()), Acad::eOk) << back->lastFileError();
  // Made working so that the getters read what the file holds: 500, and -1 for the imperial flag
  // that was put as 1.
  useDrawing(back);
  double scale = 0;
  LONG imperial = 0;
  EXPECT_EQ(app_->get_ScaleFactor(&scale), S_OK);
  EXPECT_EQ(scale, 500.0);
  EXPECT_EQ(app_->get_Imperial(&imperial), S_OK);
  EXPECT_EQ(imperial, -1);
}

// Name lookup finds arcCentre at 7 and the uppercase NULLELEVATION at 5, so the case of a name
// does not matter; a name not in the table answers DISP_E_UNKNOWNNAME.
TEST_F(SettingsObject, PropertiesAnswerThroughInvokeByDispid) {
  OLECHAR name[] = L"arcCentre";
  LPOLESTR names[] = {name};
  DISPID dispid = 0;
  ASSERT_EQ(dispatch()->GetIDsOfNames(IID_NULL, names, 1, 0x409, &dispid), S_OK);
  EXPECT_EQ(dispid, 7);
  OLECHAR upper[] = L"NULLELEVATION";
  names[0] = upper;
  ASSERT_EQ(dispatch()->GetIDsOfNames(IID_NULL, names, 1, 0x409, &dispid), S_OK);
  EXPECT_EQ(dispid, 5);
  OLECHAR unknown[] = L"Thickness";
  names[0] = unknown;
  EXPECT_EQ(dispatch()->GetIDsOfNames(IID_NULL, names, 1, 0x409, &dispid), DISP_E_UNKNOWNNAME);

  VARIANT value;
  value.vt = VT_R8;
  value.dblVal = 3.75;
  // A put through Invoke that is read back through the interface, and the reverse, shows both
  // paths reach the same value.
  ASSERT_EQ(invokePut(dispatch(), 5, value), S_OK);
  double direct = 0;
  EXPECT_EQ(app_->get_nullElevation(&direct), S_OK);
  EXPECT_EQ(direct, 3.75);
  VARIANT read;
  ASSERT_EQ(invokeGet(dispatch(), 5, &read), S_OK);
  EXPECT_EQ(read.vt, VT_R8);
  EXPECT_EQ(read.dblVal, 3.75);

  // A long given as a double is converted; a DISPID outside the table is refused.
  value.vt = VT_I4;
  value.lVal = 9;
  ASSERT_EQ(invokePut(dispatch(), 5, value), S_OK);
  EXPECT_EQ(app_->get_nullElevation(&direct), S_OK);
  EXPECT_EQ(direct, 9.0);
  // DISPID 11 is not one of the object's properties.
  EXPECT_EQ(invokeGet(dispatch(), 11, &read), DISP_E_MEMBERNOTFOUND);
}

// An outer object that holds the settings object's non-delegating unknown.
class Outer : public IUnknown {
 public:
  // IUnknown is answered by the outer object itself; every other IID goes to the inner
  // non-delegating unknown, which is how IZQACCustApp is reached.
  STDMETHODIMP QueryInterface(REFIID iid, void** ppv) override {
    if (IsEqualGUID(iid, IID_IUnknown)) {
      *ppv = this;
      AddRef();
      return S_OK;
    }
    return inner ? inner->QueryInterface(iid, ppv) : E_NOINTERFACE;
  }
  // The counts only move up and down and never delete anything, because the outer object lives on
  // the stack.
  STDMETHODIMP_(ULONG) AddRef() override { return ++refs; }
  STDMETHODIMP_(ULONG) Release() override { return --refs; }
  IUnknown* inner = nullptr;
  // Starts at 1 for the stack object's own reference.
  ULONG refs = 1;
};

// Aggregated creation with any IID other than IUnknown is refused; with IUnknown it succeeds.
// Count trace: the forwarded QueryInterface adds a reference on the outer (1 to 2), the identity
// query adds and its release removes one, and through->Release brings it back to 1.
TEST_F(SettingsObject, CanBeCreatedAggregated) {
  Outer outer;
  IZQACCustApp* refused = nullptr;
  EXPECT_EQ(CoCreateInstance(CLSID_ZQACCustApp, &outer, CLSCTX_INPROC_SERVER, IID_IZQACCustApp,
                             reinterpret_cast<void**>(&refused)),
            CLASS_E_NOAGGREGATION);
  ASSERT_EQ(CoCreateInstance(CLSID_ZQACCustApp, &outer, CLSCTX_INPROC_SERVER, IID_IUnknown,
                             reinterpret_cast<void**>(&outer.inner)),
            S_OK);
  IZQACCustApp* through = nullptr;
  ASSERT_EQ(outer.QueryInterface(IID_IZQACCustApp, reinterpret_cast<void**>(&through)), S_OK);
  EXPECT_EQ(outer.refs, 2u) << "the inner interface counts on the outer object";
  IUnknown* identity = nullptr;
  ASSERT_EQ(through->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity)), S_OK);
  EXPECT_EQ(identity, &outer);
  identity->Release();
  EXPECT_EQ(through->put_Snapping2d(3), S_OK);
  LONG v = 0;
  // app_ is a different instance, so reading 3 shows both instances share the same preferences.
  EXPECT_EQ(app_->get_Snapping2d(&v), S_OK);
  EXPECT_EQ(v, 3) << "the same preferences";
  through->Release();
  // The inner object's own count reaches zero on its non-delegating unknown, while the outer
  // object stays.
  EXPECT_EQ(outer.inner->Release(), 0u);
}

}  // namespace
