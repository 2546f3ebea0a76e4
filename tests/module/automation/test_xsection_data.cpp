// The cross-section data wrapper as a client sees it: the key it is stored under, the model names (cut to
// their fields), the cut and fill through the fake volume calculator with default and unknown prefixes,
// the volume callback, and the refusals when the data object is gone.
#include <gtest/gtest.h>

#include <string>

#include "CZQACXSectionData.h"
#include "FakeSectionVolumeCalculator.h"
#include "ProfileWrapperFixture.h"
#include "XSecFixture.h"

namespace {

using comstub::currentErrorDescription;
using zqtest::takeText;

// Runs the cross-section data wrapper against a profile fixture and a fake volume calculator that
// each test installs and scripts. prepare gives the data object a sample and three model names.
// wrap creates a further wrapper by class id and binds it through IAcadBaseObject to any id,
// including none, and text reads one string member through a member pointer. Most tests go through
// the client interfaces; the callback test reaches the module's class itself. They check results,
// the calculator's recorded calls, locks taken and the error text.
class XSectionDataWrapper : public zqtest::WrappedProfileTest<IZQACXSectionData, TELKXSecData> {
 protected:
  const CLSID& wrapperClsid() const override { return CLSID_ZQACXSectionData; }
  // The model-name test reads these three values back.
  void prepare(TELKXSecData& d) override {
    xsectest::makeSample(d);
    d.setSectionModel("SECTION");
    d.setRefString("CL01");
    d.setRefModel("ROAD");
  }
  // A wrapper bound to an existing data object.
  IZQACXSectionData* wrap(const AcDbObjectId& id) {
    IZQACXSectionData* w = nullptr;
    EXPECT_EQ(CoCreateInstance(CLSID_ZQACXSectionData, nullptr, CLSCTX_INPROC_SERVER, IID_IZQACXSectionData,
                               reinterpret_cast<void**>(&w)),
              S_OK);
    IAcadBaseObject* base = nullptr;
    w->QueryInterface(IID_IAcadBaseObject, reinterpret_cast<void**>(&base));
    AcDbObjectId bound = id;
    base->SetObjectId(bound, AcDbObjectId::kNull, nullptr);
    base->Release();
    return w;
  }
  // Expects the getter to succeed and turns the returned BSTR into a wide string.
  static std::wstring text(HRESULT (IZQACXSectionData::*get)(BSTR*), IZQACXSectionData* w) {
    BSTR b = nullptr;
    EXPECT_EQ((w->*get)(&b), S_OK);
    return takeText(b);
  }
  zqtest::FakeSectionVolumeCalculator fake_;
};

TEST_F(XSectionDataWrapper, NameIsTheKeyInTheOwningDictionaryOrEmpty) {
  // The fixture's data object is stored under PROFILE.
  EXPECT_EQ(text(&IZQACXSectionData::get_Name, profile_), L"PROFILE");

  auto* d = new TELKXSecData;
  // The name reads back whatever key addData stored the object under.
  ASSERT_EQ(TELKXSecData::addData(d, "RUN A", db_.get()), Acad::eOk);
  const AcDbObjectId stored = d->objectId();
  d->close();
  IZQACXSectionData* w = wrap(stored);
  EXPECT_EQ(text(&IZQACXSectionData::get_Name, w), L"RUN A");
  w->Release();

  // owned by a dictionary that no longer holds it
  AcDbDictionary* named = nullptr;
  ASSERT_EQ(acdbOpenObject(named, db_->namedObjectsDictionaryId(), AcDb::kForWrite), Acad::eOk);
  ASSERT_EQ(named->remove(L"PROFILE"), Acad::eOk);
  named->close();
  // Once the dictionary no longer holds the object, the name is empty rather than an error.
  EXPECT_EQ(text(&IZQACXSectionData::get_Name, profile_), L"");
}

TEST_F(XSectionDataWrapper, ModelNamesAreReadAndPutCutToTheirFields) {
  EXPECT_EQ(text(&IZQACXSectionData::get_ModelName, profile_), L"SECTION");
  EXPECT_EQ(text(&IZQACXSectionData::get_RefStringName, profile_), L"CL01");
  EXPECT_EQ(text(&IZQACXSectionData::get_RefModelName, profile_), L"ROAD");

  const std::wstring longName(40, L'M');
  BSTR put = SysAllocString(longName.c_str());
  EXPECT_EQ(profile_->put_ModelName(put), S_OK);
  EXPECT_EQ(profile_->put_RefStringName(put), S_OK);
  SysFreeString(put);
  // A 40-character name is cut to the field size less one, for example kModelNameSize - 1
  // characters of M.
  EXPECT_EQ(text(&IZQACXSectionData::get_ModelName, profile_), std::wstring(TELKXSecData::kModelNameSize - 1, L'M'));
  EXPECT_EQ(text(&IZQACXSectionData::get_RefStringName, profile_),
            std::wstring(TELKXSecData::kRefStringSize - 1, L'M'));
  // A null BSTR stores an empty name.
  EXPECT_EQ(profile_->put_RefModelName(nullptr), S_OK);
  EXPECT_EQ(text(&IZQACXSectionData::get_RefModelName, profile_), L"");
  EXPECT_EQ(profile_->get_ModelName(nullptr), E_POINTER);

  BSTR name = nullptr;
  EXPECT_EQ(profile_->get_ObjectName(&name), S_OK);
  EXPECT_EQ(takeText(name), L"TELKXSecData");
}

TEST_F(XSectionDataWrapper, CutAndFillUseThePrefixesGivenAndLeaveTheResultWhenNoModelHasOne) {
  fake_.install();
  // The answers of interest are the fifth and sixth values: 55.5 cut and 66.5 fill.
  fake_.script({1, 2, 3, 4, 55.5, 66.5}, 0);
  BSTR e = SysAllocString(L"E"), dsg = SysAllocString(L"Design"), x = SysAllocString(L"X");
  double cut = -1, fill = -1;
  // Cut is asked from 20 to 0 and fill from 0 to 20, and both get the scripted answers.
  EXPECT_EQ(profile_->get_CutVolume(20, 0, e, dsg, &cut), S_OK);
  EXPECT_EQ(profile_->get_FillVolume(0, 20, e, dsg, &fill), S_OK);
  EXPECT_EQ(cut, 55.5);
  EXPECT_EQ(fill, 66.5);
  ASSERT_EQ(fake_.calls().size(), 2u);
  EXPECT_EQ(fake_.calls()[0].existingCount1, 3);

  // through IDispatch without the optional prefixes: E and D
  IDispatch* disp = nullptr;
  ASSERT_EQ(profile_->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&disp)), S_OK);
  VARIANT args[2];
  VariantInit(&args[0]);
  VariantInit(&args[1]);
  args[0].vt = args[1].vt = VT_R8;
  // Args[0] is the last argument, so the call is from 0 to 20.
  args[0].dblVal = 20;  // arguments arrive last first
  args[1].dblVal = 0;
  DISPPARAMS params{args, nullptr, 2, 0};
  VARIANT result;
  VariantInit(&result);
  EXPECT_EQ(disp->Invoke(6, IID_NULL, 0, DISPATCH_PROPERTYGET, &params, &result, nullptr, nullptr), S_OK);
  EXPECT_EQ(result.vt, VT_R8);
  EXPECT_EQ(result.dblVal, 55.5);
  disp->Release();
  // The IDispatch call reached the calculator as a third call.
  EXPECT_EQ(fake_.calls().size(), 3u);

  cut = -1;
  EXPECT_EQ(profile_->get_CutVolume(0, 20, x, dsg, &cut), S_OK);
  EXPECT_EQ(cut, -1) << "an existing prefix no model has leaves the result unwritten";
  // A null result is refused.
  EXPECT_EQ(profile_->get_CutVolume(0, 20, e, dsg, nullptr), E_POINTER);
  SysFreeString(e);
  SysFreeString(dsg);
  SysFreeString(x);
}

TEST_F(XSectionDataWrapper, TheVolumeCallbackTakesTheLockAndHandsOnCutAndFill) {
  fake_.install();
  fake_.script({1, 2, 3, 4, 55.5, 66.5}, 0);
  IAcadBaseObject* base = nullptr;
  ASSERT_EQ(profile_->QueryInterface(IID_IAcadBaseObject, reinterpret_cast<void**>(&base)), S_OK);
  // The wrapper object behind the interface (the module's own class, reached through its header).
  auto* self = static_cast<CZQACXSectionData*>(static_cast<IZQACXSectionData*>(profile_));
  CCrossVolumeCalculator* calc = self;
  double r[4] = {-1, -1, -1, -1};
  calc->calcVolumes(20, 50, 'E', 'D', r[0], r[1], r[2], r[3]);
  EXPECT_EQ(r[0], 0) << "an absent chainage hands on the zeros it started from";
  EXPECT_EQ(r[2], 0);
  calc->calcVolumes(0, 20, 'E', 'D', r[0], r[1], r[2], r[3]);
  EXPECT_EQ(r[0], 1);
  EXPECT_EQ(r[1], 2);
  EXPECT_EQ(r[2], 55.5);
  EXPECT_EQ(r[3], 66.5);
  // Each of the two calls that read data took one lock.
  EXPECT_EQ(locksTaken(), 2);

  // once the data object is gone the results stay as they are
  AcDbObject* d = nullptr;
  ASSERT_EQ(acdbOpenObject(d, id_, AcDb::kForWrite), Acad::eOk);
  d->erase();
  d->close();
  AcDbObjectId none;
  // Binding the null id leaves the callback nothing to open, so r[2] keeps -7.
  base->SetObjectId(none, AcDbObjectId::kNull, nullptr);
  base->Release();
  r[2] = -7;
  calc->calcVolumes(0, 20, 'E', 'D', r[0], r[1], r[2], r[3]);
  EXPECT_EQ(r[2], -7);
}

TEST_F(XSectionDataWrapper, MembersOfAWrapperOfNothingAreRefused) {
  IZQACXSectionData* w = wrap(AcDbObjectId::kNull);
  BSTR b = nullptr;
  // A wrapper bound to nothing fails with the open-failure text.
  EXPECT_EQ(w->get_ModelName(&b), E_FAIL);
  EXPECT_EQ(currentErrorDescription(), L"Failed to open object.");
  double cut = -1;
  EXPECT_EQ(w->get_CutVolume(0, 20, nullptr, nullptr, &cut), E_FAIL);
  EXPECT_EQ(cut, -1);
  VARIANT item;
  VariantInit(&item);
  EXPECT_EQ(w->get_ItemAtStation(0, &item), E_FAIL);
  EXPECT_EQ(item.vt, VT_EMPTY);
  LONG n = -1;
  // Count, unlike the other members, answers S_OK with 0 for a wrapper of nothing.
  EXPECT_EQ(w->get_Count(&n), S_OK);
  EXPECT_EQ(n, 0);
  w->Release();
}

}  // namespace
