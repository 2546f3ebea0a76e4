// The string wrapper as a client sees it: a string made and added through the wrapper, then its names,
// segments, style copies and points read and written through the interface, with the lock taken by the
// members that change or read more than the names and points.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CZQACString.h"
#include "CaseNames.h"
#include "FakeDispatch.h"
#include "HostFixture.h"
#include "StringWrapperFixture.h"
#include "com/Activation.h"
#include "com/ErrorInfo.h"
#include "com/SafeArray.h"
#include "db/AcDbDatabase.h"
#include "db/AcDbDxfFiler.h"
#include "ed/AcApDocManager.h"

namespace {

using zqtest::doubles;
using zqtest::doublesOf;
// Takes ownership of the BSTR a get returned: copies it, frees it, and maps a null BSTR to the
// empty string, so a call can be wrapped as text(got) with nothing left to free.
std::wstring text(BSTR b) {
  std::wstring s = b ? b : L"";
  SysFreeString(b);
  return s;
}

class StringWrapper : public zqtest::WrappedStringTest {
 protected:
  void SetUp() override {
    WrappedStringTest::SetUp();
    // A fatal failure in the base set-up leaves no usable string, so nothing further is done.
    if (HasFatalFailure()) return;
    // Clears the thread's error info so that a later currentErrorDescription check sees only what
    // the test's own calls reported.
    SetErrorInfo(0, nullptr);
  }
  // The count starts at -1, so a call that fails without writing it shows as -1 rather than as a
  // plausible count.
  int segments() {
    int n = -1;
    EXPECT_EQ(string_->numOfStyles(&n), S_OK);
    return n;
  }
  // Reads one segment's points as a flat list of doubles, three per point; the VARIANT's array is
  // freed before returning.
  std::vector<double> points(int number) {
    VARIANT v;
    VariantInit(&v);
    EXPECT_EQ(string_->get_Points(number, &v), S_OK);
    std::vector<double> d = doublesOf(v);
    VariantClear(&v);
    return d;
  }
  // Builds the VARIANT with the doubles helper, puts it and frees it; the put is expected to
  // succeed, so refused puts are written out in full in the tests.
  void putPoints(int number, std::vector<double> d) {
    VARIANT v = doubles(std::move(d));
    EXPECT_EQ(string_->put_Points(number, &v), S_OK);
    VariantClear(&v);
  }
  // Fetches the style copy as IDispatch and narrows it to IZQACStringStyle, releasing the dispatch
  // pointer; the caller owns the result and must Release it, and gets null when get_Style hands
  // back nothing.
  IZQACStringStyle* style(int number) {
    IDispatch* d = nullptr;
    EXPECT_EQ(string_->get_Style(number, &d), S_OK);
    IZQACStringStyle* s = nullptr;
    if (d) d->QueryInterface(IID_IZQACStringStyle, reinterpret_cast<void**>(&s)), d->Release();
    return s;
  }
};

// One name case: name labels the generated test, put is the text given (null meaning a null BSTR
// is passed) and stored is what get_StringName must then return.
struct NameCase {
  const char* name;
  const wchar_t* put;
  const wchar_t* stored;
};
class StringWrapperNames : public StringWrapper, public ::testing::WithParamInterface<NameCase> {};

// Upper-cased byte by byte, also above 0x7f (é is 0xE9 in the ANSI page and stays as it is in the C
// library's manner), and cut after four characters; a null BSTR is the empty name.
TEST_P(StringWrapperNames, StringNameIsUpperCasedAndCut) {
  // A null put is passed as a real null BSTR, not an allocated empty one, so the null and empty
  // cases reach the wrapper differently.
  BSTR put = GetParam().put ? SysAllocString(GetParam().put) : nullptr;
  EXPECT_EQ(string_->put_StringName(put), S_OK);
  SysFreeString(put);
  BSTR got = nullptr;
  EXPECT_EQ(string_->get_StringName(&got), S_OK);
  EXPECT_EQ(text(got), GetParam().stored);
}
// Traced: "abcdef" is upper-cased to "ABCDEF" and cut after four to "ABCD"; "ab" is shorter than
// four and is only upper-cased.
INSTANTIATE_TEST_SUITE_P(Names, StringWrapperNames,
                         ::testing::Values(NameCase{"six letters", L"abcdef", L"ABCD"},
                                           NameCase{"two letters", L"ab", L"AB"}, NameCase{"empty", L"", L""},
                                           NameCase{"null", nullptr, L""},
                                           NameCase{"high bytes", L"\u00e9ab", L"\u00e9AB"}),
                         zqtest::caseNames);

// The names pass whole to the object, which keeps them to its own widths (32 and 4 characters); the model
// name reads back pending before the string is closed.
TEST_F(StringWrapper, ModelAndDrawingObjectPassWhole) {
  // Forty characters, eight more than the 32 the object keeps.
  const std::wstring longName(40, L'm');
  BSTR b = SysAllocString(longName.c_str());
  EXPECT_EQ(string_->put_ModelName(b), S_OK);
  // The same long name put a second time is also accepted.
  EXPECT_EQ(string_->put_ModelName(b), S_OK);
  SysFreeString(b);
  BSTR got = nullptr;
  EXPECT_EQ(string_->get_ModelName(&got), S_OK);
  // Only the first 32 of the forty characters come back.
  EXPECT_EQ(text(got), longName.substr(0, 32));
  b = SysAllocString(L"edge");
  EXPECT_EQ(string_->put_DrawingObject(b), S_OK);
  SysFreeString(b);
  EXPECT_EQ(string_->get_DrawingObject(&got), S_OK);
  EXPECT_EQ(text(got), L"edge");
  // A null out pointer is refused with E_POINTER.
  EXPECT_EQ(string_->get_ModelName(nullptr), E_POINTER);
}

// The model index the closed string files (DXF group 280).
int storedModelIndex(const AcDbObjectId& id) {
  // Opens the object for read, writes its fields into a memory DXF filer and closes it before
  // scanning, so the object is not left open; returns -1 when it does not open or no group 280 is
  // filed.
  AcDbObject* o = nullptr;
  EXPECT_EQ(acdbOpenObject(o, id, AcDb::kForRead), Acad::eOk);
  if (o == nullptr) return -1;
  AcDbMemoryDxfFiler f;
  o->dxfOutFields(&f);
  o->close();
  for (const AcDbDxfValue& v : f.items())
    if (v.code == 280) return static_cast<int>(v.i);
  return -1;
}

// A name longer than a model name is cut before it is looked up, so setting it again finds the entry
// made the first time instead of adding one at each close.
TEST_F(StringWrapper, ALongModelNameSetTwiceMakesOneModelEntry) {
  // Puts the name, then returns the model index the object files for it.
  auto put = [&](const std::wstring& name) {
    BSTR b = SysAllocString(name.c_str());
    EXPECT_EQ(string_->put_ModelName(b), S_OK);
    SysFreeString(b);
    return storedModelIndex(id_);
  };
  const std::wstring forty(40, L'm');
  // Trace: forty m's get index first; "OTHER" gets first + 1; forty m's again find first, and
  // "THIRD" gets first + 2, which shows the repeated put added no entry.
  const int first = put(forty);
  ASSERT_GE(first, 0);
  const int other = put(L"OTHER");
  EXPECT_EQ(other, first + 1);
  EXPECT_EQ(put(forty), first);
  EXPECT_EQ(put(L"THIRD"), first + 2);
}

TEST_F(StringWrapper, PointsOfSegmentsAndTheirRange) {
  // A fresh string has no segments; reading at the count (0) gives an empty array, while -1 and
  // any index above the count are refused.
  EXPECT_EQ(segments(), 0);
  EXPECT_TRUE(points(0).empty());
  VARIANT v;
  VariantInit(&v);
  EXPECT_EQ(string_->get_Points(-1, &v), E_INVALIDARG);
  EXPECT_EQ(comstub::currentErrorDescription(), L"Invalid argument.");
  EXPECT_EQ(string_->get_Points(1, &v), E_INVALIDARG);

  // Segments 0 and 1 are filled, then putting at 5 grows the string to six segments, with 2 to 4
  // made in between holding no points.
  putPoints(0, {1, 2, 3});
  putPoints(1, {4, 5, 6, 7, 8, 9});
  putPoints(5, {10, 11, 12});
  EXPECT_EQ(segments(), 6);
  EXPECT_EQ(points(1), (std::vector<double>{4, 5, 6, 7, 8, 9}));
  EXPECT_EQ(points(5), (std::vector<double>{10, 11, 12}));
  EXPECT_TRUE(points(3).empty());
  EXPECT_TRUE(points(6).empty());  // the segment count itself: an empty array
  // A segment made in between carries a thickness of -0.02.
  IZQACStringStyle* between = style(3);
  ASSERT_NE(between, nullptr);
  double thickness = 0;
  between->get_Thickness(&thickness);
  EXPECT_DOUBLE_EQ(thickness, -0.02);
  between->Release();

  // Past the cap, negative, or not points: refused, nothing grown.
  VARIANT pts = doubles({1, 2, 3});
  // kMaxSegments itself is refused, so the highest usable index is one below it.
  EXPECT_EQ(string_->put_Points(CZQACString::kMaxSegments, &pts), E_INVALIDARG);
  EXPECT_EQ(string_->put_Points(0x7fffffff, &pts), E_INVALIDARG);
  EXPECT_EQ(string_->put_Points(-1, &pts), E_INVALIDARG);
  VARIANT four = doubles({1, 2, 3, 4});
  // Four doubles are not whole points (three doubles each) and are refused.
  EXPECT_EQ(string_->put_Points(0, &four), E_INVALIDARG);
  // None of the refused puts grew or changed the string.
  EXPECT_EQ(segments(), 6);
  EXPECT_EQ(points(0), (std::vector<double>{1, 2, 3}));
  VariantClear(&pts);
  VariantClear(&four);
}

TEST_F(StringWrapper, GetPointWithinItsSegment) {
  // Six doubles make two points in segment 0.
  putPoints(0, {1, 2, 3, 4, 5, 6});
  VARIANT v;
  VariantInit(&v);
  // GetPoint is reached through the implementation class, so the interface pointer is cast to it;
  // point 1 of segment 0 is the second triple, {4, 5, 6}.
  EXPECT_EQ(static_cast<CZQACString*>(string_)->GetPoint(0, 1, &v), S_OK);
  EXPECT_EQ(doublesOf(v), (std::vector<double>{4, 5, 6}));
  VariantClear(&v);
  // Refused: point 2 past the two points, point -1, and segments 1, -1 and 2 where only segment 0
  // exists.
  for (auto [style, index] : {std::pair{0, 2}, {0, -1}, {1, 0}, {-1, 0}, {2, 0}})
    EXPECT_EQ(static_cast<CZQACString*>(string_)->GetPoint(style, index, &v), E_INVALIDARG) << style << "," << index;
}

TEST_F(StringWrapper, StyleCopiesAreDetachedAndOnlyOwnObjectsGoIn) {
  // The out pointer starts non-null so the test can see the refused call clear it.
  IDispatch* d = reinterpret_cast<IDispatch*>(1);
  EXPECT_EQ(string_->get_Style(0, &d), E_INVALIDARG);  // no segment to copy
  EXPECT_EQ(d, nullptr);
  // Putting at 2 with one segment makes segment 1 in between, giving three segments.
  putPoints(0, {1, 2, 3});
  putPoints(2, {4, 5, 6});

  // Index 99 is past the last segment, so the copy is of segment 2 with its points {4, 5, 6}.
  IZQACStringStyle* copy = style(99);  // past the last: a copy of the last
  ASSERT_NE(copy, nullptr);
  VARIANT v;
  VariantInit(&v);
  copy->get_Points(&v);
  EXPECT_EQ(doublesOf(v), (std::vector<double>{4, 5, 6}));
  VariantClear(&v);
  // Colour and thickness are changed on the copy only; a fresh copy of segment 2 still reads
  // colour 0.
  copy->put_color(3);
  copy->put_Thickness(0.5);
  IZQACStringStyle* again = style(2);
  short colour = -1;
  again->get_color(&colour);
  EXPECT_EQ(colour, 0);  // the copy changed, not the string
  again->Release();

  // Putting the changed copy at 4 with three segments grows the string to five, and segment 4 then
  // reads the copy's colour 3.
  EXPECT_EQ(string_->put_Style(4, copy), S_OK);
  EXPECT_EQ(segments(), 5);
  IZQACStringStyle* back = style(4);
  back->get_color(&colour);
  EXPECT_EQ(colour, 3);
  back->Release();
  // Negative and kMaxSegments indexes are refused as for put_Points.
  EXPECT_EQ(string_->put_Style(-1, copy), E_INVALIDARG);
  EXPECT_EQ(string_->put_Style(CZQACString::kMaxSegments, copy), E_INVALIDARG);
  copy->Release();

  // A client's own implementation of the interface has no segment behind it.
  struct Foreign final : zqtest::FakeDispatch<IZQACStringStyle> {
    Foreign() : FakeDispatch(IID_IZQACStringStyle, zqtest::FakeLifetime::kOwnedByTest) {}
    STDMETHODIMP get_CurveFit(double*) override { return E_NOTIMPL; }
    STDMETHODIMP put_CurveFit(double) override { return E_NOTIMPL; }
    STDMETHODIMP get_Thickness(double*) override { return E_NOTIMPL; }
    STDMETHODIMP put_Thickness(double) override { return E_NOTIMPL; }
    STDMETHODIMP get_color(short*) override { return E_NOTIMPL; }
    STDMETHODIMP put_color(short) override { return E_NOTIMPL; }
    STDMETHODIMP get_Points(VARIANT*) override { return E_NOTIMPL; }
    STDMETHODIMP put_Points(VARIANT*) override { return E_NOTIMPL; }
    STDMETHODIMP get_Discontinuity(VARIANT*) override { return E_NOTIMPL; }
    STDMETHODIMP put_Discontinuity(VARIANT*) override { return E_NOTIMPL; }
    STDMETHODIMP get_MacroId(LONG*) override { return E_NOTIMPL; }
    STDMETHODIMP put_MacroId(LONG) override { return E_NOTIMPL; }
    STDMETHODIMP get_Hatching(VARIANT_BOOL*) override { return E_NOTIMPL; }
    STDMETHODIMP put_Hatching(VARIANT_BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP get_Scale(VARIANT*) override { return E_NOTIMPL; }
    STDMETHODIMP put_Scale(VARIANT*) override { return E_NOTIMPL; }
  } foreign;
  // Clears earlier error info so the description checked below comes from the foreign put.
  SetErrorInfo(0, nullptr);
  // An implementation of the interface that is not the wrapper's own style object is refused, as
  // is a null pointer; the count stays at five.
  EXPECT_EQ(string_->put_Style(0, &foreign), E_INVALIDARG);
  EXPECT_EQ(comstub::currentErrorDescription(), L"Invalid argument.");
  EXPECT_EQ(string_->put_Style(0, nullptr), E_INVALIDARG);
  EXPECT_EQ(segments(), 5);
}

TEST_F(StringWrapper, FeatureTypeTakesAnyValue) {
  LONG v = 0;
  // An arbitrary value is stored and read back unchanged.
  EXPECT_EQ(string_->put_FeatureType(0x7654321), S_OK);
  EXPECT_EQ(string_->get_FeatureType(&v), S_OK);
  EXPECT_EQ(v, 0x7654321);
}

// One member call and whether the document lock is expected to be taken while it runs.
struct LockCase {
  const char* name;
  std::function<HRESULT(IZQACString*)> call;
  bool locks;
};
class StringWrapperLocks : public StringWrapper, public ::testing::WithParamInterface<LockCase> {};

TEST_P(StringWrapperLocks, MemberLocksOrNot) {
  // Segment 0 is made first so that calls on index 0 (get_Points, GetPoint, get_Style) succeed.
  putPoints(0, {1, 2, 3});
  // Clears the lock events the set-up put left, so only those of the member under test are
  // counted.
  acDocManager->clearLockLog();
  EXPECT_EQ(GetParam().call(string_), S_OK);
  int locks = 0, balance = 0;
  // Counts the lock events and the net of locks minus unlocks; a net of 0 means each lock taken
  // was given back.
  for (const DocLockEvent& e : acDocManager->lockLog()) locks += e.lock ? 1 : 0, balance += e.lock ? 1 : -1;
  EXPECT_EQ(locks > 0, GetParam().locks);
  EXPECT_EQ(balance, 0);
}
// Allocates a BSTR that outlives the call: a static list frees every one only when the program
// ends, so a put case can pass a fresh name without freeing it itself.
BSTR kept(const wchar_t* s) {
  static std::vector<std::unique_ptr<wchar_t, void (*)(BSTR)>> all;
  BSTR b = SysAllocString(s);
  all.emplace_back(b, [](BSTR x) { SysFreeString(x); });
  return b;
}
INSTANTIATE_TEST_SUITE_P(
    Members, StringWrapperLocks,
    ::testing::Values(LockCase{"get ModelName",
                               [](IZQACString* s) {
                                 BSTR b;
                                 HRESULT hr = s->get_ModelName(&b);
                                 SysFreeString(b);
                                 return hr;
                               },
                               false},
                      LockCase{"get StringName",
                               [](IZQACString* s) {
                                 BSTR b;
                                 HRESULT hr = s->get_StringName(&b);
                                 SysFreeString(b);
                                 return hr;
                               },
                               false},
                      LockCase{"get DrawingObject",
                               [](IZQACString* s) {
                                 BSTR b;
                                 HRESULT hr = s->get_DrawingObject(&b);
                                 SysFreeString(b);
                                 return hr;
                               },
                               false},
                      LockCase{"numOfStyles",
                               [](IZQACString* s) {
                                 int n;
                                 return s->numOfStyles(&n);
                               },
                               false},
                      LockCase{"get Points",
                               [](IZQACString* s) {
                                 VARIANT v;
                                 VariantInit(&v);
                                 HRESULT hr = s->get_Points(0, &v);
                                 VariantClear(&v);
                                 return hr;
                               },
                               false},
                      LockCase{"GetPoint",
                               [](IZQACString* s) {
                                 VARIANT v;
                                 VariantInit(&v);
                                 HRESULT hr = static_cast<CZQACString*>(s)->GetPoint(0, 0, &v);
                                 VariantClear(&v);
                                 return hr;
                               },
                               false},
                      LockCase{"put ModelName", [](IZQACString* s) { return s->put_ModelName(kept(L"M")); }, true},
                      LockCase{"put StringName", [](IZQACString* s) { return s->put_StringName(kept(L"S")); }, true},
                      LockCase{"put DrawingObject", [](IZQACString* s) { return s->put_DrawingObject(kept(L"D")); },
                               true},
                      LockCase{"put Points",
                               [](IZQACString* s) {
                                 VARIANT v = doubles({1, 2, 3});
                                 HRESULT hr = s->put_Points(0, &v);
                                 VariantClear(&v);
                                 return hr;
                               },
                               true},
                      LockCase{"get FeatureType",
                               [](IZQACString* s) {
                                 // Unlike the name and point reads, the feature type read is
                                 // expected to take the lock.
                                 LONG v;
                                 return s->get_FeatureType(&v);
                               },
                               true},
                      LockCase{"put FeatureType", [](IZQACString* s) { return s->put_FeatureType(2); }, true},
                      LockCase{"get Style",
                               [](IZQACString* s) {
                                 IDispatch* d = nullptr;
                                 HRESULT hr = s->get_Style(0, &d);
                                 if (d) d->Release();
                                 return hr;
                               },
                               true},
                      LockCase{"SectionCount",
                               [](IZQACString* s) {
                                 LONG v;
                                 return s->get_SectionCount(&v);
                               },
                               true},
                      LockCase{"HorizAlignInfo",
                               [](IZQACString* s) {
                                 IDispatch* d = nullptr;
                                 HRESULT hr = s->get_HorizAlignInfo(&d);
                                 if (d) d->Release();
                                 return hr;
                               },
                               true},
                      LockCase{"VertAlignInfo",
                               [](IZQACString* s) {
                                 IDispatch* d = nullptr;
                                 HRESULT hr = s->get_VertAlignInfo(&d);
                                 if (d) d->Release();
                                 return hr;
                               },
                               true}),
    zqtest::caseNames);

}  // namespace
