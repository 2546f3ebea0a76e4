#include "db/AcDbHatch.h"

#include <algorithm>
#include <cmath>

#include "db/AcDbHostClass.h"

ZQ_DB_CLASS(AcDbHatch, AcDbEntity, nullptr);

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
  loops_.push_back({loopType, vertices, bulges});
  return Acad::eOk;
}

int AcDbHatch::numLoops() const { return static_cast<int>(loops_.size()); }

Acad::ErrorStatus AcDbHatch::getLoopAt(int index, Adesk::Int32& loopType, AcGePoint2dArray& vertices,
                                       AcGeDoubleArray& bulges) const {
  if (index < 0 || index >= numLoops()) return Acad::eInvalidIndex;
  loopType = loops_[index].type;
  vertices = loops_[index].vertices;
  bulges = loops_[index].bulges;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbHatch::evaluateHatch(bool) {
  lines_.clear();
  if (type_ != kUserDefined) return Acad::eOk;
  if (!(space_ > 0) || !std::isfinite(space_) || !std::isfinite(angle_)) return Acad::eInvalidInput;
  const double dx = std::cos(angle_), dy = std::sin(angle_);  // along the lines
  const double nx = -dy, ny = dx;                              // across
  double cmin = INFINITY, cmax = -INFINITY;
  for (const Loop& l : loops_)
    for (int i = 0; i < l.vertices.length(); ++i) {
      const double c = l.vertices[i].x * nx + l.vertices[i].y * ny;
      cmin = std::min(cmin, c), cmax = std::max(cmax, c);
    }
  if (!(cmax >= cmin)) return Acad::eOk;
  const double k0 = std::ceil(cmin / space_), k1 = std::floor(cmax / space_);
  if (!(k1 >= k0)) return Acad::eOk;
  if (k1 - k0 + 1 > kMaxHatchLines) return Acad::eGeneralModelingFailure;
  std::vector<double> hits;
  for (double k = k0; k <= k1; ++k) {
    const double c = k * space_;
    hits.clear();
    for (const Loop& l : loops_) {
      const int n = l.vertices.length();
      for (int i = 0; i < n; ++i) {
        const AcGePoint2d& a = l.vertices[i];
        const AcGePoint2d& b = l.vertices[(i + 1) % n];
        const double ca = a.x * nx + a.y * ny, cb = b.x * nx + b.y * ny;
        if ((ca > c) == (cb > c)) continue;  // a vertex on the line counts once, with the edge above it
        const double t = (c - ca) / (cb - ca);
        hits.push_back((a.x + t * (b.x - a.x)) * dx + (a.y + t * (b.y - a.y)) * dy);
      }
    }
    std::sort(hits.begin(), hits.end());
    for (std::size_t i = 0; i + 1 < hits.size(); i += 2) {
      if (hits[i + 1] <= hits[i]) continue;
      lines_.emplace_back(AcGePoint2d(hits[i] * dx + c * nx, hits[i] * dy + c * ny),
                          AcGePoint2d(hits[i + 1] * dx + c * nx, hits[i + 1] * dy + c * ny));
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
