// The string wrapper in the Properties palette: categories, the feature type's named values, editability
// and visibility by feature type, and the points group over points, symbol placements and their rotations.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "CZQACString.h"
#include "HostFixture.h"
#include "StringWrapperFixture.h"
#include "com/Activation.h"
#include "com/ErrorInfo.h"
#include "com/SafeArray.h"
#include "db/AcDbDatabase.h"
#include "db/AcDbDxfFiler.h"
#include "ed/AcApDocManager.h"

namespace {

constexpr double kPi = 3.14159265358979;

class StringPalette : public zqtest::WrappedStringTest {
 protected:
  void SetUp() override {
    WrappedStringTest::SetUp();
    if (HasFatalFailure()) return;
    string_->QueryInterface(IID_IOPMPropertyExtension, reinterpret_cast<void**>(&ext_));
    string_->QueryInterface(IID_IOPMPropertyExpander, reinterpret_cast<void**>(&expander_));
    string_->QueryInterface(IID_IPerPropertyBrowsing, reinterpret_cast<void**>(&browsing_));
    string_->QueryInterface(IID_ICategorizeProperties, reinterpret_cast<void**>(&categories_));
    ASSERT_TRUE(ext_ && expander_ && browsing_ && categories_);
    acDocManager->clearLockLog();
  }
  void TearDown() override {
    for (IUnknown* u : std::initializer_list<IUnknown*>{ext_, expander_, browsing_, categories_})
      if (u) u->Release();
    WrappedStringTest::TearDown();
  }
  // The string as the drawing holds it, for a look at what the palette stored.
  template <class F>
  void inspect(F&& look) {
    AcDbObject* o = nullptr;
    ASSERT_EQ(acdbOpenObject(o, id_, AcDb::kForRead, true), Acad::eOk);
    look(*static_cast<TELKString*>(o));
    o->close();
  }
  double element(DWORD cookie) {
    VARIANT v;
    VariantInit(&v);
    EXPECT_EQ(expander_->GetElementValue(5, cookie, &v), S_OK);
    EXPECT_EQ(v.vt, VT_R8);
    return v.dblVal;
  }
  HRESULT setElement(DWORD cookie, double d) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_R8;
    v.dblVal = d;
    return expander_->SetElementValue(5, cookie, v);
  }
  std::vector<bool> walk(std::vector<DISPID> order) {
    std::vector<bool> shown;
    for (const AcOpmShownProperty& p : acopmWalkPalette(string_, order)) shown.push_back(p.shown);
    return shown;
  }
  IOPMPropertyExtension* ext_ = nullptr;
  IOPMPropertyExpander* expander_ = nullptr;
  IPerPropertyBrowsing* browsing_ = nullptr;
  ICategorizeProperties* categories_ = nullptr;
};

TEST_F(StringPalette, CategoriesAndFeatureTypeNames) {
  BSTR name = nullptr;
  EXPECT_EQ(categories_->GetCategoryName(1, 0x409, &name), S_OK);
  EXPECT_STREQ(name, L"ZQ");
  SysFreeString(name);
  name = nullptr;
  EXPECT_EQ(categories_->GetCategoryName(PROPCAT_Misc, 0x409, &name), S_FALSE);
  EXPECT_EQ(name, nullptr);
  PROPCAT cat = 0;
  EXPECT_EQ(categories_->MapPropertyToCategory(5, &cat), S_OK);
  EXPECT_EQ(cat, PROPCAT_Misc);
  EXPECT_EQ(categories_->MapPropertyToCategory(6, &cat), S_OK);
  EXPECT_EQ(cat, 1);

  CALPOLESTR strings;
  CADWORD cookies;
  ASSERT_EQ(browsing_->GetPredefinedStrings(6, &strings, &cookies), S_OK);
  ASSERT_EQ(strings.cElems, 19u);
  EXPECT_STREQ(strings.pElems[0], L"None");
  EXPECT_STREQ(strings.pElems[13], L"Geometry");
  EXPECT_EQ(cookies.pElems[13], 4096u);
  EXPECT_STREQ(strings.pElems[18], L"SLDMaster");
  EXPECT_EQ(cookies.pElems[18], 131072u);
  acopmFreeStrings(&strings, &cookies);
  VARIANT v;
  VariantInit(&v);
  EXPECT_EQ(browsing_->GetPredefinedValue(6, 4096, &v), S_OK);
  EXPECT_EQ(v.vt, VT_I4);
  EXPECT_EQ(v.lVal, 4096);
  EXPECT_EQ(browsing_->GetPredefinedStrings(1, &strings, &cookies), E_NOTIMPL);  // the host's default
}

TEST_F(StringPalette, SurveyIsReadOnlyAndContourOnlyItsTwoFields) {
  BOOL editable = TRUE, show = TRUE;
  string_->put_FeatureType(8);
  for (DISPID id : {1, 2, 3, 5, 6, 0x500}) {
    editable = TRUE;
    EXPECT_EQ(ext_->Editable(id, &editable), S_OK) << id;
    EXPECT_FALSE(editable) << id;
  }
  EXPECT_EQ(ext_->ShowProperty(5, &show), S_OK);
  EXPECT_FALSE(show);

  string_->put_FeatureType(1);
  acDocManager->clearLockLog();
  for (DISPID id : {3, 6}) {
    editable = TRUE;
    EXPECT_EQ(ext_->Editable(id, &editable), S_OK);
    EXPECT_FALSE(editable);
  }
  EXPECT_EQ(ext_->Editable(1, &editable), E_NOTIMPL);
  EXPECT_EQ(ext_->Editable(5, &editable), E_NOTIMPL);
  for (DISPID id : {7, 12, 22}) {
    show = TRUE;
    EXPECT_EQ(ext_->ShowProperty(id, &show), S_OK);
    EXPECT_FALSE(show) << id;
  }
  // None of these takes the document lock.
  EXPECT_TRUE(acDocManager->lockLog().empty());
}

// The counter is shared and reset only by DISPIDs 22 and 1280; without points the limit is 4, so Points shows
// five times after a reset and hides from the sixth.
TEST_F(StringPalette, PointsVisibilityCountsTheQueries) {
  EXPECT_EQ(walk({22, 5, 5, 5, 5, 5, 5}), (std::vector<bool>{false, true, true, true, true, true, false}));
  EXPECT_EQ(walk({5}), std::vector<bool>{false});
  EXPECT_EQ(walk({0x500, 5}), (std::vector<bool>{true, true}));
}

class StringPalettePoints : public StringPalette {
  void prepare(TELKString& s) override {
    s.styles.at(0).points.append(AcGePoint3d(1, 2, 3));
    s.styles.at(0).points.append(AcGePoint3d(4, 5, 6));
  }
};

TEST_F(StringPalettePoints, PointItemsAndTheLimitOfThree) {
  long count = 0;
  EXPECT_EQ(expander_->GetGroupCount(5, &count), S_OK);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(element(5 + 1), 5.0);
  VARIANT untouched;
  VariantInit(&untouched);
  untouched.vt = VT_I2;
  EXPECT_EQ(expander_->GetElementValue(5, 3, &untouched), S_OK);  // a point has no rotation
  EXPECT_EQ(untouched.vt, VT_I2);
  EXPECT_EQ(setElement(5 + 2, 9.5), S_OK);
  EXPECT_GT(acDocManager->lockLog().size(), 0u);  // the set locks
  inspect([](TELKString& s) { EXPECT_EQ(s.styles[0].points[1].z, 9.5); });
  EXPECT_EQ(walk({22, 5, 5, 5, 5, 5}), (std::vector<bool>{false, true, true, true, true, false}));
}

// Three placements in two groups, the first rotated a quarter turn, the third -7 half turns.
class StringPaletteSymbols : public StringPalette {
  void prepare(TELKString& s) override {
    auto place = [](TelkSymbol& g, double x, double rotation) {
      TelkSymbolElement& e = g.elements.at(g.elements.length());
      e.position = AcGePoint3d(x, x + 1, x + 2);
      e.rotation = rotation;
    };
    place(s.symbols.at(0), 10, kPi / 2);
    place(s.symbols.at(0), 20, 0);
    place(s.symbols.at(1), 30, -7 * kPi);
  }
};

TEST_F(StringPaletteSymbols, PlacementsInGroupOrder) {
  long count = 0;
  EXPECT_EQ(expander_->GetGroupCount(5, &count), S_OK);
  EXPECT_EQ(count, 3);
  short grouping = 0;
  EXPECT_EQ(expander_->GetElementGrouping(5, &grouping), S_OK);
  EXPECT_EQ(grouping, 5);
  CALPOLESTR strings;
  CADWORD cookies;
  ASSERT_EQ(expander_->GetElementStrings(5, &strings, &cookies), S_OK);
  ASSERT_EQ(strings.cElems, 5u);
  EXPECT_STREQ(strings.pElems[3], L"Rotation");
  acopmFreeStrings(&strings, &cookies);

  EXPECT_EQ(element(10), 30.0);  // item 2, element X
  EXPECT_NEAR(element(3), 90.0, 1e-12);
  EXPECT_NEAR(element(13), 180.0, 1e-9);  // -1260 degrees brought into [0, 360)
  EXPECT_EQ(setElement(3, 450), S_OK);
  inspect([](TELKString& s) { EXPECT_EQ(s.symbols[0].elements.data[0]->rotation, 7.853981633974475); });
  EXPECT_EQ(setElement(5, 7), S_OK);
  inspect([](TELKString& s) { EXPECT_EQ(s.symbols[0].elements.data[1]->position.x, 7.0); });

  SetErrorInfo(0, nullptr);
  VARIANT v;
  VariantInit(&v);
  EXPECT_EQ(expander_->GetElementValue(5, 15, &v), E_FAIL);  // item 3 of three
  EXPECT_EQ(comstub::currentErrorDescription(), L"Failed to open object");
  EXPECT_EQ(setElement(15, 1), E_FAIL);
}

// A string whose only palette item is one text "old" at (1, 2, 0), put in through the string's own DXF
// reader: its record is written, the empty text-group count replaced by one group of one item, and read
// back.
class StringPaletteText : public StringPalette {
 protected:
  void SetUp() override {
    StringPalette::SetUp();
    if (HasFatalFailure()) return;
    AcDbObject* o = nullptr;
    ASSERT_EQ(acdbOpenObject(o, id_, AcDb::kForWrite), Acad::eOk);
    AcDbMemoryDxfFiler f;
    o->dxfOutFields(&f);
    auto& items = f.items();
    // The record ends with the segment count (70) and the text, symbol and pip counts (90), all 0.
    ASSERT_GE(items.size(), 4u);
    const std::size_t at = items.size() - 3;
    ASSERT_EQ(items[at - 1].code, 70);
    ASSERT_EQ(items[at].code, 90);
    auto value = [](int code) { return AcDbDxfValue(code); };
    std::vector<AcDbDxfValue> group = {value(90), value(340), value(70), value(40), value(40),
                                       value(90), value(1),   value(10), value(40)};
    group[0].i = 1;
    group[2].i = 256;
    group[3].v[0] = 2.5;
    group[4].v[0] = 1;
    group[5].i = 1;
    group[6].s = L"old";
    group[7].v[0] = 1, group[7].v[1] = 2;
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(at));
    items.insert(items.begin() + static_cast<std::ptrdiff_t>(at), group.begin(), group.end());
    f.rewind();
    ASSERT_EQ(o->dxfInFields(&f), Acad::eOk);
    o->close();
  }
  std::wstring textOf(DWORD cookie) {
    VARIANT v;
    VariantInit(&v);
    EXPECT_EQ(expander_->GetElementValue(5, cookie, &v), S_OK);
    std::wstring out = v.vt == VT_BSTR && v.bstrVal ? v.bstrVal : L"";
    VariantClear(&v);
    return out;
  }
  HRESULT setText(DWORD cookie, const wchar_t* text) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BSTR;
    v.bstrVal = text ? SysAllocString(text) : nullptr;
    HRESULT hr = expander_->SetElementValue(5, cookie, v);
    VariantClear(&v);
    return hr;
  }
};

TEST_F(StringPaletteText, TextElementIsReplacedAndOnlyByAText) {
  long count = 0;
  EXPECT_EQ(expander_->GetGroupCount(5, &count), S_OK);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(textOf(4), L"old");
  EXPECT_EQ(element(1), 2.0);
  EXPECT_EQ(setText(4, L"a longer text than before"), S_OK);
  EXPECT_EQ(textOf(4), L"a longer text than before");
  EXPECT_EQ(setText(4, L"x"), S_OK);
  EXPECT_EQ(textOf(4), L"x");
  EXPECT_EQ(setText(4, nullptr), S_OK);  // a null BSTR is the empty text
  EXPECT_EQ(textOf(4), L"");
  EXPECT_EQ(setElement(4, 1.0), E_INVALIDARG);  // a text takes only a BSTR
  EXPECT_EQ(textOf(4), L"");
}

}  // namespace
