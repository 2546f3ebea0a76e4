/*
 * Turns alignment geometry into flat records and hands them to the suite's collection objects.
 * recordsOfString copies a string's rebuilt element lists. recordsOfProfile reads the profile's
 * geometry text with TELKStringReader and, going by the first row's code, walks it either as
 * straights over runs of equal bearing or from one coded key point to the next; every walk ends in
 * appendRecord. handOutRecords and handOutProfileFrame create the collection, point it at arrays
 * that live only on their own stack frames, call build, and then return its IDispatch. The profile
 * frame also receives a fresh CQVAConversionClass after its build.
 */
#include "AlignInfoBuilders.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "Geoment.h"
#include "TELKString.h"
#include "TELKStringReader.h"
#include "com/Activation.h"
#include "ge/AcGeLine3d.h"

namespace zqalign {

// CQVAConversionClass

CQVAConversionClass::CQVAConversionClass(const TELKQVAlign& profile)
    : datum(profile.datm()),
      scale(profile.scale()),
      chainage(profile.chainage()),
      origin(profile.origin()),
      reversed(profile.reverseProfile()),
      baseline(profile.IsBaseline()),
      chainageTable(profile.getChainageTable()) {}

CQVAConversionClass::~CQVAConversionClass() { chainageTable.clear(); }

void CQVAConversionClass::worldToScreen(double& x, double& y) {
  // The profile's chainage mapping on the copied table: piecewise linear through its rows, the end rows'
  // stretches extended; fewer than two rows count as no table.
  const int rows = chainageTable.length();
  // With two or more rows, the row pair around x is found: c is the first row from index 1 whose
  // from exceeds x, or the last row when none does, and the segment is rows c - 1 and c. Example
  // with from {0, 100, 200} and to {0, 110, 230}: x = 150 fails the test at row 1, so c = 2 and x
  // becomes 110 + 50 / 100 * 120 = 170.
  if (rows >= 2) {
    const int last = rows - 1;
    int c = last;
    for (int i = 1; i < last; ++i)
      if (x < chainageTable.data[i].from) {
        c = i;
        break;
      }
    const TELKQVAlign::ChainageTable& lo = chainageTable.data[c - 1];
    const TELKQVAlign::ChainageTable& hi = chainageTable.data[c];
    const double span = hi.from - lo.from;
    // A segment whose two rows share a from value has no slope, so x takes the lower row's to
    // value instead of dividing by zero.
    x = span == 0.0 ? lo.to : lo.to + (x - lo.from) / span * (hi.to - lo.to);
  }
  // A reversed frame counts x back from the origin, and this step works on the chainage already
  // mapped through the table.
  x = reversed ? origin.x - x : x + origin.x;
  // Example: datum 100, scale 10 and origin.y 0 map a level of 105 to 50.
  y = (y - datum) * scale + origin.y;
}

// A frame of scale 0 maps every height back to the datum, as the profile itself does.
void CQVAConversionClass::screenToWorld(double& x, double& y) {
  // origin.x - x is its own inverse, so a reversed frame uses the same expression here as in
  // worldToScreen.
  x = reversed ? origin.x - x : x - origin.x;
  // Otherwise the level step of worldToScreen is undone: with datum 100, scale 10 and origin.y 0,
  // a y of 50 returns 105.
  y = scale == 0.0 ? datum : (y - origin.y) / scale + datum;
}

// Records

namespace {

void point(double (&dst)[3], const AcGePoint3d& p) {
  dst[0] = p.x;
  dst[1] = p.y;
  dst[2] = p.z;
}

// What the coded walk remembers of the last key point.
struct KeyPoint {
  int kind = 0;  // 0 none yet, 1 straight, 2 arc, 3 transition begins here
  AcGePoint3d point;
  double chainage = 0.0;
  double bearing = 0.0;
  double radius = 0.0;
  // Zeroed, so it reads as an empty string until the first key point is stored; it becomes the
  // next element's start code.
  char code[5] = {};
};

// True when code begins with all of pattern; a code shorter than the pattern fails, because its
// terminator mismatches the pattern's next character.
bool startsWith(const char* code, const char* pattern) {
  return std::strncmp(code, pattern, std::strlen(pattern)) == 0;
}

// The kinds match KeyPoint::kind. The first matching prefix wins and the arc list is tried first,
// so any code starting with "PC" is an arc whatever follows, "TS" is a transition and "TT" a
// straight.
int kindOfCode(const char* code) {
  for (const char* p : {"PBC", "PC", "PCC", "PRC", "PAC", "SC"})
    if (startsWith(code, p)) return 2;
  for (const char* p : {"PBT", "PT", "PAT", "TT", "ST"})
    if (startsWith(code, p)) return 1;
  for (const char* p : {"TS", "CS", "SS"})
    if (startsWith(code, p)) return 3;
  return 0;
}

// Straights over runs of equal bearing, for a text whose first record has no horizontal code; the points
// are taken as absolute values.
void uncodedWalk(const TELKStringReader& r, int n, AlignInfoRecords& out) {
  geoment e;
  for (int i = 0; i < n; ++i) {
    const StringReaderCell* c = r[i].cells;
    const AcGePoint3d p(std::fabs(c[0].value), std::fabs(c[1].value), 0);
    const double b = c[4].value;
    // A run opens on the first row and on every row whose bearing differs exactly from the open
    // run's; only the first run's start code is "PBT".
    if (i == 0 || b != e.startBearing) {
      e.startPoint = p;
      e.startChainage = c[3].value;
      e.startBearing = b;
      e.startRadius = AlignInfoRecord::kNoRadius;
      AlignInfoRecord::setCode(e.startCode, i == 0 ? "PBT" : "PT");
    }
    // The run closes on the last row or when the next row's bearing changes, and only then is a
    // record appended. Example with bearings 1, 1, 2: rows 0 to 1 give a PBT to PT straight, and
    // row 2 opens and closes at once as a zero-length PT to PAT straight. A one-row text likewise
    // gives one zero-length PBT to PAT record.
    if (i == n - 1 || r[i + 1].cells[4].value != e.startBearing) {
      e.type = 0;
      e.endPoint = p;
      e.endChainage = c[3].value;
      e.endBearing = b;
      e.endRadius = AlignInfoRecord::kNoRadius;
      AlignInfoRecord::setCode(e.endCode, i == n - 1 ? "PAT" : "PT");
      appendRecord(out, e, false);
    }
  }
}

// Elements from one coded key point to the next; "V" codes, "DS" and unknown codes are passed over.
void codedWalk(const TELKStringReader& r, int n, AlignInfoRecords& out) {
  geoment e;
  KeyPoint last;
  for (int i = 0; i < n; ++i) {
    const StringReaderCell* c = r[i].cells;
    const char* code = c[8].code;
    if (code[0] == '\0' || code[0] == 'V') continue;
    const int kind = kindOfCode(code);
    if (kind == 0) continue;
    // Unlike the uncoded walk, coordinates keep their signs.
    const AcGePoint3d p(c[0].value, c[1].value, 0);
    const double ch = c[3].value, b = c[4].value, radius = c[5].value;
    // The first key point only sets last; every later one closes an element running from last to
    // here.
    bool append = last.kind != 0;
    if (append) {
      e.startPoint = last.point;
      e.endPoint = p;
      e.startChainage = last.chainage;
      e.endChainage = ch;
      e.startBearing = last.bearing;
      AlignInfoRecord::setCode(e.startCode, last.code);
      AlignInfoRecord::setCode(e.endCode, code);
    }
    // The element's type comes from the kind of the key point it starts at, not the one it ends
    // at. After a straight point both bearings are the start bearing and there are no radii. After
    // a transition point the end takes this row's bearing, and the radii come from both points.
    if (last.kind == 1) {
      e.type = 0;
      e.endBearing = last.bearing;
      e.startRadius = e.endRadius = AlignInfoRecord::kNoRadius;
    } else if (last.kind == 3) {
      e.type = 1;
      e.endBearing = b;
      e.startRadius = last.radius;
      e.endRadius = radius;
    } else if (last.kind == 2) {
      // An arc of radius 0 has no turn to compute: it is skipped.
      append = last.radius != 0.0;
      if (append) {
        // The end bearing adds the turn over the arc length: b0 = 0, radius 100 and 50 of chainage
        // give b1 = 0.5.
        const double b0 = last.bearing, b1 = b0 + (ch - last.chainage) / last.radius;
        // Lines through both key points along their bearings; the record is kept only when
        // intersectWith finds that they meet, so tangents that do not meet, such as parallel ones,
        // give no arc record.
        AcGeLine3d l0(last.point, AcGeVector3d(-std::cos(b0), std::sin(b0), 0));
        AcGeLine3d l1(p, AcGeVector3d(-std::cos(b1), std::sin(b1), 0));
        AcGePoint3d meet;
        append = l0.intersectWith(l1, meet);
        e.type = 2;
        e.endBearing = b1;
        e.startRadius = last.radius;
        e.endRadius = radius;
      }
    }
    if (append) appendRecord(out, e, false);
    // last moves on even when no record was made, so the next element starts here and not at an
    // earlier point.
    last.kind = kind;
    last.point = p;
    last.chainage = ch;
    last.bearing = b;
    last.radius = radius;
    AlignInfoRecord::setCode(last.code, code);
  }
}

}  // namespace

// Each field is copied across, and the record goes to index records.last + 1, one past the last
// filled one.
void appendRecord(AlignInfoRecords& records, const geoment& g, bool withValue) {
  AlignInfoRecord r;
  r.type = g.type;
  point(r.startPoint, g.startPoint);
  point(r.endPoint, g.endPoint);
  r.startChainage = g.startChainage;
  r.endChainage = g.endChainage;
  r.startBearing = g.startBearing;
  r.endBearing = g.endBearing;
  r.startRadius = g.startRadius;
  r.endRadius = g.endRadius;
  char code[5] = {};
  // The geoment codes are four bytes that may carry no terminator; copying them into the zeroed
  // five-byte buffer gives setCode a terminated string.
  std::memcpy(code, g.startCode, 4);
  AlignInfoRecord::setCode(r.startCode, code);
  std::memcpy(code, g.endCode, 4);
  AlignInfoRecord::setCode(r.endCode, code);
  r.value = withValue ? g.value : 0.0;
  records.at(records.last + 1) = r;
}

void recordsOfString(TELKString& string, bool vertical, AlignInfoRecords& records) {
  // The count returned by the rebuild bounds only the horizontal loop; the vertical loop runs over
  // the vertical list's own length.
  const int n = string.setGeomentList();
  if (vertical) {
    for (int i = 0; i < string.verticalGeoments.length(); ++i)
      appendRecord(records, *string.verticalGeoments.data[i], false);
    return;
  }
  geoment e;
  for (int i = 0; i < n; ++i) {
    string.getGeometryAtIndex(i, e);
    appendRecord(records, e, true);
  }
}

void recordsOfProfile(TELKQVAlign& profile, AlignInfoRecords& records) {
  TELKStringReader reader;
  const int n = reader.ReadXData(&profile);
  // A count of zero or less, or one beyond the rows the reader holds, leaves records untouched.
  if (n <= 0 || n > reader.length()) return;
  // The first row's code alone chooses the walk for the whole text.
  if (reader[0].cells[8].code[0] == '\0') uncodedWalk(reader, n, records);
  else codedWalk(reader, n, records);
}

// Hand-out

namespace {

// Creates the collection; null when it cannot be created.
AlignInfoCollection* create(REFCLSID clsid, REFIID iid) {
  void* made = nullptr;
  // A failed HRESULT and a success that yields no pointer are treated alike.
  if (FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, iid, &made)) || made == nullptr) return nullptr;
  return AlignInfoCollection::of(made);
}

// The collection's IDispatch into out; the creation's reference released.
void finish(AlignInfoCollection* collection, IDispatch** out) {
  AlignInfoCollectionHead* head = collection;
  head->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(out));
  // QueryInterface added its own reference for *out, so dropping the creation's reference leaves
  // the caller's IDispatch as the one keeping the collection alive.
  head->Release();
}

}  // namespace

HRESULT handOutRecords(REFCLSID clsid, REFIID iid, const std::function<void(AlignInfoRecords&)>& fill,
                       IDispatch** out) {
  *out = nullptr;
  AlignInfoCollection* collection = create(clsid, iid);
  // No collection means no fill at all, and the caller sees S_OK with *out null.
  if (collection == nullptr) return S_OK;
  AlignInfoRecords records(0);
  fill(records);
  // The collection is given the address of this local array, which ends with the function.
  collection->records = &records;
  static_cast<AlignInfoBuild*>(collection)->build();
  finish(collection, out);
  return S_OK;
}

HRESULT handOutProfileFrame(const TELKQVAlign& profile, IDispatch** out) {
  *out = nullptr;
  AlignInfoCollection* collection = create(CLSID_VertAlignInfoCollection, IID_VertAlignInfoCollection);
  if (collection == nullptr) return S_OK;
  const AcGePoint2dArray vips = profile.vips();
  const AcGeDoubleArray lengths = profile.vcls();
  const int count = vips.length();
  std::vector<AcGePoint2d> vipCopy(vips.asArrayPtr(), vips.asArrayPtr() + count);
  // A profile may hold fewer curve lengths than VIPs: the missing ones are 0.
  std::vector<double> lengthCopy(static_cast<std::size_t>(count), 0.0);
  // The copy runs to the smaller of the two counts, so surplus curve lengths are dropped: three
  // VIPs and two lengths give {l0, l1, 0}.
  for (int i = 0; i < count && i < lengths.length(); ++i) lengthCopy[static_cast<std::size_t>(i)] = lengths[i];
  const AcGePoint2d origin = profile.origin();
  collection->originX = origin.x;
  collection->originY = origin.y;
  collection->datum = profile.datm();
  collection->verticalScale = profile.scale();
  // These pointers also refer to vectors local to this call.
  collection->vips = vipCopy.data();
  collection->curveLengths = lengthCopy.data();
  collection->vipCount = count;
  static_cast<AlignInfoBuild*>(collection)->build();
  // The new conversion is made before the old one is deleted, and deleting a null conversion does
  // nothing; the collection ends with a conversion built from the profile's current frame and
  // table.
  auto* conversion = new CQVAConversionClass(profile);
  delete collection->conversion;
  collection->conversion = conversion;
  finish(collection, out);
  return S_OK;
}

}  // namespace zqalign
