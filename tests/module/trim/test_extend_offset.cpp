// EXTEND and OFFSET of strings through the host's commands.
#include <filesystem>
#include <fstream>

#include "CaseNames.h"
#include "CurveFixture.h"
#include "db/AcDbPolyline.h"
#include "db/files/DxfText.h"
#include "ed/TrimCommands.h"

namespace {
using zqtest::CurveTest;
using zqtest::expectPoint;
using zqtest::makeString;

// One EXTEND scenario: the string's vertices, which end to move, the picked point, the status
// expected back, and the end vertex expected on eOk. The level cases expect x and y from the
// picked point while a stored null (-999) or plan-only (-998) level stays.
struct ExtendCase {
  const char* name;
  std::initializer_list<AcGePoint3d> points;
  bool atStart;
  AcGePoint3d to;
  Acad::ErrorStatus status;
  AcGePoint3d moved;  // the new end vertex on eOk
};

class Extend : public CurveTest, public ::testing::WithParamInterface<ExtendCase> {};

// The vertex count must stay the same whatever the outcome. A refusal must leave every vertex
// where it was, and a success is checked only at the chosen end.
TEST_P(Extend, MovesTheEndAlongItsSpanOrAnswers3) {
  const ExtendCase& c = GetParam();
  const AcDbObjectId id = addString(makeString(c.points));
  const AcGePoint3dArray before = verticesOf(id);
  ASSERT_EQ(edstub::extendCommand(id, c.atStart, c.to), c.status);
  const AcGePoint3dArray after = verticesOf(id);
  ASSERT_EQ(after.length(), before.length());
  if (c.status != Acad::eOk) {
    for (int i = 0; i < after.length(); ++i) expectPoint(after[i], before[i]);
    return;
  }
  expectPoint(c.atStart ? after.first() : after.last(), c.moved);
}
// Worked case: in the first row the last span runs from (10,0) to (10,10), so (10,15) lies on its
// plan line beyond the end and the end moves there, z included. (10,0,20) over a vertical span has
// no plan direction, and (5,0,0) lies behind the end, so both are refused. The repeated-vertex row
// expects the zero-length first span to be passed over.
const ExtendCase kExtendCases[] = {
    {"end along the last span", {{0, 0, 0}, {10, 0, 0}, {10, 10, 2}}, false, {10, 15, 9}, Acad::eOk, {10, 15, 9}},
    {"start along the first span", {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}, true, {-5, 0, 1}, Acad::eOk, {-5, 0, 1}},
    {"start past a repeated first vertex", {{0, 0, 0}, {0, 0, 0}, {10, 0, 0}}, true, {-5, 0, 0}, Acad::eOk, {-5, 0, 0}},
    {"a null level is kept", {{0, 0, 0}, {10, 0, -999}}, false, {20, 0, 4}, Acad::eOk, {20, 0, -999}},
    {"a plan-only level is kept", {{0, 0, -998}, {10, 0, 0}}, true, {-3, 0, 4}, Acad::eOk, {-3, 0, -998}},
    {"off the line in plan", {{0, 0, 0}, {10, 0, 0}}, false, {20, 0.001, 0}, Acad::eInvalidInput, {}},
    {"back over the span", {{0, 0, 0}, {10, 0, 0}}, false, {5, 0, 0}, Acad::eInvalidInput, {}},
    {"a vertical end span", {{0, 0, 0}, {10, 0, 0}, {10, 0, 8}}, false, {10, 0, 20}, Acad::eInvalidInput, {}},
    {"all vertices equal", {{1, 1, 0}, {1, 1, 0}}, false, {2, 2, 0}, Acad::eInvalidInput, {}},
    {"one vertex", {{1, 1, 0}}, true, {2, 2, 0}, Acad::eInvalidInput, {}},
};
INSTANTIATE_TEST_SUITE_P(Trim, Extend, ::testing::ValuesIn(kExtendCases), zqtest::caseNames);

// Extending by a parameter is refused both for 5.0 and for 0.5, and the string keeps both of its
// vertices.
TEST_F(CurveTest, ExtendByParameterChangesNothing) {
  auto s = makeString({{0, 0, 0}, {10, 0, 0}});
  EXPECT_EQ(s->extend(5.0), Acad::eInvalidInput);
  EXPECT_EQ(s->extend(0.5), Acad::eInvalidInput);
  EXPECT_EQ(s->numPoints(), 2);
}

// Creates the folder beside the bin folder on each call if it is missing, so the DXF write below
// has somewhere to go.
std::string outputDir() {
  const std::string dir = TestHost::binFolder() + "/../test-output/trim";
  std::filesystem::create_directories(dir);
  return dir;
}

// One polyline per offset, its vertices and elevation.
AcDbPolyline* openPolyline(AcDbObjectId id) {
  // Returns null on any open failure; on success the caller must close the polyline.
  AcDbPolyline* pl = nullptr;
  return acdbOpenObject(pl, id, AcDb::kForRead) == Acad::eOk ? pl : nullptr;
}

// A plain string offsets at the drawing's elevation, a contour at its level; positive goes right.
TEST_F(CurveTest, OffsetThroughTheCommandOfPlainAndContourStrings) {
  // The drawing elevation (2) differs from the plain string's z (9), so the result shows which one
  // the offset took.
  db_->setElevation(2.0);
  const AcDbObjectId plain = addString(makeString({{0, 0, 9}, {10, 0, 9}, {10, 10, 9}}, 4));
  const AcDbObjectId contour = addString(makeString({{0, 0, 50}, {10, 0, 50}, {10, 10, 50}}, 1));
  AcDbObjectIdArray made;
  // Both calls append to the same array in call order, so made[0] is the plain string's offset and
  // made[1] the contour's.
  ASSERT_EQ(edstub::offsetCommand(plain, 1.0, made), Acad::eOk);
  ASSERT_EQ(edstub::offsetCommand(contour, -1.0, made), Acad::eOk);
  ASSERT_EQ(made.length(), 2);
  AcDbPolyline* a = openPolyline(made[0]);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->elevation(), 2.0);
  ASSERT_EQ(a->numVerts(), 3u);
  AcGePoint2d p;
  a->getPointAt(0, p);
  EXPECT_NEAR(p.y, -1.0, 1e-9);  // right of +x is -y
  a->getPointAt(1, p);
  EXPECT_NEAR(p.x, 11.0, 1e-9);  // the corner joined at the carriers
  EXPECT_NEAR(p.y, -1.0, 1e-9);
  a->close();
  AcDbPolyline* b = openPolyline(made[1]);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->elevation(), 50.0);
  b->getPointAt(1, p);
  // The contour goes left by 1: left of +x is +y and left of +y is -x, so the corner moves from
  // (10,0) to (9,1).
  EXPECT_NEAR(p.x, 9.0, 1e-9);
  EXPECT_NEAR(p.y, 1.0, 1e-9);
  b->close();
  std::string why, dxf;
  // Writes the whole drawing, both offsets included, out for inspection; `why` carries the reason
  // on failure.
  ASSERT_EQ(AcDbDxfText::write(db_.get(), AcDb::kDHL_CURRENT, dxf, why), Acad::eOk) << why;
  std::ofstream(outputDir() + "/offsets.dxf", std::ios::binary) << dxf;
}

// With true geometry the offset is the true-geometry polyline's: a contour's at its level too.
TEST_F(CurveTest, OffsetOfAStringWithTrueGeometry) {
  auto s = makeString({{0, 0, 50}, {10, 0, 50}, {20, 0, 50}}, 1);
  s->hasRealGeometry = 1;
  AcDbVoidPtrArray out;
  // The OFFSET command is started before getOffsetCurves is called. The positive distance of 2
  // goes right of +x, so the start is expected at (0,-2,50).
  ASSERT_EQ(edstub::namedCommand(L"OFFSET", db_.get()), Acad::eOk);
  ASSERT_EQ(s->getOffsetCurves(2.0, out), Acad::eOk);
  ASSERT_EQ(out.length(), 1);
  // The caller owns out[0]; cast gives null if it is no polyline, which the next assert catches.
  std::unique_ptr<AcDbPolyline> pl(AcDbPolyline::cast(static_cast<AcDbEntity*>(out[0])));
  ASSERT_NE(pl, nullptr);
  EXPECT_EQ(pl->elevation(), 50.0);
  AcGePoint3d start;
  ASSERT_EQ(pl->getStartPoint(start), Acad::eOk);
  expectPoint(start, {0, -2, 50});
}

// Bulged spans: the polyline's own protocol.
TEST_F(CurveTest, PolylineCurveProtocolWithAnArc) {
  AcDbPolyline pl;
  pl.addVertexAt(0, {0, 0}, 1.0);  // a half circle counter-clockwise to (10, 0): below the chord
  pl.addVertexAt(1, {10, 0});
  pl.addVertexAt(2, {10, 10});
  AcGePoint3d p;
  // A bulge of 1 makes a half circle on the chord (0,0)-(10,0) with centre (5,0) and radius 5, so
  // parameter 0.5 is its lowest point (5,-5).
  ASSERT_EQ(pl.getPointAtParam(0.5, p), Acad::eOk);
  expectPoint(p, {5, -5, 0});
  double d = 0.0;
  ASSERT_EQ(pl.getDistAtParam(1.0, d), Acad::eOk);
  // Half the circumference: pi times the radius of 5.
  EXPECT_NEAR(d, 5.0 * M_PI, 1e-9);
  // (10,4) lies 4/10 of the way along the second span, so its parameter is 1 + 0.4.
  ASSERT_EQ(pl.getParamAtPoint({10, 4, 0}, d), Acad::eOk);
  EXPECT_NEAR(d, 1.4, 1e-9);
  double end = 0.0;
  ASSERT_EQ(pl.getEndParam(end), Acad::eOk);
  EXPECT_EQ(end, 2.0);
  AcGeVector3d v;
  // Counter-clockwise about (5,0), the tangent at (0,0) points straight down the y axis.
  ASSERT_EQ(pl.getFirstDeriv(0.0, v), Acad::eOk);
  EXPECT_NEAR(v.x, 0.0, 1e-9);
  EXPECT_LT(v.y, 0.0);
  // Closed: the polygon (0,0)-(10,0)-(10,10) and the half disc below.
  pl.setClosed(true);
  double area = 0.0;
  ASSERT_EQ(pl.getArea(area), Acad::eOk);
  EXPECT_NEAR(area, 50.0 + M_PI * 25.0 / 2.0, 1e-9);
  // (5,-9) is 4 from the arc's lowest point, which is the nearest point of the outline.
  ASSERT_EQ(pl.getClosestPointTo({5, -9, 0}, p), Acad::eOk);
  expectPoint(p, {5, -5, 0});
  AcDbVoidPtrArray out;
  ASSERT_EQ(pl.getOffsetCurves(-1.0, out), Acad::eOk);  // to the left: inside the arc
  std::unique_ptr<AcDbPolyline> in(static_cast<AcDbPolyline*>(out[0]));
  ASSERT_EQ(in->numVerts(), 3u);
  ASSERT_EQ(in->getPointAtParam(0.5, p), Acad::eOk);
  // The inner offset of the half circle has radius 5 - 1 = 4.
  EXPECT_NEAR(p.distanceTo({5, 0, 0}), 4.0, 1e-9) << "the arc keeps its centre";
  EXPECT_LT(p.y, 0.0);
}

}  // namespace
