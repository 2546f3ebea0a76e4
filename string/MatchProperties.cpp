/*
 * Copies properties from src onto trgt: the string model when both are TELKStrings, then colour,
 * layer, linetype and linetype scale as the flag bits select. Visibility is always copied. A null
 * entity on either side makes it do nothing.
 */
#include "MatchProperties.h"

#include "TELKString.h"
#include "db/AcDbEntity.h"

void TELKBaseProp::copyProperties(AcDbEntity* src, AcDbEntity* trgt, unsigned int flags) const {
  if (src == nullptr || trgt == nullptr) return;
  if (TELKString* from = TELKString::cast(src)) {
    if (TELKString* to = TELKString::cast(trgt)) to->setModel(from->getModel());
  }
  if (flags & kColorFlag) trgt->setColorIndex(src->colorIndex(), true);
  if (flags & kLayerFlag) trgt->setLayer(src->layerId(), true, false);
  if (flags & kLtypeFlag) trgt->setLinetype(src->linetypeId(), true);
  if (flags & kLtscaleFlag) trgt->setLinetypeScale(src->linetypeScale(), true);
  trgt->setVisibility(src->visibility(), true);
}
