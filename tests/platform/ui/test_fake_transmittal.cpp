// The fake transmittal operation: creation through COM, the notifications in order, what it records.
#include <gtest/gtest.h>

#include "FakeDispatch.h"
#include "com/Activation.h"
#include "com/Bstr.h"
#include "ui/Transmittal.h"

namespace {

// Logs every notification. For the first file only, it adds one file twice, first as a dependency
// and then not, and writes a report line. Because the test owns it, the operation's references can
// be counted afterwards.
struct Handler final : zqtest::FakeDispatch<ITransmittalAddFileNotificationHandler> {
  Handler() : FakeDispatch(iidOf<ITransmittalAddFileNotificationHandler>(), zqtest::FakeLifetime::kOwnedByTest) {}
  std::vector<std::wstring> log;
  ITransmittalFile* first = nullptr;
  STDMETHODIMP addFileNotificationHandler(ITransmittalFile* file, ITransmittalOperation* op) override {
    BSTR path = nullptr;
    file->get_sourcePath(&path);
    log.push_back(L"added " + std::wstring(path));
    SysFreeString(path);
    if (!first) {
      first = file;
      BSTR dep = SysAllocString(L"C:\\m\\x.dbx");
      ITransmittalFile* added = nullptr;
      long result = -1;
      // Per the expected log, the call made as a dependency reports 0 and the one that is not
      // reports 1.
      op->addFile(dep, file, VARIANT_TRUE, &added, &result);
      log.push_back(L"result " + std::to_wstring(result));
      // The out-pointer carries a reference that the caller releases.
      added->Release();
      op->addFile(dep, file, VARIANT_FALSE, &added, &result);
      log.push_back(L"result " + std::to_wstring(result));
      added->Release();
      SysFreeString(dep);
      BSTR text = SysAllocString(L"line");
      op->addToReport(text);
      SysFreeString(text);
    }
    return S_OK;
  }
  STDMETHODIMP beginFilesGraphCreation(ITransmittalOperation*) override {
    log.push_back(L"begin");
    return S_OK;
  }
  STDMETHODIMP endFilesGraphCreation(ITransmittalOperation*) override {
    log.push_back(L"end");
    return S_OK;
  }
};

TEST(FakeTransmittal, RunsTheNotificationsInOrderAndRecordsAddsAndReportTexts) {
  uistub::FakeTransmittal fake;
  void* out = nullptr;
  // Before install the class cannot be created, and after uninstall it fails again.
  EXPECT_TRUE(
      FAILED(CoCreateInstance(CLSID_TransmittalOperation, nullptr, CLSCTX_ALL, IID_ITransmittalOperation, &out)));
  fake.install();
  ASSERT_EQ(CoCreateInstance(CLSID_TransmittalOperation, nullptr, CLSCTX_ALL, IID_ITransmittalOperation, &out), S_OK);
  auto* op = static_cast<ITransmittalOperation*>(out);
  Handler handler;
  ASSERT_EQ(op->addAddFileNotificationHandler(&handler), S_OK);
  // The run sends begin, one added notice per file, then end. The b.dwg notice adds nothing
  // because first is already set.
  fake.run({L"C:\\d\\a.dwg", L"C:\\d\\b.dwg"});
  EXPECT_EQ(handler.log, (std::vector<std::wstring>{L"begin", L"added C:\\d\\a.dwg", L"result 0", L"result 1",
                                                    L"added C:\\d\\b.dwg", L"end"}));
  ASSERT_EQ(fake.adds().size(), 2u);
  // Each add records the parent it was made under and whether it was requested as a dependency.
  EXPECT_EQ(fake.adds()[0].parent, L"C:\\d\\a.dwg");
  EXPECT_TRUE(fake.adds()[0].asDependency);
  EXPECT_FALSE(fake.adds()[1].asDependency);
  EXPECT_EQ(fake.report(), std::vector<std::wstring>{L"line"});
  EXPECT_EQ(fake.outsideFileReferences(), 0);
  EXPECT_EQ(fake.handlerCount(), 1);
  EXPECT_EQ(op->removeAddFileNotificationHandler(&handler), S_OK);
  // A count of 1 after removal shows the operation released every reference it had taken on the
  // handler.
  EXPECT_EQ(handler.refs(), 1u);
  op->Release();
  fake.uninstall();
  EXPECT_TRUE(
      FAILED(CoCreateInstance(CLSID_TransmittalOperation, nullptr, CLSCTX_ALL, IID_ITransmittalOperation, &out)));
}

}  // namespace
