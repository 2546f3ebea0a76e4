// TinKernel: inserting strings of points, as independent points or as one breakline.
//
// insertPoints takes the input positions in order; walkAndInsert walks from a start triangle towards each one.
// For a breakline the walk starts at the previous point and records the triangles the segment crosses (the
// channel, crossEdge); a segment that meets a vertex or another breakline goes on from there as a new piece
// (restartPiece). The point goes in on a vertex, inside a triangle or on an edge, and restoreDelaunay
// (TinKernelFlip.cpp) makes the piece an edge and restores the flip rule.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "TinKernel.h"
#include "TinPredicates.h"

using tin::dist2;
using tin::near;
using tin::side;

namespace {
constexpr double kVertexSnap = 0.001;   // a new point this close to a vertex becomes that vertex
constexpr double kLocateSnap = 0.0005;  // location of a known vertex
constexpr int kWalkSteps = 5000;        // steps of the walk before an exhaustive search
inline int next3(int i) { return i == 2 ? 0 : i + 1; }
inline int prev3(int i) { return i == 0 ? 2 : i - 1; }
}  // namespace

void TinKernel::insertString(const TinPoint* pts, int count, int flag, int id) {
  zq.inputPoints = pts;
  zq.inputCount = pts && count > 0 ? count : 0;
  zq.stringId = id;
  insertPoints(count == 1 ? ZQTriangle::kPoints : flag);
}

void TinKernel::insertPoints(int flag) {
  zq.channelCount = -1;
  zq.lastPoint = TinPoint{1000, 1000, 1000};
  if (zq.lastTriangle < 1 || triangles.length() < 2 || points.length() < 4) return;  // no frame yet
  if (zq.currentTriangle < 0 || zq.currentTriangle > zq.lastTriangle) zq.currentTriangle = 1;
  aborted = false;
  lastVertex = -1;
  bool haveLast = false;  // lastPoint is a vertex of this string
  const int step = flag == ZQTriangle::kEvery17th ? 17 : 1;
  std::vector<std::uint64_t> order;
  sortedInput = false;
  roundStarts.clear();
  if (flag != ZQTriangle::kBreakline) order = spatialOrder(step);
  const int positions = order.empty() ? static_cast<int>((static_cast<long long>(zq.inputCount) + step - 1) / step)
                                      : static_cast<int>(order.size());
  std::size_t round = 0;
  int curveStart = -1;  // where the last round's first point went in
  for (int n = 0; n < positions && !aborted && !outOfMemory; ++n) {
    const int i = order.empty() ? 1 + n * step : static_cast<int>(order[n] & 0xffffffffu);
    // Each round starts again at the start of the curve, next to the last round's first point.
    const bool roundBegins = round < roundStarts.size() && roundStarts[round] == n;
    if (roundBegins) {
      ++round;
      if (curveStart >= 0 && curveStart <= zq.lastTriangle) zq.currentTriangle = curveStart;
    }
    zq.inputIndex = i;
    zq.currentVertex = -1;
    zq.currentPoint = order.empty() ? zq.inputPoints[i - 1] : sortedPoints[n];
    zq.currentXY[0] = zq.currentPoint.x;
    zq.currentXY[1] = zq.currentPoint.y;
    target = zq.currentPoint;
    if (!insideFrame(target)) continue;  // refused: outside the frame, or not a number
    // Independent points: every flag but 0, the first point of a breakline, and a breakline whose earlier
    // points were all refused.
    pointsMode = flag != ZQTriangle::kBreakline || !haveLast;
    flipBudget = 8L * (zq.lastTriangle + 16) + 100000;
    bool placed = walkAndInsert();
    if (roundBegins) curveStart = zq.currentTriangle;
    if (placed) {
      zq.lastPoint = zq.currentPoint;
      lastVertex = zq.currentVertex;
      haveLast = true;
    }
    if (zq.channelCount > 0) zq.channelCount = 0;
  }
  zq.channelCount = -1;
  std::vector<TinPoint>().swap(sortedPoints);
}

// The walk of one input position towards its target, inserting it (and, for a breakline, the pieces of the
// segment from lastPoint) on the way. False when the point is refused.
bool TinKernel::walkAndInsert() {
  newVertex = -1;
  int r = walkFirstTriangle();
  int came = -1;
  int steps = 0;
  int searches = 0;
  // The ends of the edge the walk last crossed: the triangle before was tested against them, and the point has
  // not changed since, so neither is near it (-1: none).
  int clearA = -1, clearB = -1;
  long guard = 4L * (zq.lastTriangle + 16) + 4L * kWalkSteps;
  for (;;) {
    if (--guard < 0) return false;
    TinTriangle& tr = tri(r);
    zq.currentTriangle = r;
    for (int k = 0; k < 3; ++k) {
      const int v = tr.vertex[k];
      if (v != clearA && v != clearB && near(zq.currentPoint, pt(v), kVertexSnap)) return insertOnVertex(r, k);
    }
    clearA = clearB = -1;
    int candidate = -1;
    double best = 1000;
    int moveTo = -1;
    for (int e = 0; e < 3 && moveTo < 0; ++e) {
      const TinPoint& a = pt(tr.vertex[e]);
      const TinPoint& b = pt(tr.vertex[next3(e)]);
      const double s = side(zq.currentPoint, a, b);
      bool separates = s <= -1e-10 && !(came >= 0 && tr.neighbour[e] == came);
      if (separates && !pointsMode && !isLast(tr.vertex[e], kLocateSnap) && !isLast(tr.vertex[next3(e)], kLocateSnap)) {
        const SegmentStep step = followSegment(r, e, came);
        if (step == kSegmentPlaced) return true;
        if (step == kSegmentRefused) return false;
        if (step == kSegmentWalked) {
          moveTo = -2;
          break;
        }
        separates = false;  // kSegmentBeside
      }
      if (separates) {
        moveTo = tr.neighbour[e];
        if (moveTo < 0) return false;  // outside the frame
        clearA = tr.vertex[e];
        clearB = tr.vertex[next3(e)];
        break;
      }
      const double ab2 = dist2(a, b);
      if (s * s < 2.5e-7 * ab2 && std::fabs(s) < best && dist2(zq.currentPoint, a) <= ab2 &&
          dist2(zq.currentPoint, b) <= ab2) {
        best = std::fabs(s);
        candidate = e;
      }
    }
    if (moveTo == -2) continue;
    if (moveTo >= 0) {
      came = r;
      r = moveTo;
      if (++steps > kWalkSteps) {
        steps = 0;
        int found = locatePointExhaustive(zq.currentPoint);
        if (found >= 0) {
          r = found;
          came = -1;
          clearA = clearB = -1;
        } else if (++searches > 1) {
          return false;
        }
      }
      continue;
    }
    return insertWhereWalkEnds(r, candidate);
  }
}

// Where the walk of the position being inserted starts: the start grid's triangle for an independent point
// (the last triangle for an ordered insertion), lastPoint's triangle for a breakline segment.
int TinKernel::walkFirstTriangle() {
  if (pointsMode) {
    zq.channelCount = -1;
    return sortedInput ? zq.currentTriangle : walkStart(zq.currentPoint);
  }
  zq.channelCount = 0;
  zq.flipCount = 0;
  const int r = locateLast(zq.currentTriangle);
  if (r >= 0) return r;
  // lastPoint is a vertex, so this means a damaged triangulation: insert the point alone.
  pointsMode = true;
  zq.channelCount = -1;
  return lastVisited >= 0 && lastVisited <= zq.lastTriangle ? lastVisited : zq.currentTriangle;
}

// The breakline segment lastPoint -> currentPoint and edge e of r, which separates r from currentPoint: the
// segment passes beside the edge, crosses it (the walk goes on across it, or from the vertex or crossing
// where the piece ended), or passes through one of its ends. r and came follow the walk.
TinKernel::SegmentStep TinKernel::followSegment(int& r, int e, int& came) {
  const TinTriangle& tr = tri(r);
  const TinPoint& a = pt(tr.vertex[e]);
  const TinPoint& b = pt(tr.vertex[next3(e)]);
  const double oa = segmentSide(a);
  const double ob = segmentSide(b);
  if (ob < -1e-10 || oa > 1e-10) return kSegmentBeside;
  const double lt2 = dist2(zq.lastPoint, zq.currentPoint);
  if (oa * oa >= 1e-6 * lt2 && ob * ob >= 1e-6 * lt2) {
    const int outcome = crossEdge(r, e);
    if (outcome == kCrossDone) return kSegmentPlaced;
    if (outcome == kCrossFailed) return kSegmentRefused;
    if (outcome == kCrossRestart) {
      if (!restartPiece(r)) return kSegmentRefused;
      came = -1;
      return kSegmentWalked;
    }
    // kCrossStep: across a free edge, the channel grows as the walk goes on.
    if (tr.neighbour[e] < 0) return kSegmentRefused;
    came = r;
    r = tr.neighbour[e];
    return kSegmentWalked;
  }
  // A or B lies on the segment's line: the segment passes through it.
  const bool aOn = oa * oa < 1e-6 * lt2, bOn = ob * ob < 1e-6 * lt2;
  int kv = e;
  if (!aOn || (bOn && dist2(zq.lastPoint, b) < dist2(zq.lastPoint, a))) kv = next3(e);
  if (!throughVertex(r, kv)) return kSegmentRefused;
  if (!restartPiece(r)) return kSegmentRefused;
  came = -1;
  return kSegmentWalked;
}

// No edge of r separates it from the point: the point lies in r, within the edge tolerance of the candidate
// edge (-1: of none). On a free edge it goes in as inside r (the flips then remove the flat triangle), except
// on the frame's edge, where nothing could flip the flat triangle away and a breakline from the point would
// find no way out of it: that edge is split, as a breakline's edge is.
bool TinKernel::insertWhereWalkEnds(int r, int candidate) {
  const TinTriangle& tr = tri(r);
  const bool onFrame = candidate >= 0 && tr.neighbour[candidate] < 0;
  if (candidate < 0 || (zq.channelCount != 0 && tr.constraint[candidate] == 0 && !onFrame)) return insertInTriangle(r);
  // On the candidate edge: move to the foot of the perpendicular, unless the point lies exactly on the edge's
  // line already (the foot's rounding would move a point given on the edge).
  const TinPoint& a = pt(tr.vertex[candidate]);
  const TinPoint& b = pt(tr.vertex[next3(candidate)]);
  TinPoint foot = zq.currentPoint;
  if (!tin::onLine(foot, a, b)) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double u = ((zq.currentPoint.x - a.x) * dx + (zq.currentPoint.y - a.y) * dy) / (dx * dx + dy * dy);
    foot.x = a.x + u * dx;
    foot.y = a.y + u * dy;
  }
  for (int end = 0; end < 2; ++end) {
    const int k = end == 0 ? candidate : next3(candidate);
    const TinPoint& v = pt(tr.vertex[k]);
    if (near(foot, v, kVertexSnap)) {
      if (!pointsMode) return insertOnVertex(r, k);  // the breakline still ends on that vertex
      zq.currentPoint.x = v.x;
      zq.currentPoint.y = v.y;
      zq.currentVertex = tr.vertex[k];
      return true;
    }
  }
  zq.currentPoint.x = foot.x;
  zq.currentPoint.y = foot.y;
  if (!insertOnEdge(r, candidate)) return false;
  restoreDelaunay();
  return !aborted;
}

// The segment lastPoint -> currentPoint crosses edge e of r (both ends of the edge off its line).
int TinKernel::crossEdge(int r, int e) {
  if (!pushChannel(r) || !pushPair(r, e)) return kCrossFailed;
  const TinTriangle& tr = tri(r);
  const TinPoint a = pt(tr.vertex[e]);
  const TinPoint b = pt(tr.vertex[next3(e)]);
  double x = 0, y = 0, level = 0, crossedLevel = 0, distance = 0;
  int status = -1;
  ZQTriangle::intersectSegments(zq.lastPoint, zq.currentPoint, a, b, &x, &y, &level, &crossedLevel, &distance, &status);
  if (status == 1) return kCrossStep;
  TinPoint crossing{x, y, level};
  int kv = near(crossing, a, kLocateSnap) ? e : near(crossing, b, kLocateSnap) ? next3(e) : -1;
  // A crossing that would come within the snap distance of another vertex passes through that vertex instead,
  // so that no two vertices end up closer than points are merged.
  // (The piece's own start is not one: a crossing next to it is taken as it comes.)
  if (kv < 0 && tr.vertex[prev3(e)] != lastVertex && near(crossing, pt(tr.vertex[prev3(e)]), kVertexSnap))
    kv = prev3(e);
  const int across = tr.neighbour[e];
  if (kv < 0 && across >= 0) {
    const TinTriangle& nt = tri(across);
    for (int k = 0; k < 3; ++k) {
      const int v = nt.vertex[k];
      if (v == tr.vertex[e] || v == tr.vertex[next3(e)] || v == lastVertex || !near(crossing, pt(v), kVertexSnap))
        continue;
      zq.currentPoint = pt(v);  // through the neighbour's apex: r stays in the channel, the neighbour ends it
      if (!insertOnVertex(across, k)) return kCrossFailed;
      return near(target, zq.currentPoint, kVertexSnap) ? kCrossDone : kCrossRestart;
    }
  }
  if (kv >= 0) {
    // The segment passes through that vertex.
    --zq.channelCount;
    zq.currentPoint = pt(tr.vertex[kv]);
    if (!insertOnVertex(r, kv)) return kCrossFailed;
    return near(target, zq.currentPoint, kVertexSnap) ? kCrossDone : kCrossRestart;
  }
  if (tr.constraint[e] == 0) return kCrossStep;
  // A crossing with another breakline: a new vertex there, its level taken along the new segment.
  crossedLevel = levelAlong(a, b, crossing);
  zq.onStringCrossing(&crossing.x, &crossing.y, &crossedLevel, &crossing.z, zq.stringId, tr.constraint[e]);
  --zq.channelCount;
  zq.currentPoint = crossing;
  zq.currentVertex = -1;
  if (!insertOnEdge(r, e)) return kCrossFailed;
  restoreDelaunay();
  if (aborted) return kCrossFailed;
  return near(target, zq.currentPoint, kVertexSnap) ? kCrossDone : kCrossRestart;
}

// The walk goes on from the vertex just reached (currentPoint) towards the position's target.
bool TinKernel::restartPiece(int& r) {
  if (zq.currentVertex < 0 || zq.currentVertex == lastVertex) return false;  // no progress: give the position up
  zq.lastPoint = zq.currentPoint;
  lastVertex = zq.currentVertex;
  zq.currentPoint = target;
  zq.currentVertex = -1;
  zq.channelCount = 0;
  zq.flipCount = 0;
  int found = locateLast(r);
  if (found < 0) return false;
  r = found;
  return true;
}

// The segment passes through vertex k of r (within 0.001 of its line): tie or enforce the piece up to it.
bool TinKernel::throughVertex(int r, int k) {
  const int v = tri(r).vertex[k];
  pieceVertex = v;
  if (zq.channelCount == 0) {
    if (!markEdgeTo(r, v)) {
      if (aborted) return false;
      zq.onEdgeNotEnforced(&zq.currentPoint.x, &zq.currentPoint.y, &zq.lastPoint.x, &zq.lastPoint.y);
    }
  } else {
    const int lastChannel = channel.items[zq.channelCount];
    int facing = -1;
    for (int e = 0; e < 3; ++e)
      if (tri(r).neighbour[e] == lastChannel) facing = e;
    if (facing >= 0) {
      zq.flipCount = 0;
      if (!pushPair(r, facing)) return false;
      restoreDelaunay();
    } else {
      zq.onEdgeNotEnforced(&zq.currentPoint.x, &zq.currentPoint.y, &zq.lastPoint.x, &zq.lastPoint.y);
      zq.channelCount = 0;
    }
  }
  zq.currentPoint = pt(v);
  zq.currentVertex = v;
  return !aborted;
}

bool TinKernel::insertOnVertex(int r, int k) {
  const int v = tri(r).vertex[k];
  if (std::fabs(zq.currentPoint.z - pt(v).z) >= kVertexSnap) {
    zq.onLevelConflict(&zq.currentPoint.x, &zq.currentPoint.y, &zq.currentPoint.z, zq.stringId, &pt(v).x, &pt(v).y,
                       &pt(v).z, tri(r).constraint[k]);
  }
  zq.currentPoint = pt(v);
  zq.currentVertex = v;
  pieceVertex = v;
  if (zq.channelCount < 0) return true;
  if (zq.channelCount == 0) {
    markEdgeTo(r, v);  // nothing to tie when lastPoint is not another vertex of r
    return !aborted;
  }
  const int lastChannel = channel.items[zq.channelCount];
  int facing = -1;
  for (int e = 0; e < 3; ++e)
    if (tri(r).neighbour[e] == lastChannel) facing = e;
  if (facing < 0) {
    zq.onEdgeNotEnforced(&zq.currentPoint.x, &zq.currentPoint.y, &zq.lastPoint.x, &zq.lastPoint.y);
    zq.channelCount = 0;
    return true;
  }
  zq.flipCount = 0;
  if (!pushPair(r, facing)) return false;
  restoreDelaunay();
  return !aborted;
}

//        c                    c
//       / \                  /|\          r  = (a, b, P)
//      /   \                / | \         t1 = (P, b, c)
//     /  r  \      ->      /t2P t1\       t2 = (P, c, a)
//    /       \            / /   \ \       (all clockwise)
//   a ------- b          a ------- b
bool TinKernel::insertInTriangle(int r) {
  if (!room(zq.currentVertex < 0 ? 1 : 0, 2)) return false;
  if (zq.currentVertex < 0) zq.currentVertex = addPoint(zq.currentPoint);
  if (zq.currentVertex < 0) return false;
  const int p = zq.currentVertex;
  pieceVertex = p;
  newVertex = p;
  const TinTriangle old = tri(r);
  const int a = old.vertex[0], b = old.vertex[1], c = old.vertex[2];
  int tie = -1;  // breakline mode, empty channel: the vertex at lastPoint, joined to P
  if (zq.channelCount == 0)
    for (int k = 0; k < 3 && tie < 0; ++k)
      if (isLast(old.vertex[k], kVertexSnap)) tie = old.vertex[k];
  const int t1 = newTriangle();
  const int t2 = newTriangle();
  tri(t1) = TinTriangle{{p, b, c}, {r, old.neighbour[1], t2}, {0, old.constraint[1], 0}, old.spare};
  tri(t2) = TinTriangle{{p, c, a}, {t1, old.neighbour[2], r}, {0, old.constraint[2], 0}, old.spare};
  tri(r) = TinTriangle{{a, b, p}, {old.neighbour[0], t1, t2}, {old.constraint[0], 0, 0}, old.spare};
  if (tie == a) {
    tri(r).constraint[2] = tri(t2).constraint[2] = zq.stringId;
  } else if (tie == b) {
    tri(r).constraint[1] = tri(t1).constraint[0] = zq.stringId;
  } else if (tie == c) {
    tri(t1).constraint[2] = tri(t2).constraint[0] = zq.stringId;
  }
  // An independent point with the flat rules off, on an empty stack: the stack holds only the edges opposite
  // the point until its flips are done (see flip).
  const bool aroundP = zq.flipCount == 0 && zq.channelCount < 0 && zq.flatRuleOff;
  pushEdge(r, r, 0);
  pushEdge(t1, r, 1);
  pushEdge(t2, r, 1);
  if (!sortedInput) noteInserted(zq.currentPoint, r);  // an ordered insertion starts each walk next to its point
  zq.currentTriangle = r;
  aroundNewVertex = aroundP;
  if (zq.flipCount > 0) restoreDelaunay();
  aroundNewVertex = false;
  return !aborted && !outOfMemory;
}

//          C                         C
//         / \                       /|\          r  = (A, P, C) in r's slots (B replaced by P)
//        / r \                     / | \         r2 = (P, B, C)
//       A --e-- B      ->         A--P--B        n  = (B, P, D) in n's slots (A replaced by P)
//        \ n /                     \ | /         n2 = (P, A, D)
//         \ /                       \|/
//          D                         D
bool TinKernel::insertOnEdge(int r, int e) {
  if (!room(zq.currentVertex < 0 ? 1 : 0, 2)) return false;
  const int n = tri(r).neighbour[e];
  int j = -1;
  if (n >= 0) {
    for (int k = 0; k < 3; ++k)
      if (tri(n).neighbour[k] == r && tri(n).vertex[k] == tri(r).vertex[next3(e)]) j = k;
    if (j < 0) {
      aborted = true;
      return false;
    }
  }
  if (zq.currentVertex < 0) zq.currentVertex = addPoint(zq.currentPoint);
  if (zq.currentVertex < 0) return false;
  const int p = zq.currentVertex;
  pieceVertex = p;
  newVertex = p;
  const int e1 = next3(e), e2 = prev3(e);
  const TinTriangle oldR = tri(r);
  const int A = oldR.vertex[e], B = oldR.vertex[e1], C = oldR.vertex[e2];
  const int cut = oldR.constraint[e];
  const int r2 = newTriangle();
  const int n2 = n >= 0 ? newTriangle() : -1;
  tri(r2) = TinTriangle{{p, B, C}, {n, oldR.neighbour[e1], r}, {cut, oldR.constraint[e1], 0}, oldR.spare};
  TinTriangle& tr = tri(r);
  tr.vertex[e1] = p;
  tr.neighbour[e] = n2;
  tr.neighbour[e1] = r2;
  tr.constraint[e1] = 0;
  int D = -1;
  if (n >= 0) {
    const int j1 = next3(j), j2 = prev3(j);
    const TinTriangle oldN = tri(n);
    D = oldN.vertex[j2];
    tri(n2) = TinTriangle{{p, A, D}, {r, oldN.neighbour[j1], n}, {cut, oldN.constraint[j1], 0}, oldN.spare};
    TinTriangle& nt = tri(n);
    nt.vertex[j1] = p;
    nt.neighbour[j] = r2;
    nt.neighbour[j1] = n2;
    nt.constraint[j1] = 0;
  }
  if (!pointsMode) {
    // Tie P to a vertex at lastPoint or at the position's target.
    auto tied = [&](int v) {
      if (v < 0) return false;
      if (lastVertex >= 0 ? v == lastVertex : tin::nearOrAt(zq.lastPoint, pt(v), kVertexSnap)) return true;
      return tin::nearOrAt(target, pt(v), kVertexSnap);
    };
    if (tied(A)) {
      tri(r).constraint[e] = zq.stringId;
      if (n2 >= 0) tri(n2).constraint[0] = zq.stringId;
    }
    if (tied(B)) {
      tri(r2).constraint[0] = zq.stringId;
      if (n >= 0) tri(n).constraint[j] = zq.stringId;
    }
    if (tied(C)) tri(r).constraint[e1] = tri(r2).constraint[2] = zq.stringId;
    if (tied(D)) tri(n).constraint[next3(j)] = tri(n2).constraint[2] = zq.stringId;
    if (zq.channelCount > 0) {
      // The half of r that the segment lastPoint -> P still crosses continues the channel.
      for (int half : {r, r2}) {
        if (channelHolds(half)) continue;
        const TinTriangle& h = tri(half);
        int k = 0;
        while (h.vertex[k] != p) ++k;
        const double o1 = tin::side(pt(h.vertex[next3(k)]), zq.lastPoint, zq.currentPoint);
        const double o2 = tin::side(pt(h.vertex[prev3(k)]), zq.lastPoint, zq.currentPoint);
        if ((o1 > 0 && o2 < 0) || (o1 < 0 && o2 > 0)) {
          if (!pushChannel(half)) return false;
          break;
        }
      }
    }
  }
  pushEdge(r, r, e2);
  pushEdge(r2, r, 1);
  if (n >= 0) {
    pushEdge(n, n, prev3(j));
    pushEdge(n2, n, 1);
  }
  if (!sortedInput) noteInserted(zq.currentPoint, r);  // an ordered insertion starts each walk next to its point
  zq.currentTriangle = r;
  return !outOfMemory;
}

// Side of q against the line lastPoint -> currentPoint (the breakline segment being inserted).
double TinKernel::segmentSide(const TinPoint& q) const {
  const TinPoint& l = zq.lastPoint;
  const TinPoint& t = zq.currentPoint;
  return (q.x - l.x) * (t.y - l.y) + (q.y - l.y) * (l.x - t.x);
}

// lastPoint's vertex (or a point within d of lastPoint when its index is not known).
bool TinKernel::isLast(int v, double d) const {
  return lastVertex >= 0 ? v == lastVertex : near(zq.lastPoint, pt(v), d);
}

// Marks the edge of r from the vertex at lastPoint (within 0.001) to vertex v, on both sides.
bool TinKernel::markEdgeTo(int r, int v) {
  const TinTriangle& tr = tri(r);
  for (int m = 0; m < 3; ++m) {
    const int w = tr.vertex[m];
    if (w == v || !isLast(w, kVertexSnap)) continue;
    const int e = tr.vertex[next3(m)] == v ? m : prev3(m);
    return markEdge(r, e);
  }
  return false;
}

bool TinKernel::markEdge(int t, int e) {
  TinTriangle& tr = tri(t);
  tr.constraint[e] = zq.stringId;
  const int n = tr.neighbour[e];
  if (n < 0) return true;
  TinTriangle& nt = tri(n);
  for (int j = 0; j < 3; ++j) {
    if (nt.neighbour[j] == t && nt.vertex[j] == tr.vertex[next3(e)]) {
      nt.constraint[j] = zq.stringId;
      return true;
    }
  }
  aborted = true;  // the neighbour does not name this triangle back
  return false;
}

bool TinKernel::channelHolds(int t) const {
  for (int k = 1; k <= zq.channelCount; ++k)
    if (channel.items[k] == t) return true;
  return false;
}

bool TinKernel::pushChannel(int t) {
  int* slot = channel.at(zq.channelCount + 1);
  if (!slot) {
    outOfMemory = true;
    return false;
  }
  *slot = t;
  ++zq.channelCount;
  return true;
}
