#pragma once
// An entity or layer colour: an index colour, 256 meaning "by layer" and 0 "by block".
#include "adesk/adesk.h"

class AcCmColor {
 public:
  enum { kByBlock = 0, kByLayer = 256 };
  AcCmColor() = default;
  Adesk::UInt16 colorIndex() const { return index_; }
  void setColorIndex(Adesk::UInt16 index) { index_ = index; }
  bool isByLayer() const { return index_ == kByLayer; }
  bool isByBlock() const { return index_ == kByBlock; }
  void setByLayer() { index_ = kByLayer; }
  void setByBlock() { index_ = kByBlock; }
  bool operator==(const AcCmColor& o) const { return index_ == o.index_; }
  bool operator!=(const AcCmColor& o) const { return index_ != o.index_; }

 private:
  Adesk::UInt16 index_ = kByLayer;
};
