// ZQTriangle: inserting strings of points, as independent points or as one breakline.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "ZQTriangle.h"
#include "zqtriangle/TinPredicates.h"

using tin::dist2;
using tin::near;
using tin::side;

namespace {
constexpr double kVertexSnap = 0.001;    // a new point this close to a vertex becomes that vertex
constexpr double kLocateSnap = 0.0005;   // location of a known vertex
constexpr int kWalkSteps = 5000;         // steps of the walk before an exhaustive search
inline int next3(int i) { return i == 2 ? 0 : i + 1; }
inline int prev3(int i) { return i == 0 ? 2 : i - 1; }
}  // namespace

struct TinWalk {
  // Side of q against the line last -> current (the breakline segment being inserted).
  static double segmentSide(const ZQTriangle& k, const TinPoint& q) {
    const TinPoint& l = k.lastPoint;
    const TinPoint& t = k.currentPoint;
    return (q.x - l.x) * (t.y - l.y) + (q.y - l.y) * (l.x - t.x);
  }
};

void ZQTriangle::insertString(const TinPoint* pts, int count, int flag, int id) {
  inputPoints = pts;
  inputCount = pts && count > 0 ? count : 0;
  stringId = id;
  insertPoints(count == 1 ? kPoints : flag);
}

void ZQTriangle::insertPoints(int flag) {
  channelCount = -1;
  lastPoint = TinPoint{1000, 1000, 1000};
  if (lastTriangle < 1 || triangles.length() < 2 || points.length() < 4) return;  // no frame yet
  if (currentTriangle < 0 || currentTriangle > lastTriangle) currentTriangle = 1;
  aborted = false;
  lastVertex = -1;
  bool haveLast = false;  // lastPoint is a vertex of this string
  const int step = flag == kEvery17th ? 17 : 1;
  std::vector<int> order;
  sortedInput = false;
  if (flag != kBreakline) order = spatialOrder(step);
  const int positions = order.empty() ? static_cast<int>((static_cast<long long>(inputCount) + step - 1) / step)
                                      : static_cast<int>(order.size());
  for (int n = 0; n < positions && !aborted && !outOfMemory; ++n) {
    const int i = order.empty() ? 1 + n * step : order[n];
    inputIndex = i;
    currentVertex = -1;
    currentPoint = order.empty() ? inputPoints[i - 1] : sortedPoints[n];
    currentXY[0] = currentPoint.x;
    currentXY[1] = currentPoint.y;
    target = currentPoint;
    if (!insideFrame(target)) continue;  // refused: outside the frame, or not a number
    // Independent points: every flag but 0, the first point of a breakline, and a breakline whose earlier
    // points were all refused.
    pointsMode = flag != kBreakline || !haveLast;
    flipBudget = 8L * (lastTriangle + 16) + 100000;
    bool placed = walkAndInsert();
    if (placed) {
      lastPoint = currentPoint;
      lastVertex = currentVertex;
      haveLast = true;
    }
    if (channelCount > 0) channelCount = 0;
  }
  channelCount = -1;
  std::vector<TinPoint>().swap(sortedPoints);
}

// The walk of one input position towards its target, inserting it (and, for a breakline, the pieces of the
// segment from lastPoint) on the way. False when the point is refused.
bool ZQTriangle::walkAndInsert() {
  int r;
  if (pointsMode) {
    channelCount = -1;
    r = sortedInput ? currentTriangle : walkStart(currentPoint);
  } else {
    channelCount = 0;
    flipCount = 0;
    r = locateLast(currentTriangle);
    if (r < 0) {
      // lastPoint is a vertex, so this means a damaged triangulation: insert the point alone.
      pointsMode = true;
      channelCount = -1;
      r = lastVisited >= 0 && lastVisited <= lastTriangle ? lastVisited : currentTriangle;
    }
  }
  int came = -1;
  int steps = 0;
  int searches = 0;
  long guard = 4L * (lastTriangle + 16) + 4L * kWalkSteps;
  for (;;) {
    if (--guard < 0) return false;
    TinTriangle& tr = tri(r);
    currentTriangle = r;
    for (int k = 0; k < 3; ++k) {
      if (near(currentPoint, pt(tr.vertex[k]), kVertexSnap)) return insertOnVertex(r, k);
    }
    int candidate = -1;
    double best = 1000;
    int moveTo = -1;
    for (int e = 0; e < 3 && moveTo < 0; ++e) {
      const TinPoint& a = pt(tr.vertex[e]);
      const TinPoint& b = pt(tr.vertex[next3(e)]);
      const double s = side(currentPoint, a, b);
      bool separates = s <= -1e-10 && !(came >= 0 && tr.neighbour[e] == came);
      if (separates && !pointsMode && !isLast(tr.vertex[e], kLocateSnap) && !isLast(tr.vertex[next3(e)], kLocateSnap)) {
        const double oa = TinWalk::segmentSide(*this, a);
        const double ob = TinWalk::segmentSide(*this, b);
        if (ob < -1e-10 || oa > 1e-10) {
          separates = false;  // the segment passes beside this edge
        } else {
          const double lt2 = dist2(lastPoint, currentPoint);
          if (oa * oa >= 1e-6 * lt2 && ob * ob >= 1e-6 * lt2) {
            int outcome = crossEdge(r, e);
            if (outcome == kCrossDone) return true;
            if (outcome == kCrossFailed) return false;
            if (outcome == kCrossRestart) {
              if (!restartPiece(r)) return false;
              came = -1;
              moveTo = -2;
              break;
            }
            // kCrossStep: across a free edge, the channel grows as the walk goes on.
            if (tr.neighbour[e] < 0) return false;
            came = r;
            r = tr.neighbour[e];
            moveTo = -2;
            break;
          }
          // A or B lies on the segment's line: the segment passes through it.
          const bool aOn = oa * oa < 1e-6 * lt2, bOn = ob * ob < 1e-6 * lt2;
          int kv = e;
          if (!aOn || (bOn && dist2(lastPoint, b) < dist2(lastPoint, a))) kv = next3(e);
          if (!throughVertex(r, kv)) return false;
          if (!restartPiece(r)) return false;
          came = -1;
          moveTo = -2;
          break;
        }
      }
      if (separates) {
        moveTo = tr.neighbour[e];
        if (moveTo < 0) return false;  // outside the frame
        break;
      }
      const double ab2 = dist2(a, b);
      if (s * s < 2.5e-7 * ab2 && std::fabs(s) < best && dist2(currentPoint, a) <= ab2 && dist2(currentPoint, b) <= ab2) {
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
        int found = locatePointExhaustive(currentPoint);
        if (found >= 0) {
          r = found;
          came = -1;
        } else if (++searches > 1) {
          return false;
        }
      }
      continue;
    }
    // No edge separates: the point lies in r.
    if (candidate < 0 || (channelCount != 0 && tr.constraint[candidate] == 0)) return insertInTriangle(r);
    // On the candidate edge: move to the foot of the perpendicular.
    const TinPoint& a = pt(tr.vertex[candidate]);
    const TinPoint& b = pt(tr.vertex[next3(candidate)]);
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double u = ((currentPoint.x - a.x) * dx + (currentPoint.y - a.y) * dy) / (dx * dx + dy * dy);
    TinPoint foot{a.x + u * dx, a.y + u * dy, currentPoint.z};
    for (int end = 0; end < 2; ++end) {
      const int k = end == 0 ? candidate : next3(candidate);
      const TinPoint& v = pt(tr.vertex[k]);
      if (near(foot, v, kVertexSnap)) {
        if (!pointsMode) return insertOnVertex(r, k);  // the breakline still ends on that vertex
        currentPoint.x = v.x;
        currentPoint.y = v.y;
        currentVertex = tr.vertex[k];
        return true;
      }
    }
    currentPoint.x = foot.x;
    currentPoint.y = foot.y;
    if (!insertOnEdge(r, candidate)) return false;
    restoreDelaunay();
    return !aborted;
  }
}

// The segment lastPoint -> currentPoint crosses edge e of r (both ends of the edge off its line).
int ZQTriangle::crossEdge(int r, int e) {
  if (!pushChannel(r) || !pushPair(r, e)) return kCrossFailed;
  const TinTriangle& tr = tri(r);
  const TinPoint a = pt(tr.vertex[e]);
  const TinPoint b = pt(tr.vertex[next3(e)]);
  double x = 0, y = 0, level = 0, crossedLevel = 0, distance = 0;
  int status = -1;
  intersectSegments(lastPoint, currentPoint, a, b, &x, &y, &level, &crossedLevel, &distance, &status);
  if (status == 1) return kCrossStep;
  TinPoint crossing{x, y, level};
  int kv = near(crossing, a, kLocateSnap) ? e : near(crossing, b, kLocateSnap) ? next3(e) : -1;
  // A crossing that would come within the snap distance of another vertex passes through that vertex instead,
  // so that no two vertices end up closer than points are merged.
  // (The piece's own start is not one: a crossing next to it is taken as it comes.)
  if (kv < 0 && tr.vertex[prev3(e)] != lastVertex && near(crossing, pt(tr.vertex[prev3(e)]), kVertexSnap)) kv = prev3(e);
  const int across = tr.neighbour[e];
  if (kv < 0 && across >= 0) {
    const TinTriangle& nt = tri(across);
    for (int k = 0; k < 3; ++k) {
      const int v = nt.vertex[k];
      if (v == tr.vertex[e] || v == tr.vertex[next3(e)] || v == lastVertex || !near(crossing, pt(v), kVertexSnap))
        continue;
      currentPoint = pt(v);  // through the neighbour's apex: r stays in the channel, the neighbour ends it
      if (!insertOnVertex(across, k)) return kCrossFailed;
      return near(target, currentPoint, kVertexSnap) ? kCrossDone : kCrossRestart;
    }
  }
  if (kv >= 0) {
    // The segment passes through that vertex.
    --channelCount;
    currentPoint = pt(tr.vertex[kv]);
    if (!insertOnVertex(r, kv)) return kCrossFailed;
    return near(target, currentPoint, kVertexSnap) ? kCrossDone : kCrossRestart;
  }
  if (tr.constraint[e] == 0) return kCrossStep;
  // A crossing with another breakline: a new vertex there, its level taken along the new segment.
  crossedLevel = levelAlong(a, b, crossing);
  onStringCrossing(&crossing.x, &crossing.y, &crossedLevel, &crossing.z, stringId, tr.constraint[e]);
  --channelCount;
  currentPoint = crossing;
  currentVertex = -1;
  if (!insertOnEdge(r, e)) return kCrossFailed;
  restoreDelaunay();
  if (aborted) return kCrossFailed;
  return near(target, currentPoint, kVertexSnap) ? kCrossDone : kCrossRestart;
}

// lastPoint's vertex (or a point within d of lastPoint when its index is not known).
bool ZQTriangle::isLast(int v, double d) const {
  return lastVertex >= 0 ? v == lastVertex : near(lastPoint, pt(v), d);
}

// A triangle at lastPoint's vertex, searched from start.
int ZQTriangle::locateLast(int start) {
  int r = locatePoint(lastPoint, start);
  if (r < 0 || lastVertex < 0) return r;
  auto holds = [&](int t) {
    const TinTriangle& tr = tri(t);
    return tr.vertex[0] == lastVertex || tr.vertex[1] == lastVertex || tr.vertex[2] == lastVertex;
  };
  if (holds(r)) return r;
  // Another vertex within the location tolerance answered first: look around it, then everywhere.
  std::vector<int> seen = {r};
  for (std::size_t k = 0; k < seen.size() && seen.size() < 256; ++k) {
    for (int nb : tri(seen[k]).neighbour) {
      if (nb < 0 || std::find(seen.begin(), seen.end(), nb) != seen.end()) continue;
      if (holds(nb)) return nb;
      seen.push_back(nb);
    }
  }
  for (int t = 0; t <= lastTriangle; ++t)
    if (holds(t)) return t;
  return -1;
}

// The walk goes on from the vertex just reached (currentPoint) towards the position's target.
bool ZQTriangle::restartPiece(int& r) {
  if (currentVertex < 0 || currentVertex == lastVertex) return false;  // no progress: give the position up
  lastPoint = currentPoint;
  lastVertex = currentVertex;
  currentPoint = target;
  currentVertex = -1;
  channelCount = 0;
  flipCount = 0;
  int found = locateLast(r);
  if (found < 0) return false;
  r = found;
  return true;
}

// The segment passes through vertex k of r (within 0.001 of its line): tie or enforce the piece up to it.
bool ZQTriangle::throughVertex(int r, int k) {
  const int v = tri(r).vertex[k];
  pieceVertex = v;
  if (channelCount == 0) {
    if (!markEdgeTo(r, v)) {
      if (aborted) return false;
      onEdgeNotEnforced(&currentPoint.x, &currentPoint.y, &lastPoint.x, &lastPoint.y);
    }
  } else {
    const int lastChannel = channel.items[channelCount];
    int facing = -1;
    for (int e = 0; e < 3; ++e)
      if (tri(r).neighbour[e] == lastChannel) facing = e;
    if (facing >= 0) {
      flipCount = 0;
      if (!pushPair(r, facing)) return false;
      restoreDelaunay();
    } else {
      onEdgeNotEnforced(&currentPoint.x, &currentPoint.y, &lastPoint.x, &lastPoint.y);
      channelCount = 0;
    }
  }
  currentPoint = pt(v);
  currentVertex = v;
  return !aborted;
}

// Marks the edge of r from the vertex at lastPoint (within 0.001) to vertex v, on both sides.
bool ZQTriangle::markEdgeTo(int r, int v) {
  const TinTriangle& tr = tri(r);
  for (int m = 0; m < 3; ++m) {
    const int w = tr.vertex[m];
    if (w == v || !isLast(w, kVertexSnap)) continue;
    const int e = tr.vertex[next3(m)] == v ? m : prev3(m);
    return markEdge(r, e);
  }
  return false;
}

bool ZQTriangle::markEdge(int t, int e) {
  TinTriangle& tr = tri(t);
  tr.constraint[e] = stringId;
  const int n = tr.neighbour[e];
  if (n < 0) return true;
  TinTriangle& nt = tri(n);
  for (int j = 0; j < 3; ++j) {
    if (nt.neighbour[j] == t && nt.vertex[j] == tr.vertex[next3(e)]) {
      nt.constraint[j] = stringId;
      return true;
    }
  }
  aborted = true;  // the neighbour does not name this triangle back
  return false;
}

bool ZQTriangle::insertOnVertex(int r, int k) {
  const int v = tri(r).vertex[k];
  if (std::fabs(currentPoint.z - pt(v).z) >= kVertexSnap) {
    onLevelConflict(&currentPoint.x, &currentPoint.y, &currentPoint.z, stringId, &pt(v).x, &pt(v).y, &pt(v).z,
                    tri(r).constraint[k]);
  }
  currentPoint = pt(v);
  currentVertex = v;
  pieceVertex = v;
  if (channelCount < 0) return true;
  if (channelCount == 0) {
    markEdgeTo(r, v);  // nothing to tie when lastPoint is not another vertex of r
    return !aborted;
  }
  const int lastChannel = channel.items[channelCount];
  int facing = -1;
  for (int e = 0; e < 3; ++e)
    if (tri(r).neighbour[e] == lastChannel) facing = e;
  if (facing < 0) {
    onEdgeNotEnforced(&currentPoint.x, &currentPoint.y, &lastPoint.x, &lastPoint.y);
    channelCount = 0;
    return true;
  }
  flipCount = 0;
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
bool ZQTriangle::insertInTriangle(int r) {
  if (!room(currentVertex < 0 ? 1 : 0, 2)) return false;
  if (currentVertex < 0) currentVertex = addPoint(currentPoint);
  if (currentVertex < 0) return false;
  const int p = currentVertex;
  pieceVertex = p;
  const TinTriangle old = tri(r);
  const int a = old.vertex[0], b = old.vertex[1], c = old.vertex[2];
  int tie = -1;  // breakline mode, empty channel: the vertex at lastPoint, joined to P
  if (channelCount == 0)
    for (int k = 0; k < 3 && tie < 0; ++k)
      if (isLast(old.vertex[k], kVertexSnap)) tie = old.vertex[k];
  const int t1 = newTriangle();
  const int t2 = newTriangle();
  tri(t1) = TinTriangle{{p, b, c}, {r, old.neighbour[1], t2}, {0, old.constraint[1], 0}, old.spare};
  tri(t2) = TinTriangle{{p, c, a}, {t1, old.neighbour[2], r}, {0, old.constraint[2], 0}, old.spare};
  tri(r) = TinTriangle{{a, b, p}, {old.neighbour[0], t1, t2}, {old.constraint[0], 0, 0}, old.spare};
  if (tie == a) {
    tri(r).constraint[2] = tri(t2).constraint[2] = stringId;
  } else if (tie == b) {
    tri(r).constraint[1] = tri(t1).constraint[0] = stringId;
  } else if (tie == c) {
    tri(t1).constraint[2] = tri(t2).constraint[0] = stringId;
  }
  pushEdge(r, r, 0);
  pushEdge(t1, r, 1);
  pushEdge(t2, r, 1);
  if (!sortedInput) noteInserted(currentPoint, r);  // an ordered insertion starts each walk next to its point
  currentTriangle = r;
  if (flipCount > 0) restoreDelaunay();
  return !aborted && !outOfMemory;
}

//          C                         C
//         / \                       /|\          r  = (A, P, C) in r's slots (B replaced by P)
//        / r \                     / | \         r2 = (P, B, C)
//       A --e-- B      ->         A--P--B        n  = (B, P, D) in n's slots (A replaced by P)
//        \ n /                     \ | /         n2 = (P, A, D)
//         \ /                       \|/
//          D                         D
bool ZQTriangle::insertOnEdge(int r, int e) {
  if (!room(currentVertex < 0 ? 1 : 0, 2)) return false;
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
  if (currentVertex < 0) currentVertex = addPoint(currentPoint);
  if (currentVertex < 0) return false;
  const int p = currentVertex;
  pieceVertex = p;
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
      if (lastVertex >= 0 ? v == lastVertex : tin::nearOrAt(lastPoint, pt(v), kVertexSnap)) return true;
      return tin::nearOrAt(target, pt(v), kVertexSnap);
    };
    if (tied(A)) {
      tri(r).constraint[e] = stringId;
      if (n2 >= 0) tri(n2).constraint[0] = stringId;
    }
    if (tied(B)) {
      tri(r2).constraint[0] = stringId;
      if (n >= 0) tri(n).constraint[j] = stringId;
    }
    if (tied(C)) tri(r).constraint[e1] = tri(r2).constraint[2] = stringId;
    if (tied(D)) tri(n).constraint[next3(j)] = tri(n2).constraint[2] = stringId;
    if (channelCount > 0) {
      // The half of r that the segment lastPoint -> P still crosses continues the channel.
      for (int half : {r, r2}) {
        if (channelHolds(half)) continue;
        const TinTriangle& h = tri(half);
        int k = 0;
        while (h.vertex[k] != p) ++k;
        const double o1 = tin::side(pt(h.vertex[next3(k)]), lastPoint, currentPoint);
        const double o2 = tin::side(pt(h.vertex[prev3(k)]), lastPoint, currentPoint);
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
  if (!sortedInput) noteInserted(currentPoint, r);  // an ordered insertion starts each walk next to its point
  currentTriangle = r;
  return !outOfMemory;
}

bool ZQTriangle::channelHolds(int t) const {
  for (int k = 1; k <= channelCount; ++k)
    if (channel.items[k] == t) return true;
  return false;
}

bool ZQTriangle::pushChannel(int t) {
  int* slot = channel.at(channelCount + 1);
  if (!slot) {
    outOfMemory = true;
    return false;
  }
  *slot = t;
  ++channelCount;
  return true;
}

bool ZQTriangle::pushPair(int t, int e) {
  if (!flipStack.at(2 * flipCount + 2)) {
    outOfMemory = true;
    return false;
  }
  flipStack.items[2 * flipCount + 1] = t;
  flipStack.items[2 * flipCount + 2] = e;
  ++flipCount;
  return true;
}

void ZQTriangle::pushEdge(int t, int old, int e) {
  if (tri(t).neighbour[e] < 0) return;
  relink(t, old, e);
  pushPair(t, e);
}

