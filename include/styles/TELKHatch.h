#pragma once
// A hatch style of the suite: line (cross) hatching with one or two families of parallel lines, symbol
// hatching with a block placed on a grid or scattered at random, or a solid fill. Stored under "TELKDict" /
// "TELKHatch" keyed by its name; a hatched string segment refers to it by object id.
//
// symbolId not null selects symbol hatching; the id of raw value 1 (telkNoSymbolId()) is a symbol style that
// draws nothing. It is filed as a pointer to the style itself, which reads back as that id.
#include "ArrayClass.h"
#include "TwoNameClass.h"
#include "adesk/AcArray.h"
#include "db/AcDbObject.h"
#include "db/AcDbObjectId.h"
#include "ge/AcGeArrays.h"
#include "ge/AcGePoint3d.h"

class AcDbDatabase;
class AcGiCommonDraw;
class TELKString;

// The id of raw value 1: a symbol style without a symbol.
AcDbObjectId telkNoSymbolId();
inline bool telkIsNoSymbol(const AcDbObjectId& id) { return id.asOldId() == 1; }

// 1 when p lies inside the polygon's plan ring (even-odd; the ring is closed here, a repeated last point
// is allowed), else 0.
int pointInPolygon(const AcGePoint3d& p, const AcGePoint3d* polygon, int count);

// The settings a hatched segment's line scale carries.
struct TelkHatchSettings {
  int color = 0;          // 0: the entity's colour
  double scale = 1.0;     // x when 0.00001 < x < 100, else the packed low word / 10000
  double rotation = 0.0;  // 0, or the packed high word / 10000 (radians)
};
TelkHatchSettings telkHatchSettings(const TELKString* string, int styleIndex);

// Symbols placed by one drawing are capped at this many (grid points or random tries).
constexpr long long kMaxHatchSymbols = 1000000;

struct TelkHatchStyle {
  AcDbObjectId symbolId;  // null: line hatching or solid fill; else the symbol block
  double spacing1 = 0.0;  // first family / rows (0: random scatter); below 0.0011 a solid fill
  double spacing2 = 0.0;  // second family (none below 1e-8) / symbols along a row, scatter cell (x 10)
  double width = 0.0;     // symbol width at scale 1
  double height = 0.0;    // symbol height at scale 1
  double angle1 = 0.0;    // first family / rows (radians)
  double angle2 = 0.0;    // second family / symbol rotation (both 0: random per symbol)
};

class TELKHatch : public AcDbObject {
 public:
  ZQ_DECLARE_TWO_NAME_MEMBERS(TELKHatch);

  static constexpr int kNameSize = 11;  // 10 characters and the terminator

  TELKHatch();
  TELKHatch(const char* name, TelkHatchStyle style);
  TELKHatch(const TELKHatch& other);
  TELKHatch& operator=(const TELKHatch& other);
  ~TELKHatch() override;

  TelkHatchStyle getHatchDefinition() const;
  void setHatchDefinition(TelkHatchStyle style);
  // The name, at most 10 characters; the field is zero-filled and terminated.
  const char* getName() const;
  void setName(const char* name);

  // Stores hatch in db's (null: the working drawing's) "TELKDict" / "TELKHatch" under its name, replacing an
  // entry of that name (the old entry's id kept when it hands over). The hatch stays open; the caller closes
  // it.
  static Acad::ErrorStatus addToDictionary(TELKHatch*& hatch, AcDbDatabase* db = nullptr);

  // Within one drawing, or as an entry of its dictionary cloned along (a whole-drawing wblock), the host's
  // default cloning. Otherwise, into another drawing, the clone is stored in the
  // destination's dictionary (replacing a style of the same name), closed and mapped as cloned; its symbol
  // block goes along through the clone's references. wblockClone hands the clone back, deepClone null.
  Acad::ErrorStatus deepClone(AcDbObject* owner, AcDbObject*& clone, AcDbIdMapping& idMap,
                              Adesk::Boolean isPrimary = true) const override;
  Acad::ErrorStatus wblockClone(AcRxObject* owner, AcDbObject*& clone, AcDbIdMapping& idMap,
                                Adesk::Boolean isPrimary = true) const override;

  // The boundary as simple closed loops in plan (z 0), each repeating its first point, appended to loops;
  // answers the number of loops held afterwards. The boundary is closed and cleaned of repeated points in
  // place. Together the loops cover the boundary's even-odd area.
  int getLoops(AcGePoint3dArray& boundary, ArrayPtrClass<AcGePoint3dArray>& loops) const;

  // Drawing one hatched segment's fill inside its boundary (styles/TELKHatchDraw.cpp). styleIndex is the
  // segment's index; its line scale carries the colour (y) and the scale and rotation (x). A scale, spacing
  // or symbol size of 0 or less draws nothing; counts come from the boundary's extents and are capped.
  // Symbol hatching answers eInvalidInput without a string; the solid fill takes the entity's colour then.
  // The dispatcher: symbol hatching when symbolId is not null, else a solid fill when spacing1 is below
  // 0.0011, else cross hatching.
  Acad::ErrorStatus drawHatching(AcGiCommonDraw* draw, const AcGePoint3d* points, int count, const TELKString* string,
                                 int styleIndex) const;
  // One or two families of lines at z 0, evaluated by a temporary host hatch; answers the first family's
  // failure, else the last family's status. eInvalidInput without a string.
  Acad::ErrorStatus drawCrossHatching(AcGiCommonDraw* draw, const AcGePoint3d* points, int count,
                                      const TELKString* string, int styleIndex) const;
  Acad::ErrorStatus drawSymbolHatching(AcGiCommonDraw* draw, const AcGePoint3d* points, int count,
                                       const TELKString* string, int styleIndex) const;
  Acad::ErrorStatus drawPlainHatching(AcGiCommonDraw* draw, const AcGePoint3d* points, int count,
                                      const TELKString* string, int styleIndex) const;

  // Exploding one hatched segment (styles/TELKHatchExplode.cpp): host hatches appended to entities (the
  // caller owns them), their loops from getLoops on a copy of the boundary (loop type 0, elevation 0), the
  // segment's x used directly as the scale. A boundary without loops adds nothing; a family whose
  // evaluation fails is not added and its status is answered (the first such).
  Acad::ErrorStatus explodeHatching(AcArray<void*>& entities, AcGePoint3dArray& boundary, const TELKString* string,
                                    int styleIndex) const;
  Acad::ErrorStatus explodeCrossHatching(AcArray<void*>& entities, AcGePoint3dArray& boundary, const TELKString* string,
                                         int styleIndex) const;
  Acad::ErrorStatus explodePlainHatching(AcArray<void*>& entities, AcGePoint3dArray& boundary, const TELKString* string,
                                         int styleIndex) const;
  // Block references of the symbol placed along the lines of one (grid) or four (random scatter) line
  // families at scale (x, x, 1), rotated by the family's angle. A step of 0 or less places nothing and
  // answers eInvalidInput; more than kMaxHatchSymbols placements answer eGeneralModelingFailure.
  Acad::ErrorStatus explodeSymbolHatching(AcArray<void*>& entities, AcGePoint3dArray& boundary,
                                          const TELKString* string, int styleIndex) const;

  Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
  Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
  Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

  char name[kNameSize] = {};
  TelkHatchStyle style;
  unsigned char legacyFormat = 0;  // nothing sets it; while set, a read takes the layout without a version

  // The filed layout, described once for the four filers (framework/filing).
  enum { kVersion = 1 };
  template <class F, class Self>
  static void fields(F& f, Self& self, const AcDbObjectId& symbolOut, bool legacy);

 private:
  Acad::ErrorStatus cloneInto(AcRxObject* owner, AcDbObject*& clone, AcDbIdMapping& idMap, bool wblock) const;
  // addToDictionary, using held as it is when it is one of the dictionaries on the way (a clone's owner
  // that the clone operation holds open).
  static Acad::ErrorStatus store(TELKHatch* hatch, AcDbDatabase* db, AcDbObject* held);
  template <class In>
  Acad::ErrorStatus readFrom(In in);
};
