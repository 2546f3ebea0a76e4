// The cross-section style wrapper as a client sees it: a style created and added through it has no lines,
// its host object members work on it, and adding it anywhere but a dictionary is refused with its text.
#include <gtest/gtest.h>

#include "CZQACXSectionStyle.h"
#include "ProfileWrapperFixture.h"
#include "db/AcDbBlockTable.h"

namespace {

using comstub::currentErrorDescription;
using zqtest::takeText;

class XSectionStyleWrapper : public zqtest::WrappedProfileTest<IZQACXSectionStyle, TELKXSectionStyle> {
 protected:
  const CLSID& wrapperClsid() const override { return CLSID_ZQACXSectionStyle; }
  // What the new style holds before it is added (no line: every prefix's lookup finds none).
  void prepare(TELKXSectionStyle& s) override {
    seenLines = s.styles.length();
    seenDrawChainage = s.drawChainage;
  }
  int seenLines = -1;
  int seenDrawChainage = -1;
};

TEST_F(XSectionStyleWrapper, CreatedStyleHasNoLinesAndIsAddedToTheGivenDictionary) {
  EXPECT_EQ(seenLines, 0);
  EXPECT_EQ(seenDrawChainage, 0);
  AcDbObject* s = nullptr;
  ASSERT_EQ(acdbOpenObject(s, id_, AcDb::kForRead), Acad::eOk);
  EXPECT_EQ(s->ownerId(), db_->namedObjectsDictionaryId());
  EXPECT_EQ(static_cast<TELKXSectionStyle*>(s)->styles.length(), 0);
  s->close();

  BSTR name = nullptr;
  EXPECT_EQ(profile_->get_ObjectName(&name), S_OK);
  EXPECT_EQ(takeText(name), L"TELKXSectionStyle");
  LONG owner = 0, self = 0;
  EXPECT_EQ(profile_->get_OwnerID(&owner), S_OK);
  EXPECT_EQ(owner, db_->namedObjectsDictionaryId().asOldId());
  EXPECT_EQ(profile_->get_ObjectID(&self), S_OK);
  EXPECT_EQ(self, id_.asOldId());
  BSTR handle = nullptr;
  EXPECT_EQ(profile_->get_Handle(&handle), S_OK);
  EXPECT_FALSE(takeText(handle).empty());
  EXPECT_EQ(locksTaken(), 3);  // the handle, the name and the owner; the id needs no lock
  EXPECT_EQ(profile_->get_Handle(nullptr), E_POINTER);

  IAcadBaseObject2* creation = nullptr;
  ASSERT_EQ(profile_->QueryInterface(IID_IAcadBaseObject2, reinterpret_cast<void**>(&creation)), S_OK);
  VARIANT_BOOL force = VARIANT_TRUE;
  EXPECT_EQ(creation->ForceDbResident(&force), S_OK);
  EXPECT_EQ(force, VARIANT_FALSE);
  creation->Release();

  EXPECT_EQ(profile_->Erase(), S_OK);
  ASSERT_EQ(acdbOpenObject(s, id_, AcDb::kForRead, true), Acad::eOk);
  EXPECT_TRUE(s->isErased());
  s->close();
}

TEST_F(XSectionStyleWrapper, AddingToABlockRecordIsRefusedWithTheAddingText) {
  AcDbBlockTable* table = nullptr;
  ASSERT_EQ(db_->getBlockTable(table, AcDb::kForRead), Acad::eOk);
  AcDbObjectId modelSpace;
  ASSERT_EQ(table->getAt(ACDB_MODEL_SPACE, modelSpace), Acad::eOk);
  table->close();

  IZQACXSectionStyle* w = nullptr;
  ASSERT_EQ(CoCreateInstance(CLSID_ZQACXSectionStyle, nullptr, CLSCTX_INPROC_SERVER, IID_IZQACXSectionStyle,
                             reinterpret_cast<void**>(&w)),
            S_OK);
  IAcadBaseObject2* creation = nullptr;
  ASSERT_EQ(w->QueryInterface(IID_IAcadBaseObject2, reinterpret_cast<void**>(&creation)), S_OK);
  ASSERT_EQ(creation->CreateObject(AcDbObjectId::kNull, nullptr), S_OK);
  AcDbObjectId added;
  std::wstring key = L"STYLE";
  EXPECT_EQ(creation->AddToDb(added, modelSpace, key.data()), E_FAIL);
  EXPECT_EQ(currentErrorDescription(), L"Failed to add TELKXSectionStyle to database");
  LONG id = 1;
  EXPECT_EQ(w->get_ObjectID(&id), S_OK);
  EXPECT_EQ(id, 0);  // bound to nothing
  creation->Release();
  w->Release();
}

}  // namespace
