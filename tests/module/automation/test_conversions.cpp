// The VARIANT and SAFEARRAY conversions: what each accepts, what it leaves in its target on a refusal.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "CaseNames.h"
#include "Conversions.h"

namespace {

// A VARIANT that owns what it holds.
struct OwnedVariant {
  // The destructor runs VariantClear, so whatever a conversion left is released; copying is
  // deleted so nothing is cleared twice.
  VARIANT v;
  OwnedVariant() { VariantInit(&v); }
  ~OwnedVariant() { VariantClear(&v); }
  OwnedVariant(const OwnedVariant&) = delete;
  OwnedVariant& operator=(const OwnedVariant&) = delete;
};

// A one-dimensional array of vt with these bounds; elements 1, 2, 3, ... as vt.
void fill(OwnedVariant& out, VARTYPE vt, LONG lower, ULONG count, VARTYPE tag = 0) {
  // Element k (0-based) is written at lower + k with the value k + 1; tag lets the VARIANT name
  // another element type than the array holds.
  SAFEARRAY* a = SafeArrayCreateVector(vt, lower, count);
  ASSERT_NE(a, nullptr);
  for (ULONG k = 0; k < count; ++k) {
    LONG at = lower + LONG(k);
    if (vt == VT_I2) {
      SHORT s = SHORT(k + 1);
      SafeArrayPutElement(a, &at, &s);
    } else if (vt == VT_I4) {
      LONG l = LONG(k + 1);
      SafeArrayPutElement(a, &at, &l);
    } else if (vt == VT_R8) {
      double d = k + 1.0;
      SafeArrayPutElement(a, &at, &d);
    } else if (vt == VT_VARIANT) {
      // SafeArrayPutElement copies this VARIANT into the array.
      VARIANT e;
      e.vt = VT_R8;
      e.dblVal = k + 1.0;
      SafeArrayPutElement(a, &at, &e);
    }
  }
  out.v.vt = VARTYPE(VT_ARRAY | (tag ? tag : vt));
  out.v.parray = a;
}

// A 2×2 array with lower bounds 0, used to test the one-dimension rule; its elements are never
// written.
void twoDimensional(OwnedVariant& out, VARTYPE vt) {
  SAFEARRAYBOUND b[2] = {{2, 0}, {2, 0}};
  out.v.vt = VARTYPE(VT_ARRAY | vt);
  out.v.parray = SafeArrayCreate(vt, 2, b);
}

// What a VARIANT-to-container conversion left: its answer and the target's elements.
struct Outcome {
  HRESULT hr;
  std::vector<double> elements;
};

enum class Into { kShorts, kInts, kPair };

// Every target is seeded with 99, so a refusal that leaves it untouched can be told from one that
// resized it.
Outcome convert(Into into, const VARIANT& v) {
  switch (into) {
    case Into::kShorts: {
      ArrayClass<short> a;
      a.append(99);  // a previous content: kept on a refusal before sizing
      HRESULT hr = variantToShortArray(a, v);
      std::vector<double> e;
      for (int i = 0; i < a.length(); ++i) e.push_back(a[i]);
      // The exact-size check is skipped only when the call failed and the lone 99 is still there,
      // that is, when the target was never sized.
      if (SUCCEEDED(hr) || a.length() != 1) {
        EXPECT_EQ(a.allocated, a.length()) << "sized exactly";
      }
      return {hr, e};
    }
    case Into::kInts: {
      AcArray<int> a;
      a.append(99);
      HRESULT hr = variantToIntArray(a, v);
      std::vector<double> e;
      for (int i = 0; i < a.logicalLength(); ++i) e.push_back(a[i]);
      if (SUCCEEDED(hr) || a.logicalLength() != 1) {
        EXPECT_EQ(a.physicalLength(), a.logicalLength());
      }
      return {hr, e};
    }
    case Into::kPair: {
      double pair[2] = {99, 99};
      HRESULT hr = variantToDoublePair(pair, v);
      return {hr, {pair[0], pair[1]}};
    }
  }
  // Reached only for a value outside the three enumerators.
  return {E_UNEXPECTED, {}};
}

// name feeds zqtest::caseNames for the test's name, make builds the VARIANT, and hr and elements
// are the expected answer and what the target holds afterwards.
struct ToContainerCase {
  const char* name;
  Into into;
  std::function<void(OwnedVariant&)> make;
  HRESULT hr;
  std::vector<double> elements;
};

class VariantToContainer : public ::testing::TestWithParam<ToContainerCase> {};

TEST_P(VariantToContainer, AnswersAndLeavesItsTarget) {
  const ToContainerCase& c = GetParam();
  OwnedVariant v;
  c.make(v);
  Outcome o = convert(c.into, v.v);
  EXPECT_EQ(o.hr, c.hr);
  EXPECT_EQ(o.elements, c.elements);
}

// What a refused container target holds when it was refused before sizing: the seed alone.
const std::vector<double> kUnchanged{99};
const std::vector<double> kPairUnchanged{99, 99};

INSTANTIATE_TEST_SUITE_P(
    Conversions, VariantToContainer,
    ::testing::Values(
        ToContainerCase{"shorts read", Into::kShorts, [](auto& v) { fill(v, VT_I2, 0, 3); }, S_OK, {1, 2, 3}},
        ToContainerCase{"empty shorts", Into::kShorts, [](auto& v) { fill(v, VT_I2, 0, 0); }, S_OK, {}},
        // Indices start at 0: another lower bound fails at once; the target is sized, the unread left 0.
        ToContainerCase{"shorts from lower bound 1",
                        Into::kShorts,
                        [](auto& v) { fill(v, VT_I2, 1, 3); },
                        DISP_E_BADINDEX,
                        {0, 0, 0}},
        ToContainerCase{
            "ints from lower bound 1", Into::kInts, [](auto& v) { fill(v, VT_I4, 1, 3); }, DISP_E_BADINDEX, {0, 0, 0}},
        ToContainerCase{"int array as shorts", Into::kShorts, [](auto& v) { fill(v, VT_I4, 0, 3); }, E_INVALIDARG,
                        kUnchanged},
        ToContainerCase{"shorts by reference", Into::kShorts,
                        [](auto& v) {
                          // The static keeps the referenced array alive after OwnedVariant is
                          // cleared, since VariantClear does not free what a VT_BYREF points to;
                          // each call frees the array from the call before.
                          static SAFEARRAY* held = nullptr;
                          if (held) SafeArrayDestroy(held);
                          held = SafeArrayCreateVector(VT_I2, 0, 2);
                          v.v.vt = VT_ARRAY | VT_I2 | VT_BYREF;
                          v.v.pparray = &held;
                        },
                        E_INVALIDARG, kUnchanged},
        ToContainerCase{"two dimensions as shorts", Into::kShorts, [](auto& v) { twoDimensional(v, VT_I2); },
                        E_INVALIDARG, kUnchanged},
        ToContainerCase{"a plain number as shorts", Into::kShorts,
                        [](auto& v) {
                          // A scalar short, not an array, so a short-array conversion must refuse
                          // it.
                          v.v.vt = VT_I2;
                          v.v.iVal = 4;
                        },
                        E_INVALIDARG, kUnchanged},
        ToContainerCase{"ints read", Into::kInts, [](auto& v) { fill(v, VT_I4, 0, 4); }, S_OK, {1, 2, 3, 4}},
        ToContainerCase{"empty as ints", Into::kInts, [](auto& v) { VariantInit(&v.v); }, E_INVALIDARG, kUnchanged},
        ToContainerCase{"pair read", Into::kPair, [](auto& v) { fill(v, VT_R8, 0, 2); }, S_OK, {1, 2}},
        ToContainerCase{"pair of three", Into::kPair, [](auto& v) { fill(v, VT_R8, 0, 3); }, E_INVALIDARG,
                        kPairUnchanged},
        ToContainerCase{"pair of variants", Into::kPair, [](auto& v) { fill(v, VT_VARIANT, 0, 2); }, E_INVALIDARG,
                        kPairUnchanged},
        // The VARIANT names another element type than its array holds: refused before any element is read.
        ToContainerCase{"doubles named ints", Into::kInts, [](auto& v) { fill(v, VT_R8, 0, 3, VT_I4); }, E_INVALIDARG,
                        kUnchanged},
        ToContainerCase{"ints named shorts", Into::kShorts, [](auto& v) { fill(v, VT_I4, 0, 3, VT_I2); }, E_INVALIDARG,
                        kUnchanged},
        ToContainerCase{"variants named a pair", Into::kPair, [](auto& v) { fill(v, VT_VARIANT, 0, 2, VT_R8); },
                        E_INVALIDARG, kPairUnchanged},
        ToContainerCase{"pair from lower bound 1", Into::kPair, [](auto& v) { fill(v, VT_R8, 1, 2); }, DISP_E_BADINDEX,
                        kPairUnchanged}),
    zqtest::caseNames);

// The elements of a VT_ARRAY VARIANT as doubles, after checking its shape.
std::vector<double> elementsOf(const VARIANT& v, VARTYPE vt) {
  // Checks vt, one dimension and lower bound 0, then reads each element by its type. lo and hi
  // start so that the loop runs zero times if the bounds are never written.
  EXPECT_EQ(v.vt, VT_ARRAY | vt);
  if (v.vt != (VT_ARRAY | vt)) return {};
  EXPECT_EQ(SafeArrayGetDim(v.parray), 1u);
  LONG lo = -1, hi = -2;
  SafeArrayGetLBound(v.parray, 1, &lo);
  SafeArrayGetUBound(v.parray, 1, &hi);
  EXPECT_EQ(lo, 0);
  std::vector<double> out;
  for (LONG i = lo; i <= hi; ++i) {
    double d = 0;
    if (vt == VT_I2) {
      SHORT s = 0;
      SafeArrayGetElement(v.parray, &i, &s);
      d = s;
    } else if (vt == VT_I4) {
      LONG l = 0;
      SafeArrayGetElement(v.parray, &i, &l);
      d = l;
    } else {
      SafeArrayGetElement(v.parray, &i, &d);
    }
    out.push_back(d);
  }
  return out;
}

// An empty ArrayClass gives an array VARIANT with zero elements, not VT_EMPTY.
TEST(ContainerToVariant, EmptyShortsGiveAnEmptyArrayNotEmpty) {
  OwnedVariant v;
  ASSERT_EQ(shortArrayToVariant(&v.v, ArrayClass<short>()), S_OK);
  EXPECT_EQ(v.v.vt, VT_ARRAY | VT_I2);
  EXPECT_TRUE(elementsOf(v.v, VT_I2).empty());
}

// The same VARIANT is reused: each conversion replaces the previous content (first the BSTR, then
// each array). 70000 does not fit a short, so ints must stay 4 bytes wide.
TEST(ContainerToVariant, EachGivesItsElementsFromIndexZeroAndReleasesThePrevious) {
  ArrayClass<short> shorts;
  for (short s : {5, -6, 7}) shorts.append(s);
  AcArray<int> ints;
  for (int i : {70000, -1}) ints.append(i);
  const double pair[2] = {2.5, 0.5};

  OwnedVariant v;
  v.v.vt = VT_BSTR;
  v.v.bstrVal = SysAllocString(L"previous");  // released by the conversion (a leak under the sanitizer)
  ASSERT_EQ(shortArrayToVariant(&v.v, shorts), S_OK);
  EXPECT_EQ(elementsOf(v.v, VT_I2), (std::vector<double>{5, -6, 7}));
  ASSERT_EQ(intArrayToVariant(&v.v, ints), S_OK);
  EXPECT_EQ(elementsOf(v.v, VT_I4), (std::vector<double>{70000, -1}));
  ASSERT_EQ(doublePairToVariant(&v.v, pair), S_OK);
  EXPECT_EQ(elementsOf(v.v, VT_R8), (std::vector<double>{2.5, 0.5}));
}

TEST(ContainerToVariant, FailuresLeaveTheTargetEmpty) {
  const double pair[2] = {1, 2};
  OwnedVariant v;
  ASSERT_EQ(doublePairToVariant(&v.v, pair), S_OK);
  // The creation failure is armed just before the call and disarmed right after, so only this
  // conversion fails; the pair array already in v is released and v ends up VT_EMPTY.
  comstub::failSafeArrayCreateAfter(0);
  EXPECT_EQ(doublePairToVariant(&v.v, pair), E_INVALIDARG);
  comstub::failSafeArrayCreateAfter(-1);
  EXPECT_EQ(v.v.vt, VT_EMPTY);

  AcArray<int> ints;
  for (int i : {1, 2, 3}) ints.append(i);
  // Here an element write fails partway through three ints; the conversion reports E_OUTOFMEMORY
  // and again leaves the target empty.
  comstub::failSafeArrayPutAfter(1);
  EXPECT_EQ(intArrayToVariant(&v.v, ints), E_OUTOFMEMORY);
  comstub::failSafeArrayPutAfter(-1);
  EXPECT_EQ(v.v.vt, VT_EMPTY);
  // A null target pointer is refused with E_POINTER.
  EXPECT_EQ(doublePairToVariant(nullptr, pair), E_POINTER);
}

}  // namespace
