// TELKString: construction, registration, the mutators and accessors of its segments, texts, symbols and
// pips, and the level markers.
#include "TELKString.h"

#include <cmath>
#include <cstdlib>

#include "StringConv.h"
#include "db/AcDbDatabase.h"
#include "db/AcDbDictionary.h"
#include "db/AcDbHostApplicationServices.h"
#include "db/AcDbLayerTable.h"
#include "db/AcDbLinetypeTable.h"
#include "rx/AcRxDictionary.h"
#include "win/CrtCompat.h"

ZQ_DEFINE_TWO_NAME_MEMBERS(TELKString, L"ZQACString", L"ZQACSTRING", L"TELKString", L"TELKSTRING", L"AcDbCurve",
                           L"AcDbCurve", 0x37F)

int TELKString::DontEraseBreak = 0;
// Shared trim state: delete_trim_ent clears main_trim and trim_obj once it removes the last entry
// of trim_ents.
TELKString* TELKString::main_trim = nullptr;
AcDbObjectId TELKString::trim_obj;
ArrayClass<TELKString*> TELKString::trim_ents;

namespace {
// The tolerance around the marker levels -999 and -998 tested at the end of this file.
constexpr double kMarkerTol = 1e-5;

// The drawing whose tables a string's names refer to: its own, else the working one.
AcDbDatabase* tablesOf(const AcDbObject* obj) {
  AcDbDatabase* db = obj->database();
  return db ? db : acdbHostApplicationServices()->workingDatabase();
}
}  // namespace

// ---- construction ----

TELKString::TELKString() {
  // A new string has no segments, currentStyle 0 and hasRealGeometry -1.
  empty();
  notifyEnabled = 1;
}

TELKString::TELKString(const AcGePoint3d* points, int count) : TELKString() {
  TelkStyleIndex& seg = segmentAt(0);
  // A null array or a count of zero or less leaves segment 0 with no points.
  for (int i = 0; points != nullptr && i < count; ++i) seg.points.append(points[i]);
}

TELKString::TELKString(const AcGePoint3dArray& points) : TELKString() {
  segmentAt(0).points = points;
  // Unlike the pointer constructor, this leaves currentStyle at 1, so later appendPoint calls go
  // to segment 1, not to the segment filled here.
  currentStyle = 1;
}

TELKString::TELKString(const TelkStyleIndex& style) : TELKString() { styles.at(0) = style; }

// The AcDbCurve part is default-constructed; only TELKBase and the string data come from other.
TELKString::TELKString(const TELKString& other) : AcDbCurve(), TELKBase(other) { copyStringData(other); }

TELKString& TELKString::operator=(const TELKString& other) {
  // Self-assignment is skipped so that copyStringData never releases the watch of the object it
  // reads from.
  if (this != &other) {
    TELKBase::operator=(other);
    copyStringData(other);
  }
  return *this;
}

// Shared by the copy constructor and assignment, so both copy the same members.
void TELKString::copyStringData(const TELKString& other) {
  currentStyle = other.currentStyle;
  styles = other.styles;
  text = other.text;
  symbols = other.symbols;
  geometryCache = other.geometryCache;
  elementIndex = other.elementIndex;
  horizontalGeoments = other.horizontalGeoments;
  verticalGeoments = other.verticalGeoments;
  pips = other.pips;
  hasRealGeometry = other.hasRealGeometry;
  // The copy keeps what the stream was built from but watches nothing: a stream from geometry text is
  // rebuilt from the copy's own dictionary at its next use.
  releaseGeometryWatch();
  geometrySource = other.geometrySource;
  geometrySource.watch = nullptr;
}

TELKString::~TELKString() {
  // The destructor takes this string out of the static trim lists so that trim_ents keeps no
  // pointer to a destroyed object.
  releaseGeometryWatch();
  forgetTrimPiece(this);
  delete_trim_ent(this);
}

void TELKString::delete_trim_ent(TELKString* piece) const {
  // Removes only the first match and keeps the order of the rest; a piece that is not listed
  // changes nothing.
  for (int i = 0; i < trim_ents.length(); ++i) {
    if (trim_ents.data[i] == piece) {
      trim_ents.removeAtKeepOrder(i);
      if (trim_ents.length() == 0) {
        main_trim = nullptr;
        trim_obj.setNull();
      }
      return;
    }
  }
}

bool TELKString::isSurface() const {
  // A name that is not in the class dictionary is skipped, so the result is false when neither
  // triangle class is registered.
  for (const ACHAR* name : {L"ZQACTriangle", L"TELKTriangle"}) {
    auto* cls = dynamic_cast<AcRxClass*>(acrxGetClassDictionary()->at(name));
    if (cls != nullptr && isA() != nullptr && isA()->isDerivedFrom(cls)) return true;
  }
  return false;
}

// ---- mutators ----

TelkStyleIndex& TELKString::segmentAt(int i) { return styles.at(i < 0 ? 0 : i); }

void TELKString::empty() {
  assertWriteEnabled();
  markChanged();
  text.clear();
  symbols.clear();
  styles.clear();
  // Pips are cut to length 0 rather than freed.
  pips.setLogicalLength(0);
  currentStyle = 0;
  hasRealGeometry = -1;
}

int TELKString::appendPoint(const AcGePoint3d& point) {
  assertWriteEnabled();
  markChanged();
  // Returns the index that append gives the new point within the current segment.
  return segmentAt(currentStyle).points.append(point);
}

void TELKString::setPoints(const AcGePoint3dArray& points, int index) {
  assertWriteEnabled();
  markChanged();
  // -1 selects the current segment; any other negative index goes to segment 0 through segmentAt.
  segmentAt(index == -1 ? currentStyle : index).points = points;
}

void TELKString::setDiscontinuities(const AcArray<int>& breaks) {
  assertWriteEnabled();
  markChanged();
  segmentAt(currentStyle).discontinuities = breaks;
}

// Breaks are kept in increasing magnitude, one per vertex, whatever their sign: the drawing walks them in
// stored order, so an entry smaller than the one before it would make a piece of negative length.
int TELKString::appendDiscontinuity(int value) {
  assertWriteEnabled();
  // Zero is never stored and returns 0; a stored value returns 1.
  if (value == 0) return 0;
  markChanged();
  const int m = std::abs(value);
  AcArray<int>& breaks = segmentAt(currentStyle).discontinuities;
  // The scan runs from the largest magnitude down. Example: breaks [2,-5,7] and value -4 pass 7
  // and 5, then insert after 2, giving [2,-4,-5,7]. Value 5 matches |-5| and returns 0, so
  // opposite signs count as duplicates.
  for (int i = breaks.length() - 1; i >= 0; --i) {
    const int stored = std::abs(breaks[i]);
    if (stored < m) {
      breaks.insertAt(i + 1, value);
      return 1;
    }
    if (stored == m) return 0;
  }
  breaks.insertAt(0, value);
  return 1;
}

void TELKString::setLineScale(const AcGeScale2d& scale) {
  assertWriteEnabled();
  const double t = linetypeScale();
  AcGeScale2d stored = scale;
  // The scale is stored relative to the entity's linetype scale. With t = 2, (4,6) becomes (2,3),
  // and (-1,6) becomes (-1,3) because a negative sx is kept as given. With t of 0 or less, the
  // scale is stored unchanged.
  if (t > 0) {
    if (scale.sx >= 0) stored.sx = scale.sx * (1.0 / t);
    stored.sy = scale.sy * (1.0 / t);
  }
  segmentAt(currentStyle).lineScale = stored;
}

void TELKString::setLineThickness(AcDb::LineWeight weight) {
  assertWriteEnabled();
  segmentAt(currentStyle).lineThickness = static_cast<int>(weight);
}

void TELKString::setLineThickness(double millimetres) {
  assertWriteEnabled();
  // Hundredths of a millimetre, truncated: 0.5 gives 50, and 0.257 gives 25.
  segmentAt(currentStyle).lineThickness = static_cast<int>(millimetres * 100);
}

void TELKString::setCurveFit(double tolerance) {
  assertWriteEnabled();
  segmentAt(currentStyle).curveFit = tolerance;
}

void TELKString::setLineColour(int colour) {
  assertWriteEnabled();
  segmentAt(currentStyle).lineColour = static_cast<short>(colour);
}

int TELKString::setMacroStyle(const char* name, int colour) {
  assertWriteEnabled();
  // Returns 0 when currentStyle names no segment, as right after startNextStyle.
  if (currentStyle < 0 || currentStyle >= styles.length()) return 0;
  markChanged();
  TelkStyleIndex& seg = styles.data[currentStyle];
  seg.lineColour = static_cast<short>(colour);
  // Hatching and macro are reset before the lookup, so an unknown name leaves a plain segment with
  // the new colour, and the call still returns 1.
  seg.hatching = 0;
  seg.macroId.setNull();
  AcDbDatabase* db = tablesOf(this);
  AcDbLinetypeTable* table = nullptr;
  if (name != nullptr && db != nullptr && db->getLinetypeTable(table, AcDb::kForRead) == Acad::eOk) {
    StringConv wide(name);
    AcDbObjectId id;
    if (table->getAt(wide.wideText(), id) == Acad::eOk) seg.macroId = id;
    table->close();
  }
  if (seg.macroId.isNull()) return 1;
  // A segment whose linetype is the entity's effective one stores null, so that it follows the entity.
  ACHAR* own = linetype();
  // linetype() hands back an allocated copy, which is freed before the id comparisons.
  const bool byLayer = own != nullptr && _wcsicmp(own, L"BYLAYER") == 0;
  delete[] own;
  if (byLayer) {
    AcDbLayerTableRecord* layer = nullptr;
    if (acdbOpenObject(layer, layerId(), AcDb::kForRead) == Acad::eOk) {
      if (layer->linetypeObjectId() == seg.macroId) seg.macroId.setNull();
      layer->close();
    }
  } else if (linetypeId() == seg.macroId) {
    seg.macroId.setNull();
  }
  return 1;
}

int TELKString::setHatchStyle(const char* name) {
  assertWriteEnabled();
  if (currentStyle < 0 || currentStyle >= styles.length()) return 0;
  markChanged();
  TelkStyleIndex& seg = styles.data[currentStyle];
  // The segment is marked as hatched even when the name is not found; its macroId then stays null.
  seg.hatching = 1;
  seg.macroId.setNull();
  AcDbDatabase* db = tablesOf(this);
  AcDbDictionary* nod = nullptr;
  // The style is looked up in the named objects dictionary, then TelkDict, then TELKHatch; if any
  // step fails, macroId stays null and the call returns 1.
  if (name == nullptr || db == nullptr || db->getNamedObjectsDictionary(nod, AcDb::kForRead) != Acad::eOk) return 1;
  AcDbObject* telkDict = nullptr;
  if (nod->getAt(L"TelkDict", telkDict, AcDb::kForRead) == Acad::eOk) {
    AcDbObject* hatches = nullptr;
    if (auto* d = AcDbDictionary::cast(telkDict); d && d->getAt(L"TELKHatch", hatches, AcDb::kForRead) == Acad::eOk) {
      if (auto* h = AcDbDictionary::cast(hatches)) {
        StringConv wide(name);
        AcDbObjectId id;
        if (h->getAt(wide.wideText(), id) == Acad::eOk) seg.macroId = id;
      }
      hatches->close();
    }
    telkDict->close();
  }
  nod->close();
  return 1;
}

void TELKString::setStyleIndex(int i, const TelkStyleIndex& style) {
  assertWriteEnabled();
  markChanged();
  TelkStyleIndex copy = style;  // NOLINT(performance-unnecessary-copy-initialization): may be an own segment
  segmentAt(i) = copy;
}

void TELKString::setStyles(const ArrayClass<TelkStyleIndex>& list) {
  assertWriteEnabled();
  markChanged();
  // currentStyle is left as it was, even if the new list is shorter.
  styles = list;
}

void TELKString::setText(const ArrayClass<TelkText>& list) {
  assertWriteEnabled();
  text = list;
}

void TELKString::setSymbols(const ArrayClass<TelkSymbol>& list) {
  assertWriteEnabled();
  symbols = list;
}

namespace {
// The group of list whose header equals header, searched from the last; a new group after the last
// otherwise. Triangulated surfaces hold many items per group, so their new groups grow in large steps.
template <class Group>
Group& groupFor(ArrayClass<Group>& list, const Group& header, bool surface) {
  // Equality is tested through operator!= only, so the group type needs no operator==.
  for (int i = list.length() - 1; i >= 0; --i)
    if (!(list.data[i] != header)) return list.data[i];
  Group copy = header;
  // For surfaces, the new group's elements grow 1000 at a time.
  if (surface) copy.elements.setGrowBy(1000);
  list.append(copy);
  // The reference points into list and is used at once by the caller, before anything else is
  // appended to list.
  return list.data[list.last];
}
}  // namespace

void TELKString::appendText(const TelkText& header, const TelkTextElement& item) {
  assertWriteEnabled();
  markChanged();
  TelkTextElement copy = item;  // NOLINT(performance-unnecessary-copy-initialization): may live in a group
  groupFor(text, header, isSurface()).elements.append(copy);
}

void TELKString::appendSymbol(const TelkSymbol& header, const TelkSymbolElement& item) {
  assertWriteEnabled();
  markChanged();
  TelkSymbolElement copy = item;
  groupFor(symbols, header, isSurface()).elements.append(copy);
}

int TELKString::appendPip(const AcGePoint3d& a, const AcGePoint3d& b) {
  assertWriteEnabled();
  AcGePoint3d first = a, second = b;  // either may be one of the pips
  pips.append(first);
  // Pips are stored as pairs, so the returned index is that of the second point, which is always
  // odd.
  return pips.append(second);
}

int TELKString::startNextStyle() {
  assertWriteEnabled();
  // The next appends go to a new segment at index styles.length().
  return currentStyle = styles.length();
}

int TELKString::checkLine() {
  assertWriteEnabled();
  // Walking from the last segment keeps the indices of unvisited segments valid across removals. A
  // segment survives only with at least two points and a break count different from its point
  // count; one with 3 points and 3 breaks is removed. A survivor's capacity is trimmed to its
  // point count.
  for (int i = styles.length() - 1; i >= 0; --i) {
    TelkStyleIndex& seg = styles.data[i];
    const int n = seg.points.length();
    if (n >= 2 && seg.discontinuities.length() != n) seg.points.setPhysicalLength(n);
    else styles.removeAtKeepOrder(i);
  }
  const bool noPoints = styles.length() == 0 || styles.data[0].points.length() == 0;
  // Returns 0 only when nothing is left to draw: no points in segment 0, no text, no symbols and
  // no pips.
  return (noPoints && numText() == 0 && numSymbols() == 0 && pips.length() == 0) ? 0 : 1;
}

// ---- counts and accessors ----

int TELKString::numPoints() const {
  assertReadEnabled();
  // Point counts and lists come from segment 0 only.
  return styles.length() > 0 ? styles.data[0].points.length() : 0;
}

AcGePoint3dArray TELKString::getPoints() const {
  assertReadEnabled();
  return styles.length() > 0 ? styles.data[0].points : AcGePoint3dArray();
}

AcArray<int> TELKString::getDiscontinuities() const {
  assertReadEnabled();
  return styles.length() > 0 ? styles.data[0].discontinuities : AcArray<int>();
}

void TELKString::getStyleIndex(int i, TelkStyleIndex& out) const {
  if (styles.length() == 0) return;  // no segment: out stays as it was
  // A negative index reads segment 0.
  out = styles[i < 0 ? 0 : i];
}

AcGeScale2d TELKString::getLineScale(int i) const {
  assertReadEnabled();
  if (i >= 0 && i < styles.length()) return styles.data[i].lineScale;
  // An index out of range gives the identity scale.
  return AcGeScale2d::kIdentity;
}

int TELKString::numText() const {
  assertReadEnabled();
  int n = 0;
  // Text is counted over the elements of every group, not over the groups.
  for (int g = 0; g < text.length(); ++g) n += text.data[g].elements.length();
  return n;
}

int TELKString::numSymbols() const {
  assertReadEnabled();
  int n = 0;
  for (int g = 0; g < symbols.length(); ++g) n += symbols.data[g].elements.length();
  return n;
}

int TELKString::numPipPoints() const {
  assertReadEnabled();
  return pips.length();
}

AcGePoint3dArray TELKString::getPips() const {
  assertReadEnabled();
  return pips;
}

int TELKString::getTextPoints(AcGePoint3dArray& out) const {
  assertReadEnabled();
  for (int g = 0; g < text.length(); ++g)
    for (int k = 0; k < text.data[g].elements.length(); ++k) out.append(text.data[g].elements[k].position);
  return out.length();
}

int TELKString::getSymbolPoints(AcGePoint3dArray& out) const {
  assertReadEnabled();
  for (int g = 0; g < symbols.length(); ++g)
    for (int k = 0; k < symbols.data[g].elements.length(); ++k) out.append(symbols.data[g].elements[k].position);
  return out.length();
}

// ---- level markers ----

int TELKString::isNull(const AcGePoint3d& p) { return std::fabs(p.z + 999.0) < kMarkerTol; }
// A level within kMarkerTol of -998 marks a plan-only point.
int TELKString::is2d(const AcGePoint3d& p) { return std::fabs(p.z + 998.0) < kMarkerTol; }
// Anything below -998 + tol counts, so null (-999), plan-only (-998) and any lower level, such as
// -1500, all return 1.
int TELKString::isNullOr2d(const AcGePoint3d& p) { return p.z + 998.0 < kMarkerTol; }
