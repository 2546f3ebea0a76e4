// The string's element lists, built from the records of its geometry text.
#include <cmath>
#include <cstring>

#include "TELKString.h"
#include "TELKStringReader.h"
#include "ge/AcGeLine3d.h"

namespace {

// none marks a code that starts no element.
enum class Kind { none, arc, straight, transition };

// Codes match by prefix, so "PC" also matches "PCC1". The vertical lists lack "PAC" and "PAT", so
// those codes have no kind in the vertical walk.
const char* const kHorizontalArcs[] = {"PBC", "PC", "PCC", "PAC", "PRC", "SC"};
const char* const kHorizontalStraights[] = {"PBT", "PT", "PAT", "TT", "ST"};
const char* const kVerticalArcs[] = {"PBC", "PC", "PCC", "PRC", "SC"};
const char* const kVerticalStraights[] = {"PBT", "PT", "TT", "ST"};
const char* const kTransitions[] = {"TS", "CS", "SS"};

template <std::size_t N>
bool startsWithAny(const char* code, const char* const (&list)[N]) {
  for (const char* c : list)
    if (std::strncmp(code, c, std::strlen(c)) == 0) return true;
  return false;
}

Kind kindOf(const char* code, bool vertical) {
  // The arc test comes first, so "SC" is an arc and never a straight. Example: "PAC" is an arc
  // horizontally, but vertically it matches no list and gives none.
  if (startsWithAny(code, kHorizontalArcs) && (!vertical || startsWithAny(code, kVerticalArcs))) return Kind::arc;
  if (vertical ? startsWithAny(code, kVerticalStraights) : startsWithAny(code, kHorizontalStraights))
    return Kind::straight;
  if (startsWithAny(code, kTransitions)) return Kind::transition;
  return Kind::none;
}

// Copies at most four characters and always terminates, so a longer code is cut to four.
void setCode(char (&dst)[5], const char* src) {
  std::size_t n = strnlen(src, sizeof dst - 1);
  std::memcpy(dst, src, n);
  dst[n] = '\0';
}

// True when the normals through p1 and p2, turned by a1 and a2 from the y axis, meet in one point.
bool normalsMeet(const AcGePoint3d& p1, double a1, const AcGePoint3d& p2, double a2) {
  // Parallel normals give false, so an arc whose end normals are parallel is dropped.
  AcGeLine3d l1(p1, AcGeVector3d(0, 1, 0).rotateBy(a1, AcGeVector3d::kZAxis));
  AcGeLine3d l2(p2, AcGeVector3d(0, 1, 0).rotateBy(a2, AcGeVector3d::kZAxis));
  AcGePoint3d meet;
  return l1.intersectWith(l2, meet);
}

// The previous coded record of a walk.
struct Previous {
  // kind none means no coded record has been seen yet, so the first coded record only opens the
  // walk.
  Kind kind = Kind::none;
  double bearing = 0.0;  // grade for the vertical walk
  double chainage = 0.0;
  double radius = 0.0;
  // Points into a record's cell, so the records must outlive the walk.
  const char* code = "";
  AcGePoint3d point;
};

const char* codeOf(const StringReaderRecord& r, bool vertical) { return r.cells[vertical ? 9 : 8].code; }

// Each coded record closes the element opened by the previous one, and the previous record's kind
// chooses the element type. n coded records give at most n-1 elements.
void buildWalk(const TELKStringReader& records, bool vertical, ArrayPtrClass<geoment>& list) {
  Previous prev;
  double ds = 0.0;
  for (int i = 0; i < records.length(); ++i) {
    const StringReaderRecord& r = records[i];
    const char* code = codeOf(r, vertical);
    // Skipped records leave prev as it is, so the element spans across them.
    if (code[0] == 'V' || code[0] == '\0') continue;
    // A DS record yields no element. Its cell 6 becomes the value of every later horizontal
    // element.
    if (!vertical && std::strncmp(code, "DS", 2) == 0) {
      ds = r.cells[6].value;
      continue;
    }
    Kind kind = kindOf(code, vertical);
    if (kind == Kind::none) continue;
    double bearing = r.cells[vertical ? 6 : 4].value;
    double chainage = r.cells[3].value;
    double radius = r.cells[5].value;
    AcGePoint3d point =
        vertical ? AcGePoint3d(chainage, r.cells[2].value, 0) : AcGePoint3d(r.cells[0].value, r.cells[1].value, 0);
    if (prev.kind != Kind::none) {
      geoment e;
      e.startPoint = prev.point;
      e.endPoint = point;
      e.startChainage = prev.chainage;
      e.endChainage = chainage;
      setCode(e.startCode, prev.code);
      setCode(e.endCode, code);
      if (!vertical) e.value = ds;
      e.startBearing = prev.bearing;
      bool keep = true;
      switch (prev.kind) {
        case Kind::straight:
          // A horizontal straight keeps its start bearing at the end. A vertical one takes the
          // next record's grade.
          e.type = vertical ? 3 : 0;
          e.endBearing = vertical ? bearing : prev.bearing;
          e.startRadius = e.endRadius = TELKStringReader::kNoRadius;
          break;
        case Kind::transition:
          e.type = 1;
          e.endBearing = bearing;
          e.startRadius = prev.radius;
          e.endRadius = radius;
          break;
        case Kind::arc:
          if (vertical) {
            e.type = 4;
            e.endBearing = bearing;
            // A curve of no length has no K value: it is dropped like one whose normals do not meet.
            double turn = prev.radius > 0 ? M_PI : 0.0;
            keep = chainage != prev.chainage && normalsMeet(prev.point, 2 * M_PI - prev.bearing + turn + M_PI / 2,
                                                            point, 2 * M_PI - bearing + turn + M_PI / 2);
            if (keep) {
              // Example: grades 1 and 3 over chainage 0 to 100 give 200 * 100 / 100 = 200, so K =
              // 10000 / 200 = 50. Equal grades give parallel normals, so keep is already false and
              // this line is not reached.
              double k = 10000.0 / (((100.0 * bearing - 100.0 * prev.bearing) * 100.0) / (chainage - prev.chainage));
              e.startRadius = e.endRadius = k;
            }
          } else {
            // An arc without a radius has no centre: it is dropped like one whose normals do not meet.
            double rad = prev.radius;
            double len = chainage - prev.chainage;
            keep = rad != 0.0;
            if (keep) {
              e.type = 2;
              // The bearing advances by the swept angle. Example: radius 200 over length 100 adds
              // 0.5; a negative radius turns the other way.
              e.endBearing = prev.bearing + len / rad;
              e.startRadius = rad;
              e.endRadius = radius;
              // The start normal is turned by pi for a positive radius, and the end normal is
              // turned back by the swept angle len / rad.
              double a = 2 * M_PI - prev.bearing + (rad > 0 ? M_PI : 0.0);
              keep = normalsMeet(prev.point, a + M_PI / 2, point, a - len / rad + M_PI / 2);
            }
          }
          break;
        case Kind::none: keep = false; break;
      }
      // A dropped element still advances prev, so the next element starts at this record.
      if (keep) list.append(e);
    }
    prev.kind = kind;
    prev.bearing = bearing;
    prev.chainage = chainage;
    prev.radius = radius;
    prev.code = code;
    prev.point = point;
  }
}

// Straights over runs of equal bearing, for a text without horizontal codes.
void buildUncoded(const TELKStringReader& records, ArrayPtrClass<geoment>& list) {
  // e carries over between iterations. A run opens at record 0 or on a bearing change, and closes
  // when the next record's bearing differs or at the last record. Example: bearings 10, 10, 20
  // give straights over records 0 to 1 and over record 2 alone.
  geoment e;
  const int n = records.length();
  for (int i = 0; i < n; ++i) {
    const StringReaderRecord& r = records[i];
    double bearing = r.cells[4].value;
    AcGePoint3d point(std::fabs(r.cells[0].value), std::fabs(r.cells[1].value), 0);
    // The run's bearing is held in e.startBearing, which is what the close test below compares
    // against.
    if (i == 0 || bearing != e.startBearing) {
      e = geoment();
      e.startPoint = point;
      e.startChainage = r.cells[3].value;
      e.startBearing = bearing;
      e.startRadius = TELKStringReader::kNoRadius;
      setCode(e.startCode, i == 0 ? "PBT" : "PT");
    }
    if (i == n - 1 || records[i + 1].cells[4].value != e.startBearing) {
      e.endPoint = point;
      e.endChainage = r.cells[3].value;
      e.endBearing = bearing;
      e.endRadius = TELKStringReader::kNoRadius;
      setCode(e.endCode, i == n - 1 ? "PAT" : "PT");
      e.type = 0;
      list.append(e);
    }
  }
}

}  // namespace

// Applies the same tests the horizontal walk uses to accept a code; null gives false.
bool TELKStringReader::isHorizontalElementCode(const char* code) {
  return code != nullptr && code[0] != 'V' && std::strncmp(code, "DS", 2) != 0 && kindOf(code, false) != Kind::none;
}

void TELKString::getHasRealGeometryValue() const {
  // -1 means not yet read. After the first call the answer stays cached as 1 or 0.
  if (hasRealGeometry != -1) return;
  TELKStringReader reader;
  // Reading the text opens the extension dictionary only; the string itself is not changed.
  auto* self = const_cast<TELKString*>(this);
  int n = reader.ReadXData(self);
  // Real geometry means the first record carries a horizontal code in cell 8.
  self->hasRealGeometry = n > 0 && reader[0].cells[8].code[0] != '\0' ? 1 : 0;
}

int TELKString::getHasRealGeometry() const {
  getHasRealGeometryValue();
  return hasRealGeometry;
}

// Both lists are cleared first, so a failed read leaves them empty. The horizontal list is built
// from equal-bearing runs when the first record has no code; the vertical walk always runs.
int TELKString::setGeomentList() {
  horizontalGeoments.clear();
  verticalGeoments.clear();
  TELKStringReader records;
  if (records.ReadXData(this) == 0) return 0;
  if (records[0].cells[8].code[0] == '\0') buildUncoded(records, horizontalGeoments);
  else buildWalk(records, false, horizontalGeoments);
  buildWalk(records, true, verticalGeoments);
  return horizontalGeoments.length();
}

int TELKString::getMasterStringInfo() { return horizontalGeoments.length(); }

// An out-of-range index leaves out unchanged and returns 0.
int TELKString::getGeometryAtIndex(int i, geoment& out) {
  if (i < 0 || i >= horizontalGeoments.length()) return 0;
  out.copyFrom(*horizontalGeoments.data[i]);
  return out.type;
}
