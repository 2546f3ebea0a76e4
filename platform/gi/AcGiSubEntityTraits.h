#pragma once
// The properties applied to the primitives that follow: colour index, layer, linetype, lineweight, fill,
// selection marker and material. The drawing context owns one; a drawable changes it as it draws.
#include "db/AcDb.h"
#include "db/AcDbObjectId.h"
#include "gi/AcGi.h"

class ZQ_EXPORT AcGiSubEntityTraits {
 public:
  virtual ~AcGiSubEntityTraits() = default;
  virtual void setColor(Adesk::UInt16 color) = 0;
  virtual Adesk::UInt16 color() const = 0;
  virtual void setLayer(AcDbObjectId layerId) = 0;
  virtual AcDbObjectId layerId() const = 0;
  virtual void setLineType(AcDbObjectId linetypeId) = 0;
  virtual AcDbObjectId lineTypeId() const = 0;
  virtual void setSelectionMarker(Adesk::LongPtr marker) = 0;
  virtual void setFillType(AcGiFillType type) = 0;
  virtual AcGiFillType fillType() const = 0;
  virtual void setLineWeight(AcDb::LineWeight weight) = 0;
  virtual AcDb::LineWeight lineWeight() const = 0;
  virtual void setMaterial(AcDbObjectId materialId) = 0;
  virtual AcDbObjectId materialId() const = 0;
};
