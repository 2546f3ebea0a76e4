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
//  - Independent points with flatRuleOff set (256 or more in one call) are inserted in rounds of growing
//    density, each along a space-filling curve (the order is fixed by the points and their input positions):
//    the triangulation is the same (Delaunay), the point table holds them in that order.
//  - Memory exhaustion: the kernel stops inserting, keeps a valid triangulation of what it has, and status()
//    answers Acad::eOutOfMemory from then on.
//  - checkTinTopology (zqtriangle/TinTopology.h) checks the structure after any step.
//
// This header is the kernel's public face: its records, fields, hooks and steps. The working state and the
// algorithm live behind it in zqtriangle/ (TinKernel.h); the containers of the tables are declared in
// zqtriangle/TinTables.h, which code that reads their fields includes.
#include <cstddef>
#include <memory>

#include "adesk/AcadErrorStatus.h"
#include "adesk/adesk.h"

// A point of the triangulation. A level below -998 is a null level (the frame corners carry -999).
struct TinPoint {
  double x = 0;
  double y = 0;
  double z = 0;
};
static_assert(sizeof(TinPoint) == 24);

// A triangle, vertices clockwise in plan. Edge i runs from vertex[i] to vertex[(i + 1) % 3]; neighbour[i] is
// the triangle across it (-1 on the outside of the frame) and constraint[i] the string id of the breakline it
// belongs to (0: free).
//
//            vertex[1]
//             /    \      .
//     edge 0 /      \ edge 1        interior on the right of every edge
//           /        \    .
//   vertex[0] ------ vertex[2]
//              edge 2
struct TinTriangle {
  int vertex[3] = {0, 0, 0};
  int neighbour[3] = {-1, -1, -1};
  int constraint[3] = {0, 0, 0};
  int spare = 0;
};
static_assert(sizeof(TinTriangle) == 40);

template <class T>
class GlobalList;  // zqtriangle/TinTables.h
template <class T>
class GlobalRecordTable;  // zqtriangle/TinTables.h
struct TinKernel;         // zqtriangle/TinKernel.h

class ZQ_EXPORT ZQTriangle {
  // The working state and the algorithm. Declared first: the table references below name its members.
  std::unique_ptr<TinKernel> kernel;
  friend struct TinKernel;

 public:
  // Insertion flags.
  static constexpr int kBreakline = 0;   // the points form one breakline
  static constexpr int kPoints = 1;      // any other value: independent points
  static constexpr int kEvery17th = -3;  // independent points, input positions 1, 18, 35 ...

  TinPoint lastPoint;     // start of the next breakline segment
  TinPoint currentPoint;  // the point being inserted (after snapping, the vertex it became)
  const TinPoint* inputPoints = nullptr;
  int inputCount = 0;
  double currentXY[2] = {0, 0};  // the current input point before any snapping
  int lastTriangle = -1;
  int flipCount = 0;      // (triangle, edge) pairs on flipStack
  int channelCount = -1;  // -1: no breakline segment in progress; else entries in channel
  int flatRuleOff = 0;
  int stringId = 0;
  int baseIndex = 0;
  int currentTriangle = -1;    // where the next search starts
  GlobalList<int>& flipStack;  // pair k at positions 2k + 1 (triangle) and 2k + 2 (edge)
  GlobalList<int>& channel;    // triangles crossed by the segment, positions 1 .. channelCount
  GlobalRecordTable<TinPoint>& points;
  GlobalRecordTable<TinTriangle>& triangles;
  TinPoint** pointRecords = nullptr;
  TinTriangle** triangleRecords = nullptr;
  int currentVertex = -1;
  int inputIndex = 0;  // 1-based position of the input point being inserted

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

  Acad::ErrorStatus status() const;
  int pointCount() const;
  std::size_t memoryBytes() const;  // records, pointer arrays, lists and the start grid
  int triangleCount() const;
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
                                double* x, double* y, double* level1, double* level2, double* distance, int* status);
  // The flip rule for edge e of triangle t (what restoreDelaunay decides for that pair).
  bool wantsFlip(int t, int e) const;
  void restoreDelaunay();

  // Replaces the frame by a wider one (widening with six or more points).
  bool rebuild(double x0, double y0, double x1, double y1);

  // Further operations (zqtriangle/ZQTriangleExtras.cpp); the overlay of two triangulations is not built.
  // A triangulation of count points, three per face: framed by their extents, every 54th point (the first
  // included) as an independent point, then each face's outline as a closed breakline (string id 1, so that
  // faces that share their vertices and do not overlap come back as given).
  void buildFromFaces(const TinPoint* pts, int count);
  // The tangent of triangle t's slope (horizontal over vertical part of its normal, a vertical part of 0.001
  // or less counting as 0.001); -999 for an index outside the table.
  void triangleSlope(int t, double* out) const;
  // Crossing count of a ray from outside the polygon to (x, y): true inside. A vertex the ray passes through
  // counts once (each edge is taken half-open in y).
  static bool pointInPolygonByRay(double x, double y, const TinPoint* polygon, int count);
  // 0, 1 or 2: the neighbour entry of tri that holds index; -1 when none does.
  static int neighbourSlot(const TinTriangle& tri, int index);
  // i for i below 3, else i - 3 (i from 0 to 5).
  static int nextSlot(int i) { return i < 3 ? i : i - 3; }
  // Binary search of a sorted list: the index of value, or where it would go to keep the order.
  static int sortedInsertPosition(const int* sorted, int count, int value);
  // Welds the vertices of a shell: vertices whose x, y and z each differ by less than 1e-4 share the
  // representative that appeared first; xyzOut (room for count vertices) gets the representatives in order
  // of appearance and countOut their number; faceList (a vertex count n, then n indices, repeated) is
  // renumbered in place. eInvalidInput for a face list that names a vertex out of range or runs past its
  // size (nothing changed), eOutOfMemory when the work lists cannot be had.
  static Acad::ErrorStatus weldShellVertices(int count, const float* xyz, int faceListSize, Adesk::Int32* faceList,
                                             float* xyzOut, int* countOut);
};
