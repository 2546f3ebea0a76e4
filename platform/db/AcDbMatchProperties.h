#pragma once
// The protocol through which the match-properties command copies properties from a source entity onto a
// target: the target's class carries an extension of this class. The host's match-properties application
// registers the class and takes it away again when it unloads.
#include "adesk/adesk.h"
#include "rx/AcRxObject.h"

class AcDbEntity;

class ZQ_EXPORT AcDbMatchProperties : public AcRxObject {
 public:
  ACRX_DECLARE_MEMBERS(AcDbMatchProperties);

  enum Flags : unsigned int {
    kColorFlag = 0x1,
    kLayerFlag = 0x2,
    kLtypeFlag = 0x4,
    kLtscaleFlag = 0x10,
  };

  virtual void copyProperties(AcDbEntity* src, AcDbEntity* trgt, unsigned int flags) const = 0;
};
