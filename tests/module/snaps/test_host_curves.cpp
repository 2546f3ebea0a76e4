// The host's arc, circle and ray: their object snaps and intersections (with lines and polylines), and
// their filing in DWG and DXF, from another program's DXF only when the class keeps every group.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <numbers>

#include "CaseNames.h"
#include "FuzzSeeds.h"
#include "HostFixture.h"
#include "db/AcDbArc.h"
#include "db/AcDbBlockTable.h"
#include "db/AcDbCircle.h"
#include "db/AcDbDwgFiler.h"
#include "db/AcDbDxfFiler.h"
#include "db/AcDbLine.h"
#include "db/AcDbPolyline.h"
#include "db/AcDbRay.h"
#include "ed/GripCommands.h"

namespace {

constexpr double kPi = std::numbers::pi;
using edstub::snapQuery;

// Matches by a distance under 1e-9 and ignores order. Callers check the count first, so extra or
// missing points still fail.
bool contains(const AcGePoint3dArray& pts, const AcGePoint3d& p) {
  for (const AcGePoint3d& q : pts)
    if (q.distanceTo(p) < 1e-9) return true;
  return false;
}

class HostCurves : public ::testing::Test {
 protected:
  TestHost host_;
};

// One row of the arc table. name becomes the test name through zqtest::caseNames. pick is the
// cursor point given to snapQuery, and last is the previous point that perpendicular and tangent
// work from. expected is compared as a set.
struct SnapCase {
  const char* name;
  AcDb::OsnapMode mode;
  AcGePoint3d pick, last;
  std::vector<AcGePoint3d> expected;
};

class ArcSnaps : public HostCurves, public ::testing::WithParamInterface<SnapCase> {};

// A quarter arc of radius 10 about (0, 0, 2) from 0 to pi/2.
TEST_P(ArcSnaps, OfAQuarterArc) {
  // Centre (0, 0, 2) lifts the arc off the XY plane, so every expected point carries z = 2
  // whatever z the pick or last point has.
  AcDbArc arc({0, 0, 2}, 10, 0, kPi / 2);
  AcGePoint3dArray p;
  ASSERT_EQ(snapQuery(arc, GetParam().mode, 1, GetParam().pick, p, GetParam().last), Acad::eOk);
  ASSERT_EQ(p.length(), static_cast<int>(GetParam().expected.size()));
  for (const AcGePoint3d& e : GetParam().expected) EXPECT_TRUE(contains(p, e)) << e.x << "," << e.y;
}

// 10 / sqrt(2) ≈ 7.071 is both coordinates of the arc point at 45 degrees. That point is the
// midpoint, the nearest point to (20, 20) and the perpendicular foot from (20, 20).
const double r2 = 10 / std::sqrt(2.0);
// A pick at (5, -20) lies below angle 0, outside the arc's 0 to pi/2, so nearest falls back to the
// end (10, 0, 2). For tangent from (20, 0) the centre is 20 away, so the tangent points sit at
// acos(10 / 20) = 60 degrees either side of +x. Only +60 degrees, (5, 8.66), lies on the arc.
// Quadrant keeps just angles 0 and pi/2.
INSTANTIATE_TEST_SUITE_P(
    Modes, ArcSnaps,
    ::testing::Values(SnapCase{"end", AcDb::kOsModeEnd, {}, {}, {{10, 0, 2}, {0, 10, 2}}},
                      SnapCase{"mid", AcDb::kOsModeMid, {}, {}, {{r2, r2, 2}}},
                      SnapCase{"centre", AcDb::kOsModeCen, {}, {}, {{0, 0, 2}}},
                      SnapCase{"quadrant", AcDb::kOsModeQuad, {}, {}, {{10, 0, 2}, {0, 10, 2}}},
                      SnapCase{"nearest", AcDb::kOsModeNear, {20, 20, 0}, {}, {{r2, r2, 2}}},
                      SnapCase{"nearest off the arc", AcDb::kOsModeNear, {5, -20, 0}, {}, {{10, 0, 2}}},
                      SnapCase{"perpendicular", AcDb::kOsModePerp, {}, {20, 20, 0}, {{r2, r2, 2}}},
                      SnapCase{"tangent", AcDb::kOsModeTan, {}, {20, 0, 0}, {{5, 10 * std::sqrt(0.75), 2}}},
                      SnapCase{"insertion adds nothing", AcDb::kOsModeIns, {}, {}, {}}),
    zqtest::caseNames);

TEST_F(HostCurves, CircleAndRaySnaps) {
  // Radius 2 about (1, 1) puts the four quadrant points at (3, 1), (1, 3), (-1, 1) and (1, -1).
  AcDbCircle c({1, 1, 0}, AcGeVector3d::kZAxis, 2);
  AcGePoint3dArray p;
  snapQuery(c, AcDb::kOsModeQuad, 1, {}, p);
  EXPECT_EQ(p.length(), 4);
  p.setLogicalLength(0);
  snapQuery(c, AcDb::kOsModeEnd, 1, {}, p);
  EXPECT_EQ(p.length(), 0) << "a circle has no ends";
  // The direction (2, 0, 0) is not a unit vector, yet the ray is expected to run along +x from the
  // origin.
  AcDbRay ray({0, 0, 0}, {2, 0, 0});
  p.setLogicalLength(0);
  // The pick (-5, 3) projects behind the base point, so nearest gives the base itself, not (-5, 0,
  // 0).
  snapQuery(ray, AcDb::kOsModeNear, 1, {-5, 3, 0}, p);
  ASSERT_EQ(p.length(), 1);
  EXPECT_EQ(p[0], AcGePoint3d(0, 0, 0));
  p.setLogicalLength(0);
  // The perpendicular from last point (7, 3, 0) drops onto the x axis at (7, 0, 0), ahead of the
  // base.
  snapQuery(ray, AcDb::kOsModePerp, 1, {}, p, {7, 3, 0});
  ASSERT_EQ(p.length(), 1);
  EXPECT_EQ(p[0], AcGePoint3d(7, 0, 0));
}

// self and other build fresh entities on each run, so no case shares objects with another. type
// says which operand is extended.
struct CrossCase {
  const char* name;
  std::function<AcDbEntity*()> self, other;
  AcDb::Intersect type;
  std::vector<AcGePoint3d> expected;
};

class Crossings : public HostCurves, public ::testing::WithParamInterface<CrossCase> {};

TEST_P(Crossings, PlainForm) {
  std::unique_ptr<AcDbEntity> a(GetParam().self()), b(GetParam().other());
  AcGePoint3dArray p;
  // The plain form returns points on the calling entity a, which is why swapping the operands
  // changes the expected z.
  ASSERT_EQ(a->intersectWith(b.get(), GetParam().type, p), Acad::eOk);
  ASSERT_EQ(p.length(), static_cast<int>(GetParam().expected.size()));
  for (const AcGePoint3d& e : GetParam().expected) EXPECT_TRUE(contains(p, e)) << e.x << "," << e.y << "," << e.z;
}

AcDbEntity* lineAcross() { return new AcDbLine({-20, 0, 0}, {20, 0, 0}); }
AcDbEntity* shortLine() { return new AcDbLine({-20, 0, 0}, {-15, 0, 0}); }
AcDbEntity* circle10() { return new AcDbCircle({0, 0, 3}, AcGeVector3d::kZAxis, 10); }
AcDbEntity* upperArc() { return new AcDbArc({0, 0, 0}, 10, 0, kPi); }
// Vertices appended at numVerts() keep their order. setClosed adds the edge from (-5, 5) back to
// (-5, -5), and the x axis crosses the side edges at x = -5 and 5.
AcDbEntity* square() {
  auto* pl = new AcDbPolyline;
  for (AcGePoint2d v : {AcGePoint2d(-5, -5), AcGePoint2d(5, -5), AcGePoint2d(5, 5), AcGePoint2d(-5, 5)})
    pl->addVertexAt(pl->numVerts(), v);
  pl->setClosed(true);
  return pl;
}
AcDbEntity* halfDisc() {
  // From (10, 0) to (-10, 0) over the top (bulge 1), back along the x axis.
  auto* pl = new AcDbPolyline;
  // Bulge 1 makes a half circle of radius 10 about the origin, and closing adds the straight edge
  // along the x axis. A vertical line at x = 0 therefore crosses at (0, 10) and (0, 0).
  pl->addVertexAt(0, AcGePoint2d(10, 0), 1.0);
  pl->addVertexAt(1, AcGePoint2d(-10, 0));
  pl->setClosed(true);
  return pl;
}

// The line at z = 0 and the circle at z = 3 still cross in plan, at the asker's level: z = 0 from
// the line, z = 3 from the circle. The short line ends at x = -15, short of x = -10, until
// extended. Radius-10 circles with centres 10 apart meet at x = 5, y = ±sqrt(100 - 25) ≈ ±8.66.
// The ray meets the circle only ahead of itself.
INSTANTIATE_TEST_SUITE_P(
    Pairs, Crossings,
    ::testing::Values(
        CrossCase{"line and circle, points on the line",
                  lineAcross,
                  circle10,
                  AcDb::kOnBothOperands,
                  {{-10, 0, 0}, {10, 0, 0}}},
        CrossCase{"circle and line, points on the circle",
                  circle10,
                  lineAcross,
                  AcDb::kOnBothOperands,
                  {{-10, 0, 3}, {10, 0, 3}}},
        CrossCase{"short line misses", shortLine, circle10, AcDb::kOnBothOperands, {}},
        CrossCase{"short line extended", shortLine, circle10, AcDb::kExtendThis, {{-10, 0, 0}, {10, 0, 0}}},
        CrossCase{"extending the argument", circle10, shortLine, AcDb::kExtendArg, {{-10, 0, 3}, {10, 0, 3}}},
        CrossCase{"arc keeps its own side",
                  [] {
                    return new AcDbLine({0, -20, 0}, {0, 20, 0});
                  },
                  upperArc,
                  AcDb::kOnBothOperands,
                  {{0, 10, 0}}},
        CrossCase{"arc extended to its circle",
                  [] {
                    return new AcDbLine({0, -20, 0}, {0, 20, 0});
                  },
                  upperArc,
                  AcDb::kExtendArg,
                  {{0, 10, 0}, {0, -10, 0}}},
        CrossCase{"circles",
                  circle10,
                  [] {
                    return new AcDbCircle({10, 0, 0}, AcGeVector3d::kZAxis, 10);
                  },
                  AcDb::kOnBothOperands,
                  {{5, 10 * std::sqrt(0.75), 3}, {5, -10 * std::sqrt(0.75), 3}}},
        CrossCase{"ray one way only",
                  [] {
                    return new AcDbRay({0, 0, 0}, {1, 0, 0});
                  },
                  circle10,
                  AcDb::kOnBothOperands,
                  {{10, 0, 0}}},
        CrossCase{"polyline square", lineAcross, square, AcDb::kOnBothOperands, {{-5, 0, 0}, {5, 0, 0}}},
        CrossCase{"bulged polyline",
                  [] {
                    return new AcDbLine({0, -20, 0}, {0, 20, 0});
                  },
                  halfDisc,
                  AcDb::kOnBothOperands,
                  {{0, 10, 0}, {0, 0, 0}}},
        CrossCase{"parallel lines",
                  lineAcross,
                  [] {
                    return new AcDbLine({-20, 1, 0}, {20, 1, 0});
                  },
                  AcDb::kExtendBoth,
                  {}}),
    zqtest::caseNames);

TEST_F(HostCurves, TheProjectedFormIntersectsOnThePlane) {
  // Lines at different levels meet only in projection; a plane parallel to XY projects arcs too.
  AcDbLine a({-10, 0, 0}, {10, 0, 0}), b({0, -10, 5}, {0, 10, 5});
  AcGePoint3dArray p;
  // Passing a plane selects the projected form. Here b at z = 5 drops onto XY, and the crossing is
  // reported on a at (0, 0, 0).
  ASSERT_EQ(a.intersectWith(&b, AcDb::kOnBothOperands, AcGePlane::kXYPlane, p), Acad::eOk);
  ASSERT_EQ(p.length(), 1);
  EXPECT_EQ(p[0], AcGePoint3d(0, 0, 0));
  // Projected onto the XZ plane the two lines are a point and a line: a level line at x = 3 meets a.
  AcDbLine c({3, 0, -5}, {3, 0, 5});
  p.setLogicalLength(0);
  ASSERT_EQ(a.intersectWith(&c, AcDb::kOnBothOperands, AcGePlane::kZXPlane, p), Acad::eOk);
  ASSERT_EQ(p.length(), 1);
  EXPECT_EQ(p[0], AcGePoint3d(3, 0, 0));
  std::unique_ptr<AcDbEntity> arc(upperArc());
  p.setLogicalLength(0);
  a.intersectWith(arc.get(), AcDb::kOnBothOperands, AcGePlane::kZXPlane, p);
  EXPECT_EQ(p.length(), 0) << "an arc seen edge-on meets nothing";
  EXPECT_EQ(a.intersectWith(nullptr, AcDb::kOnBothOperands, p), Acad::eNullEntityPointer);
}

// ---- filing ----

class CurveFiling : public HostCurves {
 protected:
  // Appends an arc, a circle and a ray to model space in that order, closing each entity and then
  // model space. expectCurves and the proxy test rely on this order. A failed ASSERT returns only
  // from fill.
  static void fill(AcDbDatabase* db) {
    AcDbBlockTableRecord* space = nullptr;
    ASSERT_EQ(acdbOpenObject(space, db->modelSpaceId(), AcDb::kForWrite), Acad::eOk);
    AcDbObjectId id;
    AcDbArc* arc = new AcDbArc({1, 2, 3}, 4, 0.5, 2.5);
    arc->setThickness(1.5);
    // The normal (0, 0, -1) checks that a downward normal survives filing. The ray direction (0,
    // 3, 4) has length 5, so its unit vector is (0, 0.6, 0.8).
    for (AcDbEntity* e :
         {static_cast<AcDbEntity*>(arc), static_cast<AcDbEntity*>(new AcDbCircle({5, 6, 7}, AcGeVector3d(0, 0, -1), 8)),
          static_cast<AcDbEntity*>(new AcDbRay({1, 1, 1}, {0, 3, 4}))}) {
      ASSERT_EQ(space->appendAcDbEntity(id, e), Acad::eOk);
      e->close();
    }
    space->close();
  }
  // The model-space entities of db in order.
  static std::vector<AcDbObjectId> entities(AcDbDatabase* db) {
    std::vector<AcDbObjectId> out;
    AcDbBlockTableRecord* space = nullptr;
    // If model space cannot be opened the list is empty, and the callers' count assertions fail.
    if (acdbOpenObject(space, db->modelSpaceId(), AcDb::kForRead) != Acad::eOk) return out;
    AcDbBlockTableRecordIterator* it = nullptr;
    space->newIterator(it);
    for (; !it->done(); it->step()) {
      AcDbObjectId id;
      it->getEntityId(id);
      out.push_back(id);
    }
    delete it;
    space->close();
    return out;
  }
  // Checks the three entities by position against what fill wrote. Angles are compared within
  // 1e-12, radii, centre, thickness and normal exactly, and the direction through isEqualTo.
  static void expectCurves(AcDbDatabase* db) {
    std::vector<AcDbObjectId> ids = entities(db);
    ASSERT_EQ(ids.size(), 3u);
    AcDbEntity* e = nullptr;
    ASSERT_EQ(acdbOpenObject(e, ids[0], AcDb::kForRead), Acad::eOk);
    const AcDbArc* arc = AcDbArc::cast(e);
    ASSERT_NE(arc, nullptr);
    EXPECT_EQ(arc->center(), AcGePoint3d(1, 2, 3));
    EXPECT_EQ(arc->radius(), 4);
    EXPECT_NEAR(arc->startAngle(), 0.5, 1e-12);
    EXPECT_NEAR(arc->endAngle(), 2.5, 1e-12);
    EXPECT_EQ(arc->thickness(), 1.5);
    e->close();
    ASSERT_EQ(acdbOpenObject(e, ids[1], AcDb::kForRead), Acad::eOk);
    const AcDbCircle* c = AcDbCircle::cast(e);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->radius(), 8);
    EXPECT_EQ(c->normal(), AcGeVector3d(0, 0, -1));
    e->close();
    ASSERT_EQ(acdbOpenObject(e, ids[2], AcDb::kForRead), Acad::eOk);
    const AcDbRay* r = AcDbRay::cast(e);
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(r->unitDir().isEqualTo({0, 0.6, 0.8}));
    e->close();
  }
};

TEST_F(CurveFiling, WriteSeedsWhenAsked) {
  if (!zqtest::regenerating()) GTEST_SKIP() << "the seeds: " << zqtest::kRegenerateHint;
  AcDbDatabase db;
  fill(&db);
  std::string why;
  ASSERT_TRUE(zqtest::writeSeeds(&db, "curves_v27", AcDb::kDHL_CURRENT, why)) << why;
}

TEST_F(CurveFiling, TheSeedsReadIntoTheClasses) {
  // Reads the same curves from the sdwg seed and the dxf seed. SCOPED_TRACE tags each failure with
  // its format.
  for (bool dxf : {false, true}) {
    SCOPED_TRACE(dxf ? "dxf" : "sdwg");
    const std::string bytes = zqtest::readSeed(dxf ? "dxf/curves_v27.dxf" : "sdwg/curves_v27.sdwg");
    ASSERT_FALSE(bytes.empty());
    AcDbDatabase db(false, true);
    std::string why;
    ASSERT_EQ(dxf ? AcDbDxfText::read(&db, bytes, why) : AcDbDwgContainer::read(&db, bytes, why), Acad::eOk) << why;
    expectCurves(&db);
  }
}

TEST_F(CurveFiling, ARecordWithAGroupTheClassDoesNotKeepStaysAProxy) {
  AcDbDatabase db;
  fill(&db);
  std::string bytes, why;
  ASSERT_EQ(AcDbDxfText::write(&db, AcDb::kDHL_CURRENT, bytes, why), Acad::eOk) << why;
  // Another program's ARC with a group the class does not model, and a CIRCLE with a negative radius.
  const std::string arcMarker = "AcDbArc\n";
  // Group 44 goes right after the first AcDbArc subclass marker, inside the arc's record.
  std::size_t at = bytes.find(arcMarker);
  ASSERT_NE(at, std::string::npos);
  bytes.insert(at + arcMarker.size(), " 44\n2.0\n");
  // The arc is written first with radius 4, so the first " 40\n8.0\n" is the circle's radius,
  // which becomes -8.0.
  const std::string radius = " 40\n8.0\n";
  at = bytes.find(radius);
  ASSERT_NE(at, std::string::npos);
  bytes.replace(at, radius.size(), " 40\n-8.0\n");
  AcDbDatabase back(false, true);
  ASSERT_EQ(AcDbDxfText::read(&back, bytes, why), Acad::eOk) << why;
  std::vector<AcDbObjectId> ids = entities(&back);
  ASSERT_EQ(ids.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    AcDbEntity* e = nullptr;
    ASSERT_EQ(acdbOpenObject(e, ids[i], AcDb::kForRead), Acad::eOk);
    // The arc (index 0) and the circle (index 1) come back as proxies. The untouched ray reads
    // into its class.
    EXPECT_EQ(e->isAProxy(), i < 2) << i;
    e->close();
  }
  std::string again;
  ASSERT_EQ(AcDbDxfText::write(&back, AcDb::kDHL_CURRENT, again, why), Acad::eOk);
  EXPECT_NE(again.find(" 44\n2.0\n"), std::string::npos) << "the proxy writes the group back";
}

}  // namespace

// A direction whose length overflows a double is still a direction: the ray's readers, its constructor and
// setUnitDir give it its unit vector (it once became the zero vector, which read back as no ray at all).
TEST(RayDirection, WhoseLengthOverflowsIsItsUnitVector) {
  // Each component is finite, but the squared length of about 6.25e400 overflows a double. The
  // ratio 1.5 : 2 is 3 : 4, giving the unit vector (0, 0.6, 0.8).
  const AcGeVector3d huge(0, 1.5e200, 2e200);
  const AcGeVector3d unit(0, 0.6, 0.8);
  EXPECT_TRUE(AcDbRay({0, 0, 0}, huge).unitDir().isEqualTo(unit));
  AcDbRay set;
  ASSERT_EQ(set.setUnitDir(huge), Acad::eOk);
  EXPECT_TRUE(set.unitDir().isEqualTo(unit));

  AcDbRay written({1, 2, 3}, {1, 0, 0});
  MemoryDwgFiler tape;
  ASSERT_EQ(written.dwgOutFields(&tape), Acad::eOk);
  // The ray's last written item is its direction. Overwriting it with the huge vector and
  // rewinding makes dwgInFields read that direction.
  AcDbDwgItem& filed = tape.items().back();
  ASSERT_EQ(filed.tag, AcDbDwgItem::kPoint3d);
  filed.v[0] = huge.x, filed.v[1] = huge.y, filed.v[2] = huge.z;
  tape.rewind();
  AcDbRay fromDwg;
  ASSERT_EQ(fromDwg.dwgInFields(&tape), Acad::eOk);
  EXPECT_TRUE(fromDwg.unitDir().isEqualTo(unit));

  AcDbMemoryDxfFiler groups;
  ASSERT_EQ(written.dxfOutFields(&groups), Acad::eOk);
  // In DXF the direction is the last group, code 11, and it is overwritten the same way before
  // dxfInFields.
  AcDbDxfValue& dir = groups.items().back();
  ASSERT_EQ(dir.code, 11);
  dir.v[0] = huge.x, dir.v[1] = huge.y, dir.v[2] = huge.z;
  groups.rewind();
  AcDbRay fromDxf;
  ASSERT_EQ(fromDxf.dxfInFields(&groups), Acad::eOk);
  EXPECT_TRUE(fromDxf.unitDir().isEqualTo(unit));
}
