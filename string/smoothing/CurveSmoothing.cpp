// Feeding the vertices through a ring of three entries. Each new vertex fixes the tangent at the one before
// it, which completes the span before that, so spans are output one vertex behind the feed:
//
//   feed V:   E ---- M ---- V        span E -> M is output (end excluded)
//   end:           M ---- N          span M -> N is output with both ends
#include "CurveSmoothing.h"

#include <algorithm>

#include "SmoothingSpans.h"

namespace smoothing {
namespace {

class Smoother {
 public:
  Smoother(bool arcMode, double tolerance, AcGePoint3dArray& out)
      : mArcMode(arcMode), mTolerance(std::max(tolerance, 0.001)), mOut(out) {}

  void feed(const AcGePoint3d& p) {
    Vertex v;
    v.x = p.x;
    v.y = p.y;
    v.z = p.z;
    if (mFed < 2) {
      if (mFed == 1) v.dist = planDistance(mRing[0], v);
      mRing[mFed] = v;
      mNewest = mFed++;
      return;
    }
    const int m = mNewest, e = (mNewest + 2) % 3, n = (mNewest + 1) % 3;
    v.dist = mRing[m].dist + planDistance(mRing[m], v);
    mRing[n] = v;
    if (mFed == 2) {
      if (mArcMode) arcTangent(mRing[e], mRing[m], mRing[n], 0, mRing[e].tangent, mRing[e].radius);
    }
    if (mArcMode) arcTangent(mRing[e], mRing[m], mRing[n], 1, mRing[m].tangent, mRing[m].radius);
    else mRing[m].tangent = cubicTangent(mRing[e], mRing[m], mRing[n]);
    outputSpan(mRing[e], mRing[m], false);
    mNewest = n;
    ++mFed;
  }

  void end() {
    if (mFed == 0) return;
    if (mFed == 1) {
      const Vertex& v = mRing[0];
      mOut.append(AcGePoint3d(v.x, v.y, v.z));
      return;
    }
    const int n = mNewest, m = (mNewest + 2) % 3;
    if (mFed >= 3 && mArcMode) {
      const int e = (mNewest + 1) % 3;
      arcTangent(mRing[e], mRing[m], mRing[n], 2, mRing[n].tangent, mRing[n].radius);
    }
    outputSpan(mRing[m], mRing[n], true);
  }

 private:
  void outputSpan(const Vertex& s, const Vertex& t, bool last) {
    double d = t.dist - s.dist;
    if (std::fabs(d) < 0.001) {
      // No plan length to follow, but the vertices stay: a vertical step keeps both its levels.
      mOut.append(AcGePoint3d(s.x, s.y, levelAt(s, t, 0.0)));
      if (last) mOut.append(AcGePoint3d(t.x, t.y, levelAt(s, t, 1.0)));
      return;
    }
    Cubic cubic;
    double r;
    if (mArcMode) {
      r = std::min(std::fabs(s.radius), std::fabs(t.radius));
    } else {
      cubic = cubicFor(s, t);
      r = cubicSpanRadius(s, t, cubic);
    }
    int pieces = 0;
    if (!(std::fabs(r) > 999998.9)) {
      double q = std::fabs(d) / (2.0 * std::sqrt(mTolerance * 2.0 * std::fabs(r))) + 0.001;
      pieces = q < 50.0 ? static_cast<int>(q) : 50;
    }
    const int steps = pieces + 1;
    const int lastJ = last ? steps : pieces;
    for (int j = 0; j <= lastJ; ++j) {
      double f = static_cast<double>(j) / steps;
      double x, y;
      if (j == 0) {
        x = s.x;
        y = s.y;
      } else if (j == steps) {
        x = t.x;
        y = t.y;
      } else if (mArcMode) {
        arcPoint(s, t, f, x, y);
      } else {
        cubicPoint(s, cubic, f, x, y);
      }
      mOut.append(AcGePoint3d(x, y, levelAt(s, t, f)));
    }
  }

  const bool mArcMode;
  const double mTolerance;
  AcGePoint3dArray& mOut;
  Vertex mRing[3];
  int mNewest = -1;
  int mFed = 0;
};

// Shared by both entry points; elementStarts is null for the plain form.
void smooth(const AcGePoint3d* points, int count, AcGePoint3dArray& out, AcArray<int>* elementStarts, double curveFit) {
  const int reserve = std::max(count, 0);
  out.setLogicalLength(0);
  out.setPhysicalLength(reserve);
  out.setGrowLength(reserve / 100 + 6);
  if (elementStarts) {
    elementStarts->setLogicalLength(0);
    elementStarts->setPhysicalLength(reserve);
  }
  if (points == nullptr || count < 1) return;

  if (!(curveFit > 0.0 || curveFit < 0.0)) {  // 0 or not a number: nothing to smooth
    for (int k = 0; k < count; ++k) {
      out.append(points[k]);
      if (elementStarts) elementStarts->append(k);
    }
    return;
  }

  Smoother smoother(curveFit > 0.0, std::fabs(curveFit), out);
  smoother.feed(points[0]);
  AcGePoint3d lastFed = points[0];
  int waiting = 0;  // entries of repeated vertices, given the next entry's value once it is known
  for (int k = 1; k < count; ++k) {
    if (points[k].isEqualTo(lastFed)) {
      ++waiting;
      continue;
    }
    smoother.feed(points[k]);
    lastFed = points[k];
    if (elementStarts) {
      for (int w = 0; w <= waiting; ++w) elementStarts->append(out.length());
    }
    waiting = 0;
  }
  smoother.end();
  if (elementStarts) {
    if (out.isEmpty() || !out.last().isEqualTo(lastFed)) out.append(lastFed);
    for (int w = 0; w <= waiting; ++w) elementStarts->append(out.length() - 1);
  }
}

}  // namespace
}  // namespace smoothing

void smoothString(const AcGePoint3d* points, int count, AcGePoint3dArray& out, double curveFit) {
  smoothing::smooth(points, count, out, nullptr, curveFit);
}

void smoothStringMapped(const AcGePoint3d* points, int count, AcGePoint3dArray& out, AcArray<int>& elementStarts,
                        double curveFit) {
  smoothing::smooth(points, count, out, &elementStarts, curveFit);
}
