// Drawing hatch fills: the solid fill's triangles, symbols on a grid and at random, the settings a segment's
// line scale carries, and the inputs that draw nothing.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "CaseNames.h"
#include "EntityRegen.h"
#include "HatchFixture.h"
#include "TELKString.h"

namespace {

using gistub::Kind;

// Builds a double from two 32-bit words, words[0] first in memory; memcpy copies the bits without
// an aliasing cast. The settings cases read an x made this way as scale low/10000 and rotation
// high/10000: packed(25000, 7854) gives 2.5 and 0.7854.
double packed(Adesk::Int32 low, Adesk::Int32 high) {
  Adesk::Int32 words[2] = {low, high};
  double x;
  std::memcpy(&x, words, sizeof x);
  return x;
}

// pointInPolygon gives 1 inside and 0 outside, with or without the first vertex repeated at the
// end. For the diamond, the centre is level with the vertices (5,0) and (-5,0), and it is still
// counted as inside, so that crossing is counted once. A count of 2 makes a degenerate ring, and
// nothing is inside it.
TEST(HatchPointInPolygon, ClosesTheRingAndCountsAVertexLevelPointOnce) {
  const AcGePoint3d open[] = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
  const AcGePoint3d closed[] = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {0, 0, 0}};
  for (const AcGePoint3d* ring : {open, closed}) {
    const int n = ring == open ? 4 : 5;
    EXPECT_EQ(pointInPolygon({5, 5, 0}, ring, n), 1);
    EXPECT_EQ(pointInPolygon({11, 5, 0}, ring, n), 0);
  }
  const AcGePoint3d diamond[] = {{0, -5, 0}, {5, 0, 0}, {0, 5, 0}, {-5, 0, 0}};
  EXPECT_EQ(pointInPolygon({0, 0, 0}, diamond, 4), 1) << "level with two vertices";
  EXPECT_EQ(pointInPolygon({-6, 0, 0}, diamond, 4), 0);
  EXPECT_EQ(pointInPolygon({0, 0, 0}, diamond, 2), 0);
}

// One lineScale (x, y) and the colour, scale and rotation that telkHatchSettings is expected to
// decode from it.
struct SettingsCase {
  const char* name;
  double x, y;
  int color;
  double scale, rotation;
};

class HatchSettings : public HatchTest, public ::testing::WithParamInterface<SettingsCase> {};

// Puts the case's lineScale on segment 0 of a one-segment string and decodes that segment.
TEST_P(HatchSettings, DecodeColourScaleAndRotation) {
  TELKString str;
  str.appendPoint({0, 0, 0});
  str.appendPoint({1, 0, 0});
  str.styles.data[0].lineScale = AcGeScale2d(GetParam().x, GetParam().y);
  const TelkHatchSettings s = telkHatchSettings(&str, 0);
  EXPECT_EQ(s.color, GetParam().color);
  EXPECT_DOUBLE_EQ(s.scale, GetParam().scale);
  EXPECT_DOUBLE_EQ(s.rotation, GetParam().rotation);
}

// A positive y is the colour (3 gives 3). y -1 gives 0, y -3 gives 2 and y -0.5 gives 0, always at
// scale 1. A plain x is the scale (0.5). x 200 read as raw words has a low word of 0, so scale 0,
// and the rotation is its high word over 10000. A packed x gives 2.5 and 0.7854.
INSTANTIATE_TEST_SUITE_P(LineScales, HatchSettings,
                         ::testing::Values(SettingsCase{"plain", 1, 3, 3, 1, 0},
                                           SettingsCase{"y_minus_one", 1, -1, 0, 1, 0},
                                           SettingsCase{"y_minus_three", 1, -3, 2, 1, 0},
                                           SettingsCase{"y_minus_half", 1, -0.5, 0, 1, 0},
                                           SettingsCase{"x_half", 0.5, 0, 0, 0.5, 0},
                                           SettingsCase{"x_200_scale_0", 200, 0, 0, 0, 0x40690000 / 10000.0},
                                           SettingsCase{"x_packed", packed(25000, 7854), 1, 1, 2.5, 0.7854}),
                         zqtest::caseNames);

// Indexes -1 and 7 on a one-segment string fall back to colour 1 and scale 1, ignoring the
// lineScale of (5, 5).
TEST(HatchSettingsIndex, OutOfRangeIsOneOne) {
  TELKString str;
  str.appendPoint({0, 0, 0});
  str.appendPoint({1, 0, 0});
  str.styles.data[0].lineScale = AcGeScale2d(5, 5);
  for (int i : {-1, 7}) {
    const TelkHatchSettings s = telkHatchSettings(&str, i);
    EXPECT_EQ(s.color, 1);
    EXPECT_EQ(s.scale, 1);
  }
}

// Half the absolute cross product of two edges from v[0]; the points' z is ignored.
double triangleArea(const std::vector<AcGePoint3d>& v) {
  return std::fabs((v[1].x - v[0].x) * (v[2].y - v[0].y) - (v[2].x - v[0].x) * (v[1].y - v[0].y)) / 2;
}

// Shoelace formula with j trailing i, so the first pair is (last, first). The sum of
// (xj−xi)(yj+yi) is twice the signed area, and the absolute value makes the result independent of
// orientation.
double shoelace(const std::vector<AcGePoint3d>& b) {
  double twice = 0;
  for (std::size_t i = 0, j = b.size() - 1; i < b.size(); j = i++) twice += (b[j].x - b[i].x) * (b[j].y + b[i].y);
  return std::fabs(twice) / 2;
}
// Boundaries long enough that points are tested through slabs of their edges: a star of alternating radii,
// and a comb whose teeth run through every slab.
std::vector<AcGePoint3d> star(int n) {
  std::vector<AcGePoint3d> b;
  for (int i = 0; i < n; ++i) {
    // Even vertices at radius 10 and odd ones at 13, so star(200) has 200 vertices and a zigzag
    // outline.
    const double a = 2 * M_PI * i / n, r = i % 2 ? 13 : 10;
    b.emplace_back(r * std::cos(a), r * std::sin(a), 0);
  }
  return b;
}
// Starts at the origin. Each tooth is 1 wide, from x 2t+1 to 2t+2, and rises from y 0 or 0.5 to
// 30. A bar runs along y −2 and closes the outline, so comb(40) has 40·4+4 = 164 vertices.
std::vector<AcGePoint3d> comb(int teeth) {
  std::vector<AcGePoint3d> b{{0, 0, 0}};
  for (int t = 0; t < teeth; ++t) {
    b.emplace_back(2 * t + 1, 0, 0);
    b.emplace_back(2 * t + 1, 30, 0);
    b.emplace_back(2 * t + 2, 30, 0);
    b.emplace_back(2 * t + 2, 0.5, 0);
  }
  b.emplace_back(2 * teeth + 1, 0.5, 0);
  b.emplace_back(2 * teeth + 1, -2, 0);
  b.emplace_back(0, -2, 0);
  return b;
}

// A boundary and the area its fill must sum to.
struct FillCase {
  const char* name;
  std::vector<AcGePoint3d> boundary;
  double area;
};

class HatchSolidFill : public HatchTest, public ::testing::WithParamInterface<FillCase> {};

// A spacing of 0.001 is a solid fill. drawPlainHatching must give n−2 triangles, each a closed
// four-point, always-filled polygon with its centroid inside the boundary. Their areas must sum to
// the boundary's area within 1e-9.
TEST_P(HatchSolidFill, GivesNMinusTwoInsideTrianglesSummingToTheArea) {
  const auto& b = GetParam().boundary;
  TELKHatch hatch("SOLID", lines(0.001, 0));
  gistub::RecordingDraw rec;
  ASSERT_EQ(hatch.drawPlainHatching(rec.world(), b.data(), static_cast<int>(b.size()), nullptr, 0), Acad::eOk);
  const auto polygons = rec.ofKind(Kind::kPolygon);
  EXPECT_EQ(polygons.size(), b.size() - 2);
  double area = 0;
  for (const auto* p : polygons) {
    ASSERT_EQ(p->points.size(), 4u);
    EXPECT_EQ(p->points[3], p->points[0]);
    EXPECT_EQ(p->traits.fill, kAcGiFillAlways);
    area += triangleArea(p->points);
    const AcGePoint3d c((p->points[0].x + p->points[1].x + p->points[2].x) / 3,
                        (p->points[0].y + p->points[1].y + p->points[2].y) / 3, 0);
    EXPECT_EQ(pointInPolygon(c, b.data(), static_cast<int>(b.size())), 1);
  }
  EXPECT_NEAR(area, GetParam().area, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Boundaries, HatchSolidFill,
    ::testing::Values(
        FillCase{"square", {{0, 0, 1}, {10, 0, 1}, {10, 10, 1}, {0, 10, 1}}, 100},
        FillCase{"notched_octagon",
                 {{1, 0, 0}, {3, 0, 0}, {4, 1, 0}, {4, 3, 0}, {3, 4, 0}, {2, 1, 0}, {1, 4, 0}, {0, 3, 0}, {0, 1, 0}},
                 14 - 3},
        FillCase{"star_200", star(200), shoelace(star(200))},
        FillCase{"comb_of_40_teeth", comb(40), shoelace(comb(40))}),
    zqtest::caseNames);

// Fixture for symbol fills: an empty TREE block and a one-segment string with lineScale (1, 0),
// which decodes to scale 1.
class HatchSymbols : public HatchTest {
 protected:
  void SetUp() override {
    HatchTest::SetUp();
    block_ = addBlock(db_.get(), L"TREE");
    str_.appendPoint({0, 0, 0});
    str_.appendPoint({1, 0, 0});
    str_.styles.data[0].lineScale = AcGeScale2d(1, 0);
  }
  // The log is cleared first, so only this call's kDraw primitives come back; expandDraws is
  // turned off before each draw.
  std::vector<const gistub::Primitive*> draws(TELKHatch& hatch, const std::vector<AcGePoint3d>& b,
                                              Acad::ErrorStatus expected = Acad::eOk) {
    rec_.expandDraws = false;
    rec_.log.clear();
    EXPECT_EQ(hatch.drawSymbolHatching(rec_.world(), b.data(), static_cast<int>(b.size()), &str_, 0), expected);
    return rec_.ofKind(Kind::kDraw);
  }
  // A style with the TREE block as symbol and a unit width and height.
  TelkHatchStyle symbols(double spacing1, double spacing2, double angle1 = 0, double angle2 = 0) {
    TelkHatchStyle s = lines(spacing1, angle1, spacing2, angle2);
    s.symbolId = block_;
    s.width = s.height = 1;
    return s;
  }
  AcDbObjectId block_;
  TELKString str_;
  gistub::RecordingDraw rec_;
  const std::vector<AcGePoint3d> square_{{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
};

// Rows 1 apart, 1 along, second angle 0.5, over a 10×10 square shifted by 0.5. Each unit cell then
// holds one integer point: 10×10 = 100 symbols. Each symbol's place is the origin carried through
// its transform, and it must be integral.
TEST_F(HatchSymbols, TheGridCoversTheWholeBoundaryAtMultiplesOfTheSpacing) {
  TELKHatch hatch("GRID", symbols(1, 1, 0, 0.5));
  const std::vector<AcGePoint3d> shifted{{0.5, 0.5, 0}, {10.5, 0.5, 0}, {10.5, 10.5, 0}, {0.5, 10.5, 0}};
  const auto d = draws(hatch, shifted);
  EXPECT_EQ(d.size(), 100u) << "one symbol in every unit cell";
  for (const auto* p : d) {
    const AcGePoint3d at = AcGePoint3d(0, 0, 0).transformBy(p->transform);
    EXPECT_NEAR(at.x, std::round(at.x), 1e-9);
    EXPECT_NEAR(at.y, std::round(at.y), 1e-9);
  }
}

TEST_F(HatchSymbols, AGridInALongBoundaryKeepsExactlyThePointsInside) {
  for (const auto& b : {star(200), comb(40)}) {
    SCOPED_TRACE(b.size());
    TELKHatch hatch("GRID", symbols(0.37, 0.29, 0.2, 0.1));
    const auto d = draws(hatch, b);
    ASSERT_FALSE(d.empty());
    std::size_t inside = 0;
    for (const auto* p : d) {
      const AcGePoint3d at = AcGePoint3d(0, 0, 0).transformBy(p->transform);
      inside += pointInPolygon(at, b.data(), static_cast<int>(b.size()));
    }
    EXPECT_EQ(inside, d.size()) << "every symbol inside";
    // Every grid point of the same rows that lies inside is drawn.
    const double ux = std::cos(0.2), uy = std::sin(0.2);
    std::size_t expected = 0;
    for (int r = -400; r <= 400; ++r)
      for (int k = -400; k <= 400; ++k) {
        const double a = k * 0.29, dd = r * 0.37;
        const AcGePoint3d q(a * ux + dd * uy, a * uy - dd * ux, 0);
        if (q.x < -14 || q.x > 82 || q.y < -14 || q.y > 31) continue;  // outside both boundaries' boxes
        expected += pointInPolygon(q, b.data(), static_cast<int>(b.size()));
      }
    // Equality with this count means the drawn grid is anchored at the origin and that no inside
    // point is dropped.
    EXPECT_EQ(d.size(), expected);
  }
}

// Rows 1 apart at −0.3 with symbols 0.25 along them. The normal is (sin −0.3, −cos −0.3) ≈
// (−0.296, −0.955), and the corners project to 0, −2.955, −12.508 and −9.553. Integer rows from 0
// down to −12 cross that range, which makes 13.
TEST_F(HatchSymbols, RowsAtAnAngleCoverTheSquare) {
  TELKHatch hatch("SLANT", symbols(1, 0.25, -0.3, 0.1));
  const auto d = draws(hatch, square_);
  ASSERT_FALSE(d.empty());
  // Every point of the square lies within a row spacing of some row: its distance across the rows.
  const double nx = std::sin(-0.3), ny = -std::cos(-0.3);
  std::vector<long> rows;
  for (const auto* p : d) {
    const AcGePoint3d at = AcGePoint3d(0, 0, 0).transformBy(p->transform);
    const double across = at.x * nx + at.y * ny;
    EXPECT_NEAR(across, std::round(across), 1e-9) << "rows pass at multiples of the spacing";
    rows.push_back(std::lround(across));
  }
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  EXPECT_EQ(rows.size(), 13u) << "every row that crosses the square, 12.5 spacings across";
}

// The boundary fills its whole box, so most tries land inside: at most 100 and at least 90
// symbols.
TEST_F(HatchSymbols, RandomScatterTriesAreTheBoxOverTheCellSquared) {
  TELKHatch hatch("SCATTER", symbols(0, 1, 0, 0));
  const std::vector<AcGePoint3d> box{{0, 0, 0}, {100, 0, 0}, {100, 100, 0}, {0, 100, 0}};
  const auto d = draws(hatch, box);
  EXPECT_LE(d.size(), 100u);
  EXPECT_GE(d.size(), 90u) << "almost every try lies inside";
}

// Cases that draw nothing. The symbol is the none-id. The scale is 0 (x 200, packed(0,0)) or below
// 0 (packed(-10000,0), a low word of −1). Either spacing is zero or negative. Finally, a null
// string gives eInvalidInput.
TEST_F(HatchSymbols, InputsThatDrawNothing) {
  TELKHatch none("NONE", symbols(1, 1));
  none.style.symbolId = telkNoSymbolId();
  EXPECT_TRUE(draws(none, square_).empty()) << "the symbol of raw value 1";
  TELKHatch grid("GRID", symbols(1, 1));
  for (double x : {200.0, packed(0, 0), packed(-10000, 0)}) {
    str_.styles.data[0].lineScale = AcGeScale2d(x, 0);
    EXPECT_TRUE(draws(grid, square_).empty()) << "a scale of 0 or less, x " << x;
  }
  str_.styles.data[0].lineScale = AcGeScale2d(1, 0);
  for (TelkHatchStyle s : {symbols(-1, 1), symbols(1, 0), symbols(0, 0), symbols(0, -1)}) {
    TELKHatch h("ZERO", s);
    EXPECT_TRUE(draws(h, square_).empty()) << s.spacing1 << " " << s.spacing2;
  }
  rec_.log.clear();
  EXPECT_EQ(grid.drawSymbolHatching(rec_.world(), square_.data(), 4, nullptr, 0), Acad::eInvalidInput);
  // At x 0.5 the spacings halve, so there are 20×20 = 400 cells in the square.
  str_.styles.data[0].lineScale = AcGeScale2d(0.5, 0);
  EXPECT_EQ(draws(grid, square_).size(), 400u) << "x 0.5 halves the spacings";
}

// A grid of more symbols than the cap draws none, and scattering stops at the cap of tries: each says so to
// the recorder, which warns once.
TEST_F(HatchSymbols, ACapReachedIsAWarning) {
  struct Case {
    const char* name;
    TelkHatchStyle style;
    const char* warning;
  };
  // A boundary of almost no area across a large box: few tries land inside it.
  const std::vector<AcGePoint3d> sliver{{0, 0, 0}, {10000, 10000, 0}, {0, 0.001, 0}};
  for (const Case& c :
       {Case{"grid", symbols(0.001, 0.001),
             "a symbol hatching needs more than its cap of 1000000 symbols: it is not drawn"},
        Case{"scatter", symbols(0, 0.1),
             "a scattered symbol hatching needs more than its cap of 1000000 tries: only that many are made"}}) {
    SCOPED_TRACE(c.name);
    TELKHatch hatch(c.name, c.style);
    rec_.warnings.clear();
    draws(hatch, sliver);
    draws(hatch, sliver);
    EXPECT_EQ(rec_.warnings, (std::vector<std::string>{std::string("an entity: ") + c.warning}));
  }
  rec_.warnings.clear();
  // A grid of 100 symbols, below the cap, warns nothing.
  TELKHatch fits("GRID", symbols(1, 1));
  EXPECT_EQ(draws(fits, square_).size(), 100u);
  EXPECT_TRUE(rec_.warnings.empty());
}

}  // namespace

namespace {

class HatchCross : public HatchSymbols {};

// The boundary is raised to z 7, but the lines come out at z 0, two points each, with base marker
// −1 and inside the square. A spacing2 of 0.5e-8 is below the 1e-8 threshold, so only the first
// family draws, just as at 0.
TEST_F(HatchCross, OneOrTwoFamiliesOfLinesAtZeroClippedToTheBoundary) {
  std::vector<AcGePoint3d> raised = square_;
  for (auto& p : raised) p.z = 7;
  for (double spacing2 : {0.0, 0.5e-8, 2.0}) {
    SCOPED_TRACE(spacing2);
    TELKHatch hatch("CROSS", lines(1, 0, spacing2, 1.5707963267948966));
    rec_.log.clear();
    ASSERT_EQ(hatch.drawHatching(rec_.world(), raised.data(), 4, &str_, 0), Acad::eOk);
    const auto lines = rec_.ofKind(Kind::kPolyline);
    // Lines at 0 .. 9 (one lying along an edge belongs to the side it bounds from below only), then 6 more
    // across at spacing 2.
    const std::size_t expected = spacing2 >= 1e-8 ? 10u + 6u : 10u;
    EXPECT_EQ(lines.size(), expected);
    for (const auto* l : lines) {
      ASSERT_EQ(l->points.size(), 2u);
      EXPECT_EQ(l->points[0].z, 0);
      EXPECT_EQ(l->baseMarker, -1);
      for (const auto& p : l->points) {
        EXPECT_GE(p.x, -1e-9);
        EXPECT_LE(p.x, 10 + 1e-9);
        EXPECT_GE(p.y, -1e-9);
        EXPECT_LE(p.y, 10 + 1e-9);
      }
    }
  }
}

// A null string fails with eInvalidInput even though both families are valid. When the first
// family's spacing is −1, that family's status is returned, yet the second family (angle 0,
// spacing 1) still draws its 10 lines.
TEST_F(HatchCross, AnswersTheFirstFailingFamilyAndNeedsAString) {
  TELKHatch hatch("CROSS", lines(1, 0, 1, 0.5));
  hatch.style.spacing2 = 1e-8;  // drawn by the host hatch: fine
  EXPECT_EQ(hatch.drawCrossHatching(rec_.world(), square_.data(), 4, nullptr, 0), Acad::eInvalidInput);
  TELKHatch bad("BAD", lines(1, 0, 1, 0));
  bad.style.spacing1 = -1;
  rec_.log.clear();
  EXPECT_EQ(bad.drawCrossHatching(rec_.world(), square_.data(), 4, &str_, 0), Acad::eInvalidInput);
  EXPECT_EQ(rec_.ofKind(Kind::kPolyline).size(), 10u) << "the second family still draws";
}

// Spacing 0.001 draws polygons. The 0.0011 row is drawn at spacing 1 to keep the line count small,
// and it stands for a spacing above the solid threshold. The symbol row's 0.0005 is replaced by
// symbols(1, 1), so only the symbol decides that row.
TEST_F(HatchCross, TheDispatcherChoosesByTheSymbolAndTheFirstSpacing) {
  struct Row {
    double spacing1;
    bool symbol;
    Kind kind;
  };
  for (const Row& r :
       {Row{0.001, false, Kind::kPolygon}, Row{0.0011, false, Kind::kPolyline}, Row{0.0005, true, Kind::kDraw}}) {
    TelkHatchStyle s = lines(r.spacing1 == 0.0011 ? 1 : r.spacing1, 0);
    if (r.symbol) s = symbols(1, 1);
    TELKHatch hatch("ANY", s);
    rec_.log.clear();
    rec_.expandDraws = false;
    hatch.drawHatching(rec_.world(), square_.data(), 4, &str_, 0);
    EXPECT_FALSE(rec_.ofKind(r.kind).empty()) << r.spacing1;
  }
}

// A string's hatched segments: filled through their style (a fallback of lines 0.1 apart when it does not
// open), the outline only for a negative y, and filled also when the last break is a gap at the end.
class HatchedString : public HatchSymbols {
 protected:
  // A closed square string of five points, its first point repeated, hatched through style. y sets
  // whether the outline shows, and gapAtEnd adds a discontinuity at the last break.
  AcDbObjectId addString(AcDbObjectId style, double y, bool gapAtEnd = false) {
    auto* str = new TELKString;
    for (const auto& p : square_) str->appendPoint(p);
    str->appendPoint(square_[0]);
    str->styles.data[0].hatching = 1;
    str->styles.data[0].macroId = style;
    str->styles.data[0].lineScale = AcGeScale2d(1, y);
    if (gapAtEnd) str->appendDiscontinuity(5);
    AcDbBlockTableRecord* space = nullptr;
    AcDbObjectId id;
    EXPECT_EQ(acdbOpenObject(space, db_->modelSpaceId(), AcDb::kForWrite), Acad::eOk);
    EXPECT_EQ(space->appendAcDbEntity(id, str), Acad::eOk);
    str->close();
    space->close();
    return id;
  }
  // Regenerates the entity in one plan view and joins the world primitives with every viewport's.
  std::vector<gistub::Primitive> drawn(AcDbObjectId id) {
    AcDbEntity* ent = nullptr;
    EXPECT_EQ(acdbOpenAcDbEntity(ent, id, AcDb::kForRead), Acad::eOk);
    const gitest::RegenResult r = gitest::regen(ent, {gistub::View::plan()});
    ent->close();
    std::vector<gistub::Primitive> all = r.world;
    for (const auto& v : r.viewports) all.insert(all.end(), v.begin(), v.end());
    return all;
  }
  static std::size_t count(const std::vector<gistub::Primitive>& prims, Kind kind, std::size_t points) {
    return std::count_if(prims.begin(), prims.end(),
                         [&](const gistub::Primitive& p) { return p.kind == kind && p.points.size() == points; });
  }
};

TEST_F(HatchedString, FillsThroughItsStyleWithTheOutlineOnlyForANegativeY) {
  const AcDbObjectId style = store(new TELKHatch("CROSS", lines(1, 0)));
  const auto plain = drawn(addString(style, 0));
  EXPECT_EQ(count(plain, Kind::kPolyline, 2), 10u);
  EXPECT_EQ(count(plain, Kind::kPolyline, 5), 0u) << "no outline";
  const auto outlined = drawn(addString(style, -1));
  EXPECT_EQ(count(outlined, Kind::kPolyline, 2), 10u);
  EXPECT_EQ(count(outlined, Kind::kPolyline, 5), 1u) << "the outline";
  const auto solid = drawn(addString(store(new TELKHatch("SOLID", lines(0.001, 0))), 0));
  EXPECT_EQ(count(solid, Kind::kPolygon, 4), 2u);
}

TEST_F(HatchedString, AGapAtTheEndStillFillsAndAStyleThatDoesNotOpenFallsBack) {
  const AcDbObjectId style = store(new TELKHatch("CROSS", lines(1, 0)));
  EXPECT_EQ(count(drawn(addString(style, 0, true)), Kind::kPolyline, 2), 10u);
  EXPECT_EQ(count(drawn(addString(AcDbObjectId(), 0)), Kind::kPolyline, 2), 100u) << "lines 0.1 apart";
}

}  // namespace
