// Object snaps and intersections of strings: through their spans' host entities (true-geometry elements
// where the string snaps to geometry), their texts and symbols, and the level the string gives the points.
#include <cmath>
#include <memory>
#include <numbers>

#include "GripsFixture.h"
#include "Preferences.h"
#include "db/AcDbCircle.h"
#include "db/AcDbLine.h"
#include "ed/GripCommands.h"

namespace {

using edstub::snapQuery;

class StringSnaps : public GripsTest {
 protected:
  // Opens the string for read, hands it to f and closes it. A failed ASSERT inside f returns only
  // from f, so the close still runs.
  template <class F>
  void with(AcDbObjectId id, F f) {
    TELKString* s = nullptr;
    ASSERT_EQ(acdbOpenObject(s, id, AcDb::kForRead), Acad::eOk);
    f(*s);
    s->close();
  }
  // A zig-zag at rising levels: spans 0-2 cross y = 5 at x = 5, 15, 25.
  AcDbObjectId zigzag() {
    // Levels rise by 1 per vertex, so span 0's midpoint (5, 5) has level 1.5. The one text sits at
    // (1, 2, 0) and the one symbol at (3, 4, 0).
    auto s = makeString({{0, 0, 1}, {10, 10, 2}, {20, 0, 3}, {30, 10, 4}});
    addText(*s, {1, 2, 0});
    addSymbol(*s, {3, 4, 0});
    return add(std::move(s));
  }
};

TEST_F(StringSnaps, SpanSnapsTextsSymbolsAndPerpendicularFeet) {
  with(zigzag(), [](TELKString& s) {
    AcGePoint3dArray p;
    // Marker n names span n - 1. Marker 2 gives span 1's ends, and marker 1 below gives span 0's
    // midpoint.
    ASSERT_EQ(snapQuery(s, AcDb::kOsModeEnd, 2, {11, 9, 0}, p), Acad::eOk);
    ASSERT_EQ(p.length(), 2);
    EXPECT_EQ(p[0], AcGePoint3d(10, 10, 2));
    EXPECT_EQ(p[1], AcGePoint3d(20, 0, 3));
    p.setLogicalLength(0);
    snapQuery(s, AcDb::kOsModeMid, 1, {4, 4, 0}, p);
    ASSERT_EQ(p.length(), 1);
    EXPECT_EQ(p[0], AcGePoint3d(5, 5, 1.5));
    p.setLogicalLength(0);
    snapQuery(s, AcDb::kOsModeEnd, -1, {0, 0, 0}, p);
    ASSERT_EQ(p.length(), 1);
    EXPECT_EQ(p[0], AcGePoint3d(1, 2, 0)) << "marker -1: the texts";
    p.setLogicalLength(0);
    snapQuery(s, AcDb::kOsModeNear, 0, {0, 0, 0}, p);
    ASSERT_EQ(p.length(), 1);
    EXPECT_EQ(p[0], AcGePoint3d(3, 4, 0)) << "marker 0: the symbols";
    p.setLogicalLength(0);
    snapQuery(s, AcDb::kOsModeCen, -1, {0, 0, 0}, p);
    EXPECT_EQ(p.length(), 0);
    // Perpendicular from the pick point when the last point is the origin: feet on spans 0 and 1.
    p.setLogicalLength(0);
    // From (10, 0), the foot on span 0 is halfway at (5, 5), level 1.5. On span 1, from (10, 10)
    // to (20, 0), the foot is again halfway at (15, 5), level 2.5.
    snapQuery(s, AcDb::kOsModePerp, 1, {10, 0, 0}, p);
    ASSERT_EQ(p.length(), 2);
    EXPECT_TRUE(p[0].isEqualTo({5, 5, 1.5}));
    EXPECT_TRUE(p[1].isEqualTo({15, 5, 2.5}));
  });
}

TEST_F(StringSnaps, AMarkerThatNamesNoSpanGivesNothing) {
  with(zigzag(), [](TELKString& s) {
    // Three spans use markers 1 to 3, so 4 and above name nothing. The query still returns eOk
    // with no points.
    for (Adesk::GsMarker m : {4, 8193, 100000}) {
      AcGePoint3dArray p;
      EXPECT_EQ(snapQuery(s, AcDb::kOsModeEnd, m, {0, 0, 0}, p), Acad::eOk);
      EXPECT_EQ(p.length(), 0) << m;
    }
  });
  // More than 8192 spans: 8193 is that span's marker.
  auto big = std::make_unique<TELKString>();
  // 8201 points make 8200 spans, so marker 8193 names span 8192, from x = 8192 to 8193.
  for (int i = 0; i <= 8200; ++i) big->appendPoint({double(i), 0, 0});
  AcGePoint3dArray p;
  snapQuery(*big, AcDb::kOsModeEnd, 8193, {0, 0, 0}, p);
  ASSERT_EQ(p.length(), 2);
  EXPECT_EQ(p[0], AcGePoint3d(8192, 0, 0));
}

TEST_F(StringSnaps, TwoDimensionalSnappingPutsPointsAtTheNullLevel) {
  // snap2d puts every snapped point at nullLevel instead of the span's level.
  getGeompreferences()->snap2d = 1;
  getGeompreferences()->nullLevel = -3;
  with(zigzag(), [](TELKString& s) {
    AcGePoint3dArray p;
    // Both queries append to one array: two span ends from marker 1 plus the one text from marker
    // -1 make three.
    snapQuery(s, AcDb::kOsModeEnd, 1, {0, 0, 0}, p);
    snapQuery(s, AcDb::kOsModeEnd, -1, {0, 0, 0}, p);
    ASSERT_EQ(p.length(), 3);
    for (const AcGePoint3d& q : p) EXPECT_EQ(q.z, -3);
    AcDbLine across({-5, 5, 9}, {35, 5, 9});
    AcGePoint3dArray hits;
    // The line at y = 5 crosses the spans at x = 5, 15 and 25. Each crossing takes z = -3, not its
    // interpolated level.
    ASSERT_EQ(s.intersectWith(&across, AcDb::kOnBothOperands, hits), Acad::eOk);
    ASSERT_EQ(hits.length(), 3);
    for (const AcGePoint3d& q : hits) EXPECT_EQ(q.z, -3);
  });
}

TEST_F(StringSnaps, TrueGeometryArcSnapsCarryTheStringsLevel) {
  with(addCodedSample(), [](TELKString& s) {
    AcGePoint3dArray p;
    // Marker 2 names the coded sample's arc span. The quadrant points 50 from centre (50, 100)
    // give radius 50, and only the top and left ones are expected, at level 5.
    ASSERT_EQ(snapQuery(s, AcDb::kOsModeCen, 2, {40, 140, 0}, p), Acad::eOk);
    ASSERT_EQ(p.length(), 1);
    EXPECT_TRUE(p[0].isEqualTo({50, 100, 5}));
    p.setLogicalLength(0);
    snapQuery(s, AcDb::kOsModeQuad, 2, {40, 140, 0}, p);
    ASSERT_EQ(p.length(), 2);
    EXPECT_TRUE(p[0].isEqualTo({50, 150, 5}));
    EXPECT_TRUE(p[1].isEqualTo({0, 100, 5}));
    p.setLogicalLength(0);
    snapQuery(s, AcDb::kOsModeNear, 2, {10, 140, 0}, p);
    ASSERT_EQ(p.length(), 1);
    EXPECT_NEAR(p[0].distanceTo({50, 100, 5}), 50, 1e-9) << "on the arc";
    EXPECT_NEAR(p[0].z, 5, 1e-12);
  });
}

TEST_F(StringSnaps, IntersectionsOfThePlainWay) {
  with(zigzag(), [](TELKString& s) {
    AcDbLine across({-5, 5, 9}, {35, 5, 9});
    AcGePoint3dArray p;
    EXPECT_EQ(s.intersectWith(nullptr, AcDb::kOnBothOperands, p), Acad::eNullEntityPointer);
    // The line lies at z = 9, but the points take each span's interpolated level.
    ASSERT_EQ(s.intersectWith(&across, AcDb::kOnBothOperands, p, 0), Acad::eOk);
    ASSERT_EQ(p.length(), 3) << "marker 0: every span";
    EXPECT_TRUE(p[0].isEqualTo({5, 5, 1.5})) << "at the string's level";
    p.setLogicalLength(0);
    // Marker 3 is span 2, from (20, 0, 3) to (30, 10, 4), which is crossed halfway at x = 25,
    // level 3.5.
    ASSERT_EQ(s.intersectWith(&across, AcDb::kOnBothOperands, p, 3), Acad::eOk);
    ASSERT_EQ(p.length(), 1) << "marker 3: span 2 only";
    EXPECT_TRUE(p[0].isEqualTo({25, 5, 3.5}));
    p.setLogicalLength(0);
    EXPECT_EQ(s.intersectWith(&across, AcDb::kOnBothOperands, p, 9), Acad::eOk);
    EXPECT_EQ(p.length(), 0) << "past the last segment";

    // shortLine starts at y = 6, just above span 0's crossing at (5, 5). Only extending the
    // argument line reaches that crossing.
    AcDbLine shortLine({5, 6, 0}, {5, 20, 0});
    p.setLogicalLength(0);
    s.intersectWith(&shortLine, AcDb::kOnBothOperands, p, 1);
    EXPECT_EQ(p.length(), 0);
    for (AcDb::Intersect t : {AcDb::kExtendArg, AcDb::kExtendBoth}) {
      p.setLogicalLength(0);
      s.intersectWith(&shortLine, t, p, 1);
      ASSERT_EQ(p.length(), 1) << "the other entity extended";
      EXPECT_TRUE(p[0].isEqualTo({5, 5, 1.5}));
    }
  });
}

// The other string's marker may name a span of a later segment, which its extents do not cover: the
// crossing is found from either side.
TEST_F(StringSnaps, ACrossingWithALaterSegmentOfTheOtherStringIsFound) {
  // a runs along y = 100. b's second segment, the vertical at x = 5, crosses it at (5, 100).
  // Marker 2 on b names that segment's span, and marker 0 on a means all of a.
  const AcDbObjectId a = add(makeString({{0, 100, 0}, {10, 100, 0}}));
  auto twoSegments = makeString({{0, 0, 0}, {1, 1, 0}});
  addSegment(*twoSegments, {{5, 95, 0}, {5, 105, 0}});
  const AcDbObjectId b = add(std::move(twoSegments));
  TELKString* sa = nullptr;
  TELKString* sb = nullptr;
  ASSERT_EQ(acdbOpenObject(sa, a, AcDb::kForRead), Acad::eOk);
  ASSERT_EQ(acdbOpenObject(sb, b, AcDb::kForRead), Acad::eOk);
  AcGePoint3dArray p;
  EXPECT_EQ(sa->intersectWith(sb, AcDb::kOnBothOperands, p, 0, 2), Acad::eOk);
  ASSERT_EQ(p.length(), 1) << "span 1, segment 1's first";
  EXPECT_TRUE(p[0].isEqualTo({5, 100, 0}));
  p.setLogicalLength(0);
  EXPECT_EQ(sb->intersectWith(sa, AcDb::kOnBothOperands, p, 2, 0), Acad::eOk);
  ASSERT_EQ(p.length(), 1);
  EXPECT_TRUE(p[0].isEqualTo({5, 100, 0}));
  sa->close();
  sb->close();
}

TEST_F(StringSnaps, ExtendingTheStringReachesPastItsEnd) {
  // The last two vertices are equal, so the final span has no length. kExtendThis is still
  // expected to carry the string along +x to the line at x = 15.
  with(add(makeString({{0, 0, 0}, {10, 0, 0}, {10, 0, 0}})), [](TELKString& s) {
    AcDbLine beyond({15, -5, 0}, {15, 5, 0});
    AcGePoint3dArray p;
    s.intersectWith(&beyond, AcDb::kOnBothOperands, p);
    EXPECT_EQ(p.length(), 0);
    ASSERT_EQ(s.intersectWith(&beyond, AcDb::kExtendThis, p), Acad::eOk);
    ASSERT_EQ(p.length(), 1) << "the ray past a repeated last vertex";
    EXPECT_TRUE(p[0].isEqualTo({15, 0, 0}));
    // A host line asks the string back with the extensions exchanged.
    AcDbLine below({3, -5, 0}, {3, -1, 0});
    p.setLogicalLength(0);
    // The line from (3, -5) to (3, -1) stops below the string. Extended as the caller, it reaches
    // (3, 0, 0), which the unextended form does not find.
    ASSERT_EQ(below.intersectWith(&s, AcDb::kExtendThis, p), Acad::eOk);
    ASSERT_EQ(p.length(), 1);
    EXPECT_TRUE(p[0].isEqualTo({3, 0, 0}));
    p.setLogicalLength(0);
    below.intersectWith(&s, AcDb::kOnBothOperands, p);
    EXPECT_EQ(p.length(), 0);
  });
}

TEST_F(StringSnaps, TheTrueGeometryWayDropsCrossingsWithoutLevel) {
  // geomSnap selects the true-geometry way. When nullLevel equals the string's -999, the string
  // has no level and the crossing is dropped. With nullLevel 0 it comes back at (5, 0, 0).
  getGeompreferences()->geomSnap = 1;
  const AcDbObjectId id = add(makeString({{0, 0, -999}, {10, 0, -999}}));
  AcDbLine across({5, -5, 0}, {5, 5, 0});
  for (double nullLevel : {-999.0, 0.0}) {
    getGeompreferences()->nullLevel = nullLevel;
    with(id, [&](TELKString& s) {
      AcGePoint3dArray p;
      ASSERT_EQ(s.intersectWith(&across, AcDb::kOnBothOperands, p), Acad::eOk);
      if (nullLevel < -998) {
        EXPECT_EQ(p.length(), 0);
      } else {
        ASSERT_EQ(p.length(), 1);
        EXPECT_TRUE(p[0].isEqualTo({5, 0, 0}));
      }
    });
  }
  // The coded sample's arc span (marker 2) meets a line once, at the string's level; the whole true
  // geometry (marker 0) too, and a circle about the arc's centre nowhere but on the arc.
  getGeompreferences()->geomSnap = 0;
  getGeompreferences()->nullLevel = 0;
  with(addCodedSample(), [](TELKString& s) {
    AcDbLine up({25, 0, 0}, {25, 200, 0});
    for (Adesk::GsMarker m : {2, 0}) {
      AcGePoint3dArray p;
      ASSERT_EQ(s.intersectWith(&up, AcDb::kOnBothOperands, p, m), Acad::eOk);
      ASSERT_EQ(p.length(), 1) << m;
      // The line x = 25 is 25 from the centre's x, so the crossing is at y = 100 + sqrt(2500 -
      // 625) = 100 + 50 * sqrt(0.75) ≈ 143.3. Only this upper point is expected.
      EXPECT_TRUE(p[0].isEqualTo({25, 100 + 50 * std::sqrt(0.75), 5})) << m;
    }
    // Radius 30 about the arc's own centre is concentric with the radius-50 arc, so no crossing is
    // expected.
    AcDbCircle c({50, 100, 0}, AcGeVector3d::kZAxis, 30);
    AcGePoint3dArray p;
    s.intersectWith(&c, AcDb::kOnBothOperands, p, 2);
    EXPECT_EQ(p.length(), 0);
  });
}

}  // namespace
