// Points from automation VARIANTs: what the conversions accept, and that they refuse an array that does not
// hold doubles whatever the VARIANT names.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <vector>

#include "CaseNames.h"
#include "ax/AcAxPoint.h"

namespace {

struct Owned {
  VARIANT v;
  Owned() { VariantInit(&v); }
  ~Owned() { VariantClear(&v); }
};

// A one-dimensional array of vt from lower, count elements, named by the VARIANT as VT_ARRAY|named.
void makeArray(Owned& out, VARTYPE vt, LONG lower, ULONG count, VARTYPE named) {
  out.v.parray = SafeArrayCreateVector(vt, lower, count);
  ASSERT_NE(out.v.parray, nullptr);
  if (vt == VT_R8)
    for (ULONG k = 0; k < count; ++k) {
      LONG at = lower + static_cast<LONG>(k);
      double d = k + 1.0;
      SafeArrayPutElement(out.v.parray, &at, &d);
    }
  out.v.vt = static_cast<VARTYPE>(VT_ARRAY | named);
}

struct DoublesCase {
  const char* name;
  std::function<void(Owned&)> make;
  HRESULT hr;  // S_OK: read
  std::vector<double> doubles;
};

class DoublesOfVariant : public ::testing::TestWithParam<DoublesCase> {};

TEST_P(DoublesOfVariant, ReadsOrRefuses) {
  Owned v;
  GetParam().make(v);
  HRESULT hr = S_OK;
  std::vector<double> got;
  try {
    got = acax::doublesOfVariant(v.v);
  } catch (HRESULT e) {
    hr = e;
  }
  EXPECT_EQ(hr, GetParam().hr);
  EXPECT_EQ(got, GetParam().doubles);
}

INSTANTIATE_TEST_SUITE_P(
    Points, DoublesOfVariant,
    ::testing::Values(
        DoublesCase{"three doubles", [](Owned& v) { makeArray(v, VT_R8, 0, 3, VT_R8); }, S_OK, {1, 2, 3}},
        DoublesCase{"from lower bound 5", [](Owned& v) { makeArray(v, VT_R8, 5, 2, VT_R8); }, S_OK, {1, 2}},
        // The last index LONG holds: the loop ends after it.
        DoublesCase{"ending at the top of the index range",
                    [](Owned& v) { makeArray(v, VT_R8, std::numeric_limits<LONG>::max(), 1, VT_R8); },
                    S_OK,
                    {1}},
        // Elements of another size than a double were read into one (a variant is twice its size).
        DoublesCase{
            "variants named doubles", [](Owned& v) { makeArray(v, VT_VARIANT, 0, 3, VT_R8); }, E_INVALIDARG, {}},
        DoublesCase{"shorts named doubles", [](Owned& v) { makeArray(v, VT_I2, 0, 3, VT_R8); }, E_INVALIDARG, {}},
        DoublesCase{"doubles named ints", [](Owned& v) { makeArray(v, VT_R8, 0, 3, VT_I4); }, E_INVALIDARG, {}}),
    zqtest::caseNames);

TEST(AxPoints, AreReadFromThreeAndTwoDoublesAndWrittenFromIndexZero) {
  Owned v;
  makeArray(v, VT_R8, 1, 3, VT_R8);
  const AcAxPoint3d p(v.v);
  EXPECT_EQ(p, AcGePoint3d(1, 2, 3));
  Owned back;
  p.setVariant(back.v);
  LONG lo = -1;
  SafeArrayGetLBound(back.v.parray, 1, &lo);
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(acax::doublesOfVariant(back.v), (std::vector<double>{1, 2, 3}));
  EXPECT_THROW(AcAxPoint2d{v.v}, HRESULT) << "a 2-d point needs exactly two doubles";
}

}  // namespace
