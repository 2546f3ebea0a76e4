// The design-profile wrapper as a client sees it: a profile made and added through the wrapper, then its
// vertical elements, frame, drawing style, frame mappings, baseline and palette reached through the
// interfaces, every interface member under the document lock and the palette without it.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "CZQACQVAlign.h"
#include "ProfileWrapperFixture.h"
#include "ax/AcAxHostApplication.h"
#include "ax/AcAxObjectLink.h"

namespace {

using comstub::currentErrorDescription;
using zqtest::doubles;
using zqtest::doublesOf;
using zqtest::takeText;

// Scale 1, datum 0 and origin (0, 0) make the frame the world's, so screen and world x and y
// match. prepare and the TABLED profile below both start from this, so any difference in their
// mappings comes only from what each adds.
void flatFrame(TELKQVAlign& p) {
  p.setScale(1.0);
  p.setDatm(0.0);
  p.setOrigin(AcGePoint2d(0, 0));
}

// The tests reach the profile that prepare fills as profile_ and its object id as id_. add builds
// further profiles through the same wrapper class, returning a wrapper the test must Release and
// filling in the new object id.
class QVAlignWrapper : public zqtest::WrappedProfileTest<IZQACQVAlign, TELKQVAlign> {
 protected:
  const CLSID& wrapperClsid() const override { return CLSID_ZQACQVAlign; }
  // A grade from (100, 20) to (150, 21) in a frame that is the world's.
  void prepare(TELKQVAlign& p) override {
    // Two VIPs are the least that build anything: SetSectionData turns them into one grade
    // element, as the first case of the next test shows.
    AcGePoint2dArray vips;
    vips.append(AcGePoint2d(100, 20));
    vips.append(AcGePoint2d(150, 21));
    p.setVips(vips);
    flatFrame(p);
  }
  // Packs in as a variant of doubles, calls member on profile_ through the pointer-to-member, and
  // reads the result back as doubles. WorldToScreen and ScreenToWorld share this signature, so one
  // helper serves both. Both variants are cleared before returning, so a caller owns only the
  // vector.
  std::vector<double> point(HRESULT (IZQACQVAlign::*member)(VARIANT, VARIANT*), std::vector<double> in) {
    VARIANT v = doubles(std::move(in)), out;
    VariantInit(&out);
    EXPECT_EQ((profile_->*member)(v, &out), S_OK);
    std::vector<double> d = doublesOf(out);
    VariantClear(&v);
    VariantClear(&out);
    return d;
  }
  // Starts at -1 so a call that never writes its out parameter shows as -1, not as a count a case
  // could expect.
  LONG build(IZQACQVAlign* p) {
    LONG built = -1;
    EXPECT_EQ(p->SetSectionData(&built), S_OK);
    return built;
  }
};

// Each case adds a separate profile, so one case's VIPs or running flag cannot affect the next.
// The build answer and SectionCount must agree in every case.
TEST_F(QVAlignWrapper, SetSectionDataBuildsWhatTheVipsAllowUnlessTheEditorRuns) {
  struct Case {
    const char* name;
    std::vector<AcGePoint2d> vips;
    int running;
    LONG built;
    LONG count;
  };
  // Three VIPs give three elements (grade, curve, grade) and one VIP gives none. A running flag of
  // 1 blocks even the three-VIP build, leaving count 0.
  const Case cases[] = {
      {"two VIPs give one grade", {{100, 20}, {150, 21}}, 0, 1, 1},
      {"three VIPs give grade, curve, grade", {{0, 10}, {100, 20}, {200, 10}}, 0, 1, 3},
      {"one VIP gives nothing", {{0, 10}}, 0, 0, 0},
      {"editor running builds nothing", {{0, 10}, {100, 20}, {200, 10}}, 1, 0, 0},
  };
  int k = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AcDbObjectId id;
    // k gives each added profile its own name: CASE0, CASE1 and so on.
    IZQACQVAlign* p = add((L"CASE" + std::to_wstring(k++)).c_str(),
                          [&](TELKQVAlign& a) {
                            AcGePoint2dArray vips;
                            for (const AcGePoint2d& v : c.vips) vips.append(v);
                            a.setVips(vips);
                            // An empty vcls array, so the build works from the VIPs alone.
                            a.setVcls(AcGeDoubleArray());
                            a.setQVARunning(c.running);
                          },
                          id);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(build(p), c.built);
    LONG count = -1;
    EXPECT_EQ(p->get_SectionCount(&count), S_OK);
    EXPECT_EQ(count, c.count);
    // Each case's wrapper is released before the next is added, because p is reused.
    p->Release();
  }
}

// prepare's grade is element 0. Its points come back as x, then 0, then level: (100, 0, 20) and
// (150, 0, 21).
TEST_F(QVAlignWrapper, SectionPointsComeInXZYOrderAndIndicesOutsideTheBuildAreRefused) {
  ASSERT_EQ(build(profile_), 1);
  VARIANT v;
  VariantInit(&v);
  ASSERT_EQ(profile_->get_SectionPoints(0, 0, &v), S_OK);
  EXPECT_EQ(doublesOf(v), (std::vector<double>{100, 0, 20, 150, 0, 21}));
  VariantClear(&v);
  LONG type = -1;
  EXPECT_EQ(profile_->get_SectionType(0, &type), S_OK);
  EXPECT_EQ(type, 3);  // a gradient
  double grade = 0;
  // Only the return code of the start gradient is checked here, not its value.
  EXPECT_EQ(profile_->get_SectionStartGradient(0, &grade), S_OK);

  // d starts at 7 so the final check shows that a refused index leaves the out parameter
  // unwritten. With one element built, 1 is past the end, -1 is below it and 5 is far past it.
  double d = 7;
  EXPECT_EQ(profile_->get_SectionPoints(1, 0, &v), E_INVALIDARG);
  EXPECT_EQ(profile_->get_SectionStartChainage(-1, &d), E_INVALIDARG);
  EXPECT_EQ(profile_->get_SectionEndRadius(5, &d), E_INVALIDARG);
  EXPECT_EQ(d, 7);
  // A refused index also sets the error description a client would read.
  EXPECT_EQ(currentErrorDescription(), L"Invalid argument.");
}

// The grade runs from (100, 20) to (150, 21). At x 125 its level is 20 + 1 × 25 / 50 = 20.5, so
// the first point lies on it and gives index 0. A level of 500 at the same x is well outside the
// ten the test name allows, so the answer is -1.
TEST_F(QVAlignWrapper, GetSectionAtPointFindsTheElementWithinTenAndAnswersMinusOneFarAway) {
  ASSERT_EQ(build(profile_), 1);
  struct Case {
    const char* name;
    std::vector<double> at;
    LONG index;
  };
  const Case cases[] = {{"on the grade", {125, 20.5, 0}, 0}, {"far above it", {125, 500, 0}, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VARIANT v = doubles(c.at);
    // 99 is neither answer, so a call that leaves index unwritten fails both cases.
    LONG index = 99;
    EXPECT_EQ(profile_->GetSectionAtPoint(&v, &index), S_OK);
    EXPECT_EQ(index, c.index);
    VariantClear(&v);
  }
}

// put_Origin takes three numbers but stores only x and y. The read-back (5, 6, 0) shows the 7 is
// gone.
TEST_F(QVAlignWrapper, OriginPutDropsZAndThePaletteSetsOneCoordinate) {
  VARIANT v = doubles({5, 6, 7}), out;
  VariantInit(&out);
  ASSERT_EQ(profile_->put_Origin(v), S_OK);
  ASSERT_EQ(profile_->get_Origin(&out), S_OK);
  EXPECT_EQ(doublesOf(out), (std::vector<double>{5, 6, 0}));
  VariantClear(&out);
  VariantClear(&v);

  IOPMPropertyExpander* expander = nullptr;
  ASSERT_EQ(profile_->QueryInterface(IID_IOPMPropertyExpander, reinterpret_cast<void**>(&expander)), S_OK);
  // The log is cleared here so the emptiness check below counts only the palette calls that
  // follow.
  acDocManager->clearLockLog();
  VARIANT y;
  VariantInit(&y);
  y.vt = VT_R8;
  y.dblVal = 12.5;
  // Element 1 of property 23 is the origin's y, as the names below show. Element 0 still reads the
  // x of 5 that put_Origin stored.
  EXPECT_EQ(expander->SetElementValue(23, 1, y), S_OK);
  VARIANT got;
  VariantInit(&got);
  EXPECT_EQ(expander->GetElementValue(23, 0, &got), S_OK);
  EXPECT_EQ(got.vt, VT_R8);
  EXPECT_EQ(got.dblVal, 5);
  EXPECT_EQ(expander->GetElementValue(23, 1, &got), S_OK);
  EXPECT_EQ(got.dblVal, 12.5);
  // Property 23 has only elements 0 and 1, so element 2 is refused both for reading and for
  // writing.
  EXPECT_EQ(expander->GetElementValue(23, 2, &got), E_INVALIDARG);
  EXPECT_EQ(expander->SetElementValue(23, 2, y), E_INVALIDARG);
  // A null out pointer is answered with E_POINTER, not E_INVALIDARG.
  EXPECT_EQ(expander->GetElementValue(23, 0, nullptr), E_POINTER);
  EXPECT_TRUE(acDocManager->lockLog().empty());  // the palette takes no lock

  CALPOLESTR names{};
  CADWORD cookies{};
  ASSERT_EQ(expander->GetElementStrings(23, &names, &cookies), S_OK);
  ASSERT_EQ(names.cElems, 2u);
  EXPECT_EQ(std::wstring(names.pElems[0]), L"Origin X");
  EXPECT_EQ(std::wstring(names.pElems[1]), L"Origin Y");
  // A cookie equals its element's index: the second name, Origin Y, carries 1.
  EXPECT_EQ(cookies.pElems[1], 1u);
  acopmFreeStrings(&names, &cookies);
  expander->Release();

  // Reading through the interface again gives (5, 12.5, 0): the palette wrote into the same
  // profile that get_Origin reads.
  ASSERT_EQ(profile_->get_Origin(&out), S_OK);
  EXPECT_EQ(doublesOf(out), (std::vector<double>{5, 12.5, 0}));
  VariantClear(&out);
}

// With scale 10 and origin (1000, 50), mapping (120, 25, 3) to the screen passes z through as 3,
// and mapping back recovers x and y within 1e-9.
TEST_F(QVAlignWrapper, FrameMappingsGoBackWithoutAChainageTableOnly) {
  ASSERT_EQ(profile_->put_Scale(10), S_OK);
  VARIANT o = doubles({1000, 50, 0});
  ASSERT_EQ(profile_->put_Origin(o), S_OK);
  VariantClear(&o);
  std::vector<double> screen = point(&IZQACQVAlign::WorldToScreen, {120, 25, 3});
  ASSERT_EQ(screen.size(), 3u);
  EXPECT_EQ(screen[2], 3);
  std::vector<double> back = point(&IZQACQVAlign::ScreenToWorld, screen);
  ASSERT_EQ(back.size(), 3u);
  EXPECT_NEAR(back[0], 120, 1e-9);
  EXPECT_NEAR(back[1], 25, 1e-9);

  AcDbObjectId id;
  IZQACQVAlign* tabled = add(
      L"TABLED",
      [](TELKQVAlign& p) {
        flatFrame(p);
        // A chainage table from (0, 0) to (200, 400). Once the profile has one, WorldToScreen and
        // ScreenToWorld no longer undo each other in x.
        ArrayClass<TELKQVAlign::ChainageTable> table{0};
        table.append({0, 0});
        table.append({200, 400});
        p.setChainageTable(table);
      },
      id);
  ASSERT_NE(tabled, nullptr);
  // point always calls through profile_, so the tabled wrapper is swapped in for the two mappings.
  std::swap(tabled, profile_);
  std::vector<double> there = point(&IZQACQVAlign::WorldToScreen, {120, 25, 0});
  std::vector<double> again = point(&IZQACQVAlign::ScreenToWorld, there);
  // Swapping back returns profile_ to the fixture's own wrapper, so the tabled one is the one
  // released here.
  std::swap(tabled, profile_);
  tabled->Release();
  ASSERT_EQ(again.size(), 3u);
  // Only x is altered by the table; y still returns to 25.
  EXPECT_NE(again[0], 120);  // the table is not undone
  EXPECT_NEAR(again[1], 25, 1e-9);
}

// Only the low 16 bits of a colour are stored, and they read back as a signed 16-bit value.
// 0x10005 keeps 5, and 0xFFFF reads back as -1.
TEST_F(QVAlignWrapper, ColoursKeepTheirLowSixteenBitsAndReadBackWithTheirSign) {
  struct Case {
    const char* name;
    LONG put, get;
  };
  const Case cases[] = {{"plain", 5, 5}, {"high bits dropped", 0x10005, 5}, {"all bits", 0xFFFF, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Curve and marker colours are checked together because both follow the same rule.
    LONG curve = 0, marker = 0;
    ASSERT_EQ(profile_->put_CurveColor(c.put), S_OK);
    ASSERT_EQ(profile_->put_MarkerColor(c.put), S_OK);
    ASSERT_EQ(profile_->get_CurveColor(&curve), S_OK);
    ASSERT_EQ(profile_->get_MarkerColor(&marker), S_OK);
    EXPECT_EQ(curve, c.get);
    EXPECT_EQ(marker, c.get);
  }
  LONG markers = 0;
  // DrawMarkers is stored as given: -7 is neither clamped nor turned into a flag.
  ASSERT_EQ(profile_->put_DrawMarkers(-7), S_OK);
  ASSERT_EQ(profile_->get_DrawMarkers(&markers), S_OK);
  EXPECT_EQ(markers, -7);
}

// The same "abcdef" goes to both names. StringName reads back upper-cased and cut to four
// characters; ModelName reads back unchanged.
TEST_F(QVAlignWrapper, NamesAreStoredAsGivenButTheStringNameIsUpperCasedAndCut) {
  BSTR in = SysAllocString(L"abcdef");
  ASSERT_EQ(profile_->put_StringName(in), S_OK);
  ASSERT_EQ(profile_->put_ModelName(in), S_OK);
  SysFreeString(in);
  BSTR out = nullptr;
  ASSERT_EQ(profile_->get_StringName(&out), S_OK);
  EXPECT_EQ(takeText(out), L"ABCD");
  ASSERT_EQ(profile_->get_ModelName(&out), S_OK);
  EXPECT_EQ(takeText(out), L"abcdef");
}

// prepare sets no baseline, so the lookup fails, d stays null and the description is set.
TEST_F(QVAlignWrapper, BaselineProfileIdAnswersTheBaselinesWrapperOrTheLookupsFailure) {
  IDispatch* d = nullptr;
  HRESULT hr = profile_->get_BaseLineProfileID(&d);
  EXPECT_TRUE(FAILED(hr));
  EXPECT_EQ(d, nullptr);
  EXPECT_EQ(currentErrorDescription(), L"Invalid argument.");

  AcDbObjectId dependentId;
  // Copied so the lambda, which captures by reference, reads a plain local rather than the fixture
  // member.
  const AcDbObjectId baselineId = id_;
  IZQACQVAlign* dependent = add(
      L"DEPENDENT",
      [&](TELKQVAlign& p) {
        // A dependent profile: not a baseline itself, and pointing at the fixture's profile as its
        // baseline.
        p.setIsBaseline(0);
        p.setbaselineProfileID(baselineId);
      },
      dependentId);
  ASSERT_NE(dependent, nullptr);
  VARIANT_BOOL isBaseline = VARIANT_TRUE;
  EXPECT_EQ(dependent->get_BaseLineProfile(&isBaseline), S_OK);
  EXPECT_EQ(isBaseline, VARIANT_FALSE);
  ASSERT_EQ(dependent->get_BaseLineProfileID(&d), S_OK);
  ASSERT_NE(d, nullptr);
  IUnknown* a = nullptr;
  IUnknown* b = nullptr;
  // COM identity is decided by comparing IUnknown pointers, so equal pointers mean d is the
  // fixture's own wrapper, not a second one for the same object.
  d->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&a));
  profile_->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&b));
  EXPECT_EQ(a, b);  // the baseline's own wrapper
  a->Release();
  b->Release();
  d->Release();
  dependent->Release();
}

// With no host application registered, get_Application still succeeds, answering null.
TEST_F(QVAlignWrapper, ApplicationIsTheRunningHostApplicationWhenNoneWasGiven) {
  IDispatch* app = nullptr;
  acaxRevokeHostApplication();
  EXPECT_EQ(profile_->get_Application(&app), S_OK);
  EXPECT_EQ(app, nullptr);

  // Registered but not answering IDispatch still gives S_OK and null, not an error.
  ASSERT_EQ(acaxRegisterHostApplication(false), S_OK);  // refuses IDispatch
  EXPECT_EQ(profile_->get_Application(&app), S_OK);
  EXPECT_EQ(app, nullptr);

  ASSERT_EQ(acaxRegisterHostApplication(), S_OK);
  IDispatch* running = nullptr;
  ASSERT_EQ(acaxRunningHostApplication(&running), S_OK);
  EXPECT_EQ(profile_->get_Application(&app), S_OK);
  EXPECT_EQ(app, running);
  // Guarded because a null app has already failed the check above.
  if (app) app->Release();
  running->Release();
  // Revoked at the end so later tests start with no host application.
  acaxRevokeHostApplication();
}

// The walk covers DISPIDs 1 to 33 in order. Only the thirteen listed are shown; every other one is
// hidden.
TEST_F(QVAlignWrapper, PaletteShowsItsThirteenRowsAndHidesTheRest) {
  std::vector<DISPID> order;
  for (DISPID d = 1; d <= 33; ++d) order.push_back(d);
  std::set<DISPID> shown;
  for (const AcOpmShownProperty& p : acopmWalkPalette(profile_, order))
    if (p.shown) shown.insert(p.dispid);
  EXPECT_EQ(shown, (std::set<DISPID>{1, 2, 3, 19, 20, 21, 22, 23, 26, 27, 28, 29, 32}));

  ICategorizeProperties* categories = nullptr;
  ASSERT_EQ(profile_->QueryInterface(IID_ICategorizeProperties, reinterpret_cast<void**>(&categories)), S_OK);
  BSTR name = nullptr;
  const wchar_t* expected[] = {L"ZQ", L"ZQ Geometry", L"ZQ Drawing Style"};
  // Categories 1 to 3 have names. The first asking past them, 4, gets S_FALSE, not an error.
  for (PROPCAT c = 1; c <= 3; ++c) {
    ASSERT_EQ(categories->GetCategoryName(c, 0x409, &name), S_OK);
    EXPECT_EQ(takeText(name), expected[c - 1]);
  }
  EXPECT_EQ(categories->GetCategoryName(4, 0x409, &name), S_FALSE);
  PROPCAT cat = 0;
  // Property 32 belongs to the geometry category, 2.
  EXPECT_EQ(categories->MapPropertyToCategory(32, &cat), S_OK);
  EXPECT_EQ(cat, 2);
  categories->Release();

  IPerPropertyBrowsing* browsing = nullptr;
  ASSERT_EQ(profile_->QueryInterface(IID_IPerPropertyBrowsing, reinterpret_cast<void**>(&browsing)), S_OK);
  CALPOLESTR names{};
  CADWORD cookies{};
  // Property 26 offers two choices, True and False, whose cookies are 1 and 0.
  ASSERT_EQ(browsing->GetPredefinedStrings(26, &names, &cookies), S_OK);
  ASSERT_EQ(names.cElems, 2u);
  EXPECT_EQ(std::wstring(names.pElems[0]), L"True");
  EXPECT_EQ(cookies.pElems[0], 1u);
  EXPECT_EQ(std::wstring(names.pElems[1]), L"False");
  EXPECT_EQ(cookies.pElems[1], 0u);
  acopmFreeStrings(&names, &cookies);
  VARIANT v;
  VariantInit(&v);
  // Cookie 1 turns into the value VT_I4 1, the number behind True.
  ASSERT_EQ(browsing->GetPredefinedValue(26, 1, &v), S_OK);
  EXPECT_EQ(v.vt, VT_I4);
  EXPECT_EQ(v.lVal, 1);
  browsing->Release();
}

// Each case runs one interface member. The lock log must show exactly one lock taken and as many
// unlocks as locks.
TEST_F(QVAlignWrapper, EveryInterfaceMemberLocksTheDocumentAndUnlocksIt) {
  double d = 0;
  LONG l = 0;
  VARIANT_BOOL b = 0;
  BSTR s = nullptr;
  IDispatch* disp = nullptr;
  VARIANT v;
  VariantInit(&v);
  VARIANT pt = doubles({0, 0, 0});
  struct Case {
    const char* name;
    std::function<void()> call;
  };
  // The comma expressions free each returned BSTR or VARIANT within the same call, so no case
  // leaks into the next.
  const Case cases[] = {
      {"ModelName", [&] { profile_->get_ModelName(&s), SysFreeString(s); }},
      {"StringName put", [&] { profile_->put_StringName(nullptr); }},
      {"SetSectionData", [&] { profile_->SetSectionData(&l); }},
      {"SectionCount", [&] { profile_->get_SectionCount(&l); }},
      {"SectionStartChainage", [&] { profile_->get_SectionStartChainage(0, &d); }},
      {"QVARunning", [&] { profile_->get_QVARunning(&l); }},
      {"Datum put", [&] { profile_->put_Datum(1); }},
      {"Summit", [&] { profile_->get_Summit(&d); }},
      {"Origin", [&] { profile_->get_Origin(&v), VariantClear(&v); }},
      {"CurveColor put", [&] { profile_->put_CurveColor(3); }},
      {"ReversedProfile", [&] { profile_->get_ReversedProfile(&b); }},
      {"WorldToScreen", [&] { profile_->WorldToScreen(pt, &v), VariantClear(&v); }},
      {"BaseLineProfile", [&] { profile_->get_BaseLineProfile(&b); }},
      {"BaseLineProfileID", [&] { profile_->get_BaseLineProfileID(&disp); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared per case so locksTaken and the balance cover this call alone.
    acDocManager->clearLockLog();
    c.call();
    int balance = 0;
    // +1 for each lock and -1 for each unlock. Zero means every lock taken was released.
    for (const DocLockEvent& e : acDocManager->lockLog()) balance += e.lock ? 1 : -1;
    EXPECT_EQ(locksTaken(), 1);
    EXPECT_EQ(balance, 0);
  }
  VariantClear(&pt);
}

// An AddRef and Release pair keeps the wrapper linked to id_; only the release that drops the last
// reference removes the link.
TEST_F(QVAlignWrapper, TheWrapperIsUnlinkedAtItsLastRelease) {
  EXPECT_NE(acaxLinkedWrapper(id_), nullptr);
  profile_->AddRef();
  profile_->Release();
  EXPECT_NE(acaxLinkedWrapper(id_), nullptr);
  profile_->Release();
  // Nulled because the fixture's reference is gone after this release.
  profile_ = nullptr;
  EXPECT_EQ(acaxLinkedWrapper(id_), nullptr);
}

}  // namespace

namespace {

// Through IDispatch as a script reaches it: the method with a result, an indexed get of two arguments
// (given last first) and the point passed by reference.
TEST_F(QVAlignWrapper, MembersAnswerThroughInvoke) {
  // No arguments; rgvarg is null because the count is 0.
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  VARIANT result;
  VariantInit(&result);
  // The build runs first, as every other section read in this file follows a build. It answers
  // VT_I4 1, like build does for prepare's grade.
  ASSERT_EQ(profile_->Invoke(4, IID_NULL, 0x409, DISPATCH_METHOD, &none, &result, nullptr, nullptr), S_OK);
  EXPECT_EQ(result.vt, VT_I4);
  EXPECT_EQ(result.lVal, 1);

  // IDispatch passes arguments last first, so rgvarg[0] is the second parameter and rgvarg[1] the
  // first.
  VARIANT args[2];
  VariantInit(&args[0]);
  VariantInit(&args[1]);
  args[0].vt = VT_I4;  // Scale
  args[0].lVal = 0;
  args[1].vt = VT_I4;  // index
  args[1].lVal = 0;
  DISPPARAMS two{args, nullptr, 2, 0};
  ASSERT_EQ(profile_->Invoke(6, IID_NULL, 0x409, DISPATCH_PROPERTYGET, &two, &result, nullptr, nullptr), S_OK);
  // The same six numbers as the direct get_SectionPoints on element 0.
  EXPECT_EQ(doublesOf(result), (std::vector<double>{100, 0, 20, 150, 0, 21}));
  VariantClear(&result);

  VARIANT point = doubles({125, 20.5, 0});
  DISPPARAMS one{&point, nullptr, 1, 0};
  // The point on the grade at x 125, given as one argument, finds element 0.
  ASSERT_EQ(profile_->Invoke(8, IID_NULL, 0x409, DISPATCH_METHOD, &one, &result, nullptr, nullptr), S_OK);
  EXPECT_EQ(result.vt, VT_I4);
  EXPECT_EQ(result.lVal, 0);
  VariantClear(&point);
}

}  // namespace
