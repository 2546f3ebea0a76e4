// The raster entity: plan-only drawing, its records in both formats, its edit announcements, and its
// registration following the host's raster-image service.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "AppEventCatcher.h"
#include "CTELKARXDatabaseInfo.h"
#include "CaseNames.h"
#include "ClassList.h"
#include "EditorHooks.h"
#include "EntityRegen.h"
#include "FiledItems.h"
#include "HostFixture.h"
#include "ModuleDrawingFixture.h"
#include "TELKRaster.h"
#include "TELKReactor.h"
#include "db/AcDbBlockTable.h"
#include "db/AcDbDatabase.h"
#include "db/AcDbDwgFiler.h"
#include "db/AcDbDxfFiler.h"
#include "db/AcDbProxy.h"
#include "db/acutPrintf.h"
#include "ed/AcApDocManager.h"
#include "rx/AcRxDictionary.h"
#include "rx/AcRxDynamicLinker.h"
#include "rx/AcRxService.h"

namespace {

// Records each hub announcement these tests check as a short string, in order of arrival, so a
// test can compare the whole sequence. The erase entry keeps the flag so that erase and unerase
// can be told apart.
struct HubLog : TELKStringReactor {
  std::vector<std::string> events;
  void gripEdited(AcDbEntity*, const AcArray<int>&, const AcGeVector3d&) override { events.push_back("grip"); }
  void stretched(AcDbEntity*, const AcArray<int>&, const AcGeVector3d&) override { events.push_back("stretch"); }
  void transformedBy(AcDbEntity*, const AcGeMatrix3d&) override { events.push_back("transform"); }
  void erased(AcDbEntity*, int erasing) override { events.push_back(erasing ? "erased true" : "erased false"); }
};

// Origin (10,20,0) with a 40-unit u and a 30-unit v puts the frame from (10,20) to (50,50), the
// corners the plan-view test expects. stateFlags is zeroed last because an accepted setOrientation
// sets kChanged, so callers start with clear flags.
std::unique_ptr<TELKRaster> makeRaster() {
  auto r = std::make_unique<TELKRaster>();
  EXPECT_EQ(r->setOrientation(AcGePoint3d(10, 20, 0), AcGeVector3d(40, 0, 0), AcGeVector3d(0, 30, 0)), Acad::eOk);
  std::strcpy(r->stringName, "IM01");
  std::strcpy(r->drawingObject, "PHOT");
  r->setFeatureType(0x4000);
  r->setWindowNumber(3);
  r->stateFlags = 0;
  return r;
}

// The module's classes with the raster class, as the module's start makes them while "ISM" is present.
class RasterTest : public zqtest::ModuleDrawingTest {
 protected:
  // The raster classes are registered before the hierarchy is rebuilt so that they get their
  // parents. The log subscribes with the all-drawings flag.
  void SetUp() override {
    ModuleDrawingTest::SetUp();
    ASSERT_TRUE(registerRasterClasses());
    acrxBuildClassHierarchy();
    TELKreact.addReactor(&log_, 1, nullptr);
  }
  // The hub holds a pointer to log_, so the log is unsubscribed before its classes and the fixture
  // go away.
  void TearDown() override {
    TELKreact.removeReactor(&log_);
    forgetRasterClasses();
    ModuleDrawingTest::TearDown();
  }
  // The entity is closed once appended, so the caller gives up the pointer and must reopen by the
  // returned id.
  AcDbObjectId append(AcDbEntity* e) {
    AcDbBlockTableRecord* space = nullptr;
    EXPECT_EQ(acdbOpenObject(space, db_->modelSpaceId(), AcDb::kForWrite), Acad::eOk);
    AcDbObjectId id;
    space->appendAcDbEntity(id, e);
    space->close();
    e->close();
    return id;
  }
  // A raster of the drawing, open for write, with its flags and the hub's log cleared.
  TELKRaster* openedRaster() {
    // release hands the raster to the drawing. Flags and log are cleared after the open, so
    // nothing from appending shows in a test's checks.
    AcDbObjectId id = append(makeRaster().release());
    AcDbObject* obj = nullptr;
    EXPECT_EQ(acdbOpenObject(obj, id, AcDb::kForWrite), Acad::eOk);
    auto* r = TELKRaster::cast(obj);
    r->stateFlags = 0;
    log_.events.clear();
    return r;
  }

  HubLog log_;
};

struct ViewCase {
  std::string name;
  AcGeVector3d direction;
  AcGeVector3d up;
  // Whether the frame's polyline is expected in that view.
  bool drawn;
};

class RasterViews : public RasterTest, public ::testing::WithParamInterface<ViewCase> {};

// The world pass must decline, so the outcome depends on the viewport's direction. When drawn, the
// frame runs origin, origin+u, origin+u+v, origin+v and back: (10,20), (50,20), (50,50), (10,50),
// (10,20).
TEST_P(RasterViews, TheFrameShowsInPlanViewsOnly) {
  auto r = makeRaster();
  gistub::View view;
  view.direction = GetParam().direction;
  view.up = GetParam().up;
  gitest::RegenResult result = gitest::regen(r.get(), {view});
  EXPECT_FALSE(result.worldAnswer);
  ASSERT_EQ(result.viewports.size(), 1u);
  if (GetParam().drawn)
    EXPECT_EQ(gitest::polylinesText(result.viewports[0]), "@0: 10,20,0 50,20,0 50,50,0 10,50,0 10,20,0\n");
  else EXPECT_TRUE(result.viewports[0].empty());
}

// Only views straight along Z, from above or below, draw. A tilt of 0.01 off Z already counts as
// not plan.
INSTANTIATE_TEST_SUITE_P(Views, RasterViews,
                         ::testing::Values(ViewCase{"from above", {0, 0, 1}, {0, 1, 0}, true},
                                           ViewCase{"from below", {0, 0, -1}, {0, 1, 0}, true},
                                           ViewCase{"from the front", {0, -1, 0}, {0, 0, 1}, false},
                                           ViewCase{"isometric", {1, -1, 1}, {0, 0, 1}, false},
                                           ViewCase{"almost plan", {0, 0.01, 1}, {0, 1, 0}, false}),
                         zqtest::caseNames);

struct DxfCase {
  std::string name;
  AcDb::AcDbDwgVersion version;
  // The third subclass marker expected for that version.
  const wchar_t* marker;
};

class RasterDxf : public RasterTest, public ::testing::WithParamInterface<DxfCase> {};

// Group code 100 carries subclass markers. Three are expected, with the image's second and the
// raster's own third, and the raster's depends on the version.
TEST_P(RasterDxf, TheMarkerFollowsTheVersionAndTheIdentityComesBack) {
  auto r = makeRaster();
  AcDbMemoryDxfFiler filer(AcDb::kFileFiler, GetParam().version);
  ASSERT_EQ(r->dxfOutFields(&filer), Acad::eOk);
  std::vector<std::wstring> markers;
  for (const AcDbDxfValue& v : filer.items())
    if (v.code == 100) markers.push_back(v.s);
  ASSERT_EQ(markers.size(), 3u);
  EXPECT_EQ(markers[1], L"AcDbRasterImage");
  EXPECT_EQ(markers[2], GetParam().marker);

  // Without the rewind the reader would start after the last group.
  filer.rewind();
  TELKRaster back;
  ASSERT_EQ(back.dxfInFields(&filer), Acad::eOk);
  EXPECT_TRUE(zqtest::sameFiledItems(*r, back));

  // A reader of the other format meets the wrong marker: a failure, and the object stays a proxy.
  AcDbMemoryDxfFiler other(AcDb::kFileFiler,
                           GetParam().version > AcDb::kDHL_1500 ? AcDb::kDHL_1500 : AcDb::kDHL_CURRENT);
  // The groups are copied unchanged, so only the filer's version differs.
  other.items() = filer.items();
  TELKRaster refused;
  EXPECT_NE(refused.dxfInFields(&other), Acad::eOk);
}

INSTANTIATE_TEST_SUITE_P(Versions, RasterDxf,
                         ::testing::Values(DxfCase{"R14", AcDb::kDHL_1014, L"TELKRaster"},
                                           DxfCase{"R15 first", AcDb::kDHL_1500, L"TELKRaster"},
                                           DxfCase{"R2000", AcDb::kDHL_1015, L"ZQACRaster"},
                                           DxfCase{"current", AcDb::kDHL_CURRENT, L"ZQACRaster"}),
                         zqtest::caseNames);

// marker ends as the last index holding ZQACRaster. Index 0 doubles as not found, which ASSERT_GT
// rules out.
TEST_F(RasterTest, ADxfRecordWithoutTheMarkerOrWithADamagedIdentityFails) {
  auto r = makeRaster();
  AcDbMemoryDxfFiler full;
  ASSERT_EQ(r->dxfOutFields(&full), Acad::eOk);
  std::size_t marker = 0;
  for (std::size_t i = 0; i < full.items().size(); ++i)
    if (full.items()[i].code == 100 && full.items()[i].s == L"ZQACRaster") marker = i;
  ASSERT_GT(marker, 0u);

  // The image's groups alone: the marker is missing, the filer itself reports nothing wrong.
  AcDbMemoryDxfFiler cut;
  // Keeping only the groups before the marker lets the image part read and makes the raster part
  // the cause of failure.
  cut.items().assign(full.items().begin(), full.items().begin() + static_cast<long>(marker));
  TELKRaster a;
  EXPECT_NE(a.dxfInFields(&cut), Acad::eOk);
  // The failure is reported only through the return value, not through the filer's status.
  EXPECT_EQ(cut.filerStatus(), Acad::eOk);

  // The marker, then a TELKBase version newer than the module knows.
  AcDbMemoryDxfFiler newer;
  newer.items() = full.items();
  // The group right after the marker must be code 70, the TELKBase version. The assertion makes
  // sure the edit hits it.
  ASSERT_EQ(newer.items()[marker + 1].code, 70);
  newer.items()[marker + 1].i = 99;
  TELKRaster b;
  EXPECT_NE(b.dxfInFields(&newer), Acad::eOk);
}

TEST_F(RasterTest, DwgRecordsComeBackAndANewerVersionKeepsAProxy) {
  auto r = makeRaster();
  AcDbTapeDwgFiler tape;
  ASSERT_EQ(r->dwgOutFields(&tape), Acad::eOk);
  tape.rewind();
  TELKRaster back;
  ASSERT_EQ(back.dwgInFields(&tape), Acad::eOk);
  // Nothing is left on the tape, so the reader consumes exactly what the writer wrote.
  EXPECT_EQ(tape.remaining(), 0u);
  EXPECT_TRUE(zqtest::sameFiledItems(*r, back));

  // The same record with version 2 written after the TELKBase part.
  AcDbTapeDwgFiler v2;
  // The record is built from the two base parts by hand, then version 2. The reader answers
  // eMakeMeProxy, not a plain error, so the host keeps the record as a proxy.
  ASSERT_EQ(r->AcDbRasterImage::dwgOutFields(&v2), Acad::eOk);
  ASSERT_EQ(r->TELKBase::dwgOutFields(&v2), Acad::eOk);
  v2.writeUInt16(2);
  v2.rewind();
  TELKRaster proxy;
  EXPECT_EQ(proxy.dwgInFields(&v2), Acad::eMakeMeProxy);
}

TEST_F(RasterTest, GripAndStretchEditsMarkTheImageAndCallTheHubOnlyWithNotificationsOn) {
  TELKRaster* r = openedRaster();
  AcDbIntArray one;
  one.append(4);
  // With notifications off a grip edit still sets kPropertyChanged but calls no subscriber.
  r->notifyEnabled = 0;
  ASSERT_EQ(r->moveGripPointsAt(one, AcGeVector3d(1, 2, 0)), Acad::eOk);
  EXPECT_EQ(r->stateFlags, TELKBase::kPropertyChanged);
  EXPECT_TRUE(log_.events.empty());

  r->stateFlags = 0;
  r->notifyEnabled = 1;
  ASSERT_EQ(r->moveGripPointsAt(one, AcGeVector3d(1, 2, 0)), Acad::eOk);
  // An empty stretch index array still succeeds and is announced as a stretch.
  ASSERT_EQ(r->moveStretchPointsAt(AcDbIntArray(), AcGeVector3d(1, 0, 0)), Acad::eOk);
  EXPECT_EQ(r->stateFlags, TELKBase::kPropertyChanged);
  EXPECT_EQ(log_.events, (std::vector<std::string>{"grip", "stretch"}));

  // An edit the host refuses leaves the flags and the hub alone.
  r->stateFlags = 0;
  AcDbIntArray bad;
  bad.append(9);
  // Index 9 is refused by the host, where index 4 was accepted.
  EXPECT_NE(r->moveGripPointsAt(bad, AcGeVector3d(1, 0, 0)), Acad::eOk);
  EXPECT_EQ(r->stateFlags, 0u);
  EXPECT_EQ(log_.events.size(), 2u);
  AcGePoint3d origin;
  AcGeVector3d u, v;
  r->getOrientation(origin, u, v);
  // Two accepted (1,2) grip moves give (10+2, 20+4). The empty stretch and the refused grip leave
  // the origin where it was.
  EXPECT_EQ(origin, AcGePoint3d(12, 24, 0));
  r->close();
}

// Unlike a grip edit, a transform with notifications off does not even set the flag.
TEST_F(RasterTest, ATransformWithNotificationsOffSetsNothing) {
  TELKRaster* r = openedRaster();
  const AcGeMatrix3d move = AcGeMatrix3d::translation(AcGeVector3d(5, 0, 0));
  r->notifyEnabled = 0;
  ASSERT_EQ(r->transformBy(move), Acad::eOk);
  EXPECT_EQ(r->stateFlags, 0u);
  EXPECT_TRUE(log_.events.empty());
  r->notifyEnabled = 1;
  ASSERT_EQ(r->transformBy(move), Acad::eOk);
  EXPECT_EQ(r->stateFlags, TELKBase::kPropertyChanged);
  EXPECT_EQ(log_.events, std::vector<std::string>{"transform"});
  r->close();
}

TEST_F(RasterTest, BothNamesDeriveFromTheHostsRasterImage) {
  // gpDesc and gpDescOld are the descriptors for the two names. Each sits directly under the
  // host's raster image.
  for (AcRxClass* cls : {TELKRaster::gpDesc, TELKRaster::gpDescOld}) {
    ASSERT_NE(cls, nullptr);
    EXPECT_EQ(cls->myParent(), AcDbRasterImage::desc());
    EXPECT_TRUE(cls->isDerivedFrom(AcDbEntity::desc()));
  }
  EXPECT_STREQ(TELKRaster::gpDesc->dxfName(), L"ZQACRASTER");
  EXPECT_STREQ(TELKRaster::gpDescOld->dxfName(), L"TELKRaster");
}

TEST_F(RasterTest, OnlyAnAcceptedOrientationMarksTheImageChanged) {
  auto r = makeRaster();
  // u parallel to v, and a zero u, are both refused. Unequal lengths, as in the accepted call, are
  // allowed.
  EXPECT_EQ(r->setOrientation(AcGePoint3d(), AcGeVector3d(1, 0, 0), AcGeVector3d(2, 0, 0)), Acad::eInvalidInput);
  EXPECT_EQ(r->setOrientation(AcGePoint3d(), AcGeVector3d(), AcGeVector3d(0, 1, 0)), Acad::eInvalidInput);
  EXPECT_EQ(r->stateFlags, 0u);
  EXPECT_EQ(r->setOrientation(AcGePoint3d(), AcGeVector3d(1, 0, 0), AcGeVector3d(0, 2, 0)), Acad::eOk);
  // An orientation sets kChanged, not the kPropertyChanged that edits set.
  EXPECT_EQ(r->stateFlags, TELKBase::kChanged);
}

TEST_F(RasterTest, EraseAndUneraseAreAnnounced) {
  AcDbObjectId id = append(makeRaster().release());
  AcDbObject* obj = nullptr;
  // The log is cleared after appending so only the erase entries from this test count.
  log_.events.clear();
  ASSERT_EQ(acdbOpenObject(obj, id, AcDb::kForWrite), Acad::eOk);
  ASSERT_EQ(obj->erase(true), Acad::eOk);
  obj->close();
  // The fourth argument lets an erased object be opened, which unerasing needs.
  ASSERT_EQ(acdbOpenObject(obj, id, AcDb::kForWrite, true), Acad::eOk);
  ASSERT_EQ(obj->erase(false), Acad::eOk);
  obj->close();
  std::vector<std::string> erases;
  // Other announcements may arrive between the erases. rfind(..., 0) == 0 is a prefix test.
  for (const std::string& e : log_.events)
    if (e.rfind("erased", 0) == 0) erases.push_back(e);
  EXPECT_EQ(erases, (std::vector<std::string>{"erased true", "erased false"}));
}

TEST_F(RasterTest, TheListingIsTheImageThenTheIdentity) {
  // Two decimal places give the "10.00" in the expected origin line.
  db_->setLuprec(2);
  AcDbObjectId id = append(makeRaster().release());
  acutPrintfClear();
  AcDbEntity* e = nullptr;
  ASSERT_EQ(acdbOpenAcDbEntity(e, id, AcDb::kForRead), Acad::eOk);
  e->list();
  e->close();
  const std::wstring out = acutPrintfOutput();
  EXPECT_NE(out.find(L"ZQACRASTER"), std::wstring::npos) << std::string(out.begin(), out.end());
  EXPECT_NE(out.find(L"Origin: X = 10.00    , Y = 20.00    , Z = 0.00     \n"), std::wstring::npos)
      << std::string(out.begin(), out.end());
  EXPECT_NE(out.find(L" : IM01\n"), std::wstring::npos);
}

// The first entity of a drawing's model space, opened for read (null when there is none).
AcDbEntity* firstEntity(AcDbDatabase& db) {
  AcDbBlockTableRecord* space = nullptr;
  if (acdbOpenObject(space, db.modelSpaceId(), AcDb::kForRead) != Acad::eOk) return nullptr;
  const std::vector<AcDbObjectId> ids = space->entityIds();
  space->close();
  AcDbEntity* e = nullptr;
  if (ids.empty() || acdbOpenAcDbEntity(e, ids.front(), AcDb::kForRead) != Acad::eOk) return nullptr;
  return e;
}

// Files go beside the binary folder, under test-output/raster. create_directories is harmless when
// the folder already exists.
std::wstring outputPath(const char* name) {
  const std::filesystem::path dir =
      std::filesystem::path(TestHost::binFolder()).parent_path() / "test-output" / "raster";
  std::filesystem::create_directories(dir);
  return (dir / name).wstring();
}

struct FileKind {
  std::string name;
  bool dxf;
};

// A plain test rather than RasterTest: each case loads the module into its own TestHost.
class RasterService : public ::testing::TestWithParam<FileKind> {
 protected:
  Acad::ErrorStatus save(AcDbDatabase& db, const std::wstring& path) {
    return GetParam().dxf ? db.dxfOut(path.c_str()) : db.saveAs(path.c_str());
  }
  Acad::ErrorStatus read(AcDbDatabase& db, const std::wstring& path) {
    return GetParam().dxf ? db.dxfIn(path.c_str()) : db.readDwgFile(path.c_str());
  }
};

// The flow is: save with the class, unload ISM, reread as a proxy, save again, then reload ISM and
// read the second file back as a raster. This shows a proxy carries the record unchanged.
TEST_P(RasterService, WithoutTheServiceRastersLoadAsProxiesAndAreWrittenBackUnchanged) {
  TestHost host;
  ASSERT_TRUE(host.load(ZQ_OBJECT_MODULE));
  ASSERT_NE(TELKRaster::desc(), nullptr);
  const char* ext = GetParam().dxf ? ".dxf" : ".sdwg";
  const std::wstring first = outputPath((std::string("first") + ext).c_str());
  const std::wstring second = outputPath((std::string("second") + ext).c_str());
  // Kept outside any drawing as the reference for the final comparison.
  auto original = makeRaster();
  {
    AcDbDatabase db;
    AcDbBlockTableRecord* space = nullptr;
    ASSERT_EQ(acdbOpenObject(space, db.modelSpaceId(), AcDb::kForWrite), Acad::eOk);
    // A separate raster, since the drawing takes ownership of the one appended.
    TELKRaster* r = makeRaster().release();
    AcDbObjectId id;
    ASSERT_EQ(space->appendAcDbEntity(id, r), Acad::eOk);
    r->close();
    space->close();
    ASSERT_EQ(save(db, first), Acad::eOk);
  }

  // Unloading the ISM service takes the raster class with it, as the next two checks require.
  ASSERT_TRUE(hostUnloadService(L"ISM"));
  EXPECT_EQ(TELKRaster::desc(), nullptr);
  EXPECT_FALSE(acrxGetClassDictionary()->has(L"TELKRaster"));
  {
    AcDbDatabase db(false, true);
    ASSERT_EQ(read(db, first), Acad::eOk);
    AcDbEntity* e = firstEntity(db);
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->isAProxy());
    e->close();
    ASSERT_EQ(save(db, second), Acad::eOk);
  }

  // DXF text is deterministic: the proxy writes back the very file it came from.
  if (GetParam().dxf) {
    auto slurp = [](const std::wstring& path) {
      std::ifstream in(std::filesystem::path(path), std::ios::binary);
      // Reads the whole file as bytes, so the comparison is exact.
      return std::string(std::istreambuf_iterator<char>(in), {});
    };
    EXPECT_EQ(slurp(first), slurp(second));
  }

  // The service back: the class registers again and the proxy's record reads as the raster it was.
  ASSERT_TRUE(hostLoadService(L"ISM"));
  ASSERT_NE(TELKRaster::desc(), nullptr);
  AcDbDatabase db(false, true);
  ASSERT_EQ(read(db, second), Acad::eOk);
  AcDbEntity* e = firstEntity(db);
  ASSERT_NE(e, nullptr);
  auto* back = TELKRaster::cast(e);
  ASSERT_NE(back, nullptr);
  EXPECT_TRUE(zqtest::sameFiledItems(*original, *back, zqtest::withoutHostBase()));  // original: in no drawing
  e->close();
}

INSTANTIATE_TEST_SUITE_P(Files, RasterService, ::testing::Values(FileKind{"container", false}, FileKind{"dxf", true}),
                         zqtest::caseNames);

// Between the quit message and the module's unload: every class TELKBase's list names is still registered.
struct QuitWatch : AcRxDLinkerReactor {
  int checked = 0;
  std::vector<std::wstring> stale;
  void rxAppWillBeUnloaded(const ACHAR* name) override {
    if (std::wstring(name) != L"ZQACCust17.dbx") return;
    ++checked;
    for (int i = 0; i < TELKBase::baseClasses.length(); ++i) {
      AcRxClass* cls = TELKBase::baseClasses.data[i].cls;
      if (cls == nullptr || acrxGetClassDictionary()->at(cls->name()) != cls) stale.push_back(cls ? cls->name() : L"?");
    }
  }
};

// The raster class must be in TELKBase's list before quitting, so the watch's check covers it.
TEST(RasterQuit, AfterQuitTheClassListNamesNoRemovedClass) {
  TestHost host;
  ASSERT_TRUE(host.load(ZQ_OBJECT_MODULE));
  AcRxClass* raster = TELKRaster::desc();
  ASSERT_NE(raster, nullptr);
  bool listed = false;
  for (int i = 0; i < TELKBase::baseClasses.length(); ++i) listed |= TELKBase::baseClasses.data[i].cls == raster;
  EXPECT_TRUE(listed);

  QuitWatch watch;
  acrxGetDynamicLinker()->addReactor(&watch);
  hostQuit();
  acrxGetDynamicLinker()->removeReactor(&watch);
  EXPECT_EQ(watch.checked, 1);
  EXPECT_TRUE(watch.stale.empty()) << "a listed class left the dictionary";
  // After the quit, both names are gone from the dictionary.
  EXPECT_FALSE(acrxGetClassDictionary()->has(L"TELKRaster"));
  EXPECT_FALSE(acrxGetClassDictionary()->has(L"ZQACRaster"));
}

}  // namespace
