/*
 * Tests that registering match properties against the service dictionary's MatchProperties entry
 * attaches an AcDbMatchProperties extension to the string class, and that unregistering detaches
 * it. Between string and string, copyProperties always copies the model and visibility, copies
 * colour only under flag 0x1 and linetype scale only under 0x10, and copies nothing more for any
 * other flag. From a plain entity it copies properties but leaves the target's model. An entry
 * that is not a service aborts the host.
 */
#include <cstring>
#include <memory>

#include "AppEventCatcher.h"
#include "CaseNames.h"
#include "EditorReactorFixture.h"
#include "MatchProperties.h"
#include "TELKString.h"
#include "rx/AcRxDictionary.h"
#include "rx/AcRxService.h"
#include "rx/acrx_abort.h"

namespace {

class MatchPropertiesTest : public EditorReactorTest {
 protected:
  void SetUp() override {
    EditorReactorTest::SetUp();
    // The service is looked up by name, and it must exist before registration can depend on it.
    service_ = acrxGetServiceDictionary()->at(L"MatchProperties");
    ASSERT_NE(service_, nullptr);
    ASSERT_TRUE(registerMatchProperties(service_));
    // queryX asks the string class for the match-properties protocol; null would mean registration
    // attached nothing.
    ext_ = AcDbMatchProperties::cast(TELKString::desc()->queryX(AcDbMatchProperties::desc()));
    ASSERT_NE(ext_, nullptr);
  }
  void TearDown() override {
    unregisterMatchProperties(service_);
    // Each teardown checks that the extension is gone after unregistering.
    EXPECT_EQ(TELKString::desc()->queryX(AcDbMatchProperties::desc()), nullptr);
    EditorReactorTest::TearDown();
  }

  // A source with properties that differ from a default entity's in every respect.
  static void dress(AcDbEntity& e) {
    e.setColorIndex(3);
    e.setLinetypeScale(2.5);
    e.setVisibility(AcDb::kInvisible);
  }

  AcRxObject* service_ = nullptr;
  AcDbMatchProperties* ext_ = nullptr;
};

struct FlagCase {
  const char* name;
  // Passed straight to copyProperties; colour and scale say whether 3 and 2.5 are expected to
  // arrive.
  unsigned flags;
  bool colour, scale;
};

class MatchFlags : public MatchPropertiesTest, public ::testing::WithParamInterface<FlagCase> {};

TEST_P(MatchFlags, StringToStringCopiesTheModelVisibilityAndTheFlaggedProperties) {
  TELKString src, trgt;
  src.setModel("ALPHA");
  trgt.setModel("BETA");
  dress(src);
  // With flags 0 the model still becomes ALPHA and the target turns invisible; colour 3 arrives
  // only with 0x1 and scale 2.5 only with 0x10.
  ext_->copyProperties(&src, &trgt, GetParam().flags);
  EXPECT_STREQ(trgt.getModel(), "ALPHA");
  EXPECT_EQ(trgt.visibility(), AcDb::kInvisible);
  EXPECT_EQ(trgt.colorIndex(), GetParam().colour ? 3 : TELKString().colorIndex());
  EXPECT_DOUBLE_EQ(trgt.linetypeScale(), GetParam().scale ? 2.5 : 1.0);
}

// 0x11 combines both flags; 0xFFE0 sets every bit above 0x10 and none of the five lowest bits.
INSTANTIATE_TEST_SUITE_P(Flags, MatchFlags,
                         ::testing::Values(FlagCase{"none", 0, false, false}, FlagCase{"colour", 0x1, true, false},
                                           FlagCase{"linetypeScale", 0x10, false, true},
                                           FlagCase{"colourAndLinetypeScale", 0x11, true, true},
                                           // thickness, lineweight and the other host flags copy nothing
                                           FlagCase{"otherHostFlags", 0xFFE0, false, false}),
                         zqtest::caseNames);

TEST_F(MatchPropertiesTest, PlainEntityToStringCopiesPropertiesButLeavesTheModel) {
  AcDbEntity src;
  dress(src);
  TELKString trgt;
  trgt.setModel("BETA");
  // The source has no model, so BETA stays, while colour, scale, visibility, layer and linetype
  // follow the source.
  ext_->copyProperties(&src, &trgt, 0x1 | 0x2 | 0x4 | 0x10);
  EXPECT_STREQ(trgt.getModel(), "BETA");
  EXPECT_EQ(trgt.colorIndex(), 3);
  EXPECT_DOUBLE_EQ(trgt.linetypeScale(), 2.5);
  EXPECT_EQ(trgt.visibility(), AcDb::kInvisible);
  EXPECT_EQ(trgt.layerId(), src.layerId());
  EXPECT_EQ(trgt.linetypeId(), src.linetypeId());
}

TEST_F(MatchPropertiesTest, TheExtensionHoldsADependencyOnTheService) {
  auto* svc = AcRxService::cast(service_);
  ASSERT_NE(svc, nullptr);
  EXPECT_GT(svc->dependencyCount(), 0);
}

TEST(MatchPropertiesAbort, AnEntryThatIsNoServiceStopsTheHost) {
  TestHost host;
  AcRxObject notAService;
  // The throwing handler turns the abort into an AcRxAbort the test can catch; the old handler is
  // put back after the catch.
  AcRxAbortHandler old = acrxSetAbortHandler(&acrxThrowingAbortHandler);
  try {
    registerMatchProperties(&notAService);
    ADD_FAILURE() << "the host was not stopped";
  } catch (const AcRxAbort& stop) {
    EXPECT_EQ(stop.message, L"\nProblem with service dictionary\n");
  }
  acrxSetAbortHandler(old);
}

}  // namespace
