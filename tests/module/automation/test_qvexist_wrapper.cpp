// The existing-ground profile wrapper as a client sees it: the station and level lookups on a profile of
// two segments, the names, the points and the read-only palette; every interface member under the lock.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "CZQACQVExist.h"
#include "ProfileWrapperFixture.h"
#include "ax/AcAxObjectLink.h"

namespace {

using comstub::currentErrorDescription;
using zqtest::doubles;
using zqtest::doublesOf;
using zqtest::takeText;

// Copies the vector into the array type that setPoints takes.
AcGePoint2dArray pointsOf(std::vector<AcGePoint2d> v) {
  AcGePoint2dArray a;
  for (const AcGePoint2d& p : v) a.append(p);
  return a;
}

// Points are stored as pairs of segment ends, so four points make two segments. The frame maps
// station x as origin x plus x, without scaling, and level y as level times scale.
class QVExistWrapper : public zqtest::WrappedProfileTest<IZQACQVExist, TELKQVExist> {
 protected:
  const CLSID& wrapperClsid() const override { return CLSID_ZQACQVExist; }
  // Two segments, (0, 10)-(50, 12) and (50, 12)-(100, 11), drawn at (1000, 0) with scale 2.
  void prepare(TELKQVExist& p) override {
    // (50, 12) appears twice because it ends the first segment and starts the second.
    p.setPoints(pointsOf({{0, 10}, {50, 12}, {50, 12}, {100, 11}}));
    p.setOrigin(AcGePoint2d(1000, 0));
    p.setDatm(0);
    p.setScale(2);
    // reversed is read here, so a subclass must set it before SetUp runs prepare.
    p.setReverseProfile(reversed);
  }
  // A second profile with the same frame but no datum or direction set. points is captured by
  // reference, so the lambda must run inside add, before the parameter goes away.
  IZQACQVExist* withPoints(std::vector<AcGePoint2d> points) {
    AcDbObjectId id;
    return add(
        L"OTHER",
        [&](TELKQVExist& p) {
          p.setPoints(pointsOf(std::move(points)));
          p.setOrigin(AcGePoint2d(1000, 0));
          p.setScale(2);
        },
        id);
  }
  // -999 marks an unwritten answer: a station that no segment holds leaves d as it was.
  static double level(IZQACQVExist* p, double s) {
    double d = -999;
    EXPECT_EQ(p->get_ElevationAtStation(s, &d), S_OK);
    return d;
  }
  // The VT_I4 123 marker survives only when the call writes nothing, and then the helper returns
  // an empty vector.
  static std::vector<double> pointAt(IZQACQVExist* p, double s) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = 123;  // stays when no segment holds s
    EXPECT_EQ(p->get_PointAtStation(s, &v), S_OK);
    std::vector<double> d = v.vt == VT_I4 && v.lVal == 123 ? std::vector<double>{} : doublesOf(v);
    VariantClear(&v);
    return d;
  }
  int reversed = 0;
};

TEST_F(QVExistWrapper, LookupsOnTheTwoSegmentProfile) {
  // Station 25 on (0, 10)-(50, 12) has level 10 + 2 × 25 / 50 = 11. The frame puts it at (1000 +
  // 25, 11 × 2) = (1025, 22).
  EXPECT_EQ(pointAt(profile_, 25), (std::vector<double>{1025, 22}));
  // Station 75 on (50, 12)-(100, 11) has level 12 - 1 × 25 / 50 = 11.5.
  EXPECT_EQ(level(profile_, 75), 11.5);
  EXPECT_EQ(level(profile_, 50), 12);  // the first segment wins
  EXPECT_TRUE(pointAt(profile_, 150).empty());
  // Station 150 is past both segments, so the sentinel stays.
  EXPECT_EQ(level(profile_, 150), -999);

  VARIANT at = doubles({1075, 0, 0});
  double d = 0;
  // Screen x 1075 less origin x 1000 gives station 75; its level, as above, is 11.5.
  EXPECT_EQ(profile_->get_StationAtPoint(at, &d), S_OK);
  EXPECT_EQ(d, 75);
  EXPECT_EQ(profile_->get_ElevationAtPoint(at, &d), S_OK);
  EXPECT_EQ(d, 11.5);
  VariantClear(&at);
}

// A BSTR that spells out three numbers is still refused: the point must already be numeric. d
// keeps its sentinel.
TEST_F(QVExistWrapper, ElevationAtPointAnswersAPointThatCannotBeConverted) {
  VARIANT bad;
  VariantInit(&bad);
  bad.vt = VT_BSTR;
  bad.bstrVal = SysAllocString(L"1075,0,0");
  double d = -999;
  EXPECT_EQ(profile_->get_ElevationAtPoint(bad, &d), E_INVALIDARG);
  EXPECT_EQ(d, -999);
  EXPECT_EQ(currentErrorDescription(), L"Invalid argument.");
  VariantClear(&bad);
}

// The first segment has zero length at station 0. Station 0 is therefore answered by (0, 20)-(10,
// 30), giving level 20 and screen y 20 × 2 = 40.
TEST_F(QVExistWrapper, ASegmentOfNoLengthIsPassedOver) {
  IZQACQVExist* p = withPoints({{0, 10}, {0, 20}, {0, 20}, {10, 30}});
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(level(p, 0), 20);
  std::vector<double> at = pointAt(p, 0);
  ASSERT_EQ(at.size(), 2u);
  EXPECT_EQ(at[0], 1000);
  EXPECT_EQ(at[1], 40);
  p->Release();
}

// A segment whose end is left of its start still holds station 75: 11.5, as on the forward
// segment. EXPECT_DOUBLE_EQ allows for rounding when interpolating from the other end.
TEST_F(QVExistWrapper, ABackwardSegmentIsLookedUpFromItsEnd) {
  IZQACQVExist* p = withPoints({{100, 11}, {50, 12}});
  ASSERT_NE(p, nullptr);
  EXPECT_DOUBLE_EQ(level(p, 75), 11.5);
  p->Release();
}

class ReversedQVExist : public QVExistWrapper {
 protected:
  // Set before the base SetUp so prepare stores the reversed flag.
  void SetUp() override {
    reversed = 1;
    QVExistWrapper::SetUp();
  }
};
TEST_F(ReversedQVExist, StationLookupsDoNotApplyTheDirectionFlag) {
  VARIANT_BOOL b = VARIANT_FALSE;
  ASSERT_EQ(profile_->get_ReversedProfile(&b), S_OK);
  EXPECT_EQ(b, VARIANT_TRUE);
  EXPECT_EQ(pointAt(profile_, 25), (std::vector<double>{1025, 22}));
  VARIANT at = doubles({1075, 0, 0});
  double d = 0;
  EXPECT_EQ(profile_->get_StationAtPoint(at, &d), S_OK);
  EXPECT_EQ(d, 75);
  VariantClear(&at);
  // the frame mapping does apply it
  VARIANT w = doubles({25, 11, 0}), out;
  VariantInit(&out);
  ASSERT_EQ(profile_->get_WorldToScreen(w, &out), S_OK);
  // Here station 25 maps to 1000 - 25 = 975, mirrored about the origin, while y is still 11 × 2 =
  // 22.
  EXPECT_EQ(doublesOf(out), (std::vector<double>{975, 22, 0}));
  VariantClear(&w);
  VariantClear(&out);
}

TEST_F(QVExistWrapper, NamesAreUpperCasedAndCut) {
  struct Case {
    const char* name;
    HRESULT (IZQACQVExist::*put)(BSTR);
    HRESULT (IZQACQVExist::*get)(BSTR*);
    const wchar_t* in;
    std::wstring out;
  };
  // StringName is upper-cased and cut to four characters. SurfaceModel is upper-cased and cut to
  // 31, as the long case shows, and a null one reads back empty. ModelName is kept as given.
  const Case cases[] = {
      {"string name", &IZQACQVExist::put_StringName, &IZQACQVExist::get_StringName, L"abcdef", L"ABCD"},
      {"surface model", &IZQACQVExist::put_SurfaceModel, &IZQACQVExist::get_SurfaceModel, L"ground", L"GROUND"},
      {"long surface model", &IZQACQVExist::put_SurfaceModel, &IZQACQVExist::get_SurfaceModel,
       L"abcdefghijklmnopqrstuvwxyz0123456789", L"ABCDEFGHIJKLMNOPQRSTUVWXYZ01234"},
      {"null surface model", &IZQACQVExist::put_SurfaceModel, &IZQACQVExist::get_SurfaceModel, nullptr, L""},
      {"model kept as given", &IZQACQVExist::put_ModelName, &IZQACQVExist::get_ModelName, L"abcdef", L"abcdef"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The null case hands over a null BSTR; SysFreeString on null does nothing.
    BSTR in = c.in ? SysAllocString(c.in) : nullptr;
    ASSERT_EQ((profile_->*c.put)(in), S_OK);
    SysFreeString(in);
    BSTR out = nullptr;
    ASSERT_EQ((profile_->*c.get)(&out), S_OK);
    EXPECT_EQ(takeText(out), c.out);
  }
}

// Points go out as a flat x, y list of all four stored points.
TEST_F(QVExistWrapper, PointsGoOutAndBackAsXYPairs) {
  VARIANT v;
  VariantInit(&v);
  ASSERT_EQ(profile_->get_Points(&v), S_OK);
  EXPECT_EQ(doublesOf(v), (std::vector<double>{0, 10, 50, 12, 50, 12, 100, 11}));
  VariantClear(&v);
  VARIANT in = doubles({1, 2, 3, 4});
  ASSERT_EQ(profile_->put_Points(&in), S_OK);
  VariantClear(&in);
  VARIANT odd = doubles({1, 2, 3});
  // Three numbers cannot form x, y pairs, so they are refused and the points set just before stay,
  // as the next read shows.
  EXPECT_EQ(profile_->put_Points(&odd), E_INVALIDARG);
  VariantClear(&odd);
  ASSERT_EQ(profile_->get_Points(&v), S_OK);
  EXPECT_EQ(doublesOf(v), (std::vector<double>{1, 2, 3, 4}));
  VariantClear(&v);
  VARIANT o = doubles({7, 8});
  // Origin takes and returns two numbers here, not three as on the design profile.
  ASSERT_EQ(profile_->put_Origin(&o), S_OK);
  VariantClear(&o);
  ASSERT_EQ(profile_->get_Origin(&v), S_OK);
  EXPECT_EQ(doublesOf(v), (std::vector<double>{7, 8}));
  VariantClear(&v);
}

TEST_F(QVExistWrapper, PaletteIsReadOnlyHidesTheLookupsAndNeitherLocksNorOpens) {
  std::vector<DISPID> order;
  // DISPIDs 1 to 22 are walked. The seven listed are hidden and all the rest are shown.
  for (DISPID d = 1; d <= 22; ++d) order.push_back(d);
  std::set<DISPID> hidden;
  for (const AcOpmShownProperty& p : acopmWalkPalette(profile_, order))
    if (!p.shown) hidden.insert(p.dispid);
  EXPECT_EQ(hidden, (std::set<DISPID>{8, 9, 10, 11, 12, 13, 17}));

  IOPMPropertyExtension* extension = nullptr;
  ASSERT_EQ(profile_->QueryInterface(IID_IOPMPropertyExtension, reinterpret_cast<void**>(&extension)), S_OK);
  BOOL editable = TRUE;
  // The shown properties checked here are read-only in the palette.
  for (DISPID d : {1, 6, 14, 16}) {
    EXPECT_EQ(extension->Editable(d, &editable), S_OK);
    EXPECT_FALSE(editable) << d;
  }
  // Property 17 is hidden yet reports itself editable.
  EXPECT_EQ(extension->Editable(17, &editable), S_OK);
  EXPECT_TRUE(editable);
  extension->Release();

  ICategorizeProperties* categories = nullptr;
  ASSERT_EQ(profile_->QueryInterface(IID_ICategorizeProperties, reinterpret_cast<void**>(&categories)), S_OK);
  PROPCAT cat = 0;
  EXPECT_EQ(categories->MapPropertyToCategory(6, &cat), S_OK);
  EXPECT_EQ(cat, 2);
  BSTR name = nullptr;
  ASSERT_EQ(categories->GetCategoryName(2, 0x409, &name), S_OK);
  EXPECT_EQ(takeText(name), L"ZQ Geometry");
  // This palette has only two categories, so 3 is already past them.
  EXPECT_EQ(categories->GetCategoryName(3, 0x409, &name), S_FALSE);
  categories->Release();

  IOPMPropertyExpander* expander = nullptr;
  ASSERT_EQ(profile_->QueryInterface(IID_IOPMPropertyExpander, reinterpret_cast<void**>(&expander)), S_OK);
  VARIANT v;
  VariantInit(&v);
  // Property 5 does not expand into elements: both directions answer E_NOTIMPL.
  EXPECT_EQ(expander->GetElementValue(5, 0, &v), E_NOTIMPL);
  EXPECT_EQ(expander->SetElementValue(5, 0, v), E_NOTIMPL);
  expander->Release();

  // with the profile open for write elsewhere the palette still answers: it opens nothing
  AcDbObject* open = nullptr;
  // While another open for write holds the profile, a walk that opened it would fail.
  ASSERT_EQ(acdbOpenObject(open, id_, AcDb::kForWrite), Acad::eOk);
  acDocManager->clearLockLog();
  // The walk still gives one entry per DISPID and takes no lock.
  EXPECT_EQ(acopmWalkPalette(profile_, order).size(), order.size());
  EXPECT_TRUE(acDocManager->lockLog().empty());
  // Closed before the test ends so the fixture's profile is no longer held open.
  open->close();
}

TEST_F(QVExistWrapper, EveryInterfaceMemberLocksTheDocumentAndUnlocksIt) {
  double d = 0;
  int n = 0;
  VARIANT_BOOL b = 0;
  BSTR s = nullptr;
  VARIANT v;
  VariantInit(&v);
  VARIANT pt = doubles({0, 0, 0});
  struct Case {
    const char* name;
    std::function<void()> call;
    int locks;
  };
  // Each case records how many locks it takes. ElevationAtPoint takes two, one for each step, and
  // every other member takes one.
  const Case cases[] = {
      {"ModelName", [&] { profile_->get_ModelName(&s), SysFreeString(s); }, 1},
      {"SurfaceModel put", [&] { profile_->put_SurfaceModel(nullptr); }, 1},
      {"Points", [&] { profile_->get_Points(&v), VariantClear(&v); }, 1},
      {"Datum put", [&] { profile_->put_Datum(3); }, 1},
      {"PointAtStation", [&] { profile_->get_PointAtStation(25, &v), VariantClear(&v); }, 1},
      {"ElevationAtStation", [&] { profile_->get_ElevationAtStation(25, &d); }, 1},
      {"ElevationAtPoint, both steps", [&] { profile_->get_ElevationAtPoint(pt, &d); }, 2},
      {"ScreenToWorld", [&] { profile_->get_ScreenToWorld(pt, &v), VariantClear(&v); }, 1},
      {"SurfaceNumber", [&] { profile_->get_SurfaceNumber(&n); }, 1},
      {"IsDrainage", [&] { profile_->get_IsDrainage(&b); }, 1},
      {"DrainageGapVert", [&] { profile_->get_DrainageGapVert(&d); }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    acDocManager->clearLockLog();
    c.call();
    int balance = 0;
    for (const DocLockEvent& e : acDocManager->lockLog()) balance += e.lock ? 1 : -1;
    EXPECT_EQ(locksTaken(), c.locks);
    EXPECT_EQ(balance, 0);
  }
  VariantClear(&pt);
}

TEST_F(QVExistWrapper, AMemberFailsWhileTheProfileIsOpenForWriteAndTheWrapperUnlinksAtLastRelease) {
  AcDbObject* open = nullptr;
  ASSERT_EQ(acdbOpenObject(open, id_, AcDb::kForWrite), Acad::eOk);
  // With the profile held open for write elsewhere, a member fails with E_FAIL and says why in the
  // error description.
  EXPECT_EQ(profile_->put_Datum(4), E_FAIL);
  EXPECT_EQ(currentErrorDescription(), L"Failed to open object.");
  // Closed before the release below, so only the unlinking is tested there.
  open->close();

  EXPECT_NE(acaxLinkedWrapper(id_), nullptr);
  profile_->Release();
  profile_ = nullptr;
  EXPECT_EQ(acaxLinkedWrapper(id_), nullptr);
}

}  // namespace
