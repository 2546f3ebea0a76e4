#pragma once
// A linetype definition of the suite: a macro (a pattern of integer triples along, across, pen) or a dash
// pattern (five numbers). Stored under "TELKDict" / "TELKMacro" keyed by a host linetype's name; a string
// segment in that linetype is drawn through it.
//
// Macro triples: along (macro units from the pattern's start), across (to the left in plan), pen: 3 moves
// (a new polyline starts), -1 ends a run of the pattern (its point is not drawn), anything else draws. Values
// are filed as 16 bits, so each lies in -32768 .. 32767; a value beyond that comes back cut to 16 bits.
//
// Dash values: firstDash, gap, tickAngle (radians; 0: a second dash, else a tick), secondDash (the second
// dash's or the tick's length), endGap. Fewer than five values, or all four lengths 0, draw nothing.
//
// The object makes no clone of its own: definitions reach another drawing by name, copied by the editor
// reactor when a wblock or deep clone ends.
#include "TwoNameClass.h"
#include "adesk/AcArray.h"
#include "db/AcDbObject.h"
#include "ge/AcGePoint3d.h"
#include "ge/AcGeScale2d.h"
#include "ge/AcGeVector3d.h"

class AcDbDatabase;
class AcGiCommonDraw;
class TELKString;

struct TELKMacroDimension {
  int minAlong;
  int maxAlong;
  int minAcross;
  int maxAcross;
};

class TELKMacro : public AcDbObject {
 public:
  ZQ_DECLARE_TWO_NAME_MEMBERS(TELKMacro);

  // An empty macro (isMacro 1, dimension 0), as the class's constructor before a read.
  TELKMacro();
  TELKMacro(const AcArray<int>& macro, int isMacro);
  TELKMacro(const AcArray<double>& dashes, int isMacro);
  TELKMacro(const TELKMacro& other);
  TELKMacro& operator=(const TELKMacro& other);
  ~TELKMacro() override;

  int IsDash() const;
  void setDash(int dash);
  void getDimension(TELKMacroDimension& out) const;
  void workOutDimension();
  AcArray<int> getMacroDefinition() const;
  AcArray<double> getDashDefinition() const;
  void setMacroDefinition(const AcArray<int>& macro);
  void setDashDefinition(const AcArray<double>& dashes);

  // Stores macro in db's (null: the working drawing's) "TELKDict" / "TELKMacro" under name, replacing an
  // entry of that name (its object id kept when the old entry hands over), and adds a host linetype of that
  // name when the drawing has none. The macro stays open; the caller closes it.
  static Acad::ErrorStatus addToDictionary(const char* name, TELKMacro*& macro, AcDbDatabase* db = nullptr);
  // The id of the TELKMacro stored in db (null: the working drawing) for a linetype name, the name's
  // external-reference ("|") and bound ("$") prefixes cut; null when there is none.
  static AcDbObjectId storedFor(const ACHAR* linetypeName, AcDbDatabase* db);

  // No clone: answers eOk with a null clone.
  Acad::ErrorStatus deepClone(AcDbObject* owner, AcDbObject*& clone, AcDbIdMapping& idMap,
                              Adesk::Boolean isPrimary = true) const override;
  Acad::ErrorStatus wblockClone(AcRxObject* owner, AcDbObject*& clone, AcDbIdMapping& idMap,
                                Adesk::Boolean isPrimary = true) const override;

  // Drawing one piece of a string (styles/TELKMacroDraw.cpp): styleIndex is the segment's index, or -1 for
  // the entity's own linetype; markerBase the selection marker of the piece's first vertex; elementStarts the
  // vertex indexes at which smoothed elements start (empty when not smoothed). All answer eOk.
  Acad::ErrorStatus drawLinetype(AcGiCommonDraw* draw, int plan, const AcGePoint3d* points, int count,
                                 const TELKString* string, int& styleIndex, int markerBase,
                                 const AcArray<int>& elementStarts) const;
  Acad::ErrorStatus drawMacroline(AcGiCommonDraw* draw, int plan, const AcGePoint3d* points, int count,
                                  const TELKString* string, int& styleIndex, int markerBase,
                                  const AcArray<int>& elementStarts) const;
  Acad::ErrorStatus drawDashline(AcGiCommonDraw* draw, const AcGePoint3d* points, int count, const TELKString* string,
                                 int& styleIndex, int markerBase, const AcArray<int>& elementStarts) const;

  Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
  Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
  Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

  AcArray<int> macroDefinition;
  AcArray<double> dashDefinition;
  unsigned char isMacro = 1;
  TELKMacroDimension dimension{0, 0, 0, 0};
  unsigned char legacyFormat = 0;  // nothing sets it; while set, a read takes the layout without a version

  // The filed layout, described once for the four filers (framework/filing).
  enum { kVersion = 3 };
  template <class F, class Self>
  static void fields(F& f, Self& self, Adesk::UInt16& version, bool legacy);

 private:
  template <class In>
  Acad::ErrorStatus readFrom(In in);
};

// Repeats of a pattern laid along one piece are capped: a piece that would take more draws only this many.
constexpr long long kMaxMacroRepeatsPerPiece = 1000000;

// The pattern walker: lays valueCount / 3 triples (one run, no pen -1) repeatedly along the points, each
// repeat patternLength macro units long at scale (along, across).
void layMacroAlongPolyline(AcGiCommonDraw* draw, const AcGePoint3d* points, int count, const AcGeScale2d& scale,
                           int patternLength, const int* values, int valueCount, int markerBase,
                           const AcArray<int>& elementStarts);
// Per-segment scale: the along factor stretched by the ratio of 3-D to plan length (a vertical segment by its
// length), and the length of one repeat along the segment.
void patternStepAlong(const AcGeVector3d& segment, const AcGeScale2d& scale, AcGeScale2d& segmentScale,
                      int patternLength, double& step);
// The smoothed element a vertex belongs to (the vertex itself when the piece was not smoothed).
int elementIndexOfPoint(int pointIndex, const AcArray<int>& elementStarts);
