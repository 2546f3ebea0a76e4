// What the profile wrapper tests share: the object module loaded into a test host, one drawing open, and
// a profile of class Db made through its wrapper (prepare() sees it before it is added) and added to the
// named objects dictionary; the lock log starts empty. More profiles can be added the same way.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "HostFixture.h"
#include "StringWrapperFixture.h"
#include "ax/AcadBaseObject.h"
#include "com/Activation.h"
#include "com/ErrorInfo.h"
#include "db/AcDbDatabase.h"
#include "ed/AcApDocManager.h"

namespace zqtest {

template <class Itf, class Db>
class WrappedProfileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host_->load(ZQ_OBJECT_MODULE));
    db_ = std::make_unique<AcDbDatabase>();
    acDocManager->appendDocument(db_.get());
    profile_ = add(
        L"PROFILE", [this](Db& p) { prepare(p); }, id_);
    ASSERT_NE(profile_, nullptr);
    acDocManager->clearLockLog();
    SetErrorInfo(0, nullptr);
  }
  void TearDown() override {
    if (profile_) profile_->Release();
    profile_ = nullptr;
    acDocManager->closeAll();
    db_.reset();
    comstub::resetActivation();
    host_.reset();
  }
  virtual void prepare(Db&) {}

  // A new profile under key, set up by fill before it is added; its wrapper, or null.
  Itf* add(const wchar_t* key, const std::function<void(Db&)>& fill, AcDbObjectId& id) {
    Itf* wrapper = nullptr;
    if (CoCreateInstance(wrapperClsid(), nullptr, CLSCTX_INPROC_SERVER, iidOf<Itf>(),
                         reinterpret_cast<void**>(&wrapper)) != S_OK)
      return nullptr;
    IAcadBaseObject2* creation = nullptr;
    wrapper->QueryInterface(IID_IAcadBaseObject2, reinterpret_cast<void**>(&creation));
    AcDbObject* made = nullptr;
    if (creation == nullptr || creation->CreateObject(AcDbObjectId::kNull, nullptr) != S_OK ||
        creation->GetObject(made) != S_OK) {
      if (creation) creation->Release();
      wrapper->Release();
      return nullptr;
    }
    fill(*static_cast<Db*>(made));
    std::wstring name = key;
    HRESULT hr = creation->AddToDb(id, db_->namedObjectsDictionaryId(), name.data());
    creation->Release();
    if (hr != S_OK) {
      wrapper->Release();
      return nullptr;
    }
    return wrapper;
  }
  virtual const CLSID& wrapperClsid() const = 0;

  int locksTaken() const {
    int n = 0;
    for (const DocLockEvent& e : acDocManager->lockLog()) n += e.lock ? 1 : 0;
    return n;
  }

  std::unique_ptr<TestHost> host_ = std::make_unique<TestHost>();
  std::unique_ptr<AcDbDatabase> db_;
  Itf* profile_ = nullptr;
  AcDbObjectId id_;
};

inline std::wstring takeText(BSTR b) {
  std::wstring s = b ? b : L"";
  SysFreeString(b);
  return s;
}

}  // namespace zqtest
