// The host hatch as the styles evaluate it: user-defined lines through the origin clipped by the even-odd
// rule, no lines for "SOLID", and the spaces and counts it refuses; and what it draws.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <regex>

#include "db/AcDbHatch.h"
#include "db/AcDbLine.h"
#include "gi/RecordingDraw.h"
#include "gi/SvgRender.h"

namespace {

AcGePoint2dArray ring(std::initializer_list<AcGePoint2d> pts) {
  AcGePoint2dArray a;
  for (const auto& p : pts) a.append(p);
  return a;
}

TEST(HostHatch, UserDefinedLinesAreClippedByTheEvenOddRule) {
  AcDbHatch h;
  const AcGeDoubleArray none;
  h.appendLoop(0x40, ring({{0, 0}, {10, 0}, {10, 10}, {0, 10}}), none);
  h.appendLoop(0, ring({{3, 3}, {7, 3}, {7, 7}, {3, 7}}), none);  // a hole
  Adesk::Int32 type = 0;
  AcGePoint2dArray v;
  AcGeDoubleArray b;
  ASSERT_EQ(h.getLoopAt(0, type, v, b), Acad::eOk);
  EXPECT_EQ(type, 0x40) << "stored as given";
  h.setPattern(AcDbHatch::kUserDefined, L"");
  h.setPatternSpace(1);
  h.setPatternAngle(0);
  ASSERT_EQ(h.evaluateHatch(), Acad::eOk);
  int split = 0;
  for (int i = 0; i < h.numHatchLines(); ++i) {
    AcGePoint2d s, e;
    ASSERT_EQ(h.getHatchLineDataAt(i, s, e), Acad::eOk);
    EXPECT_EQ(s.y, e.y);
    EXPECT_LT(s.x, e.x);
    if (s.y > 3 && s.y < 7 && (e.x == 3 || s.x == 7)) ++split;
  }
  EXPECT_EQ(split, 2 * 3) << "rows 4, 5, 6 cut in two by the hole";
  AcGePoint2d s, e;
  EXPECT_EQ(h.getHatchLineDataAt(h.numHatchLines(), s, e), Acad::eInvalidIndex);
}

TEST(HostHatch, SolidHasNoLinesAndBadSpacesOrTooManyLinesAnswerAStatus) {
  AcDbHatch h;
  h.appendLoop(0, ring({{0, 0}, {10, 0}, {10, 10}}), AcGeDoubleArray());
  h.setPattern(AcDbHatch::kPreDefined, L"SOLID");
  EXPECT_EQ(h.evaluateHatch(), Acad::eOk);
  EXPECT_EQ(h.numHatchLines(), 0);
  h.setPattern(AcDbHatch::kUserDefined, L"");
  for (double space : {0.0, -1.0}) {
    h.setPatternSpace(space);
    EXPECT_EQ(h.evaluateHatch(), Acad::eInvalidInput) << space;
  }
  h.setPatternSpace(1e-6);
  EXPECT_EQ(h.evaluateHatch(), Acad::eGeneralModelingFailure) << "more than the cap of lines";
  EXPECT_EQ(h.numHatchLines(), 0);
  gistub::RecordingDraw rec;
  h.worldDraw(rec.world());
  EXPECT_TRUE(rec.nothingDrawn());
  EXPECT_EQ(rec.warnings,
            (std::vector<std::string>{
                "an entity: the hatch pattern needs more than its cap of 1000000 lines: it is not drawn"}))
      << "the cap reached is said";
}

// Bulged edges are arcs: a circle made of two half circles is cut at the circle at any angle, and a side
// that bulges out or in moves the lines' ends with it.
TEST(HostHatch, BulgedEdgesAreFollowedAsArcs) {
  for (double angle : {0.0, 0.3, -2.0}) {
    SCOPED_TRACE(angle);
    AcDbHatch h;
    AcGeDoubleArray halves;
    halves.append(1);
    halves.append(1);
    h.appendLoop(0, ring({{0, 0}, {10, 0}}), halves);  // centre (5, 0), radius 5
    h.setPattern(AcDbHatch::kUserDefined, L"");
    h.setPatternSpace(0.7);
    h.setPatternAngle(angle);
    ASSERT_EQ(h.evaluateHatch(), Acad::eOk);
    const double across = -5 * std::sin(angle);  // the centre's offset across the lines
    int expected = 0;
    for (int k = -20; k <= 20; ++k) expected += std::fabs(k * 0.7 - across) < 5;
    ASSERT_EQ(h.numHatchLines(), expected);
    for (int i = 0; i < h.numHatchLines(); ++i) {
      AcGePoint2d s, e;
      h.getHatchLineDataAt(i, s, e);
      EXPECT_NEAR(std::hypot(s.x - 5, s.y), 5, 1e-9);
      EXPECT_NEAR(std::hypot(e.x - 5, e.y), 5, 1e-9);
    }
  }
  struct Side {
    double bulge, endAt1, endAt5;  // the line's right end at y = 1 and y = 5
  };
  for (const Side& side : {Side{1, 10 + 3, 15}, Side{-1, 10 - 3, 5}, Side{0, 10, 10}}) {
    SCOPED_TRACE(side.bulge);
    AcDbHatch h;
    AcGeDoubleArray b;
    for (double v : {0.0, side.bulge, 0.0, 0.0}) b.append(v);
    h.appendLoop(0, ring({{0, 0}, {10, 0}, {10, 10}, {0, 10}}), b);
    h.setPattern(AcDbHatch::kUserDefined, L"");
    h.setPatternSpace(1);
    ASSERT_EQ(h.evaluateHatch(), Acad::eOk);
    int checked = 0;
    for (int i = 0; i < h.numHatchLines(); ++i) {
      AcGePoint2d s, e;
      h.getHatchLineDataAt(i, s, e);
      EXPECT_EQ(s.x, 0);
      if (s.y == 1 || s.y == 5) {
        EXPECT_NEAR(e.x, s.y == 1 ? side.endAt1 : side.endAt5, 1e-9) << s.y;
        ++checked;
      }
    }
    EXPECT_EQ(checked, 2);
  }
}

// A drawn user-defined hatch: its evaluated lines, in its plane at its elevation; nothing when the family
// cannot be evaluated.
struct LineDrawCase {
  const char* name;
  AcGeVector3d normal;
  double space;
  AcDbHatch::HatchPatternType type;
  const wchar_t* pattern;
  bool drawsLines;
  double xSign;  // drawn x of a plan x (the plane seen from below mirrors x)
};

TEST(HostHatchDraw, UserDefinedLinesAreDrawnInTheHatchPlane) {
  const LineDrawCase cases[] = {
      {"plan_at_elevation", {0, 0, 1}, 1, AcDbHatch::kUserDefined, L"", true, 1},
      {"seen_from_below", {0, 0, -1}, 1, AcDbHatch::kUserDefined, L"_USER", true, -1},
      {"zero_space", {0, 0, 1}, 0, AcDbHatch::kUserDefined, L"", false, 1},
      {"negative_space", {0, 0, 1}, -2, AcDbHatch::kUserDefined, L"", false, 1},
      {"more_lines_than_the_cap", {0, 0, 1}, 1e-6, AcDbHatch::kUserDefined, L"", false, 1},
  };
  for (const LineDrawCase& c : cases) {
    SCOPED_TRACE(c.name);
    AcDbHatch h;
    h.setNormal(c.normal);
    h.setElevation(2);
    h.appendLoop(0, ring({{0, 0}, {10, 0}, {10, 10}, {0, 10}}), AcGeDoubleArray());
    h.appendLoop(0, ring({{3, 3}, {7, 3}, {7, 7}, {3, 7}}), AcGeDoubleArray());
    h.setPattern(c.type, c.pattern);
    h.setPatternSpace(c.space);
    h.setPatternAngle(0.3);
    gistub::RecordingDraw rec;
    EXPECT_TRUE(h.worldDraw(rec.world()));
    const std::vector<std::vector<AcGePoint3d>> drawn = rec.polylines();
    if (!c.drawsLines) {
      EXPECT_TRUE(rec.nothingDrawn());
      continue;
    }
    ASSERT_EQ(h.evaluateHatch(), Acad::eOk);
    ASSERT_GT(h.numHatchLines(), 10);
    ASSERT_EQ(static_cast<int>(drawn.size()), h.numHatchLines());
    for (int i = 0; i < h.numHatchLines(); ++i) {
      AcGePoint2d s, e;
      h.getHatchLineDataAt(i, s, e);
      ASSERT_EQ(drawn[i].size(), 2u);
      EXPECT_NEAR(drawn[i][0].x, c.xSign * s.x, 1e-9);
      EXPECT_NEAR(drawn[i][0].y, s.y, 1e-9);
      EXPECT_NEAR(drawn[i][1].x, c.xSign * e.x, 1e-9);
      EXPECT_NEAR(drawn[i][1].y, e.y, 1e-9);
      EXPECT_NEAR(drawn[i][0].z, 2 * c.normal.z, 1e-9) << "at the elevation along the normal";
    }
  }
}

// "SOLID" draws one filled shell: a loop inside an odd number of others is a hole of the loop around it,
// an island in a hole is a face again, a loop touching another at a corner is a face of its own, and an arc
// edge is divided into chords. The render fills each face with its holes by the even-odd rule.
TEST(HostHatchDraw, SolidFillIsAShellWithItsHoles) {
  AcDbHatch h;
  h.setPattern(AcDbHatch::kPreDefined, L"SOLID");
  const AcGeDoubleArray none;
  h.appendLoop(0, ring({{2, 2}, {8, 2}, {8, 8}, {2, 8}}), none);      // hole
  h.appendLoop(0, ring({{0, 0}, {10, 0}, {10, 10}, {0, 10}}), none);  // face
  h.appendLoop(0, ring({{4, 4}, {6, 4}, {6, 6}, {4, 6}}), none);      // island
  h.appendLoop(0, ring({{10, 10}, {14, 10}, {14, 14}}), none);        // touches the face's corner
  AcGeDoubleArray halves;
  halves.append(1);
  halves.append(1);
  h.appendLoop(0, ring({{20, 0}, {24, 0}}), halves);  // a circle of two half circles
  gistub::RecordingDraw rec;
  EXPECT_TRUE(h.worldDraw(rec.world()));
  const auto shells = rec.ofKind(gistub::Kind::kShell);
  ASSERT_EQ(shells.size(), 1u);
  ASSERT_EQ(rec.log.size(), 1u);
  const gistub::Primitive& shell = *shells[0];
  EXPECT_EQ(shell.traits.fill, kAcGiFillAlways);
  std::vector<int> counts;  // the face list's counts, a hole's negative
  for (std::size_t i = 0; i < shell.faces.size(); i += std::abs(shell.faces[i]) + 1) counts.push_back(shell.faces[i]);
  ASSERT_EQ(counts.size(), 5u);
  EXPECT_EQ((std::vector<int>{counts[0], counts[1], counts[2], counts[3]}), (std::vector<int>{4, -4, 4, 3}));
  EXPECT_GT(counts[4], 16) << "the circle in chords";
  for (const AcGePoint3d& p : shell.model) EXPECT_EQ(p.z, 0);
  for (Adesk::UInt8 v : shell.edgeVisibility) EXPECT_EQ(v, kAcGiInvisible) << "a fill has no outline";
  EXPECT_EQ(shell.edgeVisibility.size(), shell.model.size());

  const std::string svg = svgrender::toSvg(rec.log, gistub::View::plan());
  const std::regex path("<path d=\"([^\"]*)\" fill-rule=\"evenodd\"");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(svg, m, path)) << svg;
  const std::string d = m[1];
  EXPECT_EQ(std::count(d.begin(), d.end(), 'M'), 2) << "the face and its hole: " << d;
}

AcGeDoubleArray dashes(std::initializer_list<double> vs) {
  AcGeDoubleArray a;
  for (double v : vs) a.append(v);
  return a;
}

AcDbHatch::Edge lineEdge(AcGePoint2d a, AcGePoint2d b) {
  AcDbHatch::Edge e;
  e.type = AcDbHatch::Edge::kLine;
  e.start = a, e.end = b;
  return e;
}

std::vector<std::pair<AcGePoint2d, AcGePoint2d>> linesOf(AcDbHatch& h) {
  std::vector<std::pair<AcGePoint2d, AcGePoint2d>> out;
  for (int i = 0; i < h.numHatchLines(); ++i) {
    AcGePoint2d s, e;
    h.getHatchLineDataAt(i, s, e);
    out.emplace_back(s, e);
  }
  return out;
}

// A predefined pattern's definition lines: rows through base + k offset, each dashed from its own start
// (the offset's part along the lines shifts the dashes row by row); dots are lines of no length.
TEST(HostHatch, DefinitionLinesAreDashedFromTheirBase) {
  AcDbHatch h;
  h.appendLoop(0, ring({{0, 0}, {10, 0}, {10, 10}, {0, 10}}), AcGeDoubleArray());
  h.setPattern(AcDbHatch::kPreDefined, L"DASHED");
  h.setPatternDefinition({{0, {0, 0.5}, {0.25, 1}, dashes({1, -1})}});
  ASSERT_EQ(h.evaluateHatch(), Acad::eOk);
  std::map<double, double> drawnPerRow;
  for (const auto& [s, e] : linesOf(h)) {
    EXPECT_EQ(s.y, e.y);
    EXPECT_LE(e.x - s.x, 1 + 1e-12);
    EXPECT_GE(s.x, 0);
    EXPECT_LE(e.x, 10);
    // Row j's dashes start at x = 0.25 j (mod 2).
    const double j = s.y - 0.5;
    const double phase = std::fmod(s.x - 0.25 * j + 20, 2.0);
    if (s.x > 0) {
      EXPECT_NEAR(phase, 0, 1e-9) << s.x << " on row " << j;
    }
    drawnPerRow[s.y] += e.x - s.x;
  }
  ASSERT_EQ(drawnPerRow.size(), 10u);
  for (const auto& [y, length] : drawnPerRow) EXPECT_NEAR(length, 5, 1e-9) << y;

  AcDbHatch dots;
  dots.appendLoop(0, ring({{0, -0.25}, {10, -0.25}, {10, 10.25}, {0, 10.25}}), AcGeDoubleArray());
  dots.setPattern(AcDbHatch::kPreDefined, L"DOTS");
  dots.setPatternDefinition({{M_PI / 2, {0.5, 0}, {-2, 0}, dashes({0, -1})}});
  ASSERT_EQ(dots.evaluateHatch(), Acad::eOk);
  ASSERT_EQ(dots.numHatchLines(), 5 * 11) << "five columns of dots at y = 0 .. 10";
  for (const auto& [s, e] : linesOf(dots)) EXPECT_EQ(s, e);
}

// Families the hatch cannot draw give no lines; more dashes than the cap answer a status.
TEST(HostHatch, DegenerateDefinitionLinesGiveNoLines) {
  struct Case {
    const char* name;
    AcDbHatch::PatternLine line;
    Acad::ErrorStatus status;
  };
  const Case cases[] = {
      {"offset_along_the_lines", {0, {0, 0}, {1, 0}, {}}, Acad::eOk},
      {"dashes_of_no_length", {0, {0, 0}, {0, 1}, dashes({0, 0})}, Acad::eOk},
      {"gaps_only", {0, {0, 0}, {0, 1}, dashes({-1e-12})}, Acad::eOk},
      {"not_finite", {NAN, {0, 0}, {0, 1}, {}}, Acad::eOk},
      {"more_dashes_than_the_cap", {0, {0, 0}, {0, 1}, dashes({1e-5, -1e-5})}, Acad::eGeneralModelingFailure},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AcDbHatch h;
    h.appendLoop(0, ring({{0, 0}, {10, 0}, {10, 10}, {0, 10}}), AcGeDoubleArray());
    h.setPattern(AcDbHatch::kCustomDefined, L"MINE");
    h.setPatternDefinition({c.line});
    EXPECT_EQ(h.evaluateHatch(), c.status);
    EXPECT_EQ(h.numHatchLines(), 0);
    gistub::RecordingDraw rec;
    h.worldDraw(rec.world());
    EXPECT_TRUE(rec.nothingDrawn());
  }
}

// Edge loops bound the lines as their curves do: a whole circle and a clockwise half circle exactly, an
// elliptic arc and a spline by their chords.
TEST(HostHatch, EdgeLoopsBoundTheLinesAsTheirCurves) {
  struct Case {
    const char* name;
    std::vector<AcDbHatch::Edge> edges;
    double (*offCurve)(const AcGePoint2d&);  // 0 on the curved edge
    double tolerance;
  };
  AcDbHatch::Edge circle;
  circle.type = AcDbHatch::Edge::kCirArc;
  circle.center.set(5, 0), circle.radius = 5, circle.startAngle = 0, circle.endAngle = 2 * M_PI;
  AcDbHatch::Edge top = circle;  // clockwise from (0, 0) over the top to (10, 0)
  top.startAngle = M_PI, top.endAngle = 2 * M_PI, top.ccw = false;
  AcDbHatch::Edge ellipse;  // the upper half of x^2 / 25 + y^2 / 4 = 1, from (5, 0) to (-5, 0)
  ellipse.type = AcDbHatch::Edge::kEllArc;
  ellipse.majorAxis.set(5, 0), ellipse.minorRatio = 0.4, ellipse.startAngle = 0, ellipse.endAngle = M_PI;
  AcDbHatch::Edge quarter;  // a rational quadratic: the unit quarter circle from (1, 0) to (0, 1)
  quarter.type = AcDbHatch::Edge::kSpline;
  quarter.degree = 2, quarter.rational = true;
  quarter.knots = dashes({0, 0, 0, 1, 1, 1});
  quarter.controlPoints = ring({{1, 0}, {1, 1}, {0, 1}});
  quarter.weights = dashes({1, std::sqrt(0.5), 1});
  const Case cases[] = {
      {"whole_circle", {circle}, [](const AcGePoint2d& p) { return std::hypot(p.x - 5, p.y) - 5; }, 1e-9},
      {"clockwise_half_circle",
       {lineEdge({10, 0}, {0, 0}), top},
       [](const AcGePoint2d& p) { return p.y < 0 ? 1.0 : std::hypot(p.x - 5, p.y) - 5; },
       1e-9},
      {"elliptic_arc",
       {ellipse, lineEdge({-5, 0}, {5, 0})},
       [](const AcGePoint2d& p) { return p.y < 0 ? 1.0 : p.x * p.x / 25 + p.y * p.y / 4 - 1; },
       1e-2},
      {"spline",
       {quarter, lineEdge({0, 1}, {0, 0}), lineEdge({0, 0}, {1, 0})},
       [](const AcGePoint2d& p) { return p.x < -1e-12 || p.y < -1e-12 ? 1.0 : std::hypot(p.x, p.y) - 1; },
       1e-3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AcDbHatch h;
    h.appendLoop(1, c.edges);
    EXPECT_TRUE(h.isEdgeLoop(0));
    h.setPattern(AcDbHatch::kUserDefined, L"");
    h.setPatternSpace(0.05);
    h.setPatternAngle(0.3);
    ASSERT_EQ(h.evaluateHatch(), Acad::eOk);
    ASSERT_GT(h.numHatchLines(), 5);
    int onCurve = 0;
    for (const auto& [s, e] : linesOf(h))
      for (const AcGePoint2d& p : {s, e}) onCurve += std::fabs(c.offCurve(p)) < c.tolerance;
    EXPECT_GE(onCurve, h.numHatchLines()) << "half the ends or more lie on the curved edge";
  }
}

// A pattern explodes into host lines in the hatch's plane with its properties; "SOLID" does not explode.
TEST(HostHatch, APatternExplodesIntoItsLines) {
  AcDbHatch h;
  h.setElevation(3);
  h.setColorIndex(4);
  h.appendLoop(1, {lineEdge({0, 0}, {10, 0}), lineEdge({10, 0}, {5, 8}), lineEdge({5, 8}, {0, 0})});
  h.setPattern(AcDbHatch::kUserDefined, L"");
  h.setPatternSpace(1);
  ASSERT_EQ(h.evaluateHatch(), Acad::eOk);
  AcDbVoidPtrArray pieces;
  ASSERT_EQ(h.explode(pieces), Acad::eOk);
  ASSERT_EQ(pieces.length(), h.numHatchLines());
  ASSERT_EQ(pieces.length(), 8) << "rows 0 .. 7 of the triangle";
  for (int i = 0; i < pieces.length(); ++i) {
    std::unique_ptr<AcDbLine> line(static_cast<AcDbLine*>(pieces[i]));
    AcGePoint2d s, e;
    h.getHatchLineDataAt(i, s, e);
    EXPECT_EQ(line->startPoint(), AcGePoint3d(s.x, s.y, 3));
    EXPECT_EQ(line->endPoint(), AcGePoint3d(e.x, e.y, 3));
    EXPECT_EQ(line->colorIndex(), 4);
  }
  h.setPattern(AcDbHatch::kPreDefined, L"SOLID");
  AcDbVoidPtrArray none;
  EXPECT_EQ(h.explode(none), Acad::eNotApplicable);
  EXPECT_EQ(none.length(), 0);
  gistub::RecordingDraw rec;
  h.worldDraw(rec.world());
  const auto shells = rec.ofKind(gistub::Kind::kShell);
  ASSERT_EQ(shells.size(), 1u);
  EXPECT_EQ(shells[0]->model.size(), 3u) << "the three-line loop filled";
}

// A predefined pattern given without definition lines draws its loops' outlines, closed, at its elevation.
TEST(HostHatchDraw, APatternWithoutLinesDrawsItsOutlines) {
  AcDbHatch h;
  h.setElevation(2);
  h.appendLoop(0, ring({{0, 0}, {10, 0}, {10, 10}, {0, 10}}), AcGeDoubleArray());
  h.appendLoop(1, {lineEdge({3, 3}, {7, 3}), lineEdge({7, 3}, {5, 6}), lineEdge({5, 6}, {3, 3})});
  h.setPattern(AcDbHatch::kPreDefined, L"ANSI31");
  gistub::RecordingDraw rec;
  EXPECT_TRUE(h.worldDraw(rec.world()));
  const std::vector<std::vector<AcGePoint3d>> drawn = rec.polylines();
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(drawn[0].size(), 5u);
  EXPECT_EQ(drawn[1].size(), 4u);
  for (const auto& outline : drawn) {
    EXPECT_EQ(outline.front(), outline.back());
    for (const AcGePoint3d& p : outline) EXPECT_EQ(p.z, 2);
  }
  EXPECT_EQ(h.evaluateHatch(), Acad::eOk);
  EXPECT_EQ(h.numHatchLines(), 0) << "it has no lines";
}

}  // namespace
