#pragma once
// The primitives a drawable draws with, and the stack of model transforms applied to them. Every primitive
// answers true when the host asks the regeneration to stop.
//
//   polyline(n, pts, normal, baseMarker): with a base marker other than -1 the edges are numbered baseMarker,
//   baseMarker + 1, ... as selection markers; polygon: filled by the traits' fill type; shell: faceList is a
//   run of (count, index...) entries, a negative count marking a hole of the face before it.
#include <vector>

#include "adesk/adesk.h"
#include "ge/AcGeMatrix3d.h"
#include "ge/AcGePoint3d.h"
#include "ge/AcGeVector3d.h"

class AcGiDrawable;
class AcGiTextStyle;
class AcGiEdgeData;
class AcGiFaceData;
class AcGiVertexData;

class ZQ_EXPORT AcGiGeometry {
 public:
  virtual ~AcGiGeometry() = default;

  virtual Adesk::Boolean polyline(Adesk::UInt32 nbPoints, const AcGePoint3d* pVertexList,
                                  const AcGeVector3d* pNormal = nullptr,
                                  Adesk::LongPtr lBaseSubEntMarker = -1) const = 0;
  virtual Adesk::Boolean polygon(Adesk::UInt32 nbPoints, const AcGePoint3d* pVertexList) const = 0;
  virtual Adesk::Boolean circle(const AcGePoint3d& center, double radius, const AcGeVector3d& normal) const = 0;
  // Text in the default style: height, width factor and obliquing angle given.
  virtual Adesk::Boolean text(const AcGePoint3d& position, const AcGeVector3d& normal, const AcGeVector3d& direction,
                              double height, double width, double oblique, const ACHAR* pMsg) const = 0;
  // Text in a style; length -1 takes pMsg up to its terminator.
  virtual Adesk::Boolean text(const AcGePoint3d& position, const AcGeVector3d& normal, const AcGeVector3d& direction,
                              const ACHAR* pMsg, int length, Adesk::Boolean raw,
                              const AcGiTextStyle& pTextStyle) const = 0;
  virtual Adesk::Boolean shell(Adesk::UInt32 nbVertex, const AcGePoint3d* pVertexList, Adesk::UInt32 faceListSize,
                               const Adesk::Int32* pFaceList, const AcGiEdgeData* pEdgeData = nullptr,
                               const AcGiFaceData* pFaceData = nullptr,
                               const AcGiVertexData* pVertexData = nullptr) const = 0;
  // Draws another drawable (a block table record, an entity) under the current model transform.
  virtual Adesk::Boolean draw(AcGiDrawable* pDrawable) const = 0;

  // The model transform applied to the primitives that follow is the product of the pushed ones, the last
  // pushed applied first.
  virtual Adesk::Boolean pushModelTransform(const AcGeMatrix3d& xMat) = 0;
  virtual Adesk::Boolean popModelTransform() = 0;
};

class ZQ_EXPORT AcGiWorldGeometry : public AcGiGeometry {};

class ZQ_EXPORT AcGiViewportGeometry : public AcGiGeometry {
 public:
  // A polyline in eye coordinates of the viewport.
  virtual Adesk::Boolean polylineEye(Adesk::UInt32 nbPoints, const AcGePoint3d* pPoints) const = 0;
};

// The model-transform stack as a value: the contexts keep one each.
class ZQ_EXPORT AcGiModelTransformStack {
 public:
  void push(const AcGeMatrix3d& m);
  // False when nothing is pushed.
  bool pop();
  const AcGeMatrix3d& current() const { return current_; }
  std::size_t depth() const { return stack_.size(); }

 private:
  AcGeMatrix3d current_;
  struct Entry {
    AcGeMatrix3d before;
  };
  std::vector<Entry> stack_;
};
