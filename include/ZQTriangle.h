#pragma once
// ZQTriangle: a constrained triangulation of 3-D points in plan, inside a rectangular frame.
//
// Points are inserted one by one; consecutive points of a string may be joined as a breakline (constrained
// edges carrying the string's id). Edge flips that never cross a breakline, never flip a non-convex
// quadrilateral and (unless flatRuleOff is set) avoid flat triangles keep the triangulation locally Delaunay.
// Geometry is in plan; levels travel with the points. A level below -998 is null (the frame corners: -999).
//
// Typical use: construct; reserve(n); setExtents(box); insertString(points, n, 0, id); then read triangles
// 0 .. triangles.last through triangleRecords, and skip those with a frame corner (vertex 0 to 3).
//
// Stand-in rules for callers and test writers:
//  - A point outside the frame, or not a number, is refused (skipped); a breakline goes on from its last
//    accepted point. A breakline edge is never flipped.
//  - Independent points with flatRuleOff set (256 or more in one call) are inserted along a space-filling
//    curve: the triangulation is the same (Delaunay), the point table holds them in that order.
//  - Memory exhaustion: the kernel stops inserting, keeps a valid triangulation of what it has, and status()
//    answers Acad::eOutOfMemory from then on.
//  - checkTinTopology (zqtriangle/TinTopology.h) checks the structure after any step.
#include <vector>

#include "adesk/AcadErrorStatus.h"
#include "adesk/adesk.h"
#include "zqtriangle/TinTables.h"

class ZQ_EXPORT ZQTriangle {
 public:
  // Insertion flags.
  static constexpr int kBreakline = 0;   // the points form one breakline
  static constexpr int kPoints = 1;      // any other value: independent points
  static constexpr int kEvery17th = -3;  // independent points, input positions 1, 18, 35 ...

  TinPoint lastPoint;          // start of the next breakline segment
  TinPoint currentPoint;       // the point being inserted (after snapping, the vertex it became)
  const TinPoint* inputPoints = nullptr;
  int inputCount = 0;
  double currentXY[2] = {0, 0};  // the current input point before any snapping
  int lastTriangle = -1;
  int flipCount = 0;           // (triangle, edge) pairs on flipStack
  int channelCount = -1;       // -1: no breakline segment in progress; else entries in channel
  int flatRuleOff = 0;
  int stringId = 0;
  int baseIndex = 0;
  int currentTriangle = -1;    // where the next search starts
  GlobalList<int> flipStack;   // pair k at positions 2k + 1 (triangle) and 2k + 2 (edge)
  GlobalList<int> channel;     // triangles crossed by the segment, positions 1 .. channelCount
  GlobalRecordTable<TinPoint> points;
  GlobalRecordTable<TinTriangle> triangles;
  TinPoint** pointRecords = nullptr;
  TinTriangle** triangleRecords = nullptr;
  int currentVertex = -1;
  int inputIndex = 0;          // 1-based position of the input point being inserted

  // Consecutive failed locations, shared by every kernel.
  static int locateFailures;

  ZQTriangle();
  virtual ~ZQTriangle();
  ZQTriangle(const ZQTriangle&) = delete;
  ZQTriangle& operator=(const ZQTriangle&) = delete;

  // Hooks for a derived class that reports problems; empty here.
  virtual void onLocateFailed(double* x, double* y);
  virtual void unusedHook(int, int, int, int, int, int, int, int);
  virtual void onLevelConflict(double* x, double* y, double* z, int stringId, double* vertexX, double* vertexY,
                               double* vertexZ, int edgeConstraint);
  virtual void onStringCrossing(double* x, double* y, double* levelOnCrossed, double* levelOnNew, int stringId,
                                int crossedStringId);
  virtual void onEdgeNotEnforced(double* currentX, double* currentY, double* lastX, double* lastY);

  // Set-up.
  void reserve(int n);
  void setExtents(const double* xmin, const double* ymin, const double* xmax, const double* ymax);
  int addPoint(const double* x, const double* y, const double* z);
  int addPoint(const TinPoint& p);

  // Insertion: flag kBreakline joins the points as one breakline carrying id; any other flag inserts them as
  // independent points. A point outside the frame is refused (skipped).
  void insertString(const TinPoint* pts, int count, int flag, int id);
  void insertPoints(int flag);

  Acad::ErrorStatus status() const { return outOfMemory ? Acad::eOutOfMemory : Acad::eOk; }
  int pointCount() const { return points.length(); }
  std::size_t memoryBytes() const;  // records, pointer arrays, lists and the start grid
  int triangleCount() const { return triangles.length(); }
  const TinPoint& point(int i) const { return *pointRecords[i]; }
  const TinTriangle& triangle(int i) const { return *triangleRecords[i]; }

  // Steps of the insertion, public for tests and for the further operations.
  int locatePoint(const TinPoint& p, int start);
  int locatePointExhaustive(const TinPoint& p) const;
  int findTriangle(const TinPoint& p, int start) const;
  // Intersection of segment 1 (p1 to p2) and segment 2 (p3 to p4). status in: negative treats segment 1 only.
  // status out: 1 degenerate or parallel, 2 lines meet outside a segment, 3 within both; negative (left as
  // it came) when the point lies outside segment 1.
  static void intersectSegments(const TinPoint& p1, const TinPoint& p2, const TinPoint& p3, const TinPoint& p4,
                                double* x, double* y, double* level1, double* level2, double* distance,
                                int* status);
  // The flip rule for edge e of triangle t (what restoreDelaunay decides for that pair).
  bool wantsFlip(int t, int e) const;
  void restoreDelaunay();

  // Replaces the frame by a wider one (widening with six or more points).
  bool rebuild(double x0, double y0, double x1, double y1);

 protected:
  // Records through the pointer arrays, or straight from the storage when a table is one contiguous region.
  TinTriangle& tri(int i) { return flatTriangles ? flatTriangles[i] : *triangleRecords[i]; }
  const TinTriangle& tri(int i) const { return flatTriangles ? flatTriangles[i] : *triangleRecords[i]; }
  TinPoint& pt(int i) { return flatPoints ? flatPoints[i] : *pointRecords[i]; }
  const TinPoint& pt(int i) const { return flatPoints ? flatPoints[i] : *pointRecords[i]; }

 private:
  friend struct TinWalk;
  // Insertion steps.
  enum CrossOutcome { kCrossStep, kCrossDone, kCrossRestart, kCrossFailed };
  bool walkAndInsert();
  std::vector<int> spatialOrder(int step);
  int crossEdge(int r, int e);
  bool restartPiece(int& r);
  bool isLast(int v, double d) const;
  int locateLast(int start);
  bool throughVertex(int r, int k);
  bool markEdgeTo(int r, int v);
  bool pushPair(int t, int e);
  static double levelAlong(const TinPoint& a, const TinPoint& b, const TinPoint& x);
  bool straddles(int t, const TinPoint& l, const TinPoint& e, double tol) const;
  bool insertOnVertex(int r, int k);
  bool insertInTriangle(int r);
  bool insertOnEdge(int r, int e);
  void pushEdge(int t, int old, int e);  // pushes (t, e); relinks the neighbour from old to t
  void relink(int t, int old, int e);  // the neighbour across edge e of t names t instead of old
  void flip(int t, int e, int n, int j);
  void enforceChannel();
  void lawsonFlips();
  bool markEdge(int t, int e);
  bool room(int morePoints, int moreTriangles);
  bool makeFrame(double x0, double y0, double x1, double y1);
  int newTriangle();
  void refreshRecords();
  bool insideFrame(const TinPoint& p) const;
  bool channelHolds(int t) const;
  bool pushChannel(int t);
  int walkStart(const TinPoint& p) const;
  void noteInserted(const TinPoint& p, int t);
  void resetGrid();

  bool outOfMemory = false;
  bool aborted = false;       // a neighbour that does not name its triangle back was met while tying an edge
  bool pointsMode = true;     // the position being inserted is an independent point
  bool sortedInput = false;   // the points go in along a space-filling curve
  std::vector<TinPoint> sortedPoints;  // the input in that order, during the insertion
  TinPoint target;            // the target of the position being inserted
  int lastVertex = -1;        // index of lastPoint's vertex, -1 while not known
  int pieceVertex = -1;       // end vertex of the breakline piece being enforced through the channel
  int lastVisited = -1;       // last triangle a location visited
  long flipBudget = 0;        // bound on the flips of one insertion, so degenerate input cannot cycle

  TinTriangle* flatTriangles = nullptr;
  TinPoint* flatPoints = nullptr;

  // Start triangles for the walk: a grid over the frame, each cell naming a triangle near its points.
  std::vector<int> startCells;
  int gridSide = 0;
  double gridX0 = 0, gridY0 = 0, gridW = 1, gridH = 1;
};
