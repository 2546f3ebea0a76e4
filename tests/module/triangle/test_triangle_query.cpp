// The surface's queries: the point under a point (plan, projected, Nearest snap), explode, extents,
// intersections, and a MOVE that the surface refuses.
#include <vector>

#include "CTELKARXDatabaseInfo.h"
#include "FiledItems.h"
#include "TriangleFixture.h"
#include "db/AcDbExtents.h"
#include "db/AcDbFace.h"
#include "db/AcDbLine.h"
#include "ed/HostCommands.h"
#include "ge/AcGeMatrix3d.h"
#include "ge/AcGePlane.h"

namespace {

// One clockwise face over (0,0) (0,4) (4,0) in the plane z = 1 + 0.5 x.
std::unique_ptr<TELKTriangle> oneFace(bool clockwise = true) {
  auto t = std::make_unique<TELKTriangle>();
  AcGePoint3d a(0, 0, 1), b(0, 4, 1), c(4, 0, 3);
  if (clockwise) t->addFace(a, b, c, 0);
  else t->addFace(a, c, b, 0);
  return t;
}

}  // namespace

TEST_F(TriangleTest, ClosestPointIsOnTheFaceUnderThePoint) {
  auto t = oneFace();
  AcGePoint3d out(7, 7, 7);
  ASSERT_EQ(t->getClosestPointTo(AcGePoint3d(1, 1, 50), out), Acad::eOk);
  EXPECT_TRUE(out.isEqualTo(AcGePoint3d(1, 1, 1.5)));
  // Projected along z: the same point.
  AcGePoint3d along(7, 7, 7);
  ASSERT_EQ(t->getClosestPointTo(AcGePoint3d(1, 1, 50), AcGeVector3d(0, 0, 1), along), Acad::eOk);
  EXPECT_TRUE(along.isEqualTo(out));

  // The two-face surface: its first face lies in the plane z = 1 + 0.5 x + 0.5 y.
  auto two = makeTwoFaceSurface();
  ASSERT_EQ(two->getClosestPointTo(AcGePoint3d(0.5, 1.5, 0), out), Acad::eOk);
  EXPECT_TRUE(out.isEqualTo(AcGePoint3d(0.5, 1.5, 2.0)));

  // A point in no face, on the shared edge, or under a counter-clockwise face: eInvalidInput, untouched.
  for (auto [surface, p] : {std::pair{two.get(), AcGePoint3d(1, 1, 0)}, std::pair{two.get(), AcGePoint3d(5, 5, 0)}}) {
    AcGePoint3d kept(7, 7, 7);
    EXPECT_EQ(surface->getClosestPointTo(p, kept), Acad::eInvalidInput);
    EXPECT_EQ(kept, AcGePoint3d(7, 7, 7));
  }
  auto ccw = oneFace(false);
  AcGePoint3d kept(7, 7, 7);
  EXPECT_EQ(ccw->getClosestPointTo(AcGePoint3d(1, 1, 0), kept), Acad::eInvalidInput);
  EXPECT_EQ(kept, AcGePoint3d(7, 7, 7));
}

// Along a direction with a vertical part the frame keeps plan orientation: looking down finds the same face,
// and the same point, as looking up along the same line.
TEST_F(TriangleTest, ProjectedClosestPointIsTheSameLookingUpOrDown) {
  // A clockwise face in the plane z = y.
  TELKTriangle t;
  AcGePoint3d a(0, 0, 0), b(0, 10, 10), c(10, 0, 0);
  t.addFace(a, b, c, 0);
  const struct {
    const char* name;
    AcGeVector3d direction;
    AcGePoint3d from, expected;
  } cases[] = {
      {"up", {0, 0, 1}, {2, 3, 100}, {2, 3, 3}},
      {"down", {0, 0, -1}, {2, 3, 100}, {2, 3, 3}},
      {"sloping_up", {-0.1, 0, 1}, {2, 3, 10}, {2.7, 3, 3}},
      {"sloping_down", {0.1, 0, -1}, {2, 3, 10}, {2.7, 3, 3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AcGePoint3d out(7, 7, 7);
    ASSERT_EQ(t.getClosestPointTo(c.from, c.direction, out), Acad::eOk);
    EXPECT_TRUE(out.isEqualTo(c.expected)) << out.x << " " << out.y << " " << out.z;
  }
}

// Along a horizontal direction the frame stays regular: the point is where the line along it meets the face.
TEST_F(TriangleTest, ProjectedClosestPointFollowsTheDirection) {
  auto t = std::make_unique<TELKTriangle>();
  // A vertical face in the plane x = 2, facing -x.
  AcGePoint3d a(2, 0, 0), b(2, 0, 4), c(2, 4, 0);
  t->addFace(a, b, c, 0);
  for (const AcGeVector3d& dir : {AcGeVector3d(1, 0, 0), AcGeVector3d(-1, 0, 0)}) {
    AcGePoint3d out(7, 7, 7);
    const Acad::ErrorStatus es = t->getClosestPointTo(AcGePoint3d(-5, 1, 1), dir, out);
    if (es == Acad::eOk) {
      EXPECT_TRUE(out.isEqualTo(AcGePoint3d(2, 1, 1))) << out.x << " " << out.y << " " << out.z;
    } else {
      EXPECT_EQ(out, AcGePoint3d(7, 7, 7));
    }
  }
  AcGePoint3d hit(7, 7, 7);
  const bool one = t->getClosestPointTo(AcGePoint3d(-5, 1, 1), AcGeVector3d(1, 0, 0), hit) == Acad::eOk ||
                   t->getClosestPointTo(AcGePoint3d(-5, 1, 1), AcGeVector3d(-1, 0, 0), hit) == Acad::eOk;
  EXPECT_TRUE(one) << "one of the two senses sees the face clockwise";
}

TEST_F(TriangleTest, NearestSnapAnswersForTheFacesMarkers) {
  auto t = oneFace();
  const AcGeMatrix3d view;  // plan
  for (Adesk::GsMarker marker : {Adesk::GsMarker(5), Adesk::GsMarker(0x80000001)}) {
    AcGePoint3dArray snaps;
    AcDbIntArray geom;
    ASSERT_EQ(t->getOsnapPoints(AcDb::kOsModeNear, marker, AcGePoint3d(1, 1, 0), AcGePoint3d(), view, snaps, geom),
              Acad::eOk);
    ASSERT_EQ(snaps.length(), 1) << marker;
    EXPECT_TRUE(snaps[0].isEqualTo(AcGePoint3d(1, 1, 1.5)));
  }
  AcGePoint3dArray none;
  AcDbIntArray geom;
  t->getOsnapPoints(AcDb::kOsModeEnd, 5, AcGePoint3d(1, 1, 0), AcGePoint3d(), view, none, geom);
  t->getOsnapPoints(AcDb::kOsModeNear, 3, AcGePoint3d(1, 1, 0), AcGePoint3d(), view, none, geom);
  oneFace(false)->getOsnapPoints(AcDb::kOsModeNear, 5, AcGePoint3d(1, 1, 0), AcGePoint3d(), view, none, geom);
  EXPECT_EQ(none.length(), 0);
}

TEST_F(TriangleTest, ExplodeGivesOneFacePerFaceExceptDuringHatching) {
  auto t = makeTwoFaceSurface();
  t->setColorIndex(3);
  AcDbVoidPtrArray set;
  ASSERT_EQ(t->explode(set), Acad::eOk);
  ASSERT_EQ(set.length(), 2);
  const Adesk::UInt16 expected[] = {3, 5};
  for (int i = 0; i < 2; ++i) {
    auto* face = static_cast<AcDbFace*>(static_cast<AcDbEntity*>(set[i]));
    ASSERT_TRUE(face->isKindOf(AcDbFace::desc()));
    for (Adesk::UInt16 k = 0; k < 3; ++k) {
      AcGePoint3d p;
      face->getVertexAt(k, p);
      EXPECT_EQ(p, t->vertices[3 * i + k]);
      Adesk::Boolean visible = false;
      face->isEdgeVisibleAt(k, visible);
      EXPECT_TRUE(visible);
    }
    EXPECT_EQ(face->colorIndex(), expected[i]);
    delete face;
  }
  custDatabase.getDatabase(nullptr)->bhatchActive = 1;
  AcDbVoidPtrArray during;
  EXPECT_EQ(t->explode(during), Acad::eOk);
  EXPECT_EQ(during.length(), 0);
  custDatabase.getDatabase(nullptr)->bhatchActive = 0;
}

TEST_F(TriangleTest, ExtentsHoldEveryVertex) {
  auto t = makeTwoFaceSurface();
  AcDbExtents e;
  ASSERT_EQ(t->getGeomExtents(e), Acad::eOk);
  EXPECT_EQ(e.minPoint(), AcGePoint3d(0, 0, 1));
  EXPECT_EQ(e.maxPoint(), AcGePoint3d(2, 2, 3));
}

TEST_F(TriangleTest, IntersectionsCrossEachEdgeOnceAndNoneWithASurface) {
  auto t = makeTwoFaceSurface();
  // A line across both faces, through the shared diagonal at (1, 1).
  AcDbLine line(AcGePoint3d(-1, 1, 0), AcGePoint3d(3, 1, 0));
  AcGePoint3dArray points;
  points.append(AcGePoint3d(100, 100, 100));  // the caller's point stays
  ASSERT_EQ(t->intersectWith(&line, AcDb::kExtendBoth, AcGePlane::kXYPlane, points), Acad::eOk);
  ASSERT_EQ(points.length(), 4) << "the caller's point, x = 0, the shared edge at x = 1, x = 2";
  EXPECT_EQ(points[0], AcGePoint3d(100, 100, 100));
  std::vector<double> xs;
  for (int i = 1; i < points.length(); ++i) xs.push_back(points[i].x);
  std::sort(xs.begin(), xs.end());
  EXPECT_NEAR(xs[0], 0, 1e-9);
  EXPECT_NEAR(xs[1], 1, 1e-9);
  EXPECT_NEAR(xs[2], 2, 1e-9);

  auto other = makeTwoFaceSurface();
  AcGePoint3dArray none;
  EXPECT_EQ(t->intersectWith(other.get(), AcDb::kOnBothOperands, none), Acad::eOk);
  EXPECT_EQ(none.length(), 0);
}

// A string's extents hold its first segment only: a face crossed by a span of a later segment (named by the
// other marker) still reports the crossing.
TEST_F(TriangleTest, IntersectionsReachALaterSegmentOfAString) {
  TELKTriangle t;
  AcGePoint3d a(0, 90, 0), b(0, 110, 0), c(10, 90, 0);
  t.addFace(a, b, c, 0);
  TELKString s;
  s.appendPoint(AcGePoint3d(0, 0, 0));
  s.appendPoint(AcGePoint3d(1, 1, 0));
  s.startNextStyle();
  s.appendPoint(AcGePoint3d(5, 95, 0));
  s.appendPoint(AcGePoint3d(5, 105, 0));
  AcGePoint3dArray points;
  ASSERT_EQ(t.intersectWith(&s, AcDb::kOnBothOperands, points, 0, 2), Acad::eOk);
  ASSERT_EQ(points.length(), 1) << "the edge from (10, 90) to (0, 110), at (5, 100)";
  EXPECT_NEAR(points[0].x, 5, 1e-9);
  EXPECT_NEAR(points[0].y, 100, 1e-9);
}

// MOVE answers the refusal and the surface stays; UNDO and REDO of the command leave it as it is.
TEST_F(TriangleTest, MoveOfASurfaceIsRefusedAndLeavesIt) {
  const AcDbObjectId id = addToModelSpace(makeTwoFaceSurface().release());
  AcGeMatrix3d shift;
  shift.setToTranslation(AcGeVector3d(10, 0, 0));
  const Acad::ErrorStatus es = edstub::runCommand(L"MOVE", db_.get(), [&] {
    TELKTriangle* t = nullptr;
    if (acdbOpenObject(t, id, AcDb::kForWrite) != Acad::eOk) return Acad::eNullEntityPointer;
    const Acad::ErrorStatus moved = t->transformBy(shift);
    t->close();
    return moved;
  });
  EXPECT_EQ(es, Acad::eInvalidInput);
  edstub::undoCommand(db_.get());
  edstub::redoCommand(db_.get());
  TELKTriangle* t = nullptr;
  ASSERT_EQ(acdbOpenObject(t, id, AcDb::kForRead), Acad::eOk);
  auto expected = makeTwoFaceSurface();
  EXPECT_TRUE(zqtest::sameFiledItems(*expected, *t, zqtest::withoutHostBase()));  // expected: in no drawing
  t->close();

  // Without faces the surface transforms as a string.
  TELKTriangle empty;
  empty.appendPoint(AcGePoint3d(1, 1, 1));
  EXPECT_EQ(empty.transformBy(shift), Acad::eOk);
  EXPECT_EQ(empty.getPoints()[0], AcGePoint3d(11, 1, 1));
}
