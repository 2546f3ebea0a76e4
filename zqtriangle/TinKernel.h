#pragma once
// The working state of ZQTriangle and the steps of its algorithm, behind the public face (ZQTriangle.h). The
// face owns one TinKernel; its table fields are references to the tables here, and every public step
// forwards to the step of the same name.
//
// One insertion, read top-down:
//   TinKernelInsert.cpp     insertPoints: each input position is walked to from a start triangle
//                           (walkAndInsert); a breakline crosses the triangles between its ends on the way
//                           (crossEdge, the channel); the point goes in on a vertex, inside a triangle or
//                           on an edge
//   TinKernelLocate.cpp     where a walk starts (the start grid), and the triangle that holds a known point
//   TinKernelFlip.cpp       restoreDelaunay: the flips along the channel that make the breakline an edge,
//                           then the flips that restore the flip rule
//   TinKernelFrame.cpp      growth of the tables, the frame and its widening (TinKernelRebuild.cpp)
//   TinKernelOrder.cpp      the order in which a large set of independent points goes in
//   TinKernelIntersect.cpp  segment intersection and levels along a segment
#include <cstdint>
#include <vector>

#include "TinTables.h"
#include "ZQTriangle.h"

struct TinKernel {
  explicit TinKernel(ZQTriangle& face) : zq(face) {}
  TinKernel(const TinKernel&) = delete;
  TinKernel& operator=(const TinKernel&) = delete;

  ZQTriangle& zq;  // the public fields and the hooks

  // The tables the face's fields name.
  GlobalList<int> flipStack;
  GlobalList<int> channel;
  GlobalRecordTable<TinPoint> points;
  GlobalRecordTable<TinTriangle> triangles;

  bool outOfMemory = false;
  bool aborted = false;                // a neighbour that does not name its triangle back was met while tying an edge
  bool pointsMode = true;              // the position being inserted is an independent point
  bool sortedInput = false;            // the points go in rounds, each along a space-filling curve
  std::vector<TinPoint> sortedPoints;  // the input in that order, during the insertion
  std::vector<int> roundStarts;        // where each round begins in that order
  TinPoint target;                     // the target of the position being inserted
  int lastVertex = -1;                 // index of lastPoint's vertex, -1 while not known
  int pieceVertex = -1;                // end vertex of the breakline piece being enforced through the channel
  int newVertex = -1;                  // the point this insertion made, until the flips around it are done
  bool aroundNewVertex = false;        // the flip stack holds only edges opposite newVertex, a triangle once
  int lastVisited = -1;                // last triangle a location visited
  long flipBudget = 0;                 // bound on the flips of one insertion, so degenerate input cannot cycle

  // The records straight from the storage when a table is one contiguous region, else null.
  TinTriangle* flatTriangles = nullptr;
  TinPoint* flatPoints = nullptr;
  int refreshedPoints = -1, refreshedTriangles = -1;  // the tables' sizes when the above were taken

  // Start triangles for the walk: a grid over the frame, each cell naming a triangle near its points.
  std::vector<int> startCells;
  int gridSide = 0;
  double gridX0 = 0, gridY0 = 0, gridW = 1, gridH = 1;

  TinTriangle& tri(int i) { return flatTriangles ? flatTriangles[i] : *zq.triangleRecords[i]; }
  const TinTriangle& tri(int i) const { return flatTriangles ? flatTriangles[i] : *zq.triangleRecords[i]; }
  TinPoint& pt(int i) { return flatPoints ? flatPoints[i] : *zq.pointRecords[i]; }
  const TinPoint& pt(int i) const { return flatPoints ? flatPoints[i] : *zq.pointRecords[i]; }

  // ---- insertion (TinKernelInsert.cpp) ----
  enum CrossOutcome { kCrossStep, kCrossDone, kCrossRestart, kCrossFailed };
  enum SegmentStep { kSegmentBeside, kSegmentWalked, kSegmentPlaced, kSegmentRefused };
  void insertString(const TinPoint* pts, int count, int flag, int id);
  void insertPoints(int flag);
  bool walkAndInsert();
  int walkFirstTriangle();
  SegmentStep followSegment(int& r, int e, int& came);
  bool insertWhereWalkEnds(int r, int candidate);
  double segmentSide(const TinPoint& q) const;  // side of q against the line lastPoint -> currentPoint
  int crossEdge(int r, int e);
  bool restartPiece(int& r);
  bool throughVertex(int r, int k);
  bool insertOnVertex(int r, int k);
  bool insertInTriangle(int r);
  bool insertOnEdge(int r, int e);
  bool isLast(int v, double d) const;
  bool markEdgeTo(int r, int v);
  bool markEdge(int t, int e);
  bool channelHolds(int t) const;
  bool pushChannel(int t);

  // ---- the insertion order (TinKernelOrder.cpp) ----
  // The sorted keys: the input position (1-based) in the low 32 bits, the round and curve position above.
  std::vector<std::uint64_t> spatialOrder(int step);

  // ---- location (TinKernelLocate.cpp) ----
  int walkStart(const TinPoint& p) const;
  void noteInserted(const TinPoint& p, int t);
  void resetGrid();
  int locateLast(int start);
  int locatePoint(const TinPoint& p, int start);
  int locatePointExhaustive(const TinPoint& p) const;
  int findTriangle(const TinPoint& p, int start) const;

  // ---- flips (TinKernelFlip.cpp) ----
  void restoreDelaunay();
  void enforceChannel();
  bool straddles(int t, const TinPoint& l, const TinPoint& e, double tol) const;
  void lawsonFlips();
  void flipsAroundNewVertex();
  bool wantsFlip(int t, int e) const;
  bool flipWanted(const TinTriangle& tt, int e, const TinTriangle& nt, int j) const;
  void flip(int t, int e, int n, int j);
  inline bool pushPair(int t, int e);
  bool growFlipStack(int i);                    // makes index i of the flip stack available
  inline void pushEdge(int t, int old, int e);  // pushes (t, e); relinks the neighbour from old to t
  inline void relink(int t, int old, int e);    // the neighbour across edge e of t names t instead of old
  inline void prefetchTriangle(int t) const;    // asks for triangle t's record ahead of its use

  // ---- levels along a segment (TinKernelIntersect.cpp) ----
  static double levelAlong(const TinPoint& a, const TinPoint& b, const TinPoint& x);

  // ---- tables and frame (TinKernelFrame.cpp, TinKernelRebuild.cpp) ----
  void reserve(int n);
  int addPoint(const TinPoint& p);
  int newTriangle();
  bool room(int morePoints, int moreTriangles);
  void refreshRecords();
  std::size_t memoryBytes() const;
  bool insideFrame(const TinPoint& p) const;
  bool makeFrame(double x0, double y0, double x1, double y1);
  void setExtents(const double* xmin, const double* ymin, const double* xmax, const double* ymax);
  bool rebuild(double x0, double y0, double x1, double y1);
  struct FrameRing;  // the triangles at the old corners and the ring that bounds them
  bool findFrameRing(FrameRing& fr);
  bool triangulateRing(FrameRing& fr, ZQTriangle& sub, double x0, double y0, double x1, double y1);
  bool dropInsideRing(FrameRing& fr, const ZQTriangle& sub);
  void spliceRing(const FrameRing& fr, const ZQTriangle& sub);
};

// The flip stack's steps, inline: they run several times for every point inserted.

void TinKernel::prefetchTriangle(int t) const {
  // A record may straddle two cache lines: ask for both.
  const char* record = reinterpret_cast<const char*>(&tri(t));
  __builtin_prefetch(record);
  __builtin_prefetch(record + sizeof(TinTriangle) - 1);
}

bool TinKernel::pushPair(int t, int e) {
  const int at = 2 * zq.flipCount + 2;
  if (at < flipStack.allocated) {
    if (at > flipStack.last) flipStack.last = at;
  } else if (!growFlipStack(at)) {
    return false;
  }
  flipStack.items[at - 1] = t;
  flipStack.items[at] = e;
  ++zq.flipCount;
  // The pair's test reads the triangle across the edge: ask for it now, it is read when the pair comes off.
  const int n = tri(t).neighbour[e];
  if (n >= 0) prefetchTriangle(n);
  return true;
}

void TinKernel::relink(int t, int old, int e) {
  const int n = tri(t).neighbour[e];
  if (n < 0 || t == old) return;
  TinTriangle& nt = tri(n);
  const int from = tri(t).vertex[e == 2 ? 0 : e + 1];
  for (int j = 0; j < 3; ++j)
    nt.neighbour[j] = ((nt.neighbour[j] == old) & (nt.vertex[j] == from)) ? t : nt.neighbour[j];
}

void TinKernel::pushEdge(int t, int old, int e) {
  if (tri(t).neighbour[e] < 0) return;
  relink(t, old, e);
  pushPair(t, e);
}
