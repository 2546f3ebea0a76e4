// The profiles' host polylines and what goes through them: explode, snaps and intersections.
#include "CaseNames.h"
#include "ProfileFixture.h"
#include "TELKQVExist.h"
#include "db/AcDbLine.h"
#include "db/AcDbPolyline.h"

using namespace profiletest;

namespace {

// Compares x and y only, to 1e-9; z is not compared.
void expectNear2d(const AcGePoint3d& a, double x, double y) {
  EXPECT_NEAR(a.x, x, 1e-9);
  EXPECT_NEAR(a.y, y, 1e-9);
}

// Asks for endpoint snaps at one selection marker, with default pick and last points and an
// identity view matrix. The snap ids are discarded.
AcGePoint3dArray endSnaps(const AcDbEntity& e, Adesk::GsMarker marker) {
  AcGePoint3dArray snaps;
  AcDbIntArray ids;
  EXPECT_EQ(e.getOsnapPoints(AcDb::kOsModeEnd, marker, AcGePoint3d(), AcGePoint3d(), AcGeMatrix3d(), snaps, ids),
            Acad::eOk);
  return snaps;
}

// Deletes the entities that explode and getPLine handed over, and empties the array so it can be
// reused.
void deleteAll(AcDbVoidPtrArray& a) {
  for (int i = 0; i < a.length(); ++i) delete static_cast<AcDbEntity*>(a[i]);
  a.setLogicalLength(0);
}

}  // namespace

TEST_F(ProfileTest, TheDesignPolylineHas23VerticesAndExplodesAsOnePolyline) {
  TELKQVAlign p;
  makeSample(p);
  AcDbPolyline pl;
  // The 23 vertices are the first VIP, 21 curve points and the last VIP.
  ASSERT_EQ(p.getPLine(pl), Acad::eOk);
  ASSERT_EQ(pl.numVerts(), 23u);
  AcGePoint2d v;
  pl.getPointAt(0, v);
  EXPECT_EQ(v, AcGePoint2d(0, 10));
  pl.getPointAt(22, v);
  EXPECT_EQ(v, AcGePoint2d(200, 10));
  AcGePoint3d end;
  ASSERT_EQ(p.getEndPoint(end), Acad::eOk);
  expectNear2d(end, 200, 10);

  AcDbVoidPtrArray pieces;
  // Explode yields one polyline in colour 2 and leaves the profile's VIPs in place.
  ASSERT_EQ(p.explode(pieces), Acad::eOk);
  ASSERT_EQ(pieces.length(), 1);
  auto* exploded = static_cast<AcDbPolyline*>(pieces[0]);
  EXPECT_EQ(exploded->numVerts(), 23u);
  EXPECT_EQ(exploded->colorIndex(), 2);
  deleteAll(pieces);
  EXPECT_EQ(p.vips().length(), 3) << "the profile stays";
}

struct SnapCase {
  std::string name;
  Adesk::GsMarker marker;
  int points;
};

class DesignSnaps : public ProfileTest, public ::testing::WithParamInterface<SnapCase> {};

// Chord k of the 21-point curve carries marker k + 1, so marker 12 is the chord from curve point
// 10 to 11. Marker 22 is the last grade, from the curve's end at (125, 11.5) to the last VIP,
// since 12 − 0.02 × 25 = 11.5.
TEST_P(DesignSnaps, UseThePieceTheMarkerNames) {
  TELKQVAlign p;
  makeSample(p);
  const AcGePoint3dArray snaps = endSnaps(p, GetParam().marker);
  ASSERT_EQ(snaps.length(), GetParam().points);
  AcGePoint3dArray curve;
  p.getVertCurve(AcGePoint2d(0, 10), AcGePoint2d(100, 12), AcGePoint2d(200, 10), 50, 21, curve);
  if (GetParam().marker == 22) {
    expectNear2d(snaps[0], 125, 11.5);
    expectNear2d(snaps[1], 200, 10);
  } else if (GetParam().marker == 12) {
    expectNear2d(snaps[0], curve[10].x, curve[10].y);
    expectNear2d(snaps[1], curve[11].x, curve[11].y);
  }
}

// Marker 0, a negative marker and marker 64 name no piece and give no snaps.
INSTANTIATE_TEST_SUITE_P(Markers, DesignSnaps,
                         ::testing::Values(SnapCase{"LastGrade", 22, 2}, SnapCase{"ChordEleven", 12, 2},
                                           SnapCase{"Zero", 0, 0}, SnapCase{"Negative", -1, 0},
                                           SnapCase{"BeyondTheLastGrade", 64, 0}),
                         zqtest::caseNames);

TEST_F(ProfileTest, WholeProfileSnapsAndIntersectionsStopWhileTheEditorUpdates) {
  auto* p = new TELKQVAlign;
  makeSample(*p);
  const AcDbObjectId id = append(p);
  TELKQVAlign* open_ = open<TELKQVAlign>(id, AcDb::kForWrite);
  // The vertical line at x 50 meets the first grade at 10 + 0.02 × 50 = 11.
  AcDbLine cross(AcGePoint3d(50, 0, 0), AcGePoint3d(50, 20, 0));
  AcGePoint3dArray hits;
  ASSERT_EQ(open_->intersectWith(&cross, AcDb::kOnBothOperands, hits), Acad::eOk);
  ASSERT_EQ(hits.length(), 1);
  expectNear2d(hits[0], 50, 11);
  EXPECT_GE(endSnaps(*open_, 999).length(), 2);

  // With the profile's running flag and the drawing's updateActive both set, intersections and
  // snaps come back empty, both for the whole profile and for a single piece.
  open_->setQVARunning(1);
  custDatabase.getDatabase(db_.get())->updateActive = 1;
  hits.setLogicalLength(0);
  EXPECT_EQ(open_->intersectWith(&cross, AcDb::kOnBothOperands, hits), Acad::eOk);
  EXPECT_EQ(hits.length(), 0);
  EXPECT_EQ(endSnaps(*open_, 999).length(), 0);
  EXPECT_EQ(endSnaps(*open_, 22).length(), 0);
  // updateActive lives in the drawing's shared data, so it is reset before the object closes.
  custDatabase.getDatabase(db_.get())->updateActive = 0;
  open_->close();
}

TEST_F(ProfileTest, TheGroundsPolylinesFollowItsRuns) {
  TELKQVExist e;
  e.setPoints(points({{0, 10}, {50, 12}, {60, 12}, {100, 11}}));
  // Origin x 1000 shifts every point right by 1000.
  e.setOrigin(AcGePoint2d(1000, 0));
  e.setDatm(0);
  e.setScale(1);
  e.setColorIndex(5);
  AcDbPolyline whole;
  ASSERT_EQ(e.getPLine(whole), Acad::eOk);
  EXPECT_EQ(whole.numVerts(), 4u);

  AcDbVoidPtrArray pieces;
  // The ground explodes into two polylines in the entity's colour. getPLine with 2 answers 2 and
  // gives the piece that starts at the third point, (60, 12), shifted to 1060.
  ASSERT_EQ(e.explode(pieces), Acad::eOk);
  ASSERT_EQ(pieces.length(), 2);
  EXPECT_EQ(static_cast<AcDbPolyline*>(pieces[1])->colorIndex(), 5);
  deleteAll(pieces);
  EXPECT_EQ(e.getPLine(pieces, 2), 2);
  ASSERT_EQ(pieces.length(), 1);
  AcGePoint2d v;
  static_cast<AcDbPolyline*>(pieces[0])->getPointAt(0, v);
  EXPECT_EQ(v, AcGePoint2d(1060, 12));
  deleteAll(pieces);

  // Marker 2 snaps to that piece's ends; marker 3 names no piece.
  const AcGePoint3dArray snaps = endSnaps(e, 2);
  ASSERT_EQ(snaps.length(), 2);
  expectNear2d(snaps[0], 1060, 12);
  EXPECT_EQ(endSnaps(e, 3).length(), 0);

  // At x 1080 the run from (1060, 12) to (1100, 11) is at 12 − 20 × 0.025 = 11.5.
  AcDbLine cross(AcGePoint3d(1080, 0, 0), AcGePoint3d(1080, 20, 0));
  AcGePoint3dArray hits;
  ASSERT_EQ(e.intersectWith(&cross, AcDb::kOnBothOperands, hits), Acad::eOk);
  ASSERT_EQ(hits.length(), 1);
  expectNear2d(hits[0], 1080, 11.5);
  hits.setLogicalLength(0);
  // Intersecting the ground with itself gives no points.
  EXPECT_EQ(e.intersectWith(&e, AcDb::kOnBothOperands, hits), Acad::eOk);
  EXPECT_EQ(hits.length(), 0);
}
