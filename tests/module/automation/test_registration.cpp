// The automation module as the full host loads it: its registry keys after attach and start, what
// unregistration leaves, loading without the right to write the registry, its type library, creation
// through the registry and the module's unload answer.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "CaseNames.h"
#include "HostFixture.h"
#include "TypeLibrary.h"
#include "com/Activation.h"
#include "com/Dispatch.h"
#include "db/acutPrintf.h"
#include "win/CodePage.h"
#include "win/Modules.h"
#include "win/Registry.h"

namespace {

// A string value; nullopt when the key or the value is absent. valueName null: the default value.
std::optional<std::wstring> text(HKEY hive, const std::wstring& key, const wchar_t* valueName = nullptr) {
  // Returns nullopt whether the key is missing or the value is, so a check cannot tell the two
  // apart.
  HKEY k = nullptr;
  if (RegOpenKeyExW(hive, key.c_str(), 0, KEY_QUERY_VALUE, &k) != ERROR_SUCCESS) return std::nullopt;
  wchar_t buffer[1024] = {0};
  // One character less than the buffer is offered, so a value stored without a terminator still
  // ends in the zeroed last slot. A longer value fails the query and gives nullopt.
  DWORD size = sizeof buffer - sizeof(wchar_t);
  LSTATUS rc = RegQueryValueExW(k, valueName, nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size);
  RegCloseKey(k);
  if (rc != ERROR_SUCCESS) return std::nullopt;
  return std::wstring(buffer);
}
// Opens with KEY_READ only to learn whether the key is there, and closes it at once.
bool keyExists(HKEY hive, const std::wstring& key) {
  HKEY k = nullptr;
  if (RegOpenKeyExW(hive, key.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return false;
  RegCloseKey(k);
  return true;
}

// The type library id, expected under TypeLib and as the TypeLib value of each class key except
// the application's.
const std::wstring kLibId = L"{770472E4-02E5-4932-9B07-25FA6E9A1DE6}";
// Under HKEY_LOCAL_MACHINE: each entity class name has a subkey here whose CLSID value names its
// wrapper class.
const std::wstring kActiveX = L"Software\\CADHost\\ObjectDBX\\ActiveXCLSID";

// name labels the test case. coclass builds the ProgIDs and description. apartment says whether
// InprocServer32 carries ThreadingModel Apartment.
struct ComClass {
  const char* name;
  const wchar_t* coclass;
  const wchar_t* clsid;
  bool apartment;
  const wchar_t* activeX;  // null: none
};
// Nine classes. ZQACCustApp and ZQACStringStyle are the only ones with Apartment and without an
// ActiveX entry, and two classes map from TELK names.
const ComClass kClasses[] = {
    {"ZQACCustApp", L"ZQACCustApp", L"{0F65E8C2-3750-11D2-82AC-0060976DF0B6}", true, nullptr},
    {"ZQACQVAlign", L"ZQACQVAlign", L"{7A3BBB58-6171-4C94-BB0A-CD277B5EC959}", false, L"ZQACQVAlign"},
    {"ZQACQVExist", L"ZQACQVExist", L"{DD54B33F-5D4A-4013-A1B8-ADDEB04B5014}", false, L"ZQACQVExist"},
    {"ZQACString", L"ZQACString", L"{18D337F5-DE19-11D2-B0B7-00600857EB90}", false, L"TELKString"},
    {"ZQACStringStyle", L"ZQACStringStyle", L"{33813A1D-0D5B-11D3-B0E5-0000C052880E}", true, nullptr},
    {"ZQACTriangle", L"ZQACTriangle", L"{BB2FDB6D-6B60-4893-80D4-96B3835405B5}", false, L"TELKTriangle"},
    {"ZQACXSection", L"ZQACXSection", L"{359DCDAC-3F4B-11D3-B119-006097AA8D3C}", false, L"ZQACXSection"},
    {"ZQACXSectionData", L"ZQACXSectionData", L"{359DCDAE-3F4B-11D3-B119-006097AA8D3C}", false, L"ZQACXSectionData"},
    {"ZQACXSectionStyle", L"ZQACXSectionStyle", L"{359DCDB0-3F4B-11D3-B119-006097AA8D3C}", false, L"ZQACXSectionStyle"},
};

// ZQACString gives "ZQACCUSTCOM.ZQACString.1". versionless drops the ".1", and description gives
// "ZQACString Class".
std::wstring progId(const ComClass& c) { return std::wstring(L"ZQACCUSTCOM.") + c.coclass + L".1"; }
std::wstring versionless(const ComClass& c) { return std::wstring(L"ZQACCUSTCOM.") + c.coclass; }
std::wstring description(const ComClass& c) { return std::wstring(c.coclass) + L" Class"; }
std::wstring classKey(const ComClass& c) { return std::wstring(L"CLSID\\") + c.clsid; }

// A full host with the object module loaded by path; it loads the automation module beside it.
class AutomationHost : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(host_.load(ZQ_OBJECT_MODULE)); }
  // Servers loaded through their class keys are freed before the host quits.
  void TearDown() override { comstub::resetActivation(); }
  // Looked up by file name, since the host loads this module itself rather than the test.
  HMODULE com() const { return GetModuleHandleW(L"ZQACCustCom17.dbx"); }
  template <class F>
  F entry(const char* name) const {
    // Answers null for a missing export, which the tests assert against before calling.
    return reinterpret_cast<F>(GetProcAddress(com(), name));
  }
  TestHost host_;
};

// Runs AreWrittenAtLoad once for each entry of kClasses.
class ClassKeys : public AutomationHost, public ::testing::WithParamInterface<ComClass> {};

TEST_P(ClassKeys, AreWrittenAtLoad) {
  const ComClass& c = GetParam();
  // The application class differs in two places: its versionless key has no CLSID subkey, and its
  // class key has no TypeLib value.
  const bool app = std::wstring(c.coclass) == L"ZQACCustApp";
  EXPECT_EQ(text(HKEY_CLASSES_ROOT, progId(c)), description(c));
  EXPECT_EQ(text(HKEY_CLASSES_ROOT, progId(c) + L"\\CLSID"), c.clsid);
  EXPECT_EQ(text(HKEY_CLASSES_ROOT, versionless(c)), description(c));
  EXPECT_EQ(text(HKEY_CLASSES_ROOT, versionless(c) + L"\\CurVer"), progId(c));
  EXPECT_EQ(text(HKEY_CLASSES_ROOT, versionless(c) + L"\\CLSID"),
            app ? std::nullopt : std::optional<std::wstring>(c.clsid));

  EXPECT_EQ(text(HKEY_CLASSES_ROOT, classKey(c)), description(c));
  EXPECT_EQ(text(HKEY_CLASSES_ROOT, classKey(c) + L"\\ProgID"), progId(c));
  EXPECT_EQ(text(HKEY_CLASSES_ROOT, classKey(c) + L"\\VersionIndependentProgID"), versionless(c));
  EXPECT_TRUE(keyExists(HKEY_CLASSES_ROOT, classKey(c) + L"\\Programmable"));
  EXPECT_EQ(text(HKEY_CLASSES_ROOT, classKey(c) + L"\\InprocServer32"), TestHost::modulePath(ZQ_COM_MODULE));
  EXPECT_EQ(text(HKEY_CLASSES_ROOT, classKey(c) + L"\\InprocServer32", L"ThreadingModel"),
            c.apartment ? std::optional<std::wstring>(L"Apartment") : std::nullopt);
  // This value sits on the class key itself, unlike the subkeys above.
  EXPECT_EQ(text(HKEY_CLASSES_ROOT, classKey(c), L"TypeLib"), app ? std::nullopt : std::optional<std::wstring>(kLibId));
  if (c.activeX) {
    EXPECT_EQ(text(HKEY_LOCAL_MACHINE, kActiveX + L"\\" + c.activeX, L"CLSID"), c.clsid);
  }
}

// caseNames turns each entry's name into the test's instance name.
INSTANTIATE_TEST_SUITE_P(Registration, ClassKeys, ::testing::ValuesIn(kClasses), zqtest::caseNames);

TEST_F(AutomationHost, TypeLibraryIsRegisteredFromTheModule) {
  const std::wstring version = L"TypeLib\\" + kLibId + L"\\1.0";
  // Version 1.0 with locale 0, whose win32 path is the automation module itself.
  EXPECT_EQ(text(HKEY_CLASSES_ROOT, version + L"\\0\\win32"), TestHost::modulePath(ZQ_COM_MODULE));
  EXPECT_EQ(text(HKEY_CLASSES_ROOT, version + L"\\FLAGS"), L"0");
  EXPECT_EQ(text(HKEY_CLASSES_ROOT, L"Interface\\{0F65E8C1-3750-11D2-82AC-0060976DF0B5}"), L"IZQACCustApp");
}

// Unregistering removes every class's ProgID, versionless and class keys, its ActiveX subkey, the
// type library and the interface key, but not the shared parents CLSID and ActiveXCLSID.
TEST_F(AutomationHost, UnregistrationLeavesOnlyTheKeptKeys) {
  auto unregister = entry<HRESULT (*)()>("DllUnregisterServer");
  ASSERT_NE(unregister, nullptr);
  ASSERT_EQ(unregister(), S_OK);
  for (const ComClass& c : kClasses) {
    EXPECT_FALSE(keyExists(HKEY_CLASSES_ROOT, progId(c))) << c.name;
    EXPECT_FALSE(keyExists(HKEY_CLASSES_ROOT, versionless(c))) << c.name;
    EXPECT_FALSE(keyExists(HKEY_CLASSES_ROOT, classKey(c))) << c.name;
    if (c.activeX) {
      EXPECT_FALSE(keyExists(HKEY_LOCAL_MACHINE, kActiveX + L"\\" + c.activeX)) << c.name;
    }
  }
  EXPECT_FALSE(keyExists(HKEY_CLASSES_ROOT, L"TypeLib\\" + kLibId));
  EXPECT_FALSE(keyExists(HKEY_CLASSES_ROOT, L"Interface\\{0F65E8C1-3750-11D2-82AC-0060976DF0B5}"));
  EXPECT_TRUE(keyExists(HKEY_CLASSES_ROOT, L"CLSID"));
  EXPECT_TRUE(keyExists(HKEY_LOCAL_MACHINE, kActiveX));

  // Registering again writes everything back.
  ASSERT_EQ(entry<HRESULT (*)()>("DllRegisterServer")(), S_OK);
  // kClasses[3] is ZQACString; its ActiveX entry is TELKString.
  EXPECT_EQ(text(HKEY_CLASSES_ROOT, progId(kClasses[3]) + L"\\CLSID"), kClasses[3].clsid);
  EXPECT_EQ(text(HKEY_LOCAL_MACHINE, kActiveX + L"\\TELKString", L"CLSID"), kClasses[3].clsid);
}

// Names the hive whose writes are refused in a RefusedWrites case.
struct RefusingHive {
  const char* name;
  HKEY hive;
};

class RefusedWrites : public ::testing::TestWithParam<RefusingHive> {};

// Attach ignores the failure; the start message reports it once and the module still starts.
TEST_P(RefusedWrites, TheModuleLoadsAndStartReportsTheFailure) {
  // Its own host, not the fixture's, so writes can be refused before anything loads.
  TestHost host;
  registryDenyWrites(GetParam().hive, true);
  EXPECT_TRUE(host.load(ZQ_OBJECT_MODULE));
  // Writes are allowed again right after loading, so checks here and later tests can use the
  // registry.
  registryDenyWrites(GetParam().hive, false);
  EXPECT_TRUE(host.isLoaded(L"ZQACCustCom17.dbx"));
  const std::wstring& out = acutPrintfOutput();
  const std::wstring message = L"Failed to register COM server.\n";
  std::size_t at = out.find(message);
  EXPECT_NE(at, std::wstring::npos) << winstub::wideToUtf8(out);
  if (at != std::wstring::npos) {
    // Searching again from just past the first match must find nothing: the message appears
    // exactly once.
    EXPECT_EQ(out.find(message, at + 1), std::wstring::npos);
  }
}

INSTANTIATE_TEST_SUITE_P(Registration, RefusedWrites,
                         ::testing::Values(RefusingHive{"classes root", HKEY_CLASSES_ROOT},
                                           RefusingHive{"local machine", HKEY_LOCAL_MACHINE}),
                         zqtest::caseNames);

TEST_F(AutomationHost, TypeLibraryDescribesTheNineInterfacesAndClasses) {
  const comstub::TypeLibDesc* lib = nullptr;
  ASSERT_EQ(LoadRegTypeLibDesc(LIBID_ZQACCustCom17, 1, 0, 0x409, &lib), S_OK);
  EXPECT_STREQ(lib->name, L"ZQACCustCom17");
  EXPECT_EQ(lib->major, 1);
  EXPECT_EQ(lib->minor, 0);
  EXPECT_EQ(lib->lcid, 0x409u);
  ASSERT_EQ(lib->imports.size(), 2u);
  EXPECT_STREQ(lib->imports[0].file, L"stdole2.tlb");
  EXPECT_STREQ(lib->imports[1].file, L"axdb17enu.tlb");
  // 20 type infos in all: the nine interfaces, the nine classes and the two enums.
  EXPECT_EQ(lib->typeInfoCount(), 20u);

  struct Own {
    IID iid;
    const wchar_t* name;
    const wchar_t* base;
    std::size_t functions;
  };
  const Own own[] = {
      {IID_IZQACString, L"IZQACString", L"IAcadEntity", 29},
      {IID_IZQACTriangle, L"IZQACTriangle", L"IAcadEntity", 32},
      {IID_IZQACStringStyle, L"IZQACStringStyle", L"IDispatch", 16},
      {IID_IZQACQVAlign, L"IZQACQVAlign", L"IAcadEntity", 42},
      {IID_IZQACXSection, L"IZQACXSection", L"IAcadEntity", 23},
      {IID_IZQACXSectionData, L"IZQACXSectionData", L"IAcadObject", 13},
      {IID_IZQACXSectionStyle, L"IZQACXSectionStyle", L"IAcadObject", 0},
      {IID_IZQACCustApp, L"IZQACCustApp", L"IDispatch", 20},
      {IID_IZQACQVExist, L"IZQACQVExist", L"IAcadEntity", 30},
  };
  // Each interface is dual and automation-compatible. ownFunctionCount counts only its own
  // members, not those of its base.
  for (const Own& o : own) {
    const comstub::InterfaceDesc* itf = lib->findInterface(o.iid);
    ASSERT_NE(itf, nullptr) << winstub::wideToUtf8(o.name);
    EXPECT_STREQ(itf->name, o.name);
    EXPECT_STREQ(itf->baseName, o.base);
    EXPECT_EQ(std::wstring(itf->help), std::wstring(o.name) + L" Interface");
    EXPECT_EQ(itf->flags & (comstub::kDual | comstub::kOleAutomation), comstub::kDual | comstub::kOleAutomation);
    EXPECT_EQ(comstub::ownFunctionCount(*itf), o.functions) << winstub::wideToUtf8(o.name);
  }
  for (const ComClass& c : kClasses) {
    CLSID clsid{};
    ASSERT_EQ(CLSIDFromString(c.clsid, &clsid), S_OK);
    const comstub::CoClassDesc* cc = lib->findCoClass(clsid);
    ASSERT_NE(cc, nullptr) << c.name;
    EXPECT_EQ(cc->help, description(c));
    // A class has a default source interface exactly when it has an ActiveX entry.
    EXPECT_EQ(IsEqualGUID(cc->defaultSource, GUID_NULL), c.activeX == nullptr) << c.name;
  }
  ASSERT_EQ(lib->enums.size(), 2u);
  EXPECT_STREQ(lib->enums[0].name, L"tagGeomPointsType");
  EXPECT_EQ(lib->enums[0].values.size(), 5u);
  EXPECT_STREQ(lib->enums[1].name, L"tagVerticalCurveType");
}

// With no objects alive, the module may unload. A live application object holds it; releasing it
// frees it again.
TEST_F(AutomationHost, SettingsObjectIsCreatedThroughItsRegistryKeyAndTheModuleUnloadsWhenItGoes) {
  auto canUnload = entry<HRESULT (*)()>("DllCanUnloadNow");
  ASSERT_NE(canUnload, nullptr);
  EXPECT_EQ(canUnload(), S_OK);

  CLSID clsid{};
  ASSERT_EQ(CLSIDFromProgID(L"ZQACCUSTCOM.ZQACCustApp.1", &clsid), S_OK);
  EXPECT_TRUE(IsEqualGUID(clsid, CLSID_ZQACCustApp));
  IDispatch* app = nullptr;
  ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, reinterpret_cast<void**>(&app)),
            S_OK);
  ASSERT_NE(app, nullptr);
  EXPECT_EQ(canUnload(), S_FALSE);
  app->Release();
  EXPECT_EQ(canUnload(), S_OK);

  // A factory kept locked keeps the module.
  IClassFactory* factory = nullptr;
  ASSERT_EQ(
      CoGetClassObject(clsid, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory, reinterpret_cast<void**>(&factory)),
      S_OK);
  // A lock taken through the factory keeps the module loaded after the factory itself is released.
  factory->LockServer(TRUE);
  factory->Release();
  EXPECT_EQ(canUnload(), S_FALSE);
  // A second factory is fetched only to undo the lock; once it is undone the module may unload
  // again.
  ASSERT_EQ(
      CoGetClassObject(clsid, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory, reinterpret_cast<void**>(&factory)),
      S_OK);
  factory->LockServer(FALSE);
  factory->Release();
  EXPECT_EQ(canUnload(), S_OK);
}

// Every class but the application object, reached by its ProgID.
TEST_F(AutomationHost, WrapperClassesAreCreatable) {
  // The eight classes other than the application object. Each is created from its versioned ProgID
  // and released at once.
  for (const wchar_t* coclass : {L"ZQACString", L"ZQACStringStyle", L"ZQACTriangle", L"ZQACQVAlign", L"ZQACQVExist",
                                 L"ZQACXSection", L"ZQACXSectionStyle", L"ZQACXSectionData"}) {
    CLSID clsid{};
    ASSERT_EQ(CLSIDFromProgID((std::wstring(L"ZQACCUSTCOM.") + coclass + L".1").c_str(), &clsid), S_OK);
    IDispatch* d = nullptr;
    EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, reinterpret_cast<void**>(&d)),
              S_OK);
    ASSERT_NE(d, nullptr);
    d->Release();
  }
}

}  // namespace
