// Activation in process: class objects registered by the program, ProgIDs, the running-object table, and
// the VARIANT enumerator.
#include <gtest/gtest.h>

#include "com/Activation.h"
#include "com/EnumVariant.h"
#include "com/atl/AtlCom.h"
#include "win/Registry.h"

namespace {

// The class id used for Thing in every test here; the ProgID test writes the same text to the
// registry.
inline constexpr CLSID CLSID_Thing = makeGuid("{8E1D7B20-4F66-4CAB-9023-7D3CAF5B1E02}");

// A minimal COM class that exposes only IUnknown; DECLARE_AGGREGATABLE lets its class factory make
// it with or without an outer object.
class Thing : public CComObjectRootEx<CComSingleThreadModel>, public IUnknown {
 public:
  DECLARE_AGGREGATABLE(Thing)
  BEGIN_COM_MAP(Thing)
  COM_INTERFACE_ENTRY(IUnknown)
  END_COM_MAP()
};

class Activation : public ::testing::Test {
 protected:
  void SetUp() override { registryReset(); }
  // Activation state and the registry are reset after each test, and the registry before each one
  // too, so no test sees another test's registrations.
  void TearDown() override {
    comstub::resetActivation();
    registryReset();
  }
};

TEST_F(Activation, RegisteredClassObjectsCreateUntilRevoked) {
  auto* factory = new CComClassFactory<Thing>();
  // The test holds its own reference on the factory and releases it once the class object is
  // revoked.
  factory->AddRef();
  DWORD cookie = 0;
  // REGCLS_MULTIPLEUSE lets this one class object serve more than one creation.
  ASSERT_EQ(CoRegisterClassObject(CLSID_Thing, factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie), S_OK);
  IUnknown* made = nullptr;
  ASSERT_EQ(CoCreateInstance(CLSID_Thing, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, reinterpret_cast<void**>(&made)),
            S_OK);
  ASSERT_NE(made, nullptr);
  made->Release();
  ASSERT_EQ(CoRevokeClassObject(cookie), S_OK);
  factory->Release();
  made = nullptr;
  // After revoking, creation fails with REGDB_E_CLASSNOTREG and made stays null.
  EXPECT_EQ(CoCreateInstance(CLSID_Thing, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, reinterpret_cast<void**>(&made)),
            REGDB_E_CLASSNOTREG);
  EXPECT_EQ(made, nullptr);
}

TEST_F(Activation, ProgIdsResolveThroughTheirClsidKey) {
  CLSID clsid = GUID_NULL;
  // Before any registry key exists, the ProgID is not known.
  EXPECT_EQ(CLSIDFromProgID(L"Thing.1", &clsid), CO_E_CLASSSTRING);
  HKEY key = nullptr;
  ASSERT_EQ(
      RegCreateKeyExW(HKEY_CLASSES_ROOT, L"Thing.1\\CLSID", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
      ERROR_SUCCESS);
  const wchar_t text[] = L"{8E1D7B20-4F66-4CAB-9023-7D3CAF5B1E02}";
  // sizeof text counts the terminating null, which REG_SZ data includes.
  RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(text), sizeof text);
  RegCloseKey(key);
  // The lookup uses a lower-case name for the key created as Thing.1, so ProgIDs match regardless
  // of case.
  ASSERT_EQ(CLSIDFromProgID(L"thing.1", &clsid), S_OK);
  EXPECT_TRUE(IsEqualGUID(clsid, CLSID_Thing));
  // A version-independent ProgID that names only its current version resolves through it.
  ASSERT_EQ(RegCreateKeyExW(HKEY_CLASSES_ROOT, L"Thing\\CurVer", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  const wchar_t current[] = L"Thing.1";
  RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(current), sizeof current);
  RegCloseKey(key);
  clsid = GUID_NULL;
  ASSERT_EQ(CLSIDFromProgID(L"Thing", &clsid), S_OK);
  EXPECT_TRUE(IsEqualGUID(clsid, CLSID_Thing));
  // Known by ProgID, but no server: the class is not registered.
  IUnknown* made = nullptr;
  EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, reinterpret_cast<void**>(&made)),
            REGDB_E_CLASSNOTREG);
}

TEST_F(Activation, ActiveObjectsAnswerUntilRevoked) {
  IUnknown* active = nullptr;
  EXPECT_EQ(GetActiveObject(CLSID_Thing, nullptr, &active), MK_E_UNAVAILABLE);
  CComObject<Thing>* thing = nullptr;
  ASSERT_EQ(CComObject<Thing>::CreateInstance(&thing), S_OK);
  thing->AddRef();
  DWORD cookie = 0;
  // ACTIVEOBJECT_STRONG makes the table hold a reference, so the final Release returns 0 only if
  // revoking let that reference go.
  ASSERT_EQ(RegisterActiveObject(thing, CLSID_Thing, ACTIVEOBJECT_STRONG, &cookie), S_OK);
  ASSERT_EQ(GetActiveObject(CLSID_Thing, nullptr, &active), S_OK);
  EXPECT_EQ(active, static_cast<IUnknown*>(thing));
  active->Release();
  ASSERT_EQ(RevokeActiveObject(cookie, nullptr), S_OK);
  EXPECT_EQ(GetActiveObject(CLSID_Thing, nullptr, &active), MK_E_UNAVAILABLE);
  EXPECT_EQ(thing->Release(), 0u) << "the table let its reference go";
}

TEST(VariantEnumerator, WalksACopySkipsResetsAndClones) {
  VARIANT items[3];
  for (int i = 0; i < 3; ++i) items[i].vt = VT_I4, items[i].lVal = 10 * (i + 1);
  // The enumerator is made over the range items to items + 3.
  IEnumVARIANT* e = comstub::newVariantEnumerator(items, items + 3);
  ASSERT_NE(e, nullptr);
  items[0].lVal = -1;  // the enumerator holds copies

  VARIANT out[2];
  ULONG fetched = 0;
  ASSERT_EQ(e->Next(2, out, &fetched), S_OK);
  EXPECT_EQ(fetched, 2u);
  EXPECT_EQ(out[0].lVal, 10);
  EXPECT_EQ(out[1].lVal, 20);
  IEnumVARIANT* clone = nullptr;
  ASSERT_EQ(e->Clone(&clone), S_OK);
  // Only one item is left after the first two, so Next returns S_FALSE and fetched is 1.
  EXPECT_EQ(e->Next(2, out, &fetched), S_FALSE);
  EXPECT_EQ(fetched, 1u);
  EXPECT_EQ(out[0].lVal, 30);
  // A null fetched pointer is allowed when asking for a single item.
  ASSERT_EQ(clone->Next(1, out, nullptr), S_OK) << "the clone keeps the position it was made at";
  EXPECT_EQ(out[0].lVal, 30);
  EXPECT_EQ(e->Reset(), S_OK);
  // Skipping past the end stops at the end and returns S_FALSE, so the next Next fetches nothing.
  EXPECT_EQ(e->Skip(5), S_FALSE);
  EXPECT_EQ(e->Next(1, out, &fetched), S_FALSE);
  EXPECT_EQ(fetched, 0u);
  clone->Release();
  e->Release();
}

}  // namespace
