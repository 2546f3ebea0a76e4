#pragma once
// What the design and existing-ground profiles share: the frame mapping between world (chainage, level) and
// screen, the host polyline and line built from frame vertices, and the copy from a copy filer's source.
#include "db/AcDbLine.h"
#include "db/AcDbPolyline.h"
#include "filing/Layout.h"

namespace telkqv {

// The filers that carry the source's id stub and address (and the design profile's baseline id).
inline bool carriesSourceAndId(AcDb::FilerType t) { return zqfiling::carriesSource(t) || t == AcDb::kIdFiler; }

inline AcGePoint3d flat(const AcGePoint2d& p) { return AcGePoint3d(p.x, p.y, 0); }

// World to screen: `along` is the distance along the frame of the world x; a reversed frame runs leftwards.
inline void frameToScreen(double along, double& x, double& y, const AcGePoint2d& origin, double datum, double scale,
                          bool reverse) {
  x = reverse ? origin.x - along : along + origin.x;
  y = (y - datum) * scale + origin.y;
}

// Screen to world; a frame of scale 0 maps every level to the datum.
inline void frameToWorld(double& x, double& y, const AcGePoint2d& origin, double datum, double scale, bool reverse) {
  x = reverse ? origin.x - x : x - origin.x;
  y = scale == 0.0 ? datum : (y - origin.y) / scale + datum;
}

// A point with its x and y mapped by map(x, y); z stays.
template <class P, class Map>
P mappedPoint(const P& p, Map map) {
  P q = p;
  map(q.x, q.y);
  return q;
}

// Appends the frame vertices to the polyline, in their order.
inline void appendVertices(AcDbPolyline& pl, const AcGePoint3dArray& pts) {
  for (int i = 0; i < pts.length(); ++i) pl.addVertexAt(pl.numVerts(), AcGePoint2d(pts[i].x, pts[i].y));
}

// The snap points of one segment, answered by a host line from start to end.
inline Acad::ErrorStatus segmentSnaps(const AcGePoint3d& start, const AcGePoint3d& end, AcDb::OsnapMode osnapMode,
                                      Adesk::GsMarker gsSelectionMark, const AcGePoint3d& pickPoint,
                                      const AcGePoint3d& lastPoint, const AcGeMatrix3d& viewXform,
                                      AcGePoint3dArray& snapPoints, AcDbIntArray& geomIds) {
  AcDbLine line(start, end);
  return line.getOsnapPoints(osnapMode, gsSelectionMark, pickPoint, lastPoint, viewXform, snapPoints, geomIds);
}

// The source a copy filer names: the object of the id stub when there is one (opened for read while copy
// runs), else the object at the address. copy(source) runs only on a source of class T; a source that does not
// open is its status, one of another class eWrongObjectType.
template <class T, class Copy>
Acad::ErrorStatus copyFromSource(void* stub, void* address, Copy copy) {
  const AcDbObjectId sourceId(static_cast<AcDbStub*>(stub));
  AcDbObject* opened = nullptr;
  const T* source = nullptr;
  if (!sourceId.isNull()) {
    if (Acad::ErrorStatus es = acdbOpenAcDbObject(opened, sourceId, AcDb::kForRead, true); es != Acad::eOk) return es;
    source = T::cast(opened);
  } else {
    source = static_cast<const T*>(address);
  }
  if (source != nullptr) copy(*source);
  if (opened != nullptr) opened->close();
  return source != nullptr ? Acad::eOk : Acad::eWrongObjectType;
}

// Reads a copy filer's id stub and address and copies from that source unless it is self.
template <class T, class Copy>
Acad::ErrorStatus copyFromFiler(zqfiling::DwgIn& in, const T* self, Copy copy) {
  void* stub = nullptr;
  void* address = nullptr;
  in.address(stub);
  in.address(address);
  if (!in.ok()) return in.status();
  if (address == static_cast<const void*>(self)) return Acad::eOk;
  return copyFromSource<T>(stub, address, copy);
}

}  // namespace telkqv
