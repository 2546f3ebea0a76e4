// The cross-section collection base on a test collection whose items are the longs 10, 20, 30: filling on
// first need, the index forms Item takes and refuses, the enumerator's copy and SetSize's keeping of items.
#include <gtest/gtest.h>

#include <vector>

#include "CZQACXSectionCollection.h"
#include "com/EnumVariant.h"

namespace {

// Subclasses the cross-section collection base with a Populate that counts its calls and fills
// size longs, each ten times its one-based position. The tests then drive the base through
// get_Count, get_Item, get__NewEnum and SetSize. They pin that the base fills only while it is
// empty, and that Item counts from one and accepts shorts, longs and references to them. They also
// pin that the enumerator hands out every item and that SetSize keeps the leading ones.
class Numbers : public zqxsection::CBaseCollection {
 public:
  void Populate() override {
    ++fills;
    // With size 0 nothing is stored, so the collection stays empty and the base calls Populate
    // again at the next need.
    if (size == 0) return;
    SetSize(size);
    for (LONG i = 0; i < size; ++i) {
      items[i].vt = VT_I4;
      // Item i holds 10 * (i + 1): 10, 20, 30 for the default size 3.
      items[i].lVal = 10 * (i + 1);
    }
  }
  // Exposes the base's SetSize so tests can grow or shrink the items.
  void resize(LONG n) { SetSize(n); }
  // Zero-based and unchecked, unlike Item, which counts from one.
  const VARIANT& at(long i) const { return items[i]; }
  // How many items the next Populate makes; set it before the first call.
  LONG size = 3;
  int fills = 0;
};

VARIANT longOf(LONG v) {
  VARIANT x;
  VariantInit(&x);
  x.vt = VT_I4;
  x.lVal = v;
  return x;
}

// The item an index answers (its long), or the HRESULT when refused.
struct ItemAnswer {
  HRESULT hr;
  LONG value;
};
ItemAnswer itemOf(Numbers& c, const VARIANT& index) {
  VARIANT out;
  VariantInit(&out);
  HRESULT hr = c.get_Item(index, &out);
  ItemAnswer a{hr, 0};
  // Value stays 0 unless the call succeeded with a long.
  if (hr == S_OK && out.vt == VT_I4) a.value = out.lVal;
  if (hr != S_OK) {
    // A refusal must leave the result as an empty unknown, not leave it untouched.
    EXPECT_EQ(out.vt, VT_UNKNOWN);
    EXPECT_EQ(out.punkVal, nullptr);
  }
  VariantClear(&out);
  return a;
}

TEST(XSectionCollection, FillsOnFirstNeedAndAgainOnlyWhileEmpty) {
  Numbers c;
  LONG n = 0;
  EXPECT_EQ(c.get_Count(&n), S_OK);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(c.get_Count(&n), S_OK);
  EXPECT_EQ(c.fills, 1);
  EXPECT_EQ(c.get_Count(nullptr), E_POINTER);

  Numbers none;
  none.size = 0;
  EXPECT_EQ(none.get_Count(&n), S_OK);
  EXPECT_EQ(n, 0);
  IUnknown* e = nullptr;
  EXPECT_EQ(none.get__NewEnum(&e), S_OK);  // an empty enumerator
  ASSERT_NE(e, nullptr);
  e->Release();
  EXPECT_EQ(none.fills, 2);  // nothing to keep: every call fills again
}

struct IndexCase {
  const char* name;
  VARIANT index;
  HRESULT hr;
  LONG value;
};

TEST(XSectionCollection, ItemTakesShortsLongsAndReferencesCountingFromOne) {
  SHORT two = 2;
  LONG three = 3;
  VARIANT inner = longOf(2);
  VARIANT viaRef;
  VariantInit(&viaRef);
  viaRef.vt = VT_BYREF | VT_VARIANT;
  viaRef.pvarVal = &inner;
  VARIANT self;
  VariantInit(&self);
  self.vt = VT_BYREF | VT_VARIANT;
  // A reference VARIANT that points to itself is expected to be refused.
  self.pvarVal = &self;
  auto make = [](VARTYPE vt, auto fill) {
    VARIANT v;
    VariantInit(&v);
    v.vt = vt;
    fill(v);
    return v;
  };
  const IndexCase cases[] = {
      {"long_1", longOf(1), S_OK, 10},
      {"long_count", longOf(3), S_OK, 30},
      {"short_2", make(VT_I2, [](VARIANT& v) { v.iVal = 2; }), S_OK, 20},
      {"ref_short", make(VT_BYREF | VT_I2, [&](VARIANT& v) { v.piVal = &two; }), S_OK, 20},
      {"ref_long", make(VT_BYREF | VT_I4, [&](VARIANT& v) { v.plVal = &three; }), S_OK, 30},
      {"ref_variant_holding_2", viaRef, S_OK, 20},
      {"zero", longOf(0), E_INVALIDARG, 0},
      {"count_plus_1", longOf(4), E_INVALIDARG, 0},
      {"negative", longOf(-1), E_INVALIDARG, 0},
      {"double_1", make(VT_R8, [](VARIANT& v) { v.dblVal = 1.0; }), E_INVALIDARG, 0},
      {"variant_refers_to_itself", self, E_INVALIDARG, 0},
      {"null_ref_long", make(VT_BYREF | VT_I4, [](VARIANT& v) { v.plVal = nullptr; }), E_INVALIDARG, 0},
  };
  Numbers c;
  for (const IndexCase& k : cases) {
    ItemAnswer a = itemOf(c, k.index);
    EXPECT_EQ(a.hr, k.hr) << k.name;
    EXPECT_EQ(a.value, k.value) << k.name;
  }
  EXPECT_EQ(c.get_Item(longOf(1), nullptr), E_POINTER);
}

TEST(XSectionCollection, EnumeratorHandsOutCopiesOfEveryItem) {
  Numbers c;
  IUnknown* u = nullptr;
  ASSERT_EQ(c.get__NewEnum(&u), S_OK);
  IEnumVARIANT* e = nullptr;
  ASSERT_EQ(u->QueryInterface(IID_IEnumVARIANT, reinterpret_cast<void**>(&e)), S_OK);
  u->Release();
  VARIANT got[10];
  for (VARIANT& v : got) VariantInit(&v);
  ULONG fetched = 0;
  // With only three items, a request for ten answers S_FALSE and reports three fetched.
  EXPECT_EQ(e->Next(10, got, &fetched), S_FALSE);
  ASSERT_EQ(fetched, 3u);
  for (ULONG i = 0; i < fetched; ++i) {
    EXPECT_EQ(got[i].vt, VT_I4);
    EXPECT_EQ(got[i].lVal, LONG(10 * (i + 1)));
    VariantClear(&got[i]);
  }
  e->Release();
  EXPECT_EQ(c.get__NewEnum(nullptr), E_POINTER);
}

TEST(XSectionCollection, SetSizeKeepsTheLeadingItemsAndEmptiesTheRest) {
  Numbers c;
  LONG n = 0;
  c.get_Count(&n);
  // Growing from 3 to 5 keeps 10, 20, 30 and leaves items 3 and 4 empty.
  c.resize(5);
  EXPECT_EQ(c.at(0).lVal, 10);
  EXPECT_EQ(c.at(2).lVal, 30);
  EXPECT_EQ(c.at(3).vt, VT_EMPTY);
  EXPECT_EQ(c.at(4).vt, VT_EMPTY);
  // Shrinking to 2 keeps 10 and 20; the collection is not empty, so no refill happens and index 3
  // is refused.
  c.resize(2);
  EXPECT_EQ(c.get_Count(&n), S_OK);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(c.at(1).lVal, 20);
  EXPECT_EQ(itemOf(c, longOf(3)).hr, E_INVALIDARG);
}

}  // namespace
