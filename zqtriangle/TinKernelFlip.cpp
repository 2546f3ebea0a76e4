// TinKernel: restoring the flip rule after an insertion: the flips along a breakline's channel that make the
// breakline an edge, then the flips of the flip stack, which never cross a breakline.
#include <cmath>
#include <cstdlib>

#include "TinKernel.h"
#include "TinPredicates.h"

using tin::dist2;
using tin::side;

namespace {
inline int next3(int i) { return i == 2 ? 0 : i + 1; }
inline int prev3(int i) { return i == 0 ? 2 : i - 1; }

inline bool flat(const TinPoint& a, const TinPoint& b, const TinPoint& c) {
  return std::fabs(a.z - b.z) < 0.001 && std::fabs(b.z - c.z) < 0.001 && std::fabs(a.z - c.z) < 0.001;
}
inline bool offLine(const TinPoint& p, const TinPoint& a, const TinPoint& b) {
  const double s = side(p, a, b);
  return s * s >= 2.5e-7 * dist2(a, b);
}
}  // namespace

void TinKernel::restoreDelaunay() {
  if (zq.channelCount > 0 && zq.flipCount > 0) enforceChannel();
  if (zq.channelCount > 0) zq.channelCount = 0;
  lawsonFlips();
  newVertex = -1;
  aroundNewVertex = false;
}

// Flips the channel of triangles crossed by the piece lastPoint -> pieceVertex until the piece is an edge,
// marking the edges that come to lie on it.
void TinKernel::enforceChannel() {
  if (pieceVertex < 0 || pieceVertex >= points.length()) {
    zq.channelCount = 0;
    return;
  }
  const TinPoint l = zq.lastPoint;
  const TinPoint end = pt(pieceVertex);
  auto notEnforced = [&] {
    zq.onEdgeNotEnforced(&zq.currentPoint.x, &zq.currentPoint.y, &zq.lastPoint.x, &zq.lastPoint.y);
    zq.channelCount = 0;
  };
  auto holdsEnd = [&](int t) {
    const TinTriangle& tr = tri(t);
    return tr.vertex[0] == pieceVertex || tr.vertex[1] == pieceVertex || tr.vertex[2] == pieceVertex;
  };
  // The triangle where the walk ended joins the channel: the triangle of a flip-stack pair that neighbours the
  // last channel triangle (and holds the piece's end; several triangles around the end may neighbour it).
  const int lastC = channel.items[zq.channelCount];
  if (!holdsEnd(lastC)) {
    int joined = -1;
    for (int k = zq.flipCount; k >= 1 && joined < 0; --k) {
      const int t = flipStack.items[2 * k - 1];
      const TinTriangle& tr = tri(t);
      const bool neighbours = tr.neighbour[0] == lastC || tr.neighbour[1] == lastC || tr.neighbour[2] == lastC;
      if (neighbours && holdsEnd(t) && !channelHolds(t)) joined = t;
    }
    if (joined < 0 || !pushChannel(joined)) return notEnforced();
  }
  const double tol = 1e-10 * std::sqrt(dist2(l, end));
  int* ch = channel.items;
  auto retire = [&](int pos) {
    const int t = ch[pos];
    ch[pos] = -2 - t;
    for (int e = 0; e < 3; ++e) {
      const TinPoint& a = pt(tri(t).vertex[e]);
      const TinPoint& b = pt(tri(t).vertex[next3(e)]);
      if (std::fabs(side(a, l, end)) <= tol && std::fabs(side(b, l, end)) <= tol && tri(t).constraint[e] != zq.stringId)
        markEdge(t, e);
    }
  };
  auto nextLive = [&](int pos) {
    for (int k = pos + 1; k <= zq.channelCount; ++k)
      if (ch[k] >= 0) return k;
    return -1;
  };
  auto adjacent = [&](int a, int b) {
    const TinTriangle& ta = tri(a);
    return ta.neighbour[0] == b || ta.neighbour[1] == b || ta.neighbour[2] == b;
  };
  long flipsLeft = 4L * zq.channelCount * zq.channelCount + 1000;
  for (;;) {
    int first = nextLive(0);
    if (first < 0) break;  // every triangle retired: the piece is an edge
    bool flipped = false;
    for (int p = first; p > 0 && !aborted; p = nextLive(p)) {
      const int q = nextLive(p);
      if (q < 0) break;
      const int c = ch[p], d = ch[q];
      int ec = -1;
      for (int k = 0; k < 3; ++k)
        if (tri(c).neighbour[k] == d) ec = k;
      int jd = -1;
      for (int k = 0; k < 3; ++k)
        if (tri(d).neighbour[k] == c) jd = k;
      if (ec < 0 || jd < 0) return notEnforced();
      const TinPoint& u = pt(tri(c).vertex[ec]);
      const TinPoint& v = pt(tri(c).vertex[next3(ec)]);
      const TinPoint& w = pt(tri(c).vertex[prev3(ec)]);
      const TinPoint& y = pt(tri(d).vertex[prev3(jd)]);
      // Flip only a strictly convex quadrilateral: U and V on opposite sides of the line W - Y.
      const double wy = std::sqrt(dist2(w, y));
      auto o = [&](const TinPoint& q2) { return (y.y - w.y) * (q2.x - w.x) - (y.x - w.x) * (q2.y - w.y); };
      if (!(o(v) >= 1e-10 * wy && o(u) <= -1e-10 * wy)) continue;
      if (--flipsLeft < 0) return notEnforced();
      int prevLive = -1;
      for (int k = p - 1; k >= 1; --k)
        if (ch[k] >= 0) {
          prevLive = k;
          break;
        }
      flip(c, ec, d, jd);
      flipped = true;
      // Keep the chain: the entry at p must neighbour the live entry before it (or q the one after it).
      if (prevLive >= 0) {
        if (!adjacent(c, ch[prevLive]) && adjacent(d, ch[prevLive])) std::swap(ch[p], ch[q]);
      } else {
        const int after = nextLive(q);
        if (after >= 0 && !adjacent(d, ch[after]) && adjacent(c, ch[after])) std::swap(ch[p], ch[q]);
      }
      for (int pos : {p, q})
        if (!straddles(ch[pos], l, end, tol)) retire(pos);
    }
    if (aborted) break;
    if (!flipped) return notEnforced();
  }
  zq.channelCount = 0;
}

bool TinKernel::straddles(int t, const TinPoint& l, const TinPoint& e, double tol) const {
  bool left = false, right = false;
  for (int k = 0; k < 3; ++k) {
    const double o = side(pt(tri(t).vertex[k]), l, e);
    if (o > tol) right = true;
    if (o < -tol) left = true;
  }
  return left && right;
}

void TinKernel::lawsonFlips() {
  if (aroundNewVertex && flatTriangles) flipsAroundNewVertex();
  while (zq.flipCount > 0) {
    const int t = flipStack.items[2 * zq.flipCount - 1];
    const int e = flipStack.items[2 * zq.flipCount];
    --zq.flipCount;
    const TinTriangle& tt = tri(t);
    const int n = tt.neighbour[e];
    if (n < 0) continue;
    const TinTriangle& nt = tri(n);
    // j: the edge of n that names t; across: the one that also runs back along edge e. (Selections, not
    // branches: which edge it is cannot be predicted.)
    int j = -1, across = -1;
    const int from = tt.vertex[next3(e)];
    for (int k = 0; k < 3; ++k) {
      const bool names = nt.neighbour[k] == t;
      j = names ? k : j;
      across = (names & (nt.vertex[k] == from)) ? k : across;
    }
    if (j < 0) {
      zq.flipCount = 0;  // a neighbour that does not name this triangle back
      return;
    }
    if (across < 0 || !flipWanted(tt, e, nt, across)) continue;
    if (--flipBudget < 0) {
      zq.flipCount = 0;  // degenerate input that keeps flipping: leave it valid as it is
      return;
    }
    flip(t, e, n, j);
  }
}

// lawsonFlips while the stack holds only edges opposite the new point (aroundNewVertex) and the triangles are one
// region: the same tests and, for the flips at the point, the same steps as flip, with the stack's count and the
// records at hand. A flip that is not at the point goes through flip, and lawsonFlips takes the rest.
void TinKernel::flipsAroundNewVertex() {
  TinTriangle* const tris = flatTriangles;
  int count = zq.flipCount;
  int* stack = flipStack.items;
  // pushPair with the count at hand.
  auto push = [&](int t, int e, int across) {
    const int at = 2 * count + 2;
    if (at < flipStack.allocated) {
      if (at > flipStack.last) flipStack.last = at;
    } else {
      zq.flipCount = count;
      const bool grown = growFlipStack(at);
      stack = flipStack.items;
      if (!grown) return;
    }
    stack[at - 1] = t;
    stack[at] = e;
    ++count;
    prefetchTriangle(across);
  };
  while (count > 0) {
    const int t = stack[2 * count - 1];
    const int e = stack[2 * count];
    --count;
    TinTriangle& tt = tris[t];
    const int n = tt.neighbour[e];
    if (n < 0) continue;
    TinTriangle& nt = tris[n];
    int j = -1, across = -1;
    const int from = tt.vertex[next3(e)];
    for (int k = 0; k < 3; ++k) {
      const bool names = nt.neighbour[k] == t;
      j = names ? k : j;
      across = (names & (nt.vertex[k] == from)) ? k : across;
    }
    if (j < 0) {
      zq.flipCount = 0;  // a neighbour that does not name this triangle back
      return;
    }
    if (across < 0 || !flipWanted(tt, e, nt, across)) continue;
    if (--flipBudget < 0) {
      zq.flipCount = 0;  // degenerate input that keeps flipping: leave it valid as it is
      return;
    }
    const int e1 = next3(e), e2 = prev3(e), j1 = next3(j), j2 = prev3(j);
    const int s0 = tt.vertex[e], s1 = tt.vertex[e1], pT = tt.vertex[e2], pN = nt.vertex[j2];
    if (pT != newVertex || !zq.flatRuleOff) {
      zq.flipCount = count;
      flip(t, e, n, j);
      return;
    }
    // As flip: t = (PT, PN, S1), n = (PN, PT, S0); no pair on the stack names either.
    const int tA = tt.neighbour[e1], cA = tt.constraint[e1];
    const int tB = tt.neighbour[e2], cB = tt.constraint[e2];
    const int nA = nt.neighbour[j1], cnA = nt.constraint[j1];
    const int nB = nt.neighbour[j2], cnB = nt.constraint[j2];
    tt = TinTriangle{{pT, pN, s1}, {n, nB, tA}, {0, cnB, cA}, tt.spare};
    nt = TinTriangle{{pN, pT, s0}, {t, tB, nA}, {0, cB, cnA}, nt.spare};
    // The triangle across PT -> S0 now neighbours n; the one across PN -> S1 neighbours t, and that edge and
    // S0 -> PN are tested (relink, pushEdge).
    auto renameNeighbour = [](TinTriangle& m, int old, int to, int fromVertex) {
      for (int k = 0; k < 3; ++k)
        m.neighbour[k] = ((m.neighbour[k] == old) & (m.vertex[k] == fromVertex)) ? to : m.neighbour[k];
    };
    if (tB >= 0) renameNeighbour(tris[tB], t, n, s0);
    if (nB >= 0) {
      renameNeighbour(tris[nB], n, t, s1);
      push(t, 1, nB);
    }
    if (nA >= 0) push(n, 2, nA);
  }
  zq.flipCount = count;
}

bool TinKernel::wantsFlip(int t, int e) const {
  const TinTriangle& tt = tri(t);
  const int n = tt.neighbour[e];
  if (n < 0) return false;
  const TinTriangle& nt = tri(n);
  int j = -1;
  for (int k = 0; k < 3; ++k)
    if (nt.neighbour[k] == t && nt.vertex[k] == tt.vertex[next3(e)]) j = k;
  if (j < 0) return false;
  return flipWanted(tt, e, nt, j);
}

// The flip rule for edge e of tt, whose edge j of nt runs back along it.
bool TinKernel::flipWanted(const TinTriangle& tt, int e, const TinTriangle& nt, int j) const {
  // A breakline edge is never flipped.
  if (tt.constraint[e] != 0) return false;
  const TinPoint& s0 = pt(tt.vertex[e]);
  const TinPoint& s1 = pt(tt.vertex[next3(e)]);
  const TinPoint& pT = pt(tt.vertex[prev3(e)]);
  const TinPoint& pN = pt(nt.vertex[prev3(j)]);
  if (!zq.flatRuleOff && pT.z >= -998.9 && offLine(pT, s0, s1) && offLine(pN, s0, s1) &&
      std::fabs(pT.z - pN.z) < 0.001 && (std::fabs(pT.z - s1.z) < 0.001 || std::fabs(pT.z - s0.z) < 0.001))
    return false;  // the flip would make a flat triangle
  // Only a quadrilateral convex at S0 and S1 is flipped: when the apex angles sum to more than pi (pN inside
  // the circle of the clockwise (s0, s1, pT)), or, with the flat rules, when t or n is flat.
  auto convex = [&] { return tin::convexTurn(pT, s0, pN) && tin::convexTurn(pN, s1, pT); };
  if (tin::inCircle(s0, pT, s1, pN) > 0) return convex();
  if (!zq.flatRuleOff && s0.z >= -998.9 && s1.z >= -998.9 && offLine(s0, pT, pN) && offLine(s1, pT, pN))
    return (flat(pT, s0, s1) || flat(pN, s1, s0)) && convex();
  return false;
}

//         S1                          S1
//        /|\                         /  \          t = (S0, S1, PT) edge e = S0 -> S1
//       / | \                       / t  \         n = (S1, S0, PN) edge j = S1 -> S0
//     PT t|n PN        ->         PT ---- PN       after: t = (PT, PN, S1), n = (PN, PT, S0)
//       \ | /                       \ n  /
//        \|/                         \  /
//         S0                          S0
void TinKernel::flip(int t, int e, int n, int j) {
  TinTriangle& tt = tri(t);
  TinTriangle& nt = tri(n);
  const int e1 = next3(e), e2 = prev3(e), j1 = next3(j), j2 = prev3(j);
  const int s0 = tt.vertex[e], s1 = tt.vertex[e1], pT = tt.vertex[e2], pN = nt.vertex[j2];
  const int tA = tt.neighbour[e1], cA = tt.constraint[e1];   // S1 -> PT, stays with t
  const int tB = tt.neighbour[e2], cB = tt.constraint[e2];   // PT -> S0, moves to n
  const int nA = nt.neighbour[j1], cnA = nt.constraint[j1];  // S0 -> PN, stays with n
  const int nB = nt.neighbour[j2], cnB = nt.constraint[j2];  // PN -> S1, moves to t
  tt = TinTriangle{{pT, pN, s1}, {n, nB, tA}, {0, cnB, cA}, tt.spare};
  nt = TinTriangle{{pN, pT, s0}, {t, tB, nA}, {0, cB, cnA}, nt.spare};
  // Pairs on the stack follow their edges to the new triangle and slot. Around a new point whose stack has
  // held only the edges opposite it there are none to follow: every pair names a triangle at the point, each
  // once (t came off the stack, n is not at the point), and the flips there push only such pairs.
  const bool aroundP = aroundNewVertex && zq.flatRuleOff && pT == newVertex;
  aroundNewVertex = aroundP;
  int* stack = flipStack.items;
  for (int k = aroundP ? zq.flipCount + 1 : 1; k <= zq.flipCount; ++k) {
    int& pt_ = stack[2 * k - 1];
    int& pe = stack[2 * k];
    if (pt_ == t) {
      if (pe == e) pe = 0;
      else if (pe == e1) pe = 2;
      else {
        pt_ = n;
        pe = 1;
      }
    } else if (pt_ == n) {
      if (pe == j) pe = 0;
      else if (pe == j1) pe = 2;
      else {
        pt_ = t;
        pe = 1;
      }
    }
  }
  if (zq.flatRuleOff && pT == newVertex) {
    // Restoring the Delaunay property around the point just inserted: only the edges opposite it can be wrong
    // (the edges at it are Delaunay by construction), so only those are tested; the moved ones are relinked.
    // Only that point: the edges at a vertex a breakline was routed through are not so.
    relink(n, t, 1);
    pushEdge(t, n, 1);
    pushEdge(n, n, 2);
    return;
  }
  pushEdge(t, t, 2);
  pushEdge(n, n, 2);
  pushEdge(t, n, 1);
  pushEdge(n, t, 1);
}

bool TinKernel::growFlipStack(int i) {
  if (flipStack.at(i)) return true;
  outOfMemory = true;
  return false;
}
