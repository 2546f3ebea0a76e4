// Drawing a piece of a string through a macro or dash linetype: the pattern is laid repeatedly along the
// piece's 3-D points and drawn as polylines. A whole-piece pattern (line scale x of 0 or more) runs along the
// piece as one line; a negative x is a repeat count of vertices, one pattern per segment step, in plan only.
//
// A macro in triples (along, across, pen), one repeat maxAlong macro units long; across is to the left in
// plan. The kerb with ticks (0,0,3) (100,0,2) (50,0,3) (50,-25,2) (100,0,-1):
//
//     0 ------------------------ 100     3: move   2: draw   -1: end of the run (not drawn)
//                  |
//                  | -25
//
// Every loop is bounded: a zero or negative scale or pattern length draws nothing, repeats per piece stop at
// kMaxMacroRepeatsPerPiece, and degenerate segments (zero-length, vertical) give no inf or NaN.
#include <climits>
#include <cmath>
#include <string>

#include "CTELKARXDatabaseInfo.h"
#include "TELKMacro.h"
#include "TELKString.h"
#include "db/acutPrintf.h"
#include "ge/AcGeArrays.h"
#include "gi/AcGiCommonDraw.h"
#include "gi/DrawScope.h"

namespace {

constexpr double kTol = 1e-13;
constexpr double kTwoPi = 6.283185307179586;

int truncToInt(double v) {
  if (!(v == v)) return 0;
  if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(v);
}

// The plan direction turned a quarter anticlockwise, unit length; zero for a vertical or null vector.
AcGeVector3d planNormal(const AcGeVector3d& v) {
  const double p = std::sqrt(v.x * v.x + v.y * v.y);
  return p > 0.0 ? AcGeVector3d(-v.y / p, v.x / p, 0.0) : AcGeVector3d(0.0, 0.0, 0.0);
}

AcGeVector3d unit(const AcGeVector3d& v) {
  const double len = v.length();
  return len > 0.0 ? v / len : AcGeVector3d(0.0, 0.0, 0.0);
}

// The pattern walker's state over one piece.
class Walker {
 public:
  Walker(AcGiCommonDraw* draw, const AcGePoint3d* points, int count, const AcGeScale2d& scale, int patternLength,
         const int* values, int triples, int markerBase, const AcArray<int>& elementStarts)
      : draw_(draw),
        pts_(points),
        count_(count),
        scale_(scale),
        pattern_(patternLength),
        v_(values),
        triples_(triples),
        markerBase_(markerBase),
        starts_(elementStarts) {
    line_.setGrowLength(8);
  }

  void run() {
    int s = 0;
    while (s + 1 < count_ && segment(s).step <= 0.0) ++s;
    if (s + 1 >= count_) return;
    Seg seg = segment(s);
    double r = 0.0;
    long long repeats = 0;
    for (;;) {
      // Whole repeats on segment s.
      while (r + seg.step < seg.len - kTol) {
        if (++repeats > kMaxMacroRepeatsPerPiece) return capped(s);
        for (int t = 0; t < triples_; ++t) {
          const int* tr = v_ + 3 * t;
          if (tr[2] == 3 && line_.length() > 0) flush(s, false);
          if (tr[2] != -1) line_.append(pts_[s] + seg.d * (r + tr[0] * seg.sx) + seg.nrm * (tr[1] * seg.sy));
        }
        r += seg.step;
      }
      if (r == seg.len) {
        // The last repeat ended on the vertex: the next starts the next segment.
        if (line_.length() > 0) flush(s, true);
        if (++s + 1 >= count_) return finish(s);
        seg = segment(s);
        r = 0.0;
        continue;
      }
      if (++repeats > kMaxMacroRepeatsPerPiece) return capped(s);
      layAcrossVertices(s, seg, r);
      // The next repeat's start, carried over the segments it passes.
      double macroUnits = seg.sx > 0.0 ? (r + seg.step - seg.len) / seg.sx : 0.0;
      if (!(macroUnits > 0.0)) macroUnits = 0.0;
      for (;;) {
        if (++s + 1 >= count_) return finish(s);
        seg = segment(s);
        if (seg.step <= 0.0) continue;
        r = macroUnits * seg.sx;
        if (!(r > seg.len)) break;
        macroUnits = (r - seg.len) / seg.sx;
      }
    }
  }

 private:
  struct Seg {
    AcGeVector3d d, nrm;
    double len = 0.0, sx = 0.0, sy = 0.0, step = 0.0;
  };

  Seg segment(int i) const {
    Seg g;
    const AcGeVector3d v = pts_[i + 1] - pts_[i];
    g.len = v.length();
    g.d = unit(v);
    g.nrm = planNormal(v);
    AcGeScale2d segScale;
    patternStepAlong(v, scale_, segScale, pattern_, g.step);
    g.sx = segScale.sx;
    g.sy = segScale.sy;
    if (!(g.step == g.step)) g.step = 0.0;
    return g;
  }

  // Draws the point list under the marker of the segment on which the current repeat started; a list of
  // fewer than two points draws nothing. keep: the last point stays as the start of what follows.
  void flush(int s, bool keep) {
    if (line_.length() >= 2) {
      draw_->subEntityTraits().setSelectionMarker(markerBase_ + elementIndexOfPoint(s, starts_));
      drawPolylineOrPoint(draw_, line_.asArrayPtr(), line_.length(), -1);
    }
    if (keep && line_.length() > 0) {
      const AcGePoint3d last = line_.last();
      line_.setLogicalLength(0);
      line_.append(last);
    } else {
      line_.setLogicalLength(0);
    }
  }

  void finish(int s) {
    if (line_.length() > 0) flush(s, false);
  }

  // The repeat cap reached: what was laid is drawn, and the draw hears of the rest left out.
  void capped(int s) {
    finish(s);
    gistub::DrawScope::limitReached("the linetype pattern reached its cap of " +
                                    std::to_string(kMaxMacroRepeatsPerPiece) +
                                    " repeats along one piece: the rest of the piece is not drawn");
  }

  // A repeat that crosses the end of segment s, laid point by point along the polyline with corner points on
  // the vertices it passes (the across offset interpolated there).
  void layAcrossVertices(int s, const Seg& first, double r) {
    const int lastSeg = count_ - 2;
    int c = s;
    Seg seg = first;
    double p = r, prevP = r, prevAlong = 0.0, prevA = 0.0;
    bool placed = false, beyond = false;
    for (int t = 0; t < triples_; ++t) {
      const int* tr = v_ + 3 * t;
      if (tr[2] == 3) {
        if (line_.length() > 0) flush(s, false);
        placed = false;
      }
      if (tr[2] == -1) continue;
      p += (tr[0] - prevAlong) * seg.sx;
      const double a = tr[1] * seg.sy;
      if (beyond) {
        if (p > seg.len + kTol) {
          prevP = p, prevAlong = tr[0], prevA = a;
          continue;
        }
        // Back within the polyline: re-enter at the last vertex.
        line_.append(pts_[c + 1] + seg.nrm * across(prevP, prevA, p, a, seg.len));
        beyond = false;
        placed = true;
      }
      while (p > seg.len + kTol) {
        const double at = across(prevP, prevA, p, a, seg.len);
        if (placed) line_.append(pts_[c + 1] + seg.nrm * at);
        if (line_.length() > 0) flush(s, true);
        int next = c + 1;
        while (next <= lastSeg && segment(next).len <= 0.0) ++next;
        if (next > lastSeg) {
          flush(s, false);
          beyond = true;
          break;
        }
        const double units = seg.sx > 0.0 ? (p - seg.len) / seg.sx : 0.0;
        c = next;
        seg = segment(c);
        p = units * seg.sx;
        prevP = 0.0;
        prevA = at;
        if (placed) line_.append(pts_[c] + seg.nrm * at);
      }
      while (!beyond && p < -kTol && c > 0) {
        const double at = across(prevP, prevA, p, a, 0.0);
        if (placed) line_.append(pts_[c] + seg.nrm * at);
        if (line_.length() > 0) flush(s, true);
        int back = c - 1;
        while (back > 0 && segment(back).len <= 0.0) --back;
        const double units = seg.sx > 0.0 ? -p / seg.sx : 0.0;
        c = back;
        seg = segment(c);
        p = seg.len - units * seg.sx;
        prevP = seg.len;
        prevA = at;
        if (placed) line_.append(pts_[c + 1] + seg.nrm * at);
      }
      if (beyond) {
        prevP = p, prevAlong = tr[0], prevA = a;
        continue;
      }
      line_.append(pts_[c] + seg.d * p + seg.nrm * a);
      prevP = p, prevAlong = tr[0], prevA = a;
      placed = true;
    }
    if (line_.length() > 0) flush(s, true);
  }

  // The across offset where the line from (p0, a0) to (p1, a1) passes the distance at.
  static double across(double p0, double a0, double p1, double a1, double at) {
    const double span = p1 - p0;
    if (!(std::fabs(span) > 0.0)) return a1;
    const double t = (at - p0) / span;
    return a0 + t * (a1 - a0);
  }

  AcGiCommonDraw* draw_;
  const AcGePoint3d* pts_;
  int count_;
  AcGeScale2d scale_;
  int pattern_;
  const int* v_;
  int triples_;
  int markerBase_;
  const AcArray<int>& starts_;
  AcGePoint3dArray line_;
};

// The line scale of a piece: the segment's (times the entity's linetype scale unless it is a repeat count),
// or the entity's own for style index -1.
AcGeScale2d macroScaleOf(const TELKString* string, int styleIndex) {
  const double entityScale = string != nullptr ? string->linetypeScale() : 1.0;
  if (styleIndex < 0 || string == nullptr) return AcGeScale2d(entityScale, 0.0);
  AcGeScale2d s = string->getLineScale(styleIndex);
  if (s.sx >= 0.0) s *= entityScale;
  return s;
}

}  // namespace

void patternStepAlong(const AcGeVector3d& segment, const AcGeScale2d& scale, AcGeScale2d& segmentScale,
                      int patternLength, double& step) {
  const double p = segment.x * segment.x + segment.y * segment.y;
  const double len = segment.length();
  segmentScale = scale;
  segmentScale.sx *= p < 1e-13 ? len : len / std::sqrt(p);
  step = patternLength * segmentScale.sx;
}

int elementIndexOfPoint(int pointIndex, const AcArray<int>& elementStarts) {
  const int n = elementStarts.length();
  if (n == 0) return pointIndex;
  if (n == 1) return 0;
  for (int j = 1; j < n; ++j)
    if (elementStarts[j] > pointIndex) return j - 1;
  return n - 1;
}

void layMacroAlongPolyline(AcGiCommonDraw* draw, const AcGePoint3d* points, int count, const AcGeScale2d& scale,
                           int patternLength, const int* values, int valueCount, int markerBase,
                           const AcArray<int>& elementStarts) {
  if (draw == nullptr || points == nullptr || count < 2 || values == nullptr || valueCount < 3) return;
  if (patternLength <= 0 || !(scale.sx > 0.0) || !std::isfinite(scale.sx) || !std::isfinite(scale.sy)) return;
  Walker(draw, points, count, scale, patternLength, values, valueCount / 3, markerBase, elementStarts).run();
}

Acad::ErrorStatus TELKMacro::drawLinetype(AcGiCommonDraw* draw, int plan, const AcGePoint3d* points, int count,
                                          const TELKString* string, int& styleIndex, int markerBase,
                                          const AcArray<int>& elementStarts) const {
  assertReadEnabled();
  if (draw == nullptr || points == nullptr || count < 2) return Acad::eOk;
  AcGiSubEntityTraits& traits = draw->subEntityTraits();
  const AcDbObjectId saved = traits.lineTypeId();
  const AcDbObjectId continuous = getCustDatabase()->getContinuousLinetypeId(database());
  if (continuous.isValid()) traits.setLineType(continuous);
  else acutPrintf(L"ID Not Valid\n");
  if (isMacro) drawMacroline(draw, plan, points, count, string, styleIndex, markerBase, elementStarts);
  else drawDashline(draw, points, count, string, styleIndex, markerBase, elementStarts);
  traits.setLineType(saved);
  return Acad::eOk;
}

Acad::ErrorStatus TELKMacro::drawMacroline(AcGiCommonDraw* draw, int plan, const AcGePoint3d* points, int count,
                                           const TELKString* string, int& styleIndex, int markerBase,
                                           const AcArray<int>& elementStarts) const {
  if (draw == nullptr || points == nullptr || count < 1) return Acad::eOk;
  const AcGeScale2d scale = macroScaleOf(string, styleIndex);
  const AcArray<int> macro = macroDefinition;
  const TELKMacroDimension dim = dimension;
  const int* v = macro.asArrayPtr();
  const int triples = macro.length() / 3;  // a partial last triple is not part of the pattern

  if (dim.maxAlong < 0.0001) {
    drawPolylineOrPoint(draw, points, count, markerBase);
    return Acad::eOk;
  }
  const double width = static_cast<double>(dim.maxAcross) - dim.minAcross;
  if (scale.sx >= 0.0) {
    const double along = scale.sx / dim.maxAlong;
    const double acrossFactor = scale.sy != 0.0 ? (width != 0.0 ? scale.sy / width : scale.sy) : along;
    int runStart = 0;
    for (int t = 0; t < triples; ++t) {
      if (v[3 * t + 2] != -1) continue;
      if (t > runStart)
        layMacroAlongPolyline(draw, points, count, AcGeScale2d(along, acrossFactor), dim.maxAlong, v + 3 * runStart,
                              3 * (t - runStart), markerBase, elementStarts);
      runStart = t + 1;
    }
    return Acad::eOk;
  }
  if (!plan) return Acad::eOk;

  // One pattern per k vertices; a count below one vertex draws nothing.
  const double k = -std::trunc(scale.sx);
  if (!(k >= 1.0)) return Acad::eOk;
  const long long stepBy = k > static_cast<double>(INT_MAX) ? INT_MAX : static_cast<long long>(k);
  AcGiSubEntityTraits& traits = draw->subEntityTraits();
  AcGePoint3dArray line;
  line.setGrowLength(8);
  for (long long o = 0; o < count - 1; o += stepBy) {
    traits.setSelectionMarker(markerBase + static_cast<int>(o));
    const AcGeVector3d seg = points[o + 1] - points[o];
    const double alongFactor = seg.length() / dim.maxAlong;
    const double planLen = std::sqrt(seg.x * seg.x + seg.y * seg.y);
    const double acrossFactor = scale.sy != 0.0 ? (width != 0.0 ? scale.sy / width : scale.sy) : planLen / dim.maxAlong;
    const AcGeVector3d d = unit(seg);
    const AcGeVector3d nrm = planNormal(seg);
    line.setLogicalLength(0);
    for (int t = 0; t < triples; ++t) {
      const int* tr = v + 3 * t;
      if (tr[2] == -1) continue;
      if (tr[2] == 3) {
        if (line.length() >= 2) drawPolylineOrPoint(draw, line.asArrayPtr(), line.length(), -1);
        line.setLogicalLength(0);
      }
      line.append(points[o] + d * (tr[0] * alongFactor) + nrm * (tr[1] * acrossFactor));
    }
    if (line.length() > 0) drawPolylineOrPoint(draw, line.asArrayPtr(), line.length(), -1);
  }
  return Acad::eOk;
}

Acad::ErrorStatus TELKMacro::drawDashline(AcGiCommonDraw* draw, const AcGePoint3d* points, int count,
                                          const TELKString* string, int& styleIndex, int markerBase,
                                          const AcArray<int>& elementStarts) const {
  AcGeScale2d scale(1.0, 1.0);
  if (string != nullptr && styleIndex >= 0 && styleIndex < string->numStyles())
    scale = string->getLineScale(styleIndex);
  scale *= string != nullptr ? string->linetypeScale() : 1.0;
  scale.sx = std::fabs(scale.sx);

  const AcArray<double> dash = dashDefinition;
  if (dash.length() < 5) return Acad::eOk;
  const double first = dash[0], gap = dash[1], tick = dash[2], second = dash[3], endGap = dash[4];
  if (first == 0.0 && gap == 0.0 && second == 0.0 && endGap == 0.0) return Acad::eOk;

  const double f = first < 0.0 ? -1000.0 : 1000.0;
  int values[12] = {0, 0, 3, truncToInt(f * first), 0, 2};
  int patternLength = 0;
  if (kTwoPi - tick == kTwoPi) {
    values[6] = truncToInt(f * first + f * gap);
    values[8] = 3;
    values[9] = truncToInt(f * first + f * gap + f * second);
    values[11] = 2;
    patternLength = truncToInt((f * first + f * gap + f * second) + f * endGap);
  } else {
    const double cx = f * first + f * gap;
    const double half = second * 0.5 * f, angle = kTwoPi - tick;
    const double hx = half * std::cos(angle), hy = half * std::sin(angle);
    values[6] = truncToInt(cx - hx);
    values[7] = truncToInt(-hy);
    values[8] = 3;
    values[9] = truncToInt(cx + hx);
    values[10] = truncToInt(hy);
    values[11] = 2;
    patternLength = truncToInt(cx + f * endGap);
  }
  const AcGeScale2d walkScale = f > 0.0 ? AcGeScale2d(scale.sx / 1000.0, scale.sy / 1000.0) : AcGeScale2d(0.001, 0.001);
  layMacroAlongPolyline(draw, points, count, walkScale, patternLength, values, 12, markerBase, elementStarts);
  return Acad::eOk;
}
