// Subentity paths at selection markers and back, and the host entities of spans (subentPtr).
#include <memory>

#include "GripsFixture.h"
#include "db/AcDbArc.h"
#include "db/AcDbLine.h"
#include "db/AcDbSubentId.h"
#include "ge/AcGeMatrix3d.h"

namespace {

class Subents : public GripsTest {
 protected:
  void SetUp() override {
    GripsTest::SetUp();
    // Segment 0 of five vertices (spans 0-3, markers 1-4), segment 1 of three (spans 4-5).
    auto s = makeString({{0, 0, 1}, {10, 0, 2}, {20, 0, -999}, {30, 0, 4}, {40, 0, 5}});
    addSegment(*s, {{0, 10, 7}, {10, 10, 8}, {20, 10, 9}});
    id_ = add(std::move(s));
    // str_ stays open for read through each test, and TearDown closes it.
    ASSERT_EQ(acdbOpenObject(str_, id_, AcDb::kForRead), Acad::eOk);
  }
  void TearDown() override {
    if (str_) str_->close();
    GripsTest::TearDown();
  }
  std::vector<AcDbFullSubentPath> paths(AcDb::SubentType type, Adesk::GsMarker marker, Acad::ErrorStatus expect) {
    int n = -1;
    // n and out start at values the call must overwrite; in the error cases out must come back
    // null so the vector is empty.
    AcDbFullSubentPath* out = reinterpret_cast<AcDbFullSubentPath*>(1);
    EXPECT_EQ(str_->getSubentPathsAtGsMarker(type, marker, {}, AcGeMatrix3d::kIdentity, n, out), expect);
    // The n paths are copied out before the array is freed with delete[].
    std::vector<AcDbFullSubentPath> v(out ? out : nullptr, out ? out + n : nullptr);
    delete[] out;
    return v;
  }
  std::unique_ptr<AcDbLine> lineAt(Adesk::GsMarker span) {
    // subentPtr returns a new entity for the caller; any entity that is not a line is deleted
    // here, so only lines are returned.
    AcDbEntity* e = str_->subentPtr(AcDbFullSubentPath(id_, AcDb::kEdgeSubentType, span));
    AcDbLine* line = AcDbLine::cast(e);
    if (e != nullptr && line == nullptr) delete e;
    return std::unique_ptr<AcDbLine>(line);
  }

  AcDbObjectId id_;
  TELKString* str_ = nullptr;
};

TEST_F(Subents, MarkersGivePathsOfTheirSpansAndPathsTheirMarkers) {
  // Marker 3 is span 2, whose vertex paths are its two ends, 2 and 3, and whose edge path is 2; a
  // face gives none, and markers 0 and -1 are rejected.
  std::vector<AcDbFullSubentPath> v = paths(AcDb::kVertexSubentType, 3, Acad::eOk);
  ASSERT_EQ(v.size(), 2u);
  EXPECT_EQ(v[0], AcDbFullSubentPath(id_, AcDb::kVertexSubentType, 2));
  EXPECT_EQ(v[1], AcDbFullSubentPath(id_, AcDb::kVertexSubentType, 3));
  v = paths(AcDb::kEdgeSubentType, 3, Acad::eOk);
  ASSERT_EQ(v.size(), 1u);
  EXPECT_EQ(v[0], AcDbFullSubentPath(id_, AcDb::kEdgeSubentType, 2));
  EXPECT_TRUE(paths(AcDb::kFaceSubentType, 3, Acad::eOk).empty());
  for (Adesk::GsMarker m : {0, -1}) EXPECT_TRUE(paths(AcDb::kEdgeSubentType, m, Acad::eInvalidInput).empty());

  AcArray<Adesk::GsMarker> markers;
  // Edge path 2 maps back to marker 3, closing the round trip.
  ASSERT_EQ(str_->getGsMarkersAtSubentPath(v[0], markers), Acad::eOk);
  ASSERT_EQ(markers.length(), 1);
  EXPECT_EQ(markers[0], 3) << "the path's own marker";
}

TEST_F(Subents, SpansBecomeLinesWithNullLevelsAtTheNullLevel) {
  std::unique_ptr<AcDbLine> first = lineAt(0);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->startPoint(), AcGePoint3d(0, 0, 1));
  EXPECT_EQ(first->endPoint(), AcGePoint3d(10, 0, 2));
  std::unique_ptr<AcDbLine> third = lineAt(2);
  ASSERT_TRUE(third);
  // With the preferences of SetUp, the -999 start is drawn at z 0.
  EXPECT_EQ(third->startPoint().z, 0.0) << "-999 drawn at the null level";
  // Marker 5 (span 4) is segment 1's first span.
  std::unique_ptr<AcDbLine> next = lineAt(4);
  ASSERT_TRUE(next);
  EXPECT_EQ(next->startPoint(), AcGePoint3d(0, 10, 7));
  EXPECT_EQ(next->endPoint(), AcGePoint3d(10, 10, 8));
  // Span 6 is past the last span, 5, of segment 1.
  for (Adesk::GsMarker past : {6, 8192, -1}) EXPECT_FALSE(lineAt(past)) << past;
}

// The protected span queries, reached through a derived string.
struct SpanProbe : TELKString {
  using TELKString::getElement;
  using TELKString::getStartIndex;
};

TEST_F(Subents, TheNearestSpanOfSegmentZero) {
  SpanProbe probe;
  // Spans: 0 (0,0)-(0,0), 1 (0,0)-(10,0), 2 (10,0)-(20,0), 3 (20,0)-(20,0), 4 (20,0)-(30,0).
  for (AcGePoint3d p : {AcGePoint3d(0, 0, 0), AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0), AcGePoint3d(20, 0, 0),
                        AcGePoint3d(20, 0, 0), AcGePoint3d(30, 0, 0)})
    probe.appendPoint(p);
  int span = -1;
  // (26, 3) is 3 from span 4 and about 6.7 from the zero-length span 3 at (20, 0), so span 4 is
  // returned.
  ASSERT_EQ(probe.getStartIndex({26, 3, 0}, span, AcGeMatrix3d::kIdentity), Acad::eOk);
  EXPECT_EQ(span, 4) << "the repeated vertex's span is passed over";
  // (0, 1) is 1 from both span 0 and span 1; the lower index, 0, is returned.
  ASSERT_EQ(probe.getStartIndex({0, 1, 0}, span, AcGeMatrix3d::kIdentity), Acad::eOk);
  EXPECT_EQ(span, 0) << "span 0 counts by its point";
  AcDbEntity* e = nullptr;
  // (12, 1) lies nearest span 2; the entity returned is the caller's to delete.
  EXPECT_EQ(probe.getElement(AcGePoint3d(12, 1, 0), e, AcGeMatrix3d::kIdentity), 2);
  ASSERT_NE(e, nullptr);
  delete e;
  SpanProbe empty;
  // A string without vertices gives eInvalidInput, and getElement returns -1 and sets e to null.
  EXPECT_EQ(empty.getStartIndex({0, 0, 0}, span, AcGeMatrix3d::kIdentity), Acad::eInvalidInput);
  e = reinterpret_cast<AcDbEntity*>(1);
  EXPECT_EQ(empty.getElement(AcGePoint3d(0, 0, 0), e, AcGeMatrix3d::kIdentity), -1);
  EXPECT_EQ(e, nullptr);
}

TEST_F(Subents, TrueGeometrySpansAreTheirElements) {
  const AcDbObjectId coded = addCodedSample();
  TELKString* s = nullptr;
  ASSERT_EQ(acdbOpenObject(s, coded, AcDb::kForRead), Acad::eOk);
  // Through the geometry text, span 1 is an arc with centre (50, 100) and radius 50 rather than a
  // chord.
  AcDbEntity* e = s->subentPtr(AcDbFullSubentPath(coded, AcDb::kEdgeSubentType, 1));
  std::unique_ptr<AcDbEntity> owned(e);
  const AcDbArc* arc = AcDbArc::cast(e);
  ASSERT_NE(arc, nullptr);
  EXPECT_NEAR(arc->center().x, 50, 1e-9);
  EXPECT_NEAR(arc->center().y, 100, 1e-9);
  EXPECT_NEAR(arc->radius(), 50, 1e-9);
  e = s->subentPtr(AcDbFullSubentPath(coded, AcDb::kEdgeSubentType, 2));
  std::unique_ptr<AcDbEntity> last(e);
  const AcDbLine* line = AcDbLine::cast(e);
  ASSERT_NE(line, nullptr);
  EXPECT_TRUE(line->startPoint().isEqualTo({50, 150, 5})) << "moved onto the string's level";
  EXPECT_TRUE(line->endPoint().isEqualTo({150, 150, 5}));
  s->close();
}

}  // namespace
