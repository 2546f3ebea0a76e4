#pragma once
// Per-edge, per-face and per-vertex data of a shell. Each holds pointers to the caller's arrays (one entry per
// edge, face or vertex); nothing is copied, so the arrays must outlive the shell call.
#include "adesk/adesk.h"
#include "ge/AcGeVector3d.h"

class ZQ_EXPORT AcGiEdgeData {
 public:
  void setColors(const short* colors) { colors_ = colors; }
  const short* colors() const { return colors_; }
  // kAcGiVisible, kAcGiInvisible or kAcGiSilhouette per edge.
  void setVisibility(const Adesk::UInt8* visibility) { visibility_ = visibility; }
  const Adesk::UInt8* visibility() const { return visibility_; }

 private:
  const short* colors_ = nullptr;
  const Adesk::UInt8* visibility_ = nullptr;
};

class ZQ_EXPORT AcGiFaceData {
 public:
  void setColors(const short* colors) { colors_ = colors; }
  const short* colors() const { return colors_; }
  void setVisibility(const Adesk::UInt8* visibility) { visibility_ = visibility; }
  const Adesk::UInt8* visibility() const { return visibility_; }
  void setNormals(const AcGeVector3d* normals) { normals_ = normals; }
  const AcGeVector3d* normals() const { return normals_; }

 private:
  const short* colors_ = nullptr;
  const Adesk::UInt8* visibility_ = nullptr;
  const AcGeVector3d* normals_ = nullptr;
};

class ZQ_EXPORT AcGiVertexData {
 public:
  void setNormals(const AcGeVector3d* normals) { normals_ = normals; }
  const AcGeVector3d* normals() const { return normals_; }

 private:
  const AcGeVector3d* normals_ = nullptr;
};
