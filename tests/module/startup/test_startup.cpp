// The object module's start-up, unload, reload, quit and dependency messages, seen from the host.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "CaseNames.h"
#include "HostFixture.h"
#include "db/acutPrintf.h"
#include "rx/AcRxClass.h"
#include "rx/AcRxDictionary.h"
#include "rx/AcRxDynamicLinker.h"
#include "rx/AcRxService.h"
#include "rx/AcadAppInfo.h"
#include "win/CodePage.h"
#include "win/Registry.h"
#include "win/WinPath.h"
#include "win/win.h"

namespace {

// Every fake module the start-up tests load sits under this folder, and each path is turned into
// its Windows form before the host's loader gets it. hostPath in the first test turns such a path
// back so that it can be compared with kFakes.
const std::string kFakes = TestHost::binFolder() + "/startup-fakes";
std::wstring fakePath(const std::string& name) { return winstub::windowsPathFromLinux(kFakes + "/" + name); }
std::wstring objectModule() { return fakePath("ZQACCust17.dbx"); }

// A missing entry is a non-fatal failure here, so the test goes on and the caller still gets the
// info object, holding whatever the failed read left in it.
AcadAppInfo readEntry(const wchar_t* app) {
  AcadAppInfo info;
  info.setAppName(app);
  EXPECT_EQ(info.readFromRegistry(), AcadApp::eOk) << "no demand-load entry for " << winstub::wideToUtf8(app);
  return info;
}

// The user-interface module's own demand-load entry, as it writes it at its start.
void writeUiEntry() {
  AcadAppInfo ui;
  // The start-up tests that expect the user-interface module to load write this entry first. It
  // gives the module's path under the name "zqaccustui", and the object module's start can load by
  // that name.
  ui.setAppName(L"zqaccustui");
  ui.setModuleName(fakePath("ZQACCustUI17.arx").c_str());
  ui.setAppDesc(L"zqaccustui");
  ui.setLoadReason(AcadApp::kOnLoadRequest);
  ui.writeToRegistry(true, false);
}

// Each lookup goes through the service dictionary by name. The tests compare the result with
// nullptr to tell whether that service is registered at that moment.
AcRxService* ismService() { return AcRxService::cast(acrxGetServiceDictionary()->at(L"ISM")); }
AcRxService* ownService() { return AcRxService::cast(acrxGetServiceDictionary()->at(L"ZQACCUST")); }
// Searching resumes one character past each hit, so overlapping hits count too ("aaa" holds "aa"
// twice). The tests use it to show that each fake module printed its start line exactly once.
int count(const std::wstring& text, const std::wstring& part) {
  int n = 0;
  for (std::size_t at = text.find(part); at != std::wstring::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// Loading the object module alone must leave it unlocked and MDI-aware and must register its own
// service. Both demand-load entries must name this one module with load reason 9, and the
// raster-image service must gain exactly one dependency.
TEST(StartUp, RegistersServiceEntriesAndReactorAndUnlocks) {
  TestHost host;
  ASSERT_TRUE(acrxLoadModule(objectModule().c_str(), false, false));
  AcRxDynamicLinker* linker = acrxGetDynamicLinker();
  EXPECT_FALSE(linker->isApplicationLocked(L"ZQACCust17.dbx"));
  EXPECT_TRUE(linker->isAppMDIAware(L"ZQACCust17.dbx"));
  ASSERT_NE(ownService(), nullptr);

  // The current name and the legacy name each get an entry, and each entry's description equals
  // its name.
  for (const wchar_t* app : {L"ZQACCUST", L"TELKCUST"}) {
    AcadAppInfo info = readEntry(app);
    EXPECT_EQ(winstub::hostPath(info.moduleName()), kFakes + "/ZQACCust17.dbx");
    EXPECT_EQ(std::wstring(info.appDesc()), app);
    EXPECT_EQ(info.loadReason(), 9);
  }
  // The raster-image service was present at start: the module depends on it.
  ASSERT_NE(ismService(), nullptr);
  EXPECT_EQ(ismService()->dependencyCount(), 1);
}

// In the default host, one load of the object module brings in the user-interface module, found
// through the entry written just before, and the automation module. Each fake prints one start
// line through acutPrintf.
TEST(StartUp, FullProgramLoadsUserInterfaceByNameAndAutomationByPath) {
  TestHost host;
  writeUiEntry();
  ASSERT_TRUE(acrxLoadModule(objectModule().c_str(), false, false));
  EXPECT_TRUE(host.isLoaded(L"ZQACCustUI17.arx"));
  EXPECT_TRUE(host.isLoaded(L"ZQACCustcom17.dbx"));
  EXPECT_EQ(count(acutPrintfOutput(), L"fake ui started"), 1);
  EXPECT_EQ(count(acutPrintfOutput(), L"fake com started"), 1);
}

// The user-interface module is loaded first and the linker's load log is cleared after it. Any
// entry in the log afterwards could therefore only come from the object module's own start.
TEST(StartUp, UserInterfaceAlreadyLoadedIsNotAskedAgain) {
  TestHost host;
  writeUiEntry();
  ASSERT_TRUE(acrxLoadModule(fakePath("ZQACCustUI17.arx").c_str(), false, false));
  acrxGetDynamicLinker()->clearLoadAppLog();
  ASSERT_TRUE(acrxLoadModule(objectModule().c_str(), false, false));
  EXPECT_TRUE(acrxGetDynamicLinker()->loadAppLog().empty());
  EXPECT_EQ(count(acutPrintfOutput(), L"fake ui started"), 1);
}

// A case label and the host options for one parameterised run. operator<< and caseNamesBy both use
// the label, so failures and case names show it.
struct OtherHost {
  const char* what;
  HostOptions options;
};

HostOptions hostWith(AcadApp::ProdIdCode product, bool editor) {
  HostOptions options;
  options.productCode = product;
  options.editor = editor;
  return options;
}

std::ostream& operator<<(std::ostream& os, const OtherHost& h) { return os << h.what; }

class NotFullProgram : public ::testing::TestWithParam<OtherHost> {};

// In these hosts the object module must still register its service and unload. It must not load
// either companion module and must print nothing at all, not even an error.
TEST_P(NotFullProgram, LoadsNeitherOtherModuleAndShowsNoError) {
  TestHost host(GetParam().options);
  writeUiEntry();
  ASSERT_TRUE(acrxLoadModule(objectModule().c_str(), false, false));
  EXPECT_FALSE(host.isLoaded(L"ZQACCustUI17.arx"));
  EXPECT_FALSE(host.isLoaded(L"ZQACCustCom17.dbx"));
  EXPECT_EQ(acutPrintfOutput(), L"");
  ASSERT_NE(ownService(), nullptr);
  EXPECT_TRUE(acrxUnloadModule(L"ZQACCust17.dbx"));
}

// The first case is the database-only product without an editor. The second has an editor but
// another product code, which shows that an editor alone does not make the host count as the full
// program.
INSTANTIATE_TEST_SUITE_P(Hosts, NotFullProgram,
                         ::testing::Values(OtherHost{"DatabaseOnly", hostWith(AcadApp::kProd_AcDb, false)},
                                           OtherHost{"OtherProductWithEditor", hostWith(AcadApp::kProd_OEM, true)}),
                         zqtest::caseNamesBy(&OtherHost::what));

TEST(StartUp, ModulePathWithoutDotLoadsNoAutomationModule) {
  // A dot anywhere in the folder would put one into the module path too, so the case this test
  // needs could not be set up.
  if (kFakes.find('.') != std::string::npos) GTEST_SKIP() << "the build folder's path holds a '.'";
  TestHost host;
  writeUiEntry();
  // The module file here has no extension: its path holds no dot at all.
  ASSERT_TRUE(acrxLoadModule(fakePath("nodot/ZQACCust17").c_str(), false, false));
  EXPECT_FALSE(host.isLoaded(L"ZQACCustCom17.dbx"));
  EXPECT_TRUE(host.isLoaded(L"ZQACCustUI17.arx"));
  // The module is not "zqaccust17.dbx", so its entries carry no module path.
  EXPECT_EQ(std::wstring(readEntry(L"ZQACCUST").moduleName()), L"");
}

// The class dictionary's keys before the load are kept so that, after the unload, the set can be
// shown to be exactly what it was. Every class the module registered must be gone again.
TEST(Unload, TakesEverythingAwayAndReloadRegistersAgain) {
  TestHost host;
  // The lambda runs at once, which lets the set be const and filled in one expression.
  const std::set<std::wstring> before = [] {
    auto keys = acrxGetClassDictionary()->keys();
    return std::set<std::wstring>(keys.begin(), keys.end());
  }();
  ASSERT_TRUE(acrxLoadModule(objectModule().c_str(), false, false));
  ASSERT_TRUE(acrxUnloadModule(L"ZQACCust17.dbx"));
  EXPECT_FALSE(host.isLoaded(L"ZQACCust17.dbx"));
  // Unmapped, as the host's unload leaves it: nothing the module kept outlives it, and no later start
  // finds this copy by its name.
  EXPECT_EQ(GetModuleHandleA("zqaccust17.dbx"), nullptr);
  EXPECT_EQ(ownService(), nullptr);
  EXPECT_EQ(ismService()->dependencyCount(), 0);
  auto keys = acrxGetClassDictionary()->keys();
  EXPECT_EQ(std::set<std::wstring>(keys.begin(), keys.end()), before);

  // A second load in the same run registers everything again and rewrites both entries.
  registryReset();
  ASSERT_TRUE(acrxLoadModule(objectModule().c_str(), false, false));
  EXPECT_NE(ownService(), nullptr);
  EXPECT_EQ(ismService()->dependencyCount(), 1);
  readEntry(L"ZQACCUST");
  readEntry(L"TELKCUST");
  ASSERT_TRUE(acrxUnloadModule(L"ZQACCust17.dbx"));
}

// The module must react only to dependency messages about its own service. Messages naming any
// other service must leave its lock state exactly as they found it.
TEST(Dependencies, ServiceDependencyLocksAndOtherServicesChangeNothing) {
  TestHost host;
  ASSERT_TRUE(acrxLoadModule(objectModule().c_str(), false, false));
  AcRxDynamicLinker* linker = acrxGetDynamicLinker();
  AcRxAppRecord* app = linker->findApp(L"ZQACCust17.dbx");
  ASSERT_NE(app, nullptr);

  // Another application's service: nothing changes.
  AcRxService other;
  linker->sendTo(app, AcRx::kDependencyMsg, &other);
  EXPECT_FALSE(linker->isApplicationLocked(L"ZQACCust17.dbx"));
  // The lock is set by hand so that a kNoDependencyMsg wrongly acted on would show as an unlock.
  // It is cleared again so that the checks below start from an unlocked module.
  linker->lockApplication(app);
  linker->sendTo(app, AcRx::kNoDependencyMsg, &other);
  EXPECT_TRUE(linker->isApplicationLocked(L"ZQACCust17.dbx"));
  linker->unlockApplication(app);

  // A dependency on the module's own service locks it, and a locked module refuses to unload and
  // stays loaded until the dependency is removed.
  ownService()->addDependency();
  EXPECT_TRUE(linker->isApplicationLocked(L"ZQACCust17.dbx"));
  EXPECT_FALSE(acrxUnloadModule(L"ZQACCust17.dbx"));
  EXPECT_TRUE(host.isLoaded(L"ZQACCust17.dbx"));
  ownService()->removeDependency();
  EXPECT_FALSE(linker->isApplicationLocked(L"ZQACCust17.dbx"));
  EXPECT_TRUE(acrxUnloadModule(L"ZQACCust17.dbx"));
}

// Both services come later, so at the module's start no raster-image service exists. The module
// must still pick it up when it arrives and let go of it when it leaves.
TEST(Services, RasterServiceAbsentThenLoadedLaterThenUnloaded) {
  HostOptions options;
  options.rasterImage = HostService::kLater;
  options.matchProperties = HostService::kLater;
  TestHost host(options);
  ASSERT_TRUE(acrxLoadModule(objectModule().c_str(), false, false));
  EXPECT_EQ(ismService(), nullptr);

  // The linker reactor attaches the service once its module has been loaded.
  ASSERT_TRUE(hostLoadService(L"ISM"));
  ASSERT_NE(ismService(), nullptr);
  EXPECT_EQ(ismService()->dependencyCount(), 1);
  ASSERT_TRUE(hostLoadService(L"MatchProperties"));
  // Going away again is noticed, and the module unloads cleanly afterwards.
  ASSERT_TRUE(hostUnloadService(L"MatchProperties"));
  EXPECT_TRUE(hostUnloadService(L"ISM"));
  EXPECT_EQ(ismService(), nullptr);
  EXPECT_TRUE(acrxUnloadModule(L"ZQACCust17.dbx"));
}

// With neither service present at any time, the module must still start, register its own service
// and unload.
TEST(Services, BothAbsentLeaveTheModuleWorking) {
  HostOptions options;
  options.rasterImage = HostService::kAbsent;
  options.matchProperties = HostService::kAbsent;
  TestHost host(options);
  ASSERT_TRUE(acrxLoadModule(objectModule().c_str(), false, false));
  EXPECT_NE(ownService(), nullptr);
  EXPECT_TRUE(acrxUnloadModule(L"ZQACCust17.dbx"));
}

// Watches the raster service's dependencies when the object module is about to be unloaded.
struct DependencyWatch : AcRxDLinkerReactor {
  int atUnload = -1;
  void rxAppWillBeUnloaded(const ACHAR* name) override {
    if (std::wstring(name) == L"ZQACCust17.dbx" && ismService()) atUnload = ismService()->dependencyCount();
  }
};

// By the time the linker says it is about to unload the module, the quit message must already have
// taken away the raster-image dependency; the count seen there is 0, down from 1.
TEST(Quit, QuitMessageDropsTheRasterDependencyBeforeUnload) {
  TestHost host;
  ASSERT_TRUE(acrxLoadModule(objectModule().c_str(), false, false));
  ASSERT_EQ(ismService()->dependencyCount(), 1);
  DependencyWatch watch;
  acrxGetDynamicLinker()->addReactor(&watch);
  hostQuit();
  // The reactor is a local object, so it is removed before the test ends and the linker never
  // calls it afterwards.
  acrxGetDynamicLinker()->removeReactor(&watch);
  EXPECT_EQ(watch.atUnload, 0);
  EXPECT_FALSE(host.isLoaded(L"ZQACCust17.dbx"));
}

}  // namespace
