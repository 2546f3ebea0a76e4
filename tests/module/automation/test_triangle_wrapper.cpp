// The surface wrapper as a client sees it: a surface made and added through the wrapper, its banding rules,
// flow arrows, levels and faces through the interface, its palette with the band expander, which members
// lock, and the link to the surface ending at the last release.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "CZQACTriangle.h"
#include "CaseNames.h"
#include "HostFixture.h"
#include "StringWrapperFixture.h"
#include "ax/AcAxObjectLink.h"
#include "com/Activation.h"
#include "com/ErrorInfo.h"
#include "com/SafeArray.h"
#include "com/TypeLib.h"
#include "db/AcDbDatabase.h"
#include "ed/AcApDocManager.h"

namespace {

using zqtest::doubles;

// What a surface holds before it is added: one face per three levels (x, y made up), its banding settings.
struct SurfaceSetup {
  // Each level becomes the z of one vertex; every complete run of three vertices is one face.
  std::vector<double> levels;
  // The band start and end levels and the band height, stored into the object as given.
  double low = 0.0, high = 0.0, height = 0.0;
  bool banding = false;
  // The band colour table, appended in order.
  std::vector<short> colours{};
};

// Creates a wrapper through COM; on its own it has no surface, which the open-failure tests rely
// on; the result is null when creation fails.
IZQACTriangle* newWrapper() {
  IZQACTriangle* t = nullptr;
  EXPECT_EQ(CoCreateInstance(CLSID_ZQACTriangle, nullptr, CLSCTX_INPROC_SERVER, IID_IZQACTriangle,
                             reinterpret_cast<void**>(&t)),
            S_OK);
  return t;
}

class SurfaceWrapper : public ::testing::Test {
 protected:
  // Set-up is left to make, which each test calls with its own surface.
  void SetUp() override {}
  // The object module loaded, one drawing open, the surface made through the wrapper and added.
  void make(const SurfaceSetup& setup) {
    ASSERT_TRUE(host_->load(ZQ_OBJECT_MODULE));
    db_ = std::make_unique<AcDbDatabase>();
    acDocManager->appendDocument(db_.get());
    surface_ = newWrapper();
    ASSERT_NE(surface_, nullptr);
    // The creation interface makes the object, hands it out so its fields can be filled before it
    // is added, then adds it.
    IAcadBaseObject2* creation = nullptr;
    ASSERT_EQ(surface_->QueryInterface(IID_IAcadBaseObject2, reinterpret_cast<void**>(&creation)), S_OK);
    // A null id asks for a new object.
    ASSERT_EQ(creation->CreateObject(AcDbObjectId::kNull, nullptr), S_OK);
    AcDbObject* made = nullptr;
    ASSERT_EQ(creation->GetObject(made), S_OK);
    TELKTriangle& t = *static_cast<TELKTriangle*>(made);
    for (std::size_t i = 0; i < setup.levels.size(); ++i) {
      const double k = static_cast<double>(i);
      // Vertex i lies at x = i, with the middle vertex of each triple lifted by one in y, so the
      // three x,y points of a face are not on one line.
      t.vertices.append(AcGePoint3d(k, (i % 3 == 1) ? k + 1.0 : k, setup.levels[i]));
      // A face colour of 1 is added each time a triple is completed; trailing levels that do not
      // fill a triple add vertices only.
      if (i % 3 == 2) t.faceColours.append(short(1));
    }
    t.bandLow = setup.low;
    t.bandHigh = setup.high;
    t.bandHeight = setup.height;
    if (setup.banding) t.flags |= TELKTriangle::kLevelBanding;
    for (short c : setup.colours) t.bandColours.append(c);
    wchar_t key[] = L"SURFACE";
    // Adds the object under the key SURFACE in the named objects dictionary and fills id_.
    ASSERT_EQ(creation->AddToDb(id_, db_->namedObjectsDictionaryId(), key), S_OK);
    creation->Release();
    // Clears the lock events of creation so lock tests see only the member under test.
    acDocManager->clearLockLog();
  }
  // The wrapper is released before the documents close, the database is destroyed and activation
  // and the host are reset.
  void TearDown() override {
    if (surface_) surface_->Release();
    surface_ = nullptr;
    acDocManager->closeAll();
    db_.reset();
    comstub::resetActivation();
    host_.reset();
  }
  // Opens the surface for read, hands the object to look and closes it again.
  template <class F>
  void inspect(F&& look) {
    AcDbObject* o = nullptr;
    ASSERT_EQ(acdbOpenObject(o, id_, AcDb::kForRead, true), Acad::eOk);
    look(*static_cast<TELKTriangle*>(o));
    o->close();
  }
  std::vector<short> colours() {
    std::vector<short> out;
    inspect([&](TELKTriangle& t) {
      for (int i = 0; i < t.bandColours.length(); ++i) out.push_back(t.bandColours[i]);
    });
    return out;
  }
  // Queries the bound wrapper for another interface; the result is null when unsupported, and the
  // caller releases what it gets.
  template <class I>
  I* as(REFIID iid) {
    I* p = nullptr;
    surface_->QueryInterface(iid, reinterpret_cast<void**>(&p));
    return p;
  }

  // The host exists from construction, so make can load the module; TearDown resets it last.
  std::unique_ptr<TestHost> host_ = std::make_unique<TestHost>();
  std::unique_ptr<AcDbDatabase> db_;
  IZQACTriangle* surface_ = nullptr;
  AcDbObjectId id_;
};

// Banding: one member put on a prepared surface, then the range, height and band count read back.
struct BandCase {
  const char* name;
  SurfaceSetup setup;
  // act is the single member call; hr is its expected result; low, high, height and bands are the
  // values read back afterwards.
  std::function<HRESULT(IZQACTriangle*)> act;
  HRESULT hr;
  double low, high, height;
  int bands;
  std::optional<long> groups{};  // the palette's group count when it differs from NumOfBands
};
class SurfaceBanding : public SurfaceWrapper, public ::testing::WithParamInterface<BandCase> {};

TEST_P(SurfaceBanding, RangeHeightAndCountAfterThePut) {
  const BandCase& c = GetParam();
  make(c.setup);
  EXPECT_EQ(c.act(surface_), c.hr);
  // A refused put reports the open-failure text, not a text of its own.
  if (FAILED(c.hr)) {
    EXPECT_EQ(comstub::currentErrorDescription(), L"Failed to open object.");
  }
  double low = 0, high = 0, height = 0;
  int bands = -1;
  EXPECT_EQ(surface_->get_LBStartLevel(&low), S_OK);
  EXPECT_EQ(surface_->get_LBEndLevel(&high), S_OK);
  EXPECT_EQ(surface_->get_BandHeight(&height), S_OK);
  EXPECT_EQ(surface_->get_NumOfBands(&bands), S_OK);
  EXPECT_DOUBLE_EQ(low, c.low);
  EXPECT_DOUBLE_EQ(high, c.high);
  EXPECT_DOUBLE_EQ(height, c.height);
  EXPECT_EQ(bands, c.bands);
  IOPMPropertyExpander* expander = as<IOPMPropertyExpander>(IID_IOPMPropertyExpander);
  long groups = -1;
  EXPECT_EQ(expander->GetGroupCount(14, &groups), S_OK);
  // Unless groups is given, the palette is expected to show one group per band, with a negative
  // count showing none.
  EXPECT_EQ(groups, c.groups.value_or(c.bands < 0 ? 0 : c.bands)) << "the palette's band group";
  expander->Release();
}

// A NaN height is refused like 0 and negative heights, and so is an infinite one.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
// Putting banding on or off while the height is 0 takes the range from the lowest to the highest
// level and makes the height a tenth of it: levels 12 to 32 give height 2 and 10 bands. A set
// height of 5 keeps the filed 0 to 10; a flat surface gets height 0 and no bands; without vertices
// the filed range stays.
auto banding(VARIANT_BOOL on) {
  return [on](IZQACTriangle* t) { return t->put_LevelBanding(on); };
}
// A height of 0 is accepted only with banding off, and then reads 0 bands; with banding on, and
// for -1, NaN or infinity, the put is refused and 2.5 over 0 to 10 still reads 4 bands.
auto height(double h) {
  return [h](IZQACTriangle* t) { return t->put_BandHeight(h); };
}
// A count sets the height to the range over it: 4 bands over 0 to 10 give 2.5, and 11 over 100 to
// 150 read back as 11 from a height of 50/11. On an empty range the range is first taken from the
// levels: levels 3, 7, 9 over 5 to 5 become 3 to 9, which a refused count 0 leaves behind, giving
// 6 bands at height 1.
auto bands(int n) {
  return [n](IZQACTriangle* t) { return t->put_NumOfBands(n); };
}
// With no put, the count is the range over the height, cut down: 0 to 25 at height 10 gives 2.
HRESULT nothing(IZQACTriangle*) { return S_OK; }

// The palette shows at most 255 band groups: 256 bands show 255, and a height of 1e-9 or a filed
// 1e-300 over 0 to 100 reads INT_MAX bands while the palette still shows 255. Moving one end keeps
// the other: start 2 over 0 to 10 at height 1 reads 8.
INSTANTIATE_TEST_SUITE_P(
    Rules, SurfaceBanding,
    ::testing::Values(
        BandCase{"banding_on_takes_levels_12_to_32_in_ten",
                 {{12, 20, 32, 15, 18, 30}},
                 banding(VARIANT_TRUE),
                 S_OK,
                 12,
                 32,
                 2,
                 10},
        BandCase{"banding_off_also_takes_levels", {{12, 20, 32}}, banding(VARIANT_FALSE), S_OK, 12, 32, 2, 10},
        BandCase{"banding_keeps_a_set_height", {{12, 20, 32}, 0, 10, 5}, banding(VARIANT_TRUE), S_OK, 0, 10, 5, 2},
        BandCase{"banding_without_vertices_keeps_range", {{}, 1, 4, 0}, banding(VARIANT_TRUE), S_OK, 1, 4, 0, 0},
        BandCase{"flat_surface_height_0_never_divides", {{5, 5, 5}}, banding(VARIANT_TRUE), S_OK, 5, 5, 0, 0},
        BandCase{"height_0_stored_while_banding_off", {{}, 0, 10, 2.5}, height(0), S_OK, 0, 10, 0, 0},
        BandCase{"height_0_refused_while_banding_on", {{}, 0, 10, 2.5, true}, height(0), E_FAIL, 0, 10, 2.5, 4},
        BandCase{"height_minus_1_refused", {{}, 0, 10, 2.5}, height(-1), E_FAIL, 0, 10, 2.5, 4},
        BandCase{"height_nan_refused", {{}, 0, 10, 2.5}, height(kNaN), E_FAIL, 0, 10, 2.5, 4},
        BandCase{"height_infinite_refused", {{}, 0, 10, 2.5}, height(kInf), E_FAIL, 0, 10, 2.5, 4},
        BandCase{"four_bands_over_0_to_10", {{}, 0, 10, 1}, bands(4), S_OK, 0, 10, 2.5, 4},
        BandCase{"range_0_to_25_height_10_reads_2", {{}, 0, 25, 10}, nothing, S_OK, 0, 25, 10, 2},
        BandCase{"eleven_bands_over_100_to_150_read_back", {{}, 100, 150, 1}, bands(11), S_OK, 100, 150, 50.0 / 11, 11},
        BandCase{"fifteen_bands_over_0_to_1_1_read_back", {{}, 0, 1.1, 1}, bands(15), S_OK, 0, 1.1, 1.1 / 15, 15},
        BandCase{"zero_bands_refused_after_range_from_levels", {{3, 7, 9}, 5, 5, 1}, bands(0), E_FAIL, 3, 9, 1, 6},
        BandCase{"negative_bands_refused", {{}, 0, 10, 1}, bands(-2), E_FAIL, 0, 10, 1, 10},
        BandCase{"bands_on_empty_range_without_vertices", {{}, 4, 4, 1}, bands(3), S_OK, 4, 4, 0, 0},
        BandCase{"start_level_keeps_end",
                 {{}, 0, 10, 1},
                 [](IZQACTriangle* t) { return t->put_LBStartLevel(2); },
                 S_OK,
                 2,
                 10,
                 1,
                 8},
        BandCase{"end_level_keeps_start",
                 {{}, 0, 10, 1},
                 [](IZQACTriangle* t) { return t->put_LBEndLevel(4); },
                 S_OK,
                 0,
                 4,
                 1,
                 4},
        BandCase{
            "two_hundred_fifty_five_bands_all_in_the_palette", {{}, 0, 255, 1, true}, nothing, S_OK, 0, 255, 1, 255},
        BandCase{"band_256_not_in_the_palette", {{}, 0, 256, 1, true}, nothing, S_OK, 0, 256, 1, 256, 255},
        BandCase{
            "tiny_height_put_shows_255_bands", {{}, 0, 100, 1, true}, height(1e-9), S_OK, 0, 100, 1e-9, INT_MAX, 255},
        BandCase{"tiny_height_as_filed_shows_255_bands",
                 {{}, 0, 100, 1e-300, true},
                 nothing,
                 S_OK,
                 0,
                 100,
                 1e-300,
                 INT_MAX,
                 255}),
    zqtest::caseNames);

// Flow arrows start off, and any non-zero VARIANT_BOOL, such as 2, reads back as VARIANT_TRUE.
TEST_F(SurfaceWrapper, FlowArrowsAndTheirColourAsA32BitValue) {
  make({});
  VARIANT_BOOL on = VARIANT_TRUE;
  EXPECT_EQ(surface_->get_FlowArrows(&on), S_OK);
  EXPECT_EQ(on, VARIANT_FALSE);
  EXPECT_EQ(surface_->put_FlowArrows(VARIANT_BOOL(2)), S_OK);
  EXPECT_EQ(surface_->get_FlowArrows(&on), S_OK);
  EXPECT_EQ(on, VARIANT_TRUE);
  // The colour keeps only its low 16 bits as a signed short: 0x10005 reads 5, 0xFFFF reads -1, and
  // 257 stays 257.
  for (auto [put, read] : {std::pair<LONG, LONG>{0x10005, 5}, {0xFFFF, -1}, {257, 257}}) {
    LONG colour = 0;
    EXPECT_EQ(surface_->put_FlowArrowColor(put), S_OK);
    EXPECT_EQ(surface_->get_FlowArrowColor(&colour), S_OK);
    EXPECT_EQ(colour, read) << put;
  }
  double size = 0;
  // A negative arrow size is stored as given.
  EXPECT_EQ(surface_->put_FlowArrowSize(-3.5), S_OK);
  EXPECT_EQ(surface_->get_FlowArrowSize(&size), S_OK);
  EXPECT_EQ(size, -3.5);
}

// Late bound, the colour is the host's colour enumeration carried as a 32-bit integer; the help strings are
// the library's own, misspelt puts included.
TEST_F(SurfaceWrapper, FlowArrowColourThroughInvokeAndItsLibraryRows) {
  make({});
  IDispatch* d = as<IDispatch>(IID_IDispatch);
  VARIANT arg;
  VariantInit(&arg);
  arg.vt = VT_I4;
  arg.lVal = 0x10005;
  // A property put through IDispatch must name its argument DISPID_PROPERTYPUT; 7 is the flow
  // arrow colour, whose put and get the library rows below describe.
  DISPID named = DISPID_PROPERTYPUT;
  DISPPARAMS one{&arg, &named, 1, 1};
  EXPECT_EQ(d->Invoke(7, IID_NULL, 0x409, DISPATCH_PROPERTYPUT, &one, nullptr, nullptr, nullptr), S_OK);
  VARIANT out;
  VariantInit(&out);
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  EXPECT_EQ(d->Invoke(7, IID_NULL, 0x409, DISPATCH_PROPERTYGET, &none, &out, nullptr, nullptr), S_OK);
  EXPECT_EQ(out.vt, VT_I4);
  // The late-bound put keeps the low 16 bits as the direct put does: 0x10005 reads 5.
  EXPECT_EQ(out.lVal, 5);
  d->Release();

  const comstub::TypeLibDesc* lib = nullptr;
  // The rows come from the registered type library's description of the interface, looked up by
  // DISPID and call kind.
  ASSERT_EQ(LoadRegTypeLibDesc(LIBID_ZQACCustCom17, 1, 0, 0x409, &lib), S_OK);
  const comstub::InterfaceDesc* itf = lib->findInterface(IID_IZQACTriangle);
  ASSERT_NE(itf, nullptr);
  struct Row {
    DISPID id;
    WORD kind;
    const wchar_t* help;
  };
  for (const Row& r :
       {Row{7, DISPATCH_PROPERTYGET, L"Flow Arrow Color."}, Row{7, DISPATCH_PROPERTYPUT, L"Flow Arror Color."},
        Row{8, DISPATCH_PROPERTYGET, L"Flow Arrow Size."}, Row{8, DISPATCH_PROPERTYPUT, L"Flow Arror Size."},
        Row{13, DISPATCH_PROPERTYGET, L"property NumOfBands"},
        Row{0x6004001F, DISPATCH_METHOD, L"Empty the contents"}}) {
    const comstub::FuncDesc* f = comstub::findFunction(*itf, r.id, r.kind);
    ASSERT_NE(f, nullptr) << r.id;
    EXPECT_STREQ(f->help, r.help);
    EXPECT_EQ(f->flags & comstub::kHidden, 0u) << "no member is hidden";
  }
  const comstub::FuncDesc* colour = comstub::findFunction(*itf, 7, DISPATCH_PROPERTYPUT);
  ASSERT_EQ(colour->params.size(), 1u);
  EXPECT_EQ(colour->params[0].type, VT_USERDEFINED);
  EXPECT_STREQ(colour->params[0].typeName, L"ACAD_COLOR");
}

TEST_F(SurfaceWrapper, BandColoursGoInWholeOrNotAtAll) {
  // Starts with two band colours, 1 and 2, over 0 to 10 at height 1.
  make({{}, 0, 10, 1, false, {1, 2}});
  std::vector<double> ok = {5, 257, -4};
  VARIANT three = doubles(ok, VT_R8);
  // the converted form is an array of 16-bit colours
  VariantClear(&three);
  // The array actually put holds 5, 257 and -4 as 16-bit elements.
  three.vt = VT_ARRAY | VT_I2;
  three.parray = SafeArrayCreateVector(VT_I2, 0, 3);
  for (LONG i = 0; i < 3; ++i) {
    short c = static_cast<short>(ok[i]);
    SafeArrayPutElement(three.parray, &i, &c);
  }
  // The three colours replace the whole table, unusual values included.
  EXPECT_EQ(surface_->put_BandIndex(&three), S_OK);
  EXPECT_EQ(colours(), (std::vector<short>{5, 257, -4})) << "the values are not checked";
  VARIANT back;
  VariantInit(&back);
  EXPECT_EQ(surface_->get_BandIndex(&back), S_OK);
  // The table reads back as a 16-bit array.
  EXPECT_EQ(back.vt, VT_ARRAY | VT_I2);
  VariantClear(&back);
  VariantClear(&three);

  VARIANT many;
  VariantInit(&many);
  many.vt = VT_ARRAY | VT_I2;
  // 256 zeroed elements, one more than the table holds.
  many.parray = SafeArrayCreateVector(VT_I2, 0, 256);
  EXPECT_EQ(surface_->put_BandIndex(&many), E_INVALIDARG);
  EXPECT_EQ(colours(), (std::vector<short>{5, 257, -4})) << "more than 255 colours are refused";
  VariantClear(&many);
  // An array of doubles has the wrong element type and is refused, leaving the table unchanged.
  VARIANT wrong = doubles({1, 2});
  EXPECT_EQ(surface_->put_BandIndex(&wrong), E_INVALIDARG);
  EXPECT_EQ(colours(), (std::vector<short>{5, 257, -4}));
  VariantClear(&wrong);
  // A null VARIANT pointer is refused with E_POINTER.
  EXPECT_EQ(surface_->put_BandIndex(nullptr), E_POINTER);
}

TEST_F(SurfaceWrapper, LevelsIncludeNullLevelsAndAreZeroWithoutVertices) {
  // The lowest level, -999, counts toward the minimum like any other.
  make({{-999, 4, 12}});
  double lo = 0, hi = 0;
  EXPECT_EQ(surface_->get_MinLevel(&lo), S_OK);
  EXPECT_EQ(surface_->get_MaxLevel(&hi), S_OK);
  EXPECT_EQ(lo, -999);
  EXPECT_EQ(hi, 12);
  // After Empty there are no vertices and both levels read 0; they are preset to 7 so that a read
  // which writes nothing would show.
  EXPECT_EQ(surface_->Empty(), S_OK);
  lo = hi = 7;
  EXPECT_EQ(surface_->get_MinLevel(&lo), S_OK);
  EXPECT_EQ(surface_->get_MaxLevel(&hi), S_OK);
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 0);
}

TEST_F(SurfaceWrapper, AddFaceTakesExactlyThreePoints) {
  // Three levels make one face to start with.
  make({{1, 2, 3}});
  int n = 0;
  // Twelve doubles are four points, and four doubles are not even whole points; both are refused
  // and the face count stays 1.
  VARIANT four = doubles({0, 0, 1, 1, 0, 2, 1, 1, 3, 0, 1, 4});
  EXPECT_EQ(surface_->AddFace(&four, 3), E_INVALIDARG);
  EXPECT_EQ(comstub::currentErrorDescription(), L"Invalid argument.");
  VARIANT odd = doubles({0, 0, 1, 1});
  EXPECT_EQ(surface_->AddFace(&odd, 3), E_INVALIDARG);
  EXPECT_EQ(surface_->get_NumTriangles(&n), S_OK);
  EXPECT_EQ(n, 1);
  // Nine doubles are three x, y, z points; they are appended as vertices 3 to 5 and the colour -7
  // is stored unchecked as face 1's colour.
  VARIANT three = doubles({0, 0, 1, 0, 5, 2, 5, 0, 3});
  EXPECT_EQ(surface_->AddFace(&three, -7), S_OK);
  EXPECT_EQ(surface_->get_NumTriangles(&n), S_OK);
  EXPECT_EQ(n, 2);
  inspect([](TELKTriangle& t) {
    ASSERT_EQ(t.vertices.length(), 6);
    EXPECT_EQ(t.vertices[3], AcGePoint3d(0, 0, 1));
    EXPECT_EQ(t.vertices[4], AcGePoint3d(0, 5, 2));
    EXPECT_EQ(t.vertices[5], AcGePoint3d(5, 0, 3));
    EXPECT_EQ(t.faceColours[1], -7);
  });
  for (VARIANT* v : {&four, &odd, &three}) VariantClear(v);
}

TEST_F(SurfaceWrapper, PointsPutChangesNothingAndOpensNothing) {
  // put_Points is accepted and ignored: no segment appears and no lock is taken.
  make({{1, 2, 3}});
  VARIANT pts = doubles({1, 2, 3});
  EXPECT_EQ(surface_->put_Points(0, &pts), S_OK);
  int segments = -1;
  EXPECT_EQ(surface_->numOfStyles(&segments), S_OK);
  EXPECT_EQ(segments, 0);
  EXPECT_TRUE(acDocManager->lockLog().empty());
  // A wrapper with no surface answers put_Points too, while a member that needs the surface fails
  // with E_FAIL; a null VARIANT is still E_POINTER.
  IZQACTriangle* unbound = newWrapper();
  EXPECT_EQ(unbound->put_Points(0, &pts), S_OK) << "a wrapper without a surface answers it too";
  VARIANT_BOOL b;
  EXPECT_EQ(unbound->get_FlowArrows(&b), E_FAIL);
  EXPECT_EQ(unbound->put_Points(0, nullptr), E_POINTER);
  unbound->Release();
  VariantClear(&pts);
}

// A wrapper whose surface does not open: the members and the group count answer "Failed to open object.",
// the palette's other members the text without the full stop.
TEST_F(SurfaceWrapper, OpenFailuresAnswerTheirTexts) {
  // make runs so the module is loaded and a document exists; the wrapper checked is a separate one
  // bound to nothing.
  make({});
  IZQACTriangle* unbound = newWrapper();
  IOPMPropertyExpander* x = nullptr;
  ASSERT_EQ(unbound->QueryInterface(IID_IOPMPropertyExpander, reinterpret_cast<void**>(&x)), S_OK);
  IOPMPropertyExtension* e = nullptr;
  ASSERT_EQ(unbound->QueryInterface(IID_IOPMPropertyExtension, reinterpret_cast<void**>(&e)), S_OK);
  double d = 0;
  EXPECT_EQ(unbound->get_BandHeight(&d), E_FAIL);
  EXPECT_EQ(comstub::currentErrorDescription(), L"Failed to open object.");
  EXPECT_EQ(unbound->put_NumOfBands(3), E_FAIL);
  EXPECT_EQ(comstub::currentErrorDescription(), L"Failed to open object.");
  long n = 0;
  EXPECT_EQ(x->GetGroupCount(14, &n), E_FAIL);
  EXPECT_EQ(comstub::currentErrorDescription(), L"Failed to open object.");
  VARIANT v;
  VariantInit(&v);
  EXPECT_EQ(x->GetElementValue(14, 2, &v), E_FAIL);
  EXPECT_EQ(comstub::currentErrorDescription(), L"Failed to open object");
  EXPECT_EQ(x->SetElementValue(14, 2, v), E_FAIL);
  EXPECT_EQ(comstub::currentErrorDescription(), L"Failed to open object");
  BOOL show = TRUE;
  EXPECT_EQ(e->ShowProperty(7, &show), E_FAIL);
  EXPECT_EQ(comstub::currentErrorDescription(), L"Failed to open object");
  // Property 9 needs no object, so its element value succeeds even here.
  EXPECT_EQ(x->GetElementValue(9, 0, &v), S_OK) << "other properties open nothing";
  // A null out pointer gives E_POINTER rather than E_FAIL, so it is checked before the surface is
  // opened.
  EXPECT_EQ(x->GetElementValue(14, 0, nullptr), E_POINTER);
  e->Release();
  x->Release();
  unbound->Release();
}

TEST_F(SurfaceWrapper, EmptyThroughInvokeClearsTheFaces) {
  // Six levels make two faces.
  make({{1, 2, 3, 4, 5, 6}});
  IDispatch* d = as<IDispatch>(IID_IDispatch);
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  // 0x6004001F is the Empty method in the library rows, and invoking it removes every face.
  EXPECT_EQ(d->Invoke(0x6004001F, IID_NULL, 0x409, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr), S_OK);
  d->Release();
  int n = -1;
  EXPECT_EQ(surface_->get_NumTriangles(&n), S_OK);
  EXPECT_EQ(n, 0);
}

TEST_F(SurfaceWrapper, NamesAreTheStringPartsAndTheNameIsCut) {
  make({});
  // The name follows the string rule: upper-cased and cut after four characters.
  BSTR in = SysAllocString(L"abcdef");
  EXPECT_EQ(surface_->put_StringName(in), S_OK);
  SysFreeString(in);
  BSTR out = nullptr;
  EXPECT_EQ(surface_->get_StringName(&out), S_OK);
  EXPECT_STREQ(out, L"ABCD");
  SysFreeString(out);
}

// The palette

TEST_F(SurfaceWrapper, BandExpanderShowsDefaultsAndFillsBeforeAColour) {
  // Banding on over 0 to 10 at height 2 gives five bands, with colours 1 to 5 filed.
  make({{}, 0, 10, 2, true, {1, 2, 3, 4, 5}});
  IOPMPropertyExpander* x = as<IOPMPropertyExpander>(IID_IOPMPropertyExpander);
  VARIANT v;
  VariantInit(&v);
  // Elements are laid out three per band: start level, end level, colour. Band 25 is past the
  // table and reads the default colour 30.
  EXPECT_EQ(x->GetElementValue(14, 25 * 3 + 2, &v), S_OK);
  EXPECT_EQ(v.vt, VT_I2);
  EXPECT_EQ(v.iVal, 30);
  // Band 3 spans 0 + 3 × 2 = 6 to 8.
  EXPECT_EQ(x->GetElementValue(14, 3 * 3 + 0, &v), S_OK);
  EXPECT_EQ(v.dblVal, 6.0);
  EXPECT_EQ(x->GetElementValue(14, 3 * 3 + 1, &v), S_OK);
  EXPECT_EQ(v.dblVal, 8.0);

  VARIANT colour;
  VariantInit(&colour);
  colour.vt = VT_I2;
  colour.iVal = 99;
  // Setting band 7 fills bands 5 and 6 with their defaults, 60 and 70, before the 99.
  EXPECT_EQ(x->SetElementValue(14, 7 * 3 + 2, colour), S_OK);
  EXPECT_EQ(colours(), (std::vector<short>{1, 2, 3, 4, 5, 60, 70, 99}));
  // A colour of 300 is accepted but changes nothing.
  colour.iVal = 300;
  EXPECT_EQ(x->SetElementValue(14, 10 * 3 + 2, colour), S_OK);
  EXPECT_EQ(colours(), (std::vector<short>{1, 2, 3, 4, 5, 60, 70, 99})) << "colour 300 changes nothing";
  // A double of 12.9 is cut down to 12.
  colour.vt = VT_R8;
  colour.dblVal = 12.9;
  EXPECT_EQ(x->SetElementValue(14, 0 * 3 + 2, colour), S_OK);
  EXPECT_EQ(colours()[0], 12);
  // A 32-bit 0x10003 keeps its low 16 bits, 3.
  colour.vt = VT_I4;
  colour.lVal = 0x10003;
  EXPECT_EQ(x->SetElementValue(14, 1 * 3 + 2, colour), S_OK);
  EXPECT_EQ(colours()[1], 3);
  colour.vt = VT_I2;
  colour.iVal = 9;
  // Band 254 is the last entry; setting it fills the table to 255, and band 255 is accepted
  // without growing it.
  EXPECT_EQ(x->SetElementValue(14, 254 * 3 + 2, colour), S_OK);
  EXPECT_EQ(colours().size(), 255u) << "band 254 fills the table to its 255 entries";
  EXPECT_EQ(x->SetElementValue(14, 255 * 3 + 2, colour), S_OK);
  EXPECT_EQ(colours().size(), 255u) << "no band past the record's 255 colours";
  x->Release();
}

TEST_F(SurfaceWrapper, PaletteCategoriesAndHiddenRows) {
  make({});
  ICategorizeProperties* c = as<ICategorizeProperties>(IID_ICategorizeProperties);
  // Categories 1 to 3 have names; 4 has none and answers S_FALSE.
  for (auto [cat, name] : {std::pair<PROPCAT, const wchar_t*>{1, L"ZQ"}, {2, L"Flow Arrows"}, {3, L"Level Banding"}}) {
    BSTR b = nullptr;
    EXPECT_EQ(c->GetCategoryName(cat, 0, &b), S_OK);
    EXPECT_STREQ(b, name);
    SysFreeString(b);
  }
  BSTR b = nullptr;
  EXPECT_EQ(c->GetCategoryName(4, 0, &b), S_FALSE);
  PROPCAT cat = 0;
  // Property 16 is put in the general category.
  EXPECT_EQ(c->MapPropertyToCategory(16, &cat), S_OK);
  EXPECT_EQ(cat, PROPCAT_General);
  c->Release();

  IOPMPropertyExtension* e = as<IOPMPropertyExtension>(IID_IOPMPropertyExtension);
  auto shown = [&](DISPID id) {
    // Preset to a non-boolean value so the test sees ShowProperty write it.
    BOOL show = -5;
    EXPECT_EQ(e->ShowProperty(id, &show), S_OK);
    return show != FALSE;
  };
  // With flow arrows and banding off, 7 and 14 are hidden while 9 shows; turning both on shows 8
  // and 10.
  EXPECT_FALSE(shown(7));
  EXPECT_FALSE(shown(14));
  EXPECT_TRUE(shown(9));
  EXPECT_EQ(surface_->put_FlowArrows(VARIANT_TRUE), S_OK);
  EXPECT_EQ(surface_->put_LevelBanding(VARIANT_TRUE), S_OK);
  EXPECT_TRUE(shown(8));
  EXPECT_TRUE(shown(10));
  e->Release();

  IOPMPropertyExpander* x = as<IOPMPropertyExpander>(IID_IOPMPropertyExpander);
  short grouping = 0;
  // The band property groups its elements in threes, the third named BandColor; the caller frees
  // each string and both arrays with CoTaskMemFree.
  EXPECT_EQ(x->GetElementGrouping(14, &grouping), S_OK);
  EXPECT_EQ(grouping, 3);
  CALPOLESTR names{};
  CADWORD cookies{};
  EXPECT_EQ(x->GetElementStrings(14, &names, &cookies), S_OK);
  ASSERT_EQ(names.cElems, 3u);
  EXPECT_STREQ(names.pElems[2], L"BandColor");
  for (ULONG i = 0; i < names.cElems; ++i) CoTaskMemFree(names.pElems[i]);
  CoTaskMemFree(names.pElems);
  CoTaskMemFree(cookies.pElems);
  // Property 9 has no element strings and answers E_NOTIMPL.
  EXPECT_EQ(x->GetElementStrings(9, &names, &cookies), E_NOTIMPL);
  x->Release();
}

// Which members take the document lock: the gets never do, the puts and methods do (Points put aside).
struct LockCase {
  const char* name;
  std::function<HRESULT(IZQACTriangle*)> call;
  bool locks;
};
class SurfaceLocks : public SurfaceWrapper, public ::testing::WithParamInterface<LockCase> {};

TEST_P(SurfaceLocks, MemberLocksOrNot) {
  // One face and a range of 0 to 10 at height 1, so each call below succeeds; make has already
  // cleared the lock log.
  make({{1, 2, 3}, 0, 10, 1});
  EXPECT_EQ(GetParam().call(surface_), S_OK);
  int locks = 0, balance = 0;
  // Counts lock events and the net of locks minus unlocks; a net of 0 means each lock was
  // released.
  for (const DocLockEvent& e : acDocManager->lockLog()) locks += e.lock ? 1 : 0, balance += e.lock ? 1 : -1;
  EXPECT_EQ(locks > 0, GetParam().locks);
  EXPECT_EQ(balance, 0);
}
// Turns a get member into a case call that reads into a value-initialised local.
template <class T>
std::function<HRESULT(IZQACTriangle*)> getter(HRESULT (IZQACTriangle::*get)(T*)) {
  return [get](IZQACTriangle* s) {
    T v{};
    return (s->*get)(&v);
  };
}
INSTANTIATE_TEST_SUITE_P(
    Members, SurfaceLocks,
    ::testing::Values(
        LockCase{"get_FlowArrows", getter(&IZQACTriangle::get_FlowArrows), false},
        LockCase{"get_FlowArrowColor", getter(&IZQACTriangle::get_FlowArrowColor), false},
        LockCase{"get_FlowArrowSize", getter(&IZQACTriangle::get_FlowArrowSize), false},
        LockCase{"get_LevelBanding", getter(&IZQACTriangle::get_LevelBanding), false},
        LockCase{"get_LBStartLevel", getter(&IZQACTriangle::get_LBStartLevel), false},
        LockCase{"get_LBEndLevel", getter(&IZQACTriangle::get_LBEndLevel), false},
        LockCase{"get_BandHeight", getter(&IZQACTriangle::get_BandHeight), false},
        LockCase{"get_NumOfBands", getter(&IZQACTriangle::get_NumOfBands), false},
        LockCase{"get_MinLevel", getter(&IZQACTriangle::get_MinLevel), false},
        LockCase{"get_MaxLevel", getter(&IZQACTriangle::get_MaxLevel), false},
        LockCase{"get_NumTriangles", getter(&IZQACTriangle::get_NumTriangles), false},
        LockCase{"numOfStyles", getter(&IZQACTriangle::numOfStyles), false},
        LockCase{"get_BandIndex",
                 [](IZQACTriangle* s) {
                   VARIANT v;
                   VariantInit(&v);
                   HRESULT hr = s->get_BandIndex(&v);
                   VariantClear(&v);
                   return hr;
                 },
                 false},
        LockCase{"get_Points",
                 [](IZQACTriangle* s) {
                   VARIANT v;
                   VariantInit(&v);
                   HRESULT hr = s->get_Points(0, &v);
                   VariantClear(&v);
                   return hr;
                 },
                 false},
        LockCase{"put_Points",
                 [](IZQACTriangle* s) {
                   // put_Points is the one put that takes no lock, in line with it changing
                   // nothing.
                   VARIANT v = doubles({1, 2, 3});
                   HRESULT hr = s->put_Points(0, &v);
                   VariantClear(&v);
                   return hr;
                 },
                 false},
        LockCase{"put_FlowArrows", [](IZQACTriangle* s) { return s->put_FlowArrows(VARIANT_TRUE); }, true},
        LockCase{"put_FlowArrowColor", [](IZQACTriangle* s) { return s->put_FlowArrowColor(3); }, true},
        LockCase{"put_FlowArrowSize", [](IZQACTriangle* s) { return s->put_FlowArrowSize(2); }, true},
        LockCase{"put_LevelBanding", [](IZQACTriangle* s) { return s->put_LevelBanding(VARIANT_TRUE); }, true},
        LockCase{"put_LBStartLevel", [](IZQACTriangle* s) { return s->put_LBStartLevel(1); }, true},
        LockCase{"put_LBEndLevel", [](IZQACTriangle* s) { return s->put_LBEndLevel(9); }, true},
        LockCase{"put_BandHeight", [](IZQACTriangle* s) { return s->put_BandHeight(2); }, true},
        LockCase{"put_NumOfBands", [](IZQACTriangle* s) { return s->put_NumOfBands(2); }, true},
        LockCase{"put_BandIndex",
                 [](IZQACTriangle* s) {
                   VARIANT v;
                   VariantInit(&v);
                   v.vt = VT_ARRAY | VT_I2;
                   v.parray = SafeArrayCreateVector(VT_I2, 0, 2);
                   HRESULT hr = s->put_BandIndex(&v);
                   VariantClear(&v);
                   return hr;
                 },
                 true},
        LockCase{"AddFace",
                 [](IZQACTriangle* s) {
                   VARIANT v = doubles({0, 0, 0, 0, 1, 0, 1, 0, 0});
                   HRESULT hr = s->AddFace(&v, 1);
                   VariantClear(&v);
                   return hr;
                 },
                 true},
        LockCase{"Empty", [](IZQACTriangle* s) { return s->Empty(); }, true},
        LockCase{"palette_GetElementValue",
                 [](IZQACTriangle* s) {
                   // Reading a band element through the palette takes no lock; setting one does.
                   IOPMPropertyExpander* x = nullptr;
                   s->QueryInterface(IID_IOPMPropertyExpander, reinterpret_cast<void**>(&x));
                   VARIANT v;
                   VariantInit(&v);
                   HRESULT hr = x->GetElementValue(14, 2, &v);
                   x->Release();
                   return hr;
                 },
                 false},
        LockCase{"palette_SetElementValue",
                 [](IZQACTriangle* s) {
                   IOPMPropertyExpander* x = nullptr;
                   s->QueryInterface(IID_IOPMPropertyExpander, reinterpret_cast<void**>(&x));
                   VARIANT v;
                   VariantInit(&v);
                   v.vt = VT_I2;
                   v.iVal = 4;
                   HRESULT hr = x->SetElementValue(14, 2, v);
                   x->Release();
                   return hr;
                 },
                 true}),
    zqtest::caseNames);

TEST_F(SurfaceWrapper, UnlinkedAtTheLastRelease) {
  make({});
  // A surface made through the wrapper has a linked wrapper; releasing the last reference removes
  // the link.
  EXPECT_NE(acaxLinkedWrapper(id_), nullptr);
  surface_->Release();
  surface_ = nullptr;
  EXPECT_EQ(acaxLinkedWrapper(id_), nullptr);
}

}  // namespace
