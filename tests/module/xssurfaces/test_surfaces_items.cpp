// The cross-section data wrapper's items through the module as the host loads it: one surfaces object per
// chainage, reached by Item, ItemAtStation and _NewEnum; the refused indices; an absent surfaces class; and
// the items' volume callback after the wrapper is released.
#include <gtest/gtest.h>

#include <array>

#include "CZQACXSectionData.h"
#include "FakeSectionVolumeCalculator.h"
#include "FakeXSectionSurfaces.h"
#include "ProfileWrapperFixture.h"
#include "com/EnumVariant.h"

namespace {

using zqtest::FakeXSectionSurfaces;

// profile_ is the IZQACXSectionData wrapper the base fixture sets up, with prepare filling its
// data object and wrapperClsid naming the wrapper class; surfaces_ stands in for the surfaces
// class the items are made from.
class SurfacesItems : public zqtest::WrappedProfileTest<IZQACXSectionData, TELKXSecData> {
 protected:
  const CLSID& wrapperClsid() const override { return CLSID_ZQACXSectionData; }
  void SetUp() override {
    // Installed before the base set-up, so the class is present whenever the wrapper builds its
    // items; one test uninstalls it to see the other case.
    surfaces_.install();
    WrappedProfileTest::SetUp();
  }
  // Models E and D at chainages 20, 35 and 50.
  void prepare(TELKXSecData& d) override {
    d.setModel("EXIST", "Existing ground", 'E');
    d.setModel("DESIGN", "Design", 'D');
    for (double ch : kChainages) {
      d.setChainage(ch);
      d.setModel('E');
      for (double o : {-10.0, 0.0, 10.0}) d.addPoint(AcGePoint3d(o, ch, 10), o, "EG");
      d.setModel('D');
      for (double o : {-4.0, 4.0}) d.addPoint(AcGePoint3d(o, ch, 8), o, "DS");
    }
  }
  // Item is 1-based: index(1) names the item at chainage 20 and index(3) the one at 50.
  static VARIANT index(LONG i) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = i;
    return v;
  }
  // The fake behind an item; null when the item holds none.
  static FakeXSectionSurfaces* fakeOf(const VARIANT& item) {
    return item.vt == VT_DISPATCH ? FakeXSectionSurfaces::of(item.pdispVal) : nullptr;
  }

  // The chainages in the order the items answer, so item i is kChainages[i - 1].
  static constexpr std::array<double, 3> kChainages = {20, 35, 50};
  zqtest::FakeXSectionSurfacesClass surfaces_;
};

TEST_F(SurfacesItems, OneSurfacesObjectPerChainageFilledOnce) {
  LONG n = 0;
  ASSERT_EQ(profile_->get_Count(&n), S_OK);
  ASSERT_EQ(n, 3);
  CCrossVolumeCalculator* shared = nullptr;
  for (LONG i = 1; i <= n; ++i) {
    VARIANT item;
    VariantInit(&item);
    ASSERT_EQ(profile_->get_Item(index(i), &item), S_OK);
    FakeXSectionSurfaces* fake = fakeOf(item);
    ASSERT_NE(fake, nullptr);
    EXPECT_EQ(fake->takeCalls(), 1);
    EXPECT_EQ(fake->seen().station, kChainages[i - 1]);
    // The neighbours come from the list: item 1 sees previous 0 and next 35, item 2 sees 20 and
    // 50, item 3 sees 35 and 0.
    EXPECT_EQ(fake->seen().previous, i > 1 ? kChainages[i - 2] : 0);
    EXPECT_EQ(fake->seen().next, i < n ? kChainages[i] : 0);
    EXPECT_EQ(fake->seen().records.size(), 2u);
    ASSERT_NE(fake->seen().calculator, nullptr);
    // The first item's callback becomes the reference that each later item is compared with.
    if (shared == nullptr) shared = fake->seen().calculator;
    EXPECT_EQ(fake->seen().calculator, shared) << "every item holds the same callback";
    VariantClear(&item);
  }
  // Each VARIANT was cleared, so the three objects still alive are held only by the collection.
  EXPECT_EQ(zqtest::FakeXSectionSurfacesClass::alive(), 3) << "made once, held by the collection";

  // Item(1) and ItemAtStation of the first chainage are the same object; an absent station leaves the result
  VARIANT first, atStation;
  VariantInit(&first);
  VariantInit(&atStation);
  ASSERT_EQ(profile_->get_Item(index(1), &first), S_OK);
  ASSERT_EQ(profile_->get_ItemAtStation(20, &atStation), S_OK);
  ASSERT_EQ(atStation.vt, VT_DISPATCH);
  EXPECT_EQ(atStation.pdispVal, first.pdispVal);
  VariantClear(&atStation);
  // 42 is not a chainage, so the call succeeds but the VARIANT stays VT_EMPTY.
  EXPECT_EQ(profile_->get_ItemAtStation(42, &atStation), S_OK);
  EXPECT_EQ(atStation.vt, VT_EMPTY);
  VariantClear(&first);

  // Releasing the last wrapper reference also drops the collection and with it every surfaces
  // object.
  profile_->Release();
  profile_ = nullptr;
  EXPECT_EQ(zqtest::FakeXSectionSurfacesClass::alive(), 0) << "the items are released with the wrapper";
}

TEST_F(SurfacesItems, ItemRefusesIndicesOutsideTheItemsAndFollowsAReferenceToAVariant) {
  VARIANT item;
  VariantInit(&item);
  // 0 and 4 lie just outside 1..3; each refusal still sets the result to a null VT_UNKNOWN.
  for (LONG bad : {0, 4}) {
    EXPECT_EQ(profile_->get_Item(index(bad), &item), E_INVALIDARG) << bad;
    EXPECT_EQ(item.vt, VT_UNKNOWN);
    EXPECT_EQ(item.punkVal, nullptr);
  }
  VARIANT real;
  VariantInit(&real);
  real.vt = VT_R8;
  real.dblVal = 1.0;
  // A VT_R8 index is refused even though 1.0 is a whole number.
  EXPECT_EQ(profile_->get_Item(real, &item), E_INVALIDARG);

  VARIANT two = index(2);
  VARIANT ref;
  VariantInit(&ref);
  // The reference is followed to the VT_I4 2 it points at, giving the item at 35.
  ref.vt = VT_BYREF | VT_VARIANT;
  ref.pvarVal = &two;
  ASSERT_EQ(profile_->get_Item(ref, &item), S_OK);
  ASSERT_NE(fakeOf(item), nullptr);
  EXPECT_EQ(fakeOf(item)->seen().station, 35);
  VariantClear(&item);
}

TEST_F(SurfacesItems, TheEnumeratorAnswersTheThreeItemsInOrder) {
  IUnknown* unknown = nullptr;
  ASSERT_EQ(profile_->get__NewEnum(&unknown), S_OK);
  IEnumVARIANT* e = nullptr;
  ASSERT_EQ(unknown->QueryInterface(IID_IEnumVARIANT, reinterpret_cast<void**>(&e)), S_OK);
  unknown->Release();
  VARIANT got[10];
  for (VARIANT& v : got) VariantInit(&v);
  ULONG fetched = 0;
  // Ten are asked for and only three exist, so Next answers S_FALSE with fetched 3.
  EXPECT_EQ(e->Next(10, got, &fetched), S_FALSE);
  ASSERT_EQ(fetched, 3u);
  for (ULONG i = 0; i < fetched; ++i) {
    ASSERT_NE(fakeOf(got[i]), nullptr);
    EXPECT_EQ(fakeOf(got[i])->seen().station, kChainages[i]);
    VariantClear(&got[i]);
  }
  e->Release();
}

TEST_F(SurfacesItems, WithoutTheSurfacesClassTheItemsStayEmptyAndLaterOnesAreNotMade) {
  // Uninstalled before the first get_Count, so the collection is built with no surfaces class;
  // reinstalling afterwards does not rebuild it.
  surfaces_.uninstall();
  LONG n = 0;
  ASSERT_EQ(profile_->get_Count(&n), S_OK);
  EXPECT_EQ(n, 3);
  surfaces_.install();
  VARIANT item;
  VariantInit(&item);
  ASSERT_EQ(profile_->get_Item(index(1), &item), S_OK);
  EXPECT_EQ(item.vt, VT_EMPTY) << "the collection is made once";
  EXPECT_EQ(zqtest::FakeXSectionSurfacesClass::alive(), 0);
}

TEST_F(SurfacesItems, AnItemCallsBackSoundlyAfterTheWrapperIsReleased) {
  zqtest::FakeSectionVolumeCalculator calculator;
  calculator.install();
  calculator.script({1, 2, 3, 4, 55.5, 66.5}, 0);
  VARIANT item;
  VariantInit(&item);
  ASSERT_EQ(profile_->get_Item(index(2), &item), S_OK);
  FakeXSectionSurfaces* fake = fakeOf(item);
  ASSERT_NE(fake, nullptr);
  // The item is kept while the wrapper is released, so the callback it holds must work without the
  // wrapper.
  profile_->Release();
  profile_ = nullptr;
  acDocManager->clearLockLog();

  using R = std::array<double, 4>;
  // The values are the ones the scripted calculator hands back for the first call; a call at
  // absent chainage 42 leaves the zeros the results start at.
  EXPECT_EQ(fake->volumes(20, 50, 'E', 'D'), (R{1, 2, 55.5, 66.5}));
  EXPECT_EQ(locksTaken(), 1) << "the data wrapper's callback takes the lock";
  EXPECT_EQ(fake->volumes(20, 42, 'E', 'D'), (R{0, 0, 0, 0}));

  // the drawing gone: nothing is written
  acDocManager->closeAll();
  // With the drawing gone the callback writes -1 to all four results, and the calculator is not
  // called a second time.
  db_.reset();
  EXPECT_EQ(fake->volumes(20, 50, 'E', 'D'), (R{-1, -1, -1, -1}));
  EXPECT_EQ(calculator.calls().size(), 1u);
  VariantClear(&item);
}

}  // namespace
