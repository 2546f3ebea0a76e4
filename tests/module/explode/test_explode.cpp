// Explode of a string into host entities: the pieces of each segment, levels, properties, texts, symbols,
// pips, the hatch command's boundary mode, the true-geometry explode and the output order.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "CTELKARXDatabaseInfo.h"
#include "CaseNames.h"
#include "DrawingBuilders.h"
#include "Preferences.h"
#include "StringFixture.h"
#include "TELKReactor.h"
#include "db/AcDb3dPolyline.h"
#include "db/AcDbBlockReference.h"
#include "db/AcDbLine.h"
#include "db/AcDbPolyline.h"
#include "db/AcDbText.h"
#include "ed/EditCommands.h"

namespace {

constexpr double kNull = 2.5;  // the null-level preference while these tests run

class ExplodeTest : public StringTest {
 protected:
  void SetUp() override {
    StringTest::SetUp();
    saved_ = *getGeompreferences();
    getGeompreferences()->nullLevel = kNull;
    getGeompreferences()->geomExplode = 0;
  }
  void TearDown() override {
    for (AcDbEntity* e : pieces_) delete e;
    *getGeompreferences() = saved_;
    getCustDatabase()->getDatabase(db_.get())->bhatchActive = 0;
    StringTest::TearDown();
  }
  // Explodes str; the pieces are kept until the test ends.
  const std::vector<AcDbEntity*>& explode(const TELKString& str) {
    AcDbVoidPtrArray set;
    EXPECT_EQ(str.explode(set), Acad::eOk);
    for (AcDbEntity* e : pieces_) delete e;
    pieces_.clear();
    for (int i = 0; i < set.length(); ++i) pieces_.push_back(static_cast<AcDbEntity*>(set[i]));
    return pieces_;
  }
  preferences saved_{};
  std::vector<AcDbEntity*> pieces_;
};

std::unique_ptr<TELKString> segmentString(const std::vector<AcGePoint3d>& pts, const std::vector<int>& breaks = {},
                                          unsigned long feature = 0) {
  auto str = std::make_unique<TELKString>();
  for (const AcGePoint3d& p : pts) str->appendPoint(p);
  for (int b : breaks) str->appendDiscontinuity(b);
  str->setFeatureType(feature);
  return str;
}

// What one piece should be: a 2-D polyline at an elevation, or a 3-D polyline, with its vertices.
struct Piece {
  bool flat;
  bool closed;
  std::vector<AcGePoint3d> vertices;  // world points
};

void expectPiece(const AcDbEntity* e, const Piece& want) {
  if (want.flat) {
    auto* pl = dynamic_cast<const AcDbPolyline*>(e);
    ASSERT_NE(pl, nullptr) << "a 2-D polyline";
    EXPECT_EQ(bool(pl->isClosed()), want.closed);
    ASSERT_EQ(pl->numVerts(), want.vertices.size());
    for (unsigned k = 0; k < pl->numVerts(); ++k) {
      AcGePoint3d p;
      pl->getPointAt(k, p);
      EXPECT_EQ(p, want.vertices[k]) << "vertex " << k;
      double bulge = 1;
      pl->getBulgeAt(k, bulge);
      EXPECT_EQ(bulge, 0.0);
    }
  } else {
    auto* pl = dynamic_cast<const AcDb3dPolyline*>(e);
    ASSERT_NE(pl, nullptr) << "a 3-D polyline";
    EXPECT_EQ(bool(pl->isClosed()), want.closed);
    ASSERT_EQ(pl->numVerts(), static_cast<int>(want.vertices.size()));
    for (int k = 0; k < pl->numVerts(); ++k) EXPECT_EQ(pl->vertices()[k], want.vertices[k]) << "vertex " << k;
  }
}

struct SegmentCase {
  std::string name;
  std::vector<AcGePoint3d> points;
  std::vector<int> breaks;
  unsigned long feature;
  std::vector<Piece> pieces;
};

using P = AcGePoint3d;
const SegmentCase kSegmentCases[] = {
    {"level10_flat",
     {P(0, 0, 10), P(1, 0, 10), P(2, 1, 10)},
     {},
     0,
     {{true, false, {P(0, 0, 10), P(1, 0, 10), P(2, 1, 10)}}}},
    // The polyline is flat within 1e-6 of the first level, and then lies at the first level.
    {"within_1e6_stays_2d",
     {P(0, 0, 10), P(1, 0, 10.0000005), P(2, 1, 10)},
     {},
     0,
     {{true, false, {P(0, 0, 10), P(1, 0, 10), P(2, 1, 10)}}}},
    {"beyond_1e6_is_3d",
     {P(0, 0, 10), P(1, 0, 10.000002), P(2, 1, 10)},
     {},
     0,
     {{false, false, {P(0, 0, 10), P(1, 0, 10.000002), P(2, 1, 10)}}}},
    {"all_at_998_flat_at_null_level",
     {P(0, 0, -998), P(1, 0, -998), P(2, 1, -998)},
     {},
     0,
     {{true, false, {P(0, 0, kNull), P(1, 0, kNull), P(2, 1, kNull)}}}},
    // Both markers go to the null level (a host vertex at -998 would be a real level).
    {"markers_in_3d_go_to_null_level",
     {P(0, 0, 7), P(1, 0, -998), P(2, 1, -999)},
     {},
     0,
     {{false, false, {P(0, 0, 7), P(1, 0, kNull), P(2, 1, kNull)}}}},
    {"ring_closes_without_repeat",
     {P(0, 0, 1), P(4, 0, 1), P(4, 4, 1), P(0, 0, 1)},
     {},
     0,
     {{true, true, {P(0, 0, 1), P(4, 0, 1), P(4, 4, 1)}}}},
    {"two_equal_points_stay_open", {P(3, 3, 1), P(3, 3, 1)}, {}, 0, {{true, false, {P(3, 3, 1), P(3, 3, 1)}}}},
    {"gap_break_3_of_5",
     {P(0, 0, 0), P(1, 0, 0), P(2, 0, 0), P(3, 0, 0), P(4, 0, 0)},
     {3},
     0,
     {{true, false, {P(0, 0, 0), P(1, 0, 0), P(2, 0, 0)}}, {true, false, {P(3, 0, 0), P(4, 0, 0)}}}},
    {"negative_break_is_passed_over",
     {P(0, 0, 0), P(1, 0, 0), P(2, 0, 0), P(3, 0, 0), P(4, 0, 0)},
     {-3},
     0,
     {{true, false, {P(0, 0, 0), P(1, 0, 0), P(2, 0, 0), P(3, 0, 0), P(4, 0, 0)}}}},
    {"contour_ignores_breaks",
     {P(0, 0, 0), P(1, 0, 0), P(2, 0, 0), P(3, 0, 0), P(4, 0, 0)},
     {3},
     1,
     {{true, false, {P(0, 0, 0), P(1, 0, 0), P(2, 0, 0), P(3, 0, 0), P(4, 0, 0)}}}},
    {"break_beyond_segment_skipped",
     {P(0, 0, 0), P(1, 0, 0), P(2, 0, 0)},
     {9},
     0,
     {{true, false, {P(0, 0, 0), P(1, 0, 0), P(2, 0, 0)}}}},
    // A break at the last vertex leaves a one-point piece, which gives nothing.
    {"break_at_last_vertex", {P(0, 0, 0), P(1, 0, 0), P(2, 0, 0)}, {2}, 0, {{true, false, {P(0, 0, 0), P(1, 0, 0)}}}},
};

class SegmentPieces : public ExplodeTest, public ::testing::WithParamInterface<SegmentCase> {};

TEST_P(SegmentPieces, GivesTheExpectedPolylines) {
  const SegmentCase& c = GetParam();
  auto str = segmentString(c.points, c.breaks, c.feature);
  const auto& out = explode(*str);
  ASSERT_EQ(out.size(), c.pieces.size());
  for (std::size_t i = 0; i < out.size(); ++i) {
    SCOPED_TRACE("piece " + std::to_string(i));
    expectPiece(out[i], c.pieces[i]);
  }
}
INSTANTIATE_TEST_SUITE_P(Explode, SegmentPieces, ::testing::ValuesIn(kSegmentCases), zqtest::caseNames);

TEST_F(ExplodeTest, PiecesCarryTheSegmentsLinetypeScaleColourAndLineweight) {
  auto str = segmentString({P(0, 0, 0), P(1, 0, 0)});
  str->setLinetypeScale(2.0);
  str->styles.data[0].lineScale = AcGeScale2d(1.5, 0);
  str->setLineColour(3);
  str->setLineThickness(AcDb::kLnWt050);
  str->styles.data[0].macroId = refs_.kerb;
  // Segment 1: x = -2 (a repeat count) keeps the string's scale; lineweight -2 keeps the string's.
  str->startNextStyle();
  str->appendPoint(P(5, 0, 0));
  str->appendPoint(P(6, 0, 0));
  str->styles.data[1].lineScale = AcGeScale2d(-2, 0);
  str->setLineWeight(AcDb::kLnWt030);
  const auto& out = explode(*str);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_DOUBLE_EQ(out[0]->linetypeScale(), 3.0);
  EXPECT_EQ(out[0]->colorIndex(), 3);
  EXPECT_EQ(out[0]->lineWeight(), AcDb::kLnWt050);
  EXPECT_EQ(out[0]->linetypeId(), refs_.kerb);
  EXPECT_DOUBLE_EQ(out[1]->linetypeScale(), 2.0);
  EXPECT_EQ(out[1]->lineWeight(), AcDb::kLnWt030);
  EXPECT_EQ(out[1]->colorIndex(), str->colorIndex());
}

TEST_F(ExplodeTest, TextsSymbolsAndPips) {
  const AcDbObjectId wide = addBlock(*db_, L"WIDE");
  {
    AcDbBlockTableRecord* btr = nullptr;
    ASSERT_EQ(acdbOpenObject(btr, wide, AcDb::kForWrite), Acad::eOk);
    auto* edge = new AcDbLine(P(0, 0, 0), P(4, 1, 0));
    ASSERT_EQ(btr->appendAcDbEntity(edge), Acad::eOk);
    edge->close();
    btr->close();
  }
  db_->setTextstyle(refs_.textStyle);
  auto str = segmentString({});
  TelkText group;
  group.height = 2.0;
  group.widthFactor = 0.8;
  group.colour = 4;  // no style: the drawing's current one
  str->appendText(group, TelkTextElement("A1", P(1, 2, -999), 0.0));
  TelkSymbol sym;
  sym.blockId = wide;
  sym.size = P(2, 0, 0);
  str->appendSymbol(sym, TelkSymbolElement{P(5, 5, -998), 0.3});
  TelkSymbol flat = sym;
  flat.size = P(0, 0, 0);  // scale 0: skipped
  str->appendSymbol(flat, TelkSymbolElement{P(9, 9, 0), 0});
  for (int i = 0; i < 5; ++i) str->pips.append(P(i, 0, i == 0 ? -999 : 1));

  const auto& out = explode(*str);
  ASSERT_EQ(out.size(), 4u) << "a text, one block reference, two pip lines (the fifth pip is unpaired)";
  auto* t = dynamic_cast<AcDbText*>(out[0]);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->position(), P(1, 2, kNull));
  EXPECT_EQ(t->text(), L"A1");
  EXPECT_EQ(t->rotation(), 1.5707963267948966);
  EXPECT_EQ(t->height(), 2.0);
  EXPECT_EQ(t->widthFactor(), 0.8);
  EXPECT_EQ(t->colorIndex(), 4);
  EXPECT_EQ(t->textStyle(), refs_.textStyle);
  auto* ref = dynamic_cast<AcDbBlockReference*>(out[1]);
  ASSERT_NE(ref, nullptr);
  EXPECT_EQ(ref->scaleFactors().sx, 0.5);
  EXPECT_EQ(ref->scaleFactors().sy, 0.5);
  EXPECT_EQ(ref->scaleFactors().sz, 1.0);
  EXPECT_EQ(ref->rotation(), 0.3);
  EXPECT_EQ(ref->position(), P(5, 5, kNull));
  auto* pip = dynamic_cast<AcDbLine*>(out[2]);
  ASSERT_NE(pip, nullptr);
  EXPECT_EQ(pip->startPoint(), P(0, 0, kNull));
  EXPECT_EQ(pip->endPoint(), P(1, 0, 1));
  EXPECT_NE(dynamic_cast<AcDbLine*>(out[3]), nullptr);
}

// A hatched segment gives its hatch's entities and, only when its line scale y is negative, its outline, which
// keeps the string's linetype and linetype scale.
TEST_F(ExplodeTest, HatchedSegmentGivesItsHatchAndItsOutlineWhenShown) {
  for (double y : {-3.0, 5.0}) {
    SCOPED_TRACE("y = " + std::to_string(y));
    auto str = segmentString({P(0, 0, 1), P(4, 0, 1), P(4, 4, 1), P(0, 4, 1), P(0, 0, 1)});
    str->setLinetypeScale(2.0);
    str->styles.data[0].hatching = 1;  // its style does not open: lines 0.1 apart instead
    str->styles.data[0].lineScale = AcGeScale2d(3.0, y);
    str->styles.data[0].macroId = refs_.kerb;
    const auto& out = explode(*str);
    ASSERT_FALSE(out.empty());
    const auto* outline = dynamic_cast<const AcDbPolyline*>(out.back());
    if (y < 0) {
      ASSERT_NE(outline, nullptr);
      EXPECT_TRUE(outline->isClosed());
      EXPECT_EQ(outline->numVerts(), 4u);
      EXPECT_EQ(outline->linetypeScale(), 2.0);
      EXPECT_EQ(outline->linetypeId(), str->linetypeId());
    } else {
      EXPECT_EQ(outline, nullptr);
    }
    for (std::size_t i = 0; i + (y < 0 ? 1 : 0) < out.size(); ++i)
      EXPECT_EQ(dynamic_cast<const AcDbPolyline*>(out[i]), nullptr) << "the hatch's entities come first";
  }
}

int gExploding = 0;
int countExploding(custNotifyType type, TELKBase*) {
  if (type == custExploding) ++gExploding;
  return 0;
}

// The output order: segment pieces in order, then texts, symbols, pips. While the hatch command runs only
// segment 0 is offered, flattened, and nothing is announced, but texts and pips explode as usual.
TEST_F(ExplodeTest, HatchCommandOffersSegmentZeroFlatWithoutAnnouncement) {
  addCustomNotify("XTEST", &countExploding);
  auto str = segmentString({P(0, 0, 5), P(1, 0, 6), P(2, 1, 7)});
  str->startNextStyle();
  str->appendPoint(P(10, 0, 0));
  str->appendPoint(P(11, 0, 0));
  TelkText group;
  group.height = 1;
  str->appendText(group, TelkTextElement("T", P(0, 0, 0), 0));
  for (int i = 0; i < 5; ++i) str->pips.append(P(i, 1, 0));

  // Named notifiers hear of strings in the working drawing.
  const AcDbObjectId id = addToModelSpace(db_.get(), str.release());
  TELKString* open = nullptr;
  ASSERT_EQ(acdbOpenObject(open, id, AcDb::kForRead), Acad::eOk);
  std::unique_ptr<TELKString, void (*)(TELKString*)> closer(open, [](TELKString* s) { s->close(); });
  const TELKString& inDrawing = *open;
  gExploding = 0;
  EXPECT_EQ(explode(inDrawing).size(), 5u) << "two segments, a text, two pip lines";
  EXPECT_EQ(gExploding, 1);
  EXPECT_NE(dynamic_cast<AcDb3dPolyline*>(pieces_[0]), nullptr);
  EXPECT_NE(dynamic_cast<AcDbPolyline*>(pieces_[1]), nullptr);
  EXPECT_NE(dynamic_cast<AcDbText*>(pieces_[2]), nullptr);

  getCustDatabase()->getDatabase(db_.get())->bhatchActive = 1;
  gExploding = 0;
  const auto& out = explode(inDrawing);
  ASSERT_EQ(out.size(), 4u) << "segment 0, a text, two pip lines";
  expectPiece(out[0], {true, false, {P(0, 0, 0), P(1, 0, 0), P(2, 1, 0)}});
  EXPECT_NE(dynamic_cast<AcDbText*>(out[1]), nullptr);
  EXPECT_NE(dynamic_cast<AcDbLine*>(out[3]), nullptr);
  EXPECT_EQ(gExploding, 0);
  removeCustomNotify("XTEST");
}

// With the geometry-explode preference the true-geometry polyline stands for segment 0 once, however many
// pieces its breaks make; the other segments (fitted geometry is segment 0's) give their plain pieces.
TEST_F(ExplodeTest, GeometryExplodeGivesTheTrueGeometryOnce) {
  getGeompreferences()->geomExplode = 1;
  auto str = segmentString({P(0, 0, 0), P(10, 0, 0), P(20, 0, 0), P(30, 0, 0), P(40, 0, 0), P(50, 0, 0)}, {2, 4});
  str->startNextStyle();
  str->appendPoint(P(0, 10, 0));
  str->appendPoint(P(5, 10, 0));
  str->appendPoint(P(9, 10, 0));
  str->appendDiscontinuity(2);
  const auto& out = explode(*str);
  ASSERT_EQ(out.size(), 2u);
  auto* truth = dynamic_cast<AcDbPolyline*>(out[0]);
  ASSERT_NE(truth, nullptr);
  AcGePoint3d start, end;
  truth->getStartPoint(start);
  truth->getEndPoint(end);
  EXPECT_EQ(start, P(0, 0, 0));
  EXPECT_EQ(end, P(50, 0, 0)) << "the whole string's geometry, not a piece";
  expectPiece(out[1], {true, false, {P(0, 10, 0), P(5, 10, 0)}});
}

TEST_F(ExplodeTest, CommandAppendsThePiecesAndErasesTheString) {
  auto str = segmentString({P(0, 0, 1), P(1, 0, 1)});
  str->appendPip(P(0, 0, 0), P(0, 1, 0));
  const AcDbObjectId id = addToModelSpace(db_.get(), str.release());
  AcDbObjectIdArray pieces;
  ASSERT_EQ(edstub::explodeCommand(id, &pieces), Acad::eOk);
  EXPECT_EQ(pieces.length(), 2);
  EXPECT_TRUE(id.isErased());
  for (int i = 0; i < pieces.length(); ++i) EXPECT_EQ(pieces[i].database(), db_.get());
}

TEST_F(ExplodeTest, CommandLeavesAnEntityThatExplodesIntoNothing) {
  const AcDbObjectId id = addToModelSpace(db_.get(), new TELKString());
  AcDbObjectIdArray pieces;
  EXPECT_EQ(edstub::explodeCommand(id, &pieces), Acad::eNotApplicable);
  EXPECT_EQ(pieces.length(), 0);
  EXPECT_FALSE(id.isErased());
}

}  // namespace

namespace {

// getElement over a given geometry stream (the cache, filled as a build would leave it).
class StreamString : public TELKString {
 public:
  void setStream(const std::vector<double>& values, const std::vector<int>& integerAt) {
    geometryCache.clear();
    for (std::size_t k = 0; k < values.size(); ++k) {
      TelkGeometry c;
      bool isInteger = false;
      for (int i : integerAt) isInteger = isInteger || i == static_cast<int>(k);
      if (isInteger) {
        c.code.integer = static_cast<std::int32_t>(values[k]);
        c.code.zero = 0;
      } else {
        c.value = values[k];
      }
      geometryCache.append(c);
    }
    const preferences& prefs = *getGeompreferences();
    geometrySource.straightTolerance = prefs.straightTolerance;
    geometrySource.arcCentrePercent = prefs.arcCentrePercent;
    geometrySource.arcAngle = prefs.arcAngle;
  }
  AcDbPolyline* element(const AcGePoint3dArray& given) const {
    AcDbEntity* e = nullptr;
    EXPECT_EQ(getElement(given, e, 1), 1);
    return static_cast<AcDbPolyline*>(e);
  }
};

struct Vertex2 {
  double x, y, bulge;
};
void expectVertices(const AcDbPolyline* pl, const std::vector<Vertex2>& want) {
  ASSERT_NE(pl, nullptr);
  ASSERT_EQ(pl->numVerts(), want.size());
  for (unsigned k = 0; k < pl->numVerts(); ++k) {
    const auto& v = pl->vertices()[k];
    EXPECT_NEAR(v.point.x, want[k].x, 1e-9) << k;
    EXPECT_NEAR(v.point.y, want[k].y, 1e-9) << k;
    EXPECT_NEAR(v.bulge, want[k].bulge, 1e-9) << k;
  }
}

// A run and a quarter arc; full circles of both signs of radius run all the way round, clockwise for a
// negative radius; a stream of fewer than two vertices gives no polyline.
TEST_F(ExplodeTest, TrueGeometryPolylineFollowsRunsAndArcs) {
  StreamString s;
  AcGePoint3dArray given;
  given.append(P(0, 0, 0));
  given.append(P(9, 9, 0));
  const double b = std::tan(M_PI / 8);
  // Run (5, 2, then x y z twice) to (10, 0), then an arc about (10, 10) of radius 10 from -90 to 0 degrees.
  s.setStream({5, 2, 0, 0, 0, 10, 0, 0, 7, 1, 10, 10, 0, 10, -M_PI / 2, 0}, {0, 1, 8, 9});
  expectVertices(std::unique_ptr<AcDbPolyline>(s.element(given)).get(), {{0, 0, 0}, {10, 0, b}, {20, 10, 0}});
  s.setStream({7, 1, 0, 0, 0, 2, 0, 0}, {0, 1});
  expectVertices(std::unique_ptr<AcDbPolyline>(s.element(given)).get(), {{2, 0, 1}, {-2, 0, 1}, {2, 0, 0}});
  s.setStream({7, 1, 0, 0, 0, -2, 0, 0}, {0, 1});
  expectVertices(std::unique_ptr<AcDbPolyline>(s.element(given)).get(), {{2, 0, -1}, {-2, 0, -1}, {2, 0, 0}});
  s.setStream({5, 1, 3, 3, 0}, {0, 1});
  EXPECT_EQ(s.element(given), nullptr);
}

}  // namespace
