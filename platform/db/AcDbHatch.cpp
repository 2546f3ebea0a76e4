/*
 * Keeps a hatch's boundary loops, pattern settings, gradient and seed points behind setters that
 * assert write access, and turns the loops and pattern into clipped 2D line segments. Polyline
 * loops store their vertices and bulges as given. Edge loops store their edges and also pass them,
 * with the loop's vertex and bulge arrays, to AcDbHatchEdges::follow; clipping reads only the
 * vertex and bulge arrays. clippedLines takes its line families from families(), turns every loop
 * edge into pieces in each family's frame, intersects each hatch line with them, pairs the hits
 * and lays dashes over the inside spans. evaluateHatch stores that result in lines_, which
 * numHatchLines and getHatchLineDataAt read.
 */
#include "db/AcDbHatch.h"

#include <algorithm>
#include <cmath>

#include "db/AcDbHatchEdges.h"
#include "db/AcDbHostClass.h"

ZQ_DB_CLASS(AcDbHatch, AcDbEntity, L"HATCH");

AcDbHatch::AcDbHatch() = default;
AcDbHatch::~AcDbHatch() = default;

Acad::ErrorStatus AcDbHatch::setNormal(const AcGeVector3d& normal) {
  assertWriteEnabled();
  normal_ = normal;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbHatch::setElevation(double elevation) {
  assertWriteEnabled();
  elevation_ = elevation;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbHatch::setAssociative(bool associative) {
  assertWriteEnabled();
  associative_ = associative;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbHatch::setPattern(HatchPatternType type, const ACHAR* name) {
  assertWriteEnabled();
  type_ = type;
  name_ = name != nullptr ? name : L"";
  return Acad::eOk;
}
Acad::ErrorStatus AcDbHatch::setPatternSpace(double space) {
  assertWriteEnabled();
  space_ = space;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbHatch::setPatternAngle(double angle) {
  assertWriteEnabled();
  angle_ = angle;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbHatch::appendLoop(Adesk::Int32 loopType, const AcGePoint2dArray& vertices,
                                        const AcGeDoubleArray& bulges) {
  assertWriteEnabled();
  Loop& l = loops_.emplace_back();
  l.type = loopType;
  l.vertices = vertices;
  l.bulges = bulges;
  return Acad::eOk;
}

// The loop is marked as an edge loop, so the edge form of getLoopAt answers for it; other loops
// give eNotApplicable there.
Acad::ErrorStatus AcDbHatch::appendLoop(Adesk::Int32 loopType, const std::vector<Edge>& edges) {
  assertWriteEnabled();
  Loop& l = loops_.emplace_back();
  l.type = loopType;
  l.edgeLoop = true;
  l.edges = edges;
  AcDbHatchEdges::follow(l.edges, l.vertices, l.bulges);
  return Acad::eOk;
}

int AcDbHatch::numLoops() const { return static_cast<int>(loops_.size()); }

// An index out of range answers false rather than an error.
bool AcDbHatch::isEdgeLoop(int index) const { return index >= 0 && index < numLoops() && loops_[index].edgeLoop; }

Acad::ErrorStatus AcDbHatch::getLoopAt(int index, Adesk::Int32& loopType, std::vector<Edge>& edges) const {
  if (index < 0 || index >= numLoops()) return Acad::eInvalidIndex;
  if (!loops_[index].edgeLoop) return Acad::eNotApplicable;
  loopType = loops_[index].type;
  edges = loops_[index].edges;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbHatch::setLoopSources(int index, const AcDbObjectIdArray& sources) {
  assertWriteEnabled();
  if (index < 0 || index >= numLoops()) return Acad::eInvalidIndex;
  loops_[index].sources = sources;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbHatch::getLoopSources(int index, AcDbObjectIdArray& sources) const {
  if (index < 0 || index >= numLoops()) return Acad::eInvalidIndex;
  sources = loops_[index].sources;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbHatch::setPatternDefinition(const std::vector<PatternLine>& lines) {
  assertWriteEnabled();
  definition_ = lines;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbHatch::setPatternDouble(bool isDouble) {
  assertWriteEnabled();
  double_ = isDouble;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbHatch::setGradient(const Gradient& gradient) {
  assertWriteEnabled();
  gradient_ = gradient;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbHatch::setPixelSize(double size) {
  assertWriteEnabled();
  pixelSize_ = size;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbHatch::getLoopAt(int index, Adesk::Int32& loopType, AcGePoint2dArray& vertices,
                                       AcGeDoubleArray& bulges) const {
  if (index < 0 || index >= numLoops()) return Acad::eInvalidIndex;
  loopType = loops_[index].type;
  vertices = loops_[index].vertices;
  bulges = loops_[index].bulges;
  return Acad::eOk;
}

namespace {

// A piece of a loop's edge, in the frame of the hatch lines (u along them, w across), monotone in w: a
// straight edge, or part of an arc that lies on one side of its centre (side +1: u above the centre's).
struct Piece {
  double u0, w0, u1, w1;
  bool arc = false;
  double uc = 0, wc = 0, r = 0, side = 0;
};

// Splits edge a-b with the given bulge into pieces monotone in w (arcs at their points of extreme w).
void addPieces(const AcGePoint2d& a, const AcGePoint2d& b, double bulge, double dx, double dy,
               std::vector<Piece>& out) {
  // Rotates both ends into the family frame: u is the component along direction (dx, dy), w the
  // component across it. At angle 0 this is u = x, w = y.
  const double ua = a.x * dx + a.y * dy, wa = -a.x * dy + a.y * dx;
  const double ub = b.x * dx + b.y * dy, wb = -b.x * dy + b.y * dx;
  const double L = std::hypot(ub - ua, wb - wa);
  // The negated comparisons also send a NaN bulge or chord to the straight case. A zero-length
  // chord is always straight, which also avoids dividing by L below.
  if (!(std::fabs(bulge) > 1e-12) || !std::isfinite(bulge) || !(L > 0)) {
    out.push_back({ua, wa, ub, wb});
    return;
  }
  // The centre lies off the chord's midpoint along its left normal; the sweep is 4 atan(bulge), counter-
  // clockwise when the bulge is positive.
  const double k = L * (1 - bulge * bulge) / (4 * bulge);
  const double uc = (ua + ub) / 2 - (wb - wa) / L * k, wc = (wa + wb) / 2 + (ub - ua) / L * k;
  const double r = L * (1 + bulge * bulge) / (4 * std::fabs(bulge));
  const double sweep = 4 * std::atan(bulge);
  const double a0 = std::atan2(wa - wc, ua - uc), a1 = a0 + sweep;
  // Angles of extreme w (pi/2 + k pi) strictly inside the sweep.
  std::vector<double> cuts{a0};
  const double lo = std::min(a0, a1), hi = std::max(a0, a1);
  // The first candidate is the least pi/2 + k pi not below lo. In the example this is 3pi/2, so
  // the cuts are pi, 3pi/2, 2pi: two pieces meeting at the bottom point (1,-1).
  for (double t = std::ceil((lo - M_PI / 2) / M_PI) * M_PI + M_PI / 2; t < hi; t += M_PI)
    if (t > lo) cuts.push_back(t);
  // A negative sweep runs from the larger angle to the smaller. The interior cuts must then be
  // descending so that consecutive cuts follow the arc from a to b.
  if (sweep < 0) std::sort(cuts.begin() + 1, cuts.end(), std::greater<double>());
  cuts.push_back(a1);
  double pu = ua, pw = wa;
  for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
    const bool last = i + 2 == cuts.size();
    // The last piece ends exactly on b rather than on a recomputed point, so the pieces of
    // neighbouring edges share their end w values.
    const double qu = last ? ub : uc + r * std::cos(cuts[i + 1]), qw = last ? wb : wc + r * std::sin(cuts[i + 1]);
    const double mid = (cuts[i] + cuts[i + 1]) / 2;
    // side is the sign of cos at the piece's middle angle. In the example the first piece gets -1
    // and the second +1, telling clippedLines which root of the circle to take.
    out.push_back({pu, pw, qu, qw, true, uc, wc, r, std::cos(mid) >= 0 ? 1.0 : -1.0});
    pu = qu, pw = qw;
  }
}

}  // namespace

Acad::ErrorStatus AcDbHatch::evaluateHatch(bool) {
  lines_.clear();
  return clippedLines(lines_);
}

std::vector<AcDbHatch::PatternLine> AcDbHatch::families() const {
  if (isSolid()) return {};
  // Predefined and custom patterns use the stored definition, even when it is empty. Only a
  // user-defined hatch without a definition builds lines from angle_ and space_.
  if (type_ != kUserDefined || !definition_.empty()) return definition_;
  std::vector<PatternLine> out;
  for (double a : {angle_, angle_ + M_PI / 2}) {
    // The offset is space_ along the left normal of the line direction, so each following line
    // sits one spacing across; a second family at a right angle is added only when double_ is set.
    out.push_back({a, {0, 0}, {-std::sin(a) * space_, std::cos(a) * space_}, {}});
    if (!double_) break;
  }
  return out;
}

namespace {

// Appends the dashes of one hatch line's stretch [h0, h1] (along the line, from u = phase where the dash
// sequence starts; total: the sum of the dashes' lengths) to out as (start, end) along the line; false when
// that would pass the budget of lines left.
bool addDashes(double h0, double h1, double phase, const AcGeDoubleArray& dashes, double total,
               std::vector<std::pair<double, double>>& out, double& budget) {
  if (dashes.isEmpty()) {
    if (--budget < 0) return false;
    out.emplace_back(h0, h1);
    return true;
  }
  int drawn = 0;
  // Non-negative entries are drawn (dashes, and zeros as dots); negative entries are gaps.
  for (double d : dashes) drawn += d >= 0;
  if (drawn == 0) return true;  // gaps only
  // Worked example: dashes {0.5, -0.25} give total 0.75. With phase 0 and stretch [1, 2], first =
  // 1 and cycles = 2, giving the pieces (1, 1.25) and (1.5, 2).
  const double first = std::floor((h0 - phase) / total);
  const double cycles = std::floor((h1 - phase) / total) - first + 1;
  // The whole stretch's cost is checked before anything is appended. The negated form also refuses
  // a NaN or infinite cycle count.
  if (!(cycles * drawn <= budget)) return false;
  for (double c = 0; c < cycles; ++c) {
    double at = phase + (first + c) * total;
    for (double d : dashes) {
      const double len = std::fabs(d);
      if (d > 0 && at + len > h0 && at < h1) out.emplace_back(std::max(at, h0), std::min(at + len, h1));
      if (d == 0 && at >= h0 && at <= h1) out.emplace_back(at, at);
      at += len;
    }
  }
  budget -= cycles * drawn;
  return true;
}

}  // namespace

Acad::ErrorStatus AcDbHatch::clippedLines(HatchLines& out) const {
  out.clear();
  if (type_ == kUserDefined && definition_.empty() &&
      (!(space_ > 0) || !std::isfinite(space_) || !std::isfinite(angle_)))
    return Acad::eInvalidInput;
  const bool ownFamily = type_ == kUserDefined && definition_.empty();
  double budget = kMaxHatchLines;
  std::vector<Piece> pieces;
  std::vector<double> hits;
  std::vector<std::pair<double, double>> dashes;
  for (const PatternLine& f : families()) {
    if (!std::isfinite(f.angle)) continue;
    const double dx = std::cos(f.angle), dy = std::sin(f.angle);  // along the lines
    const double nx = -dy, ny = dx;                               // across
    // Line j lies at w = w0 + j space across, its dashes starting at u = u0 + j shift along.
    const double across = f.offset.x * nx + f.offset.y * ny;
    // Lines are indexed in steps of |across|. shift below is negated when the offset points
    // backwards across, so the dash phase follows the same index direction.
    const double space = ownFamily ? space_ : std::fabs(across);
    const double w0 = ownFamily ? 0.0 : f.base.x * nx + f.base.y * ny;
    const double u0 = f.base.x * dx + f.base.y * dy;
    const double shift = (across < 0 ? -1 : 1) * (f.offset.x * dx + f.offset.y * dy);
    double total = 0;
    for (double d : f.dashes) total += std::fabs(d);
    if (!(space > 0) || !std::isfinite(space) || !std::isfinite(w0) || !std::isfinite(u0) ||
        (!f.dashes.isEmpty() && !(total > 0 && std::isfinite(total))))
      continue;  // spaced 0 across or dashed with no length: no lines
    pieces.clear();
    for (const Loop& l : loops_) {
      const int n = l.vertices.length();
      // The modulo closes each loop from its last vertex back to its first. A vertex without a
      // bulge gives a straight edge.
      for (int i = 0; i < n; ++i)
        addPieces(l.vertices[i], l.vertices[(i + 1) % n], i < l.bulges.length() ? l.bulges[i] : 0.0, dx, dy, pieces);
    }
    double cmin = INFINITY, cmax = -INFINITY;
    for (const Piece& p : pieces) cmin = std::min({cmin, p.w0, p.w1}), cmax = std::max({cmax, p.w0, p.w1});
    // With no pieces, cmin stays infinite and cmax negative infinite, so the family is skipped.
    if (!(cmax >= cmin)) continue;
    // Only the lines inside the boundary's w range are visited. For example, cmin 0.3, cmax 2.7,
    // w0 0 and space 1 give k0 = 1, k1 = 2: lines at w = 1 and w = 2.
    const double k0 = std::ceil((cmin - w0) / space), k1 = std::floor((cmax - w0) / space);
    if (!(k1 >= k0)) continue;
    // One family needing more than kMaxHatchLines lines fails the whole call, leaving out empty.
    if (k1 - k0 + 1 > kMaxHatchLines) {
      out.clear();
      return Acad::eGeneralModelingFailure;
    }
    for (double k = k0; k <= k1; ++k) {
      const double c = w0 + k * space;
      hits.clear();
      for (const Piece& p : pieces) {
        // A vertex lying exactly on the line is counted only by the piece that rises above it, so
        // shared ends add one hit, not two. A straight piece reaching here has w0 != w1, so the
        // division below is defined.
        if ((p.w0 > c) == (p.w1 > c)) continue;  // an end on the line counts once, with the piece above it
        if (p.arc) {
          const double h = c - p.wc;
          // For the example arc at w = -0.5, h = -0.5, and the two pieces give u = 1 - 0.866 and u
          // = 1 + 0.866.
          hits.push_back(p.uc + p.side * std::sqrt(std::max(0.0, p.r * p.r - h * h)));
        } else {
          hits.push_back(p.u0 + (c - p.w0) / (p.w1 - p.w0) * (p.u1 - p.u0));
        }
      }
      std::sort(hits.begin(), hits.end());
      dashes.clear();
      // The sorted hits are paired even-odd into inside spans; a lone last hit is dropped.
      for (std::size_t i = 0; i + 1 < hits.size(); i += 2) {
        if (hits[i + 1] <= hits[i]) continue;
        if (!addDashes(hits[i], hits[i + 1], u0 + k * shift, f.dashes, total, dashes, budget)) {
          out.clear();
          return Acad::eGeneralModelingFailure;
        }
      }
      for (const auto& [a, b] : dashes)
        out.emplace_back(AcGePoint2d(a * dx + c * nx, a * dy + c * ny), AcGePoint2d(b * dx + c * nx, b * dy + c * ny));
    }
  }
  return Acad::eOk;
}

int AcDbHatch::numHatchLines() const { return static_cast<int>(lines_.size()); }

Acad::ErrorStatus AcDbHatch::getHatchLineDataAt(int index, AcGePoint2d& start, AcGePoint2d& end) const {
  if (index < 0 || index >= numHatchLines()) return Acad::eInvalidIndex;
  start = lines_[index].first;
  end = lines_[index].second;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbHatch::setHatchStyle(Adesk::Int16 style) {
  assertWriteEnabled();
  style_ = style;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbHatch::getSeedPointAt(int index, AcGePoint2d& point) const {
  if (index < 0 || index >= numSeedPoints()) return Acad::eInvalidIndex;
  point = seeds_[index];
  return Acad::eOk;
}
Acad::ErrorStatus AcDbHatch::appendSeedPoint(const AcGePoint2d& point) {
  assertWriteEnabled();
  seeds_.append(point);
  return Acad::eOk;
}
