// The triangulation kernel on a small fixed input (a dozen points and one breakline), its triangles as
// text in a canonical order, against tests/data/kernel/triangles.txt.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "GoldenText.h"
#include "ZQTriangle.h"

namespace {

// One triangle: its vertices as "x y z", rotated so the smallest comes first (the clockwise order kept),
// and the constraint of each edge after that rotation.
std::string triangleLine(const ZQTriangle& k, const TinTriangle& t) {
  std::string v[3];
  for (int i = 0; i < 3; ++i) {
    const TinPoint& p = k.point(t.vertex[i]);
    v[i] = golden::real(p.x) + " " + golden::real(p.y) + " " + golden::real(p.z);
  }
  int first = 0;
  for (int i = 1; i < 3; ++i)
    if (v[i] < v[first]) first = i;
  std::string line;
  for (int i = 0; i < 3; ++i) line += (i ? " | " : "") + v[(first + i) % 3];
  line += " | edges";
  for (int i = 0; i < 3; ++i) line += " " + std::to_string(t.constraint[(first + i) % 3]);
  return line;
}

TEST(KernelTriangles, DozenPointsAndABreakline) {
  const std::vector<TinPoint> points = {{0, 0, 10},      {30, 0, 11},    {60, 2, 12.5},  {5, 25, 10.5},
                                        {28, 22, 11.25}, {55, 30, 13},   {2, 50, 9.75},  {31, 48, 10},
                                        {58, 55, 12},    {15, 12, 10.1}, {44, 14, 11.9}, {40, 40, 12.2}};
  const std::vector<TinPoint> breakline = {{3, 38, 9.5}, {20, 30, 10.8}, {42, 26, 11.6}, {59, 42, 12.4}};
  ZQTriangle k;
  const double x0 = -1, y0 = -1, x1 = 61, y1 = 56;
  k.reserve(static_cast<int>(points.size() + breakline.size()));
  k.setExtents(&x0, &y0, &x1, &y1);
  k.insertString(points.data(), static_cast<int>(points.size()), ZQTriangle::kPoints, 0);
  k.insertString(breakline.data(), static_cast<int>(breakline.size()), ZQTriangle::kBreakline, 7);
  ASSERT_EQ(k.status(), Acad::eOk);

  // Triangles with a frame corner (vertices 0 to 3) are not part of the surface.
  std::vector<std::string> lines;
  for (int i = 0; i < k.triangleCount(); ++i) {
    const TinTriangle& t = k.triangle(i);
    if (t.vertex[0] < 4 || t.vertex[1] < 4 || t.vertex[2] < 4) continue;
    lines.push_back(triangleLine(k, t));
  }
  std::sort(lines.begin(), lines.end());
  std::string text = "# " + std::to_string(k.pointCount()) + " points, " + std::to_string(lines.size()) +
                     " triangles without a frame corner\n";
  for (const std::string& l : lines) text += l + "\n";
  const std::string report = golden::compareWithGolden(text, std::string(ZQ_GOLDEN_DATA) + "/kernel/triangles.txt");
  EXPECT_TRUE(report.empty()) << report;
}

}  // namespace
