// The user-interface module's start and unload under the host's loader.
#include <cwchar>
#include <filesystem>

#include "UiTestHost.h"
#include "rx/AcRxDynamicLinker.h"
#include "rx/AcadAppInfo.h"

namespace {

// Records the linker's abort and unload notices as text, each with the module name as the linker
// gave it.
struct LoaderLog : AcRxDLinkerReactor {
  std::vector<std::wstring> events;
  void rxAppLoadAborted(const ACHAR* m) override { events.push_back(std::wstring(L"aborted ") + m); }
  void rxAppWillBeUnloaded(const ACHAR* m) override { events.push_back(std::wstring(L"unloading ") + m); }
};

// Fills info from the registry entry for appName; the result is true only when the read answers
// eOk.
bool hasEntry(const wchar_t* appName, AcadAppInfo& info) {
  info.setAppName(appName);
  return info.readFromRegistry() == AcadApp::eOk;
}

TEST(UiStart, WithoutTheObjectModuleOnTheSearchPathItAnswersErrorRegistersNothingAndGetsNoUnload) {
  const auto empty = std::filesystem::temp_directory_path() / "zq-ui-no-modules";
  // An empty folder becomes the only module folder, so the object module cannot be found.
  std::filesystem::create_directories(empty);
  HostOptions options;
  options.moduleFolders = {empty.string()};
  TestHost host(options);
  uistub::FakeTransmittal transmittal;
  transmittal.install();
  // Cleared so the emptiness check below sees only tabs from this load.
  uistub::clearExtendedTabs();
  LoaderLog log;
  acrxGetDynamicLinker()->addReactor(&log);

  EXPECT_FALSE(host.load(ZQ_UI_MODULE));
  // The reactor is removed right after the load, so only that load's notices are compared.
  acrxGetDynamicLinker()->removeReactor(&log);

  EXPECT_FALSE(host.isLoaded(L"zqaccustui17.arx"));
  AcadAppInfo info;
  EXPECT_FALSE(hasEntry(L"zqaccustui", info));
  EXPECT_TRUE(uistub::extendedTabs().empty());
  // No transmittal operation is created, besides no tab and no registry entry.
  EXPECT_EQ(transmittal.operationsCreated(), 0);
  // The object module's load by file name fails, then this module's load ends without kUnloadAppMsg.
  EXPECT_EQ(log.events, (std::vector<std::wstring>{L"aborted zqaccust17.dbx", L"aborted ZQACCustUI17.arx"}));
  // With the load aborted, the options dialog has no page of this module.
  EXPECT_TRUE(uistub::openOptionsDialog().empty());
  uistub::optionsCancel();
}

TEST(UiStart, WritesItsDemandLoadEntryOnLoadRequestAndPrintsNothing) {
  TestHost host;
  ASSERT_TRUE(host.load(ZQ_UI_MODULE));
  EXPECT_TRUE(host.isLoaded(L"zqaccust17.dbx"));
  AcadAppInfo info;
  ASSERT_TRUE(hasEntry(L"zqaccustui", info));
  // The entry asks for loading on request, and the module name matches its path ignoring case.
  EXPECT_EQ(info.loadReason(), AcadApp::kOnLoadRequest);
  EXPECT_STREQ(info.appDesc(), L"ZQ Cust UI");
  // The stored module name is printed when it fails to match.
  EXPECT_EQ(wcscasecmp(info.moduleName(), TestHost::modulePath(ZQ_UI_MODULE).c_str()), 0) << info.moduleName();
  EXPECT_EQ(acutPrintfOutput(), L"");
}

TEST(UiStart, WithoutASuiteTheOptionsTabIsTitledZqCustomFromDialog201) {
  TestHost host;
  ASSERT_TRUE(host.load(ZQ_UI_MODULE));
  const auto& tabs = uistub::openOptionsDialog();
  ASSERT_EQ(tabs.size(), 1u);
  EXPECT_EQ(tabs[0].title, L"ZQ Custom");
  // Without a suite the tab takes its title and dialog 201 from the module itself.
  EXPECT_EQ(tabs[0].dialogId, 201u);
  uistub::optionsCancel();
}

TEST(UiStart, LoadUnloadLoadGivesOneTabOneTransmittalHookAndTheTabStaysRegisteredAfterUnload) {
  TestHost host;
  uistub::FakeTransmittal transmittal;
  transmittal.install();
  uistub::clearExtendedTabs();
  ASSERT_TRUE(host.load(ZQ_UI_MODULE));
  ASSERT_TRUE(host.unload(L"zqaccustui17.arx"));
  EXPECT_EQ(transmittal.handlerCount(), 0);
  EXPECT_EQ(uistub::extendedTabs().size(), 1u);  // kept by the host after the unload
  // Although the host keeps the tab registered, opening the dialog shows no page while the module
  // is unloaded.
  EXPECT_TRUE(uistub::openOptionsDialog().empty());
  uistub::optionsCancel();

  ASSERT_TRUE(host.load(ZQ_UI_MODULE));
  // Loading again reuses the tab the host kept rather than adding a second one.
  EXPECT_EQ(uistub::extendedTabs().size(), 1u);
  EXPECT_EQ(uistub::openOptionsDialog().size(), 1u);
  uistub::optionsCancel();
  EXPECT_EQ(transmittal.handlerCount(), 1);
  EXPECT_EQ(acutPrintfOutput(), L"");
}

TEST(UiStart, TheObjectModuleAndTheUserInterfaceModuleLoadEachOtherOnce) {
  TestHost host;
  ASSERT_TRUE(host.load(ZQ_UI_MODULE));  // writes the demand-load entry
  ASSERT_TRUE(host.unload(L"zqaccustui17.arx"));
  ASSERT_TRUE(host.unload(L"zqaccust17.dbx"));
  ASSERT_FALSE(host.isLoaded(L"zqaccust17.dbx"));

  // The object module's start loads this module through its entry; this module's start finds the object
  // module already loading.
  ASSERT_TRUE(host.load(ZQ_OBJECT_MODULE));
  EXPECT_TRUE(host.isLoaded(L"zqaccustui17.arx"));
  int objectModules = 0;
  // Counted by file name, ignoring case; a second load of the object module would count twice.
  for (const AcRxAppRecord* app : acrxGetDynamicLinker()->apps())
    if (wcscasecmp(app->fileName.c_str(), L"zqaccust17.dbx") == 0) ++objectModules;
  EXPECT_EQ(objectModules, 1);
}

}  // namespace
