// What the automation module's string tests share: SAFEARRAY-of-doubles VARIANTs both ways, and a fixture
// holding a string made and added to a drawing through the string wrapper.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "CZQACString.h"
#include "HostFixture.h"
#include "com/Activation.h"
#include "com/SafeArray.h"
#include "db/AcDbDatabase.h"
#include "ed/AcApDocManager.h"

namespace zqtest {

// A one-dimensional array VARIANT of the values, as elements of type vt.
inline VARIANT doubles(std::vector<double> values, VARTYPE vt = VT_R8) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_ARRAY | vt;
  v.parray = SafeArrayCreateVector(vt, 0, static_cast<ULONG>(values.size()));
  for (LONG i = 0; i < static_cast<LONG>(values.size()); ++i) SafeArrayPutElement(v.parray, &i, &values[i]);
  return v;
}

// The values of an array VARIANT of doubles; empty for any other VARIANT.
inline std::vector<double> doublesOf(const VARIANT& v) {
  std::vector<double> out;
  if (v.vt != (VT_ARRAY | VT_R8)) return out;
  LONG lo = 0, hi = -1;
  SafeArrayGetLBound(v.parray, 1, &lo);
  SafeArrayGetUBound(v.parray, 1, &hi);
  for (LONG i = lo; i <= hi; ++i) {
    double d = 0;
    SafeArrayGetElement(v.parray, &i, &d);
    out.push_back(d);
  }
  return out;
}

// The object module loaded into a test host, one drawing open, and a string created through the wrapper
// (prepare() sees it before it is added) and added to the named objects dictionary; the lock log starts
// empty.
class WrappedStringTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host_->load(ZQ_OBJECT_MODULE));
    db_ = std::make_unique<AcDbDatabase>();
    acDocManager->appendDocument(db_.get());
    ASSERT_EQ(CoCreateInstance(CLSID_ZQACString, nullptr, CLSCTX_INPROC_SERVER, IID_IZQACString,
                               reinterpret_cast<void**>(&string_)),
              S_OK);
    IAcadBaseObject2* creation = nullptr;
    ASSERT_EQ(string_->QueryInterface(IID_IAcadBaseObject2, reinterpret_cast<void**>(&creation)), S_OK);
    ASSERT_EQ(creation->CreateObject(AcDbObjectId::kNull, nullptr), S_OK);
    AcDbObject* made = nullptr;
    ASSERT_EQ(creation->GetObject(made), S_OK);
    prepare(*static_cast<TELKString*>(made));
    wchar_t key[] = L"STRING";
    ASSERT_EQ(creation->AddToDb(id_, db_->namedObjectsDictionaryId(), key), S_OK);
    creation->Release();
    acDocManager->clearLockLog();
  }
  void TearDown() override {
    if (string_) string_->Release();
    string_ = nullptr;
    acDocManager->closeAll();
    db_.reset();
    comstub::resetActivation();
    host_.reset();
  }
  // The new string before it is added (its members reached through the header only).
  virtual void prepare(TELKString&) {}

  std::unique_ptr<TestHost> host_ = std::make_unique<TestHost>();
  std::unique_ptr<AcDbDatabase> db_;
  IZQACString* string_ = nullptr;
  AcDbObjectId id_;
};

}  // namespace zqtest
