// The host's raster image entity and the command line's distance conversion.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "CaseNames.h"
#include "db/AcDbDatabase.h"
#include "db/AcDbDwgFiler.h"
#include "db/AcDbDxfFiler.h"
#include "db/AcDbHostApplicationServices.h"
#include "db/AcDbRasterImage.h"
#include "db/acutPrintf.h"

namespace {

// One row of the distance table. A luprec of 0 or more is set on a fresh drawing that becomes the
// working one, and -1 leaves no working drawing. The format receives value as its only argument,
// and expected is the whole text captured from that one call.
struct DistanceCase {
  std::string name;
  int luprec;  // -1: no working drawing
  const wchar_t* format;
  double value;
  const wchar_t* expected;
};

class DistanceConversion : public ::testing::TestWithParam<DistanceCase> {};

// The drawing's LUPREC gives the places; a precision written in the format is ignored, flags and width kept.
TEST_P(DistanceConversion, PrintsWithTheDrawingsPlaces) {
  const DistanceCase& c = GetParam();
  AcDbDatabase db(false, true);
  // The previous working drawing is saved and put back before the expectation. That way the host
  // never keeps pointing at db, which is destroyed when the test body ends.
  AcDbDatabase* before = acdbHostApplicationServices()->workingDatabase();
  if (c.luprec >= 0) db.setLuprec(static_cast<Adesk::Int16>(c.luprec));
  acdbHostApplicationServices()->setWorkingDatabase(c.luprec >= 0 ? &db : nullptr);
  // The capture is emptied first, so the comparison sees only what this acutPrintf call wrote.
  acutPrintfClear();
  acutPrintf(c.format, c.value);
  acdbHostApplicationServices()->setWorkingDatabase(before);
  EXPECT_EQ(acutPrintfOutput(), c.expected);
  acutPrintfClear();
}

// Worked row: "[%-9.16q0]" with LUPREC 4 and 12.5 drops the written precision 16 and prints
// "12.5000", seven characters, left-aligned in width 9 with two trailing spaces. With LUPREC 0,
// 2.6 rounds to "3". With no drawing, ".1" is still ignored and four places follow. 1234.5000 is
// nine characters, so a width of 3 does not cut it.
INSTANTIATE_TEST_SUITE_P(
    Formats, DistanceConversion,
    ::testing::Values(DistanceCase{"listing format LUPREC 4", 4, L"[%-9.16q0]", 12.5, L"[12.5000  ]"},
                      DistanceCase{"listing format LUPREC 2", 2, L"[%-9.16q0]", -3.14159, L"[-3.14    ]"},
                      DistanceCase{"LUPREC 0", 0, L"[%q0]", 2.6, L"[3]"},
                      DistanceCase{"no drawing gives 4 places", -1, L"[%.1q0]", 1.0, L"[1.0000]"},
                      DistanceCase{"right aligned", 3, L"[%10q0]", 1.0, L"[     1.000]"},
                      DistanceCase{"wider than the width", 4, L"[%-3.16q0]", 1234.5, L"[1234.5000]"}),
    zqtest::caseNames);

// Three calls are refused with eInvalidInput: edges along +X and -X are parallel, a zero u edge
// has no length, and an infinite component is not finite. Reading back must still give the frame
// set by the first accepted call.
TEST(RasterImage, RefusedOrientationsChangeNothing) {
  AcDbRasterImage image;
  ASSERT_EQ(image.setOrientation(AcGePoint3d(1, 2, 3), AcGeVector3d(4, 0, 0), AcGeVector3d(0, 5, 0)), Acad::eOk);
  EXPECT_EQ(image.setOrientation(AcGePoint3d(), AcGeVector3d(1, 0, 0), AcGeVector3d(-3, 0, 0)), Acad::eInvalidInput);
  EXPECT_EQ(image.setOrientation(AcGePoint3d(), AcGeVector3d(0, 0, 0), AcGeVector3d(0, 1, 0)), Acad::eInvalidInput);
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(image.setOrientation(AcGePoint3d(), AcGeVector3d(inf, 0, 0), AcGeVector3d(0, 1, 0)), Acad::eInvalidInput);
  AcGePoint3d o;
  AcGeVector3d u, v;
  image.getOrientation(o, u, v);
  EXPECT_EQ(o, AcGePoint3d(1, 2, 3));
  EXPECT_EQ(u, AcGeVector3d(4, 0, 0));
  EXPECT_EQ(v, AcGeVector3d(0, 5, 0));
  // With a null draw context the test expects worldDraw to report false.
  EXPECT_FALSE(image.worldDraw(nullptr));
}

TEST(RasterImage, BothRecordsCarryTheFrame) {
  AcDbRasterImage image;
  // The edges are neither axis-aligned nor perpendicular, so a reader that rebuilds a frame
  // instead of storing the given vectors would be caught.
  ASSERT_EQ(image.setOrientation(AcGePoint3d(1, 2, 3), AcGeVector3d(4, 1, 0), AcGeVector3d(-1, 5, 0)), Acad::eOk);
  AcDbTapeDwgFiler tape;
  ASSERT_EQ(image.dwgOutFields(&tape), Acad::eOk);
  tape.rewind();
  AcDbRasterImage fromDwg;
  ASSERT_EQ(fromDwg.dwgInFields(&tape), Acad::eOk);
  // The tape must be drained, so dwgInFields reads exactly as many fields as dwgOutFields wrote.
  EXPECT_EQ(tape.remaining(), 0u);

  AcDbMemoryDxfFiler dxf;
  ASSERT_EQ(image.dxfOutFields(&dxf), Acad::eOk);
  dxf.rewind();
  AcDbRasterImage fromDxf;
  ASSERT_EQ(fromDxf.dxfInFields(&dxf), Acad::eOk);

  for (const AcDbRasterImage* back : {&fromDwg, &fromDxf}) {
    AcGePoint3d o;
    AcGeVector3d u, v;
    back->getOrientation(o, u, v);
    EXPECT_EQ(o, AcGePoint3d(1, 2, 3));
    EXPECT_EQ(u, AcGeVector3d(4, 1, 0));
    EXPECT_EQ(v, AcGeVector3d(-1, 5, 0));
  }

  // A DXF frame with parallel edges keeps the orientation the image had.
  for (AcDbDxfValue& g : dxf.items())
    if (g.code == 12) g.v[0] = 8, g.v[1] = 2, g.v[2] = 0;
  // The edit keeps the reader's result at eOk. (8,2,0) is twice the u edge (4,1,0), so the edges
  // are parallel and the frame is not taken. A fresh image then keeps its own unit axes.
  dxf.rewind();
  AcDbRasterImage kept;
  ASSERT_EQ(kept.dxfInFields(&dxf), Acad::eOk);
  AcGePoint3d o;
  AcGeVector3d u, v;
  kept.getOrientation(o, u, v);
  EXPECT_EQ(u, AcGeVector3d(1, 0, 0));
  EXPECT_EQ(v, AcGeVector3d(0, 1, 0));
}

}  // namespace

namespace {

// Another program's image holds what this class does not keep (its definition, a size in pixels, display and
// clip state): any such group other than the fixed ones written here keeps the record a proxy.
TEST(RasterImage, ImageStateOtherThanWrittenStaysAProxy) {
  // The database only provides a real object id (its layer table) to write into group 340 as a
  // definition.
  AcDbDatabase db(true, true);
  AcDbRasterImage image;
  ASSERT_EQ(image.setOrientation(AcGePoint3d(1, 2, 3), AcGeVector3d(4, 0, 0), AcGeVector3d(0, 5, 0)), Acad::eOk);
  AcDbMemoryDxfFiler written;
  ASSERT_EQ(image.dxfOutFields(&written), Acad::eOk);
  // Each change names a group code and edits the first group that carries that code.
  struct Change {
    const char* what;
    int code;
    void (*apply)(AcDbDxfValue& v, AcDbObjectId other);
  };
  const Change changes[] = {
      {"a definition", 340, [](AcDbDxfValue& v, AcDbObjectId other) { v.id = other; }},
      {"a size in pixels", 13, [](AcDbDxfValue& v, AcDbObjectId) { v.v[0] = 640, v.v[1] = 480; }},
      {"a brightness", 281, [](AcDbDxfValue& v, AcDbObjectId) { v.i = 70; }},
      {"a clip corner", 14, [](AcDbDxfValue& v, AcDbObjectId) { v.v[0] = 3; }},
      {"a clip state", 280, [](AcDbDxfValue& v, AcDbObjectId) { v.i = 1; }},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    AcDbMemoryDxfFiler in;
    // Each change works on its own copy of the written groups, so edits never pile up from one
    // case to the next.
    in.items() = written.items();
    bool changed = false;
    for (AcDbDxfValue& g : in.items())
      if (g.code == c.code && !changed) c.apply(g, db.layerTableId()), changed = true;
    // This fails if the written record lacks the code at all, instead of letting the proxy check
    // pass with nothing edited.
    ASSERT_TRUE(changed);
    AcDbRasterImage read;
    EXPECT_EQ(read.dxfInFields(&in), Acad::eMakeMeProxy);
  }
  // The original groups were never edited, so reading them back as eOk shows that each proxy
  // result came from its single edit.
  written.rewind();
  AcDbRasterImage back;
  EXPECT_EQ(back.dxfInFields(&written), Acad::eOk) << "the record as written reads";
}

}  // namespace
