#pragma once
// The match-properties extension of the string classes: the host's usual properties and the suite's model.
#include "db/AcDbMatchProperties.h"

class TELKBaseProp : public AcDbMatchProperties {
 public:
  void copyProperties(AcDbEntity* src, AcDbEntity* trgt, unsigned int flags) const override;
};
