// The string-style object as a client sees it: created through its class, filled and read through its
// interface, with no drawing involved.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "CZQACStringStyle.h"
#include "CaseNames.h"
#include "HostFixture.h"
#include "StringWrapperFixture.h"
#include "com/Activation.h"
#include "com/ErrorInfo.h"
#include "com/SafeArray.h"
#include "db/AcDbDatabase.h"
#include "db/AcDbObjectId.h"

namespace {

using zqtest::doubles;
using zqtest::doublesOf;

// A fixture like the settings one: the module is loaded, then the style object is created with
// IZQACStringStyle and released in TearDown before the host.
class StringStyle : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host_->load(ZQ_OBJECT_MODULE));
    ASSERT_EQ(CoCreateInstance(CLSID_ZQACStringStyle, nullptr, CLSCTX_INPROC_SERVER, IID_IZQACStringStyle,
                               reinterpret_cast<void**>(&style_)),
              S_OK);
  }
  void TearDown() override {
    if (style_) style_->Release();
    comstub::resetActivation();
    host_.reset();
  }
  std::unique_ptr<TestHost> host_ = std::make_unique<TestHost>();
  IZQACStringStyle* style_ = nullptr;
};

// Each result starts at a non-default sentinel, so the values read show the defaults: thickness
// -0.02, curve fit 0, colour 0, no hatching, macro 0, scale {1, 0}, an empty double array of
// points and an I4 array of breaks.
TEST_F(StringStyle, ANewObjectHoldsTheDefaultSegment) {
  double d = 1;
  EXPECT_EQ(style_->get_Thickness(&d), S_OK);
  EXPECT_DOUBLE_EQ(d, -0.02);
  EXPECT_EQ(style_->get_CurveFit(&d), S_OK);
  EXPECT_EQ(d, 0.0);
  short colour = 5;
  EXPECT_EQ(style_->get_color(&colour), S_OK);
  EXPECT_EQ(colour, 0);
  VARIANT_BOOL hatch = VARIANT_TRUE;
  EXPECT_EQ(style_->get_Hatching(&hatch), S_OK);
  EXPECT_EQ(hatch, VARIANT_FALSE);
  LONG macro = 7;
  EXPECT_EQ(style_->get_MacroId(&macro), S_OK);
  EXPECT_EQ(macro, 0);
  VARIANT v;
  VariantInit(&v);
  EXPECT_EQ(style_->get_Scale(&v), S_OK);
  EXPECT_EQ(doublesOf(v), (std::vector<double>{1, 0}));
  VariantClear(&v);
  EXPECT_EQ(style_->get_Points(&v), S_OK);
  EXPECT_EQ(v.vt, VT_ARRAY | VT_R8);
  EXPECT_TRUE(doublesOf(v).empty());
  VariantClear(&v);
  EXPECT_EQ(style_->get_Discontinuity(&v), S_OK);
  EXPECT_EQ(v.vt, VT_ARRAY | VT_I4);
  VariantClear(&v);
  EXPECT_EQ(style_->get_Points(nullptr), E_POINTER);
}

struct ThicknessCase {
  const char* name;
  double millimetres;
  double readBack;
};
class StringStyleThickness : public StringStyle, public ::testing::WithParamInterface<ThicknessCase> {};

// The binary error of the product is removed before truncating (0.29 x 100 is 28.999...), a real
// fraction of a hundredth is still cut off, and a value past the int range is held to it.
TEST_P(StringStyleThickness, StoresHundredthsTruncated) {
  const ThicknessCase& c = GetParam();
  EXPECT_EQ(style_->put_Thickness(c.millimetres), S_OK);
  double d = 0;
  EXPECT_EQ(style_->get_Thickness(&d), S_OK);
  EXPECT_DOUBLE_EQ(d, c.readBack);
}
// Worked case: 0.999 is 99.9 hundredths, cut to 99, so it reads 0.99; 1e300 is held to 2147483647
// hundredths, which reads back divided by 100.
INSTANTIATE_TEST_SUITE_P(Values, StringStyleThickness,
                         ::testing::Values(ThicknessCase{"0.35", 0.35, 0.35}, ThicknessCase{"0.999", 0.999, 0.99},
                                           ThicknessCase{"0.29", 0.29, 0.29}, ThicknessCase{"0.57", 0.57, 0.57},
                                           ThicknessCase{"minus 0.29", -0.29, -0.29},
                                           ThicknessCase{"huge", 1e300, 2147483647 / 100.0}),
                         zqtest::caseNames);

// 2 has bit zero clear and still reads true, while 0 reads false.
TEST_F(StringStyle, HatchingIsAFlagOfTheLowBits) {
  VARIANT_BOOL hatch = 0;
  EXPECT_EQ(style_->put_Hatching(2), S_OK);
  EXPECT_EQ(style_->get_Hatching(&hatch), S_OK);
  EXPECT_EQ(hatch, VARIANT_TRUE);
  EXPECT_EQ(style_->put_Hatching(0), S_OK);
  EXPECT_EQ(style_->get_Hatching(&hatch), S_OK);
  EXPECT_EQ(hatch, VARIANT_FALSE);
}

// Scale and breaks are read into a temporary: a VARIANT of the wrong shape leaves the field and answers S_OK.
TEST_F(StringStyle, ScaleAndBreaksChangeOnlyOnAGoodArray) {
  // Three doubles do not fit the two-value scale, so the put answers S_OK and the scale stays {1,
  // 0}.
  VARIANT three = doubles({4, 5, 6});
  EXPECT_EQ(style_->put_Scale(&three), S_OK);
  VARIANT out;
  VariantInit(&out);
  style_->get_Scale(&out);
  EXPECT_EQ(doublesOf(out), (std::vector<double>{1, 0}));
  VariantClear(&out);
  VARIANT two = doubles({2.5, 0.5});
  EXPECT_EQ(style_->put_Scale(&two), S_OK);
  style_->get_Scale(&out);
  EXPECT_EQ(doublesOf(out), (std::vector<double>{2.5, 0.5}));
  VariantClear(&out);
  // Two doubles given as breaks leave the breaks an empty array, with upper bound -1.
  EXPECT_EQ(style_->put_Discontinuity(&two), S_OK);  // doubles, not ints
  style_->get_Discontinuity(&out);
  LONG hi = 0;
  SafeArrayGetUBound(out.parray, 1, &hi);
  EXPECT_EQ(hi, -1);
  VariantClear(&out);
  VariantClear(&three);
  VariantClear(&two);
}

// Six doubles round-trip as a flat array; a BSTR is refused with E_INVALIDARG and a description,
// and so are four doubles, leaving the six in place.
TEST_F(StringStyle, PointsRoundTripAndRefuseOtherVariants) {
  VARIANT pts = doubles({1, 2, 3, 4, 5, 6});
  EXPECT_EQ(style_->put_Points(&pts), S_OK);
  VARIANT out;
  VariantInit(&out);
  EXPECT_EQ(style_->get_Points(&out), S_OK);
  EXPECT_EQ(doublesOf(out), (std::vector<double>{1, 2, 3, 4, 5, 6}));
  VariantClear(&out);

  VARIANT text;
  VariantInit(&text);
  text.vt = VT_BSTR;
  text.bstrVal = SysAllocString(L"1,2,3");
  // Error info is cleared so that the description read next can only come from this put.
  SetErrorInfo(0, nullptr);
  EXPECT_EQ(style_->put_Points(&text), E_INVALIDARG);
  EXPECT_EQ(comstub::currentErrorDescription(), L"Invalid argument.");
  VARIANT four = doubles({1, 2, 3, 4});
  EXPECT_EQ(style_->put_Points(&four), E_INVALIDARG);
  style_->get_Points(&out);
  EXPECT_EQ(doublesOf(out).size(), 6u);  // unchanged by the refused puts
  VariantClear(&out);
  VariantClear(&text);
  VariantClear(&four);
  VariantClear(&pts);
}

// The macro id is named by its serial; a value no object has gives the null id, never a stray one.
TEST_F(StringStyle, MacroIdNamesAnIdByItsSerial) {
  // A real id from a new database's block table round-trips through its old-id LONG; 0x7ffffff0
  // matches no object and reads back as 0.
  AcDbDatabase db;
  AcDbObjectId real = db.blockTableId();
  ASSERT_FALSE(real.isNull());
  EXPECT_EQ(style_->put_MacroId(real.asOldId()), S_OK);
  LONG v = 0;
  EXPECT_EQ(style_->get_MacroId(&v), S_OK);
  EXPECT_EQ(v, real.asOldId());
  EXPECT_EQ(style_->put_MacroId(0x7ffffff0), S_OK);
  EXPECT_EQ(style_->get_MacroId(&v), S_OK);
  EXPECT_EQ(v, 0);
}

TEST_F(StringStyle, WorksThroughDispatchAndAggregated) {
  VARIANT out;
  VariantInit(&out);
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  // DISPID 2 read through Invoke gives the default thickness as VT_R8.
  EXPECT_EQ(style_->Invoke(2, IID_NULL, 0x409, DISPATCH_PROPERTYGET, &none, &out, nullptr, nullptr), S_OK);
  EXPECT_EQ(out.vt, VT_R8);
  EXPECT_DOUBLE_EQ(out.dblVal, -0.02);

  // This outer object refuses every interface and returns constant counts, which is enough here
  // because only the creation and release of the inner object are checked.
  struct Outer : IUnknown {
    STDMETHODIMP QueryInterface(REFIID, void** ppv) override { return *ppv = nullptr, E_NOINTERFACE; }
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
  } outer;
  IUnknown* inner = nullptr;
  EXPECT_EQ(CoCreateInstance(CLSID_ZQACStringStyle, &outer, CLSCTX_INPROC_SERVER, IID_IUnknown,
                             reinterpret_cast<void**>(&inner)),
            S_OK);
  ASSERT_NE(inner, nullptr);
  // Releases the non-delegating unknown that the aggregated creation returned.
  inner->Release();
}

}  // namespace
