#pragma once
// How a string reaches its style objects (the macro linetype definitions and hatch styles): they belong to
// the layer above the string, which provides this lookup, and the module's start-up installs it. With none
// installed a string finds no macro linetype and no hatch style.
#include "adesk/AcArray.h"
#include "adesk/AcadErrorStatus.h"
#include "db/AcDbObjectId.h"
#include "ge/AcGeArrays.h"

class AcDbDatabase;
class AcDbIdMapping;
class AcDbObject;
class AcGiCommonDraw;
class AcRxObject;
class TELKString;

class StringStyleLookup {
 public:
  // The macro linetype definition stored in db (null: the working drawing) for a linetype name, its
  // external-reference and bound prefixes cut; null when there is none.
  virtual AcDbObjectId macroFor(const ACHAR* linetypeName, AcDbDatabase* db) const = 0;
  // When style is a macro linetype definition: draws a piece of string through it (styleIndex the segment's
  // index, or -1 for the entity's own linetype), puts the drawing's status in es and answers true. Any other
  // object draws nothing and answers false.
  virtual bool drawMacroLinetype(const AcDbObject* style, AcGiCommonDraw* draw, int plan, const AcGePoint3d* points,
                                 int count, const TELKString* string, int& styleIndex, int markerBase,
                                 const AcArray<int>& elementStarts, Acad::ErrorStatus& es) const = 0;
  // Fills a hatched segment inside points through the hatch style with id hatchStyle and answers its status;
  // a style that does not open fills with lines 0.1 apart and answers eStyleOpenFailed.
  virtual Acad::ErrorStatus drawHatching(const AcDbObjectId& hatchStyle, AcGiCommonDraw* draw,
                                         const AcGePoint3d* points, int count, const TELKString* string,
                                         int styleIndex) const = 0;
  // The same fill as host entities appended to entities (the caller owns them).
  virtual void explodeHatching(const AcDbObjectId& hatchStyle, AcArray<void*>& entities, AcGePoint3dArray& boundary,
                               const TELKString* string, int styleIndex) const = 0;
  // A string cloned into another drawing takes its hatch style along: the style's own wblock or deep clone
  // stores it in the destination and records the pair in idMap. A style that does not open is passed over.
  virtual void cloneHatchStyle(const AcDbObjectId& hatchStyle, AcRxObject* owner, AcDbIdMapping& idMap,
                               bool wblock) const = 0;

 protected:
  ~StringStyleLookup() = default;
};

// Installs lookup (null: none) and answers the one installed before.
const StringStyleLookup* setStringStyleLookup(const StringStyleLookup* lookup);
// The installed lookup, or one that finds no style when none is.
const StringStyleLookup& stringStyleLookup();
