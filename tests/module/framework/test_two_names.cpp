// The two-name registration scheme on a class of the test's own.
#include <gtest/gtest.h>

#include "HostFixture.h"
#include "TwoNameClass.h"
#include "rx/AcRxDictionary.h"

namespace {

// A minimal AcRxObject subclass registered under two names; the tests call rxInit, desc, cast and
// resetClassPointers on it.
class Sample : public AcRxObject {
 public:
  ZQ_DECLARE_TWO_NAME_MEMBERS(Sample);
};
class SampleChild : public Sample {
 public:
  ZQ_DECLARE_TWO_NAME_MEMBERS(SampleChild);
};

}  // namespace

// From the assertions below, the arguments are the current name, the current DXF name, the legacy
// name, the legacy DXF name, the parent for each name and the proxy flags. Sample passes 895 as
// its proxy flags, and the child passes 0.
ZQ_DEFINE_TWO_NAME_MEMBERS(Sample, L"ZQACSample", L"ZQACSAMPLE", L"TELKSample", L"TELKSAMPLE", L"AcRxObject",
                           L"AcRxObject", 895)
ZQ_DEFINE_TWO_NAME_MEMBERS(SampleChild, L"ZQACSampleChild", L"ZQACSAMPLECHILD", L"TELKSampleChild", L"TELKSCHILD",
                           L"ZQACSample", L"TELKSample", 0)

namespace {

// Returns null both when the name is absent and when the entry is not an AcRxClass.
AcRxClass* lookup(const wchar_t* name) { return dynamic_cast<AcRxClass*>(acrxGetClassDictionary()->at(name)); }

class TwoNames : public ::testing::Test {
 protected:
  // Both classes are registered before the hierarchy is built, so the parent links queried in the
  // tests are already resolved.
  void SetUp() override {
    Sample::rxInit();
    SampleChild::rxInit();
    acrxBuildClassHierarchy();
  }
  void TearDown() override {
    // desc() returns a different class under each value of the switch, so both values are visited
    // to delete the current and the legacy registrations, child before parent.
    for (int legacy = 0; legacy < 2; ++legacy) {
      useOldClassNames = legacy;
      deleteAcRxClass(SampleChild::desc());
      deleteAcRxClass(Sample::desc());
    }
    // The switch is restored and the cached pointers are cleared, so the next SetUp registers and
    // looks up afresh.
    useOldClassNames = 0;
    SampleChild::resetClassPointers();
    Sample::resetClassPointers();
  }
  TestHost host_;
};

TEST_F(TwoNames, BothNamesShareOneConstructorAndTheCurrentClassAnswers) {
  AcRxClass* current = lookup(L"ZQACSample");
  AcRxClass* legacy = lookup(L"TELKSample");
  ASSERT_NE(current, nullptr);
  ASSERT_NE(legacy, nullptr);
  // Both registrations create objects through the same pseudo-constructor, while the DXF and
  // application names stay separate.
  EXPECT_EQ(current->pseudoConstructor(), legacy->pseudoConstructor());
  EXPECT_STREQ(current->dxfName(), L"ZQACSAMPLE");
  EXPECT_STREQ(legacy->dxfName(), L"TELKSAMPLE");
  EXPECT_EQ(std::wstring(current->appName()).rfind(L"ZQACCUST|", 0), 0u);
  EXPECT_EQ(std::wstring(legacy->appName()).rfind(L"TELKCUST|", 0), 0u);
  EXPECT_EQ(current->proxyFlags(), 895);
  int dwg = 0, maint = 0;
  current->getClassVersion(dwg, maint);
  EXPECT_EQ(dwg, 27);
  EXPECT_EQ(maint, 1);

  // An object made through the legacy registration is still of the current class.
  AcRxObject* made = legacy->create();
  ASSERT_NE(made, nullptr);
  // An object made through the legacy name still reports the current class.
  EXPECT_EQ(made->isA(), current);
  delete made;
}

TEST_F(TwoNames, ParentsFollowTheirOwnNames) {
  EXPECT_EQ(lookup(L"ZQACSampleChild")->myParent(), lookup(L"ZQACSample"));
  EXPECT_EQ(lookup(L"TELKSampleChild")->myParent(), lookup(L"TELKSample"));
  SampleChild child;
  // cast accepts a child object, so the parent link also holds for the C++ types.
  EXPECT_NE(Sample::cast(&child), nullptr);
}

TEST_F(TwoNames, SwitchAnswersTheLegacyClassOnlyWhileSet) {
  // desc() follows the global switch each time it is called rather than keeping the first answer.
  useOldClassNames = 1;
  EXPECT_EQ(Sample::desc(), lookup(L"TELKSample"));
  useOldClassNames = 0;
  EXPECT_EQ(Sample::desc(), lookup(L"ZQACSample"));
  // Pointers found again by name after a reset.
  Sample::resetClassPointers();
  EXPECT_EQ(Sample::desc(), lookup(L"ZQACSample"));
}

TEST_F(TwoNames, SecondRegistrationIsANoOp) {
  AcRxClass* before = Sample::desc();
  // Calling rxInit again must keep the existing descriptor instead of registering a second one.
  Sample::rxInit();
  EXPECT_EQ(Sample::desc(), before);
}

}  // namespace
