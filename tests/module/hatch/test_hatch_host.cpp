// The host hatch as the styles evaluate it: user-defined lines through the origin clipped by the even-odd
// rule, no lines for "SOLID", and the spaces and counts it refuses; and what it draws.
#include <gtest/gtest.h>

#include <cmath>
#include <regex>

#include "db/AcDbHatch.h"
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
// cannot be evaluated or the pattern is one the hatch has no lines for.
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
      {"predefined_pattern", {0, 0, 1}, 1, AcDbHatch::kPreDefined, L"ANSI31", false, 1},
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

}  // namespace
