// With the flat rules off, random points give the Delaunay triangulation: the same edges as CGAL's.
#include <gtest/gtest.h>

#include <CGAL/Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Triangulation_vertex_base_with_info_2.h>

#include <cmath>
#include <map>

#include "CaseNames.h"
#include "kernel_support.h"

namespace {

using Epick = CGAL::Exact_predicates_inexact_constructions_kernel;
using Vb = CGAL::Triangulation_vertex_base_with_info_2<int, Epick>;
using Tds = CGAL::Triangulation_data_structure_2<Vb>;
using Delaunay = CGAL::Delaunay_triangulation_2<Epick, Tds>;

// Edges of the reference triangulation of the kernel's own points, frame corners included.
std::set<std::pair<int, int>> referenceEdges(const ZQTriangle& k) {
  std::vector<std::pair<Epick::Point_2, int>> pts;
  for (int i = 0; i < k.pointCount(); ++i) pts.push_back({Epick::Point_2(k.point(i).x, k.point(i).y), i});
  Delaunay dt(pts.begin(), pts.end());
  std::set<std::pair<int, int>> edges;
  for (auto e = dt.finite_edges_begin(); e != dt.finite_edges_end(); ++e) {
    int a = e->first->vertex(Delaunay::cw(e->second))->info();
    int b = e->first->vertex(Delaunay::ccw(e->second))->info();
    edges.insert({std::min(a, b), std::max(a, b)});
  }
  return edges;
}

struct ReferenceCase {
  int n;
  double x0, y0, span;
  bool surveyGrid = false;  // a 1 m grid, each point off by up to 5 mm: nearly cocircular everywhere
};

std::vector<TinPoint> inputOf(const ReferenceCase& c) {
  if (!c.surveyGrid) return randomPoints(1234 + c.n, c.n, c.x0, c.y0, c.x0 + c.span, c.y0 + c.span);
  std::vector<TinPoint> pts = randomPoints(99, c.n, -0.005, -0.005, 0.005, 0.005);
  const int side = static_cast<int>(std::ceil(std::sqrt(c.n)));
  for (int i = 0; i < c.n; ++i) {
    pts[i].x += c.x0 + i % side;
    pts[i].y += c.y0 + i / side;  // NOLINT(bugprone-integer-division): the grid row
  }
  return pts;
}
class DelaunayReference : public ::testing::TestWithParam<ReferenceCase> {};

TEST_P(DelaunayReference, SameEdgesAsTheReference) {
  ReferenceCase c = GetParam();
#if defined(__SANITIZE_ADDRESS__)
  if (c.n > 20000) c.n = 20000;  // the sanitizer build runs the same check on fewer points
#endif
  ZQTriangle k;
  k.flatRuleOff = 1;
  frame(k, c.x0, c.y0, c.x0 + c.span, c.y0 + c.span, c.n);
  const std::vector<TinPoint> pts = inputOf(c);
  k.insertString(pts.data(), c.n, ZQTriangle::kPoints, 0);
  ASSERT_EQ(k.pointCount(), c.n + 4);
  ASSERT_TRUE(topologyOk(k, TinCheckLevel::kDelaunay));
  EXPECT_EQ(edgeSet(k), referenceEdges(k));
}

std::string caseName(const ReferenceCase& c) {
  return std::to_string(c.n) + (c.surveyGrid ? "surveyGridPoints" : c.x0 != 0 ? "pointsFarOut" : "points");
}

INSTANTIATE_TEST_SUITE_P(Sizes, DelaunayReference,
                         ::testing::Values(ReferenceCase{1000, 0, 0, 1000}, ReferenceCase{100000, 0, 0, 100000},
                                           ReferenceCase{1000, 1e6, 2e6, 50},
                                           ReferenceCase{40000, 512345, 6123456, 200, true}),
                         zqtest::caseNames);

}  // namespace
