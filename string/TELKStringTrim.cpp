// Splitting a string for the host's TRIM and BREAK, and the merge that keeps a trimmed string one string.
//
// A split during TRIM makes pieces of segment 0 and remembers, for each piece, the id of the string it was cut
// from. The host hands that id over to the first piece it keeps (which receives everything of the original
// but segment 0), adds the other kept pieces to the drawing and closes them; each such piece, at its close,
// appends its points to the string now holding the id, with a gap where the trimmed part was, and is erased.
// A piece with no such string (the host erased the original and added every kept piece) stays as it is.
// The record is kept per original, so a fence trim over several strings merges each into its own.
//
// A split of a string whose feature type is not trimmable is refused (150) during TRIM and BREAK; a refused
// BREAK keeps the string from the command's erase: it is unerased at its close. All this state is cleared
// when the TRIM or BREAK command ends, is cancelled or fails.
#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <set>
#include <utility>

#include "CTELKARXDatabaseInfo.h"
#include "TELKString.h"
#include "TELKStringSmoothing.h"
#include "adesk/LargeBlocks.h"

namespace {
constexpr unsigned long kTrimmableTypes = 0x14003;

// Each unmerged piece made during TRIM, with the id of the string it was cut from.
std::map<const TELKString*, AcDbObjectId>& pieceOrigins() {
  static std::map<const TELKString*, AcDbObjectId> origins;
  return origins;
}
// The originals whose id a piece has taken over (the merge targets).
std::set<AcDbObjectId>& handedOver() {
  static std::set<AcDbObjectId> ids;
  return ids;
}

// Whether segment 0 leaves a gap over span k (a positive break k + 1).
bool isGapSpan(const AcArray<int>& breaks, int k) {
  for (int i = 0; i < breaks.length(); ++i)
    if (breaks[i] == k + 1) return true;
  return false;
}

// Walks segment 0's breaks alongside increasing span numbers: gapAt(k) is isGapSpan(breaks, k) for k that
// never decrease, without rescanning the breaks for every span. Breaks out of order (a damaged record) are
// searched whole, as before.
class GapCursor {
 public:
  explicit GapCursor(const AcArray<int>& breaks) : breaks_(breaks) {
    for (int i = 1; i < breaks.length() && sorted_; ++i) sorted_ = std::abs(breaks[i - 1]) <= std::abs(breaks[i]);
  }
  bool gapAt(int k) {
    if (!sorted_) return isGapSpan(breaks_, k);
    while (at_ < breaks_.length() && std::abs(breaks_[at_]) < k + 1) ++at_;
    for (int i = at_; i < breaks_.length() && std::abs(breaks_[i]) == k + 1; ++i)
      if (breaks_[i] == k + 1) return true;
    return false;
  }

 private:
  const AcArray<int>& breaks_;
  int at_ = 0;
  bool sorted_ = true;
};

// A point capacity of 2 MiB or more rounded up to whole 2 MiB pages: LargeBlocks.h advises a large block's
// whole 2 MiB pages for huge pages, so a piece's first touch then faults once per 2 MiB, not once per 4 KiB
// page of its tail.
int inWholeHugePages(long long points) {
  constexpr long long kPoint = sizeof(AcGePoint3d), kPage = zqblocks::kHugePage;
  points = std::min<long long>(std::max(0LL, points), INT_MAX);
  if (!zqblocks::isLarge(static_cast<std::size_t>(points * kPoint))) return static_cast<int>(points);
  const long long pages = (points * kPoint + kPage - 1) / kPage;
  return static_cast<int>(std::min<long long>((pages * kPage + kPoint - 1) / kPoint, INT_MAX));
}

// Adds value to breaks kept in increasing magnitude (no duplicates).
void insertBreak(AcArray<int>& breaks, int value) {
  int at = breaks.length();
  while (at > 0 && std::abs(breaks[at - 1]) > std::abs(value)) --at;
  if (at > 0 && std::abs(breaks[at - 1]) == std::abs(value)) return;
  breaks.insertAt(at, value);
}
}  // namespace

void TELKString::endTrimCommand() {
  DontEraseBreak = 0;
  main_trim = nullptr;
  trim_obj.setNull();
  trim_ents.clear();
  pieceOrigins().clear();
  handedOver().clear();
}

void TELKString::forgetTrimPiece(const TELKString* piece) { pieceOrigins().erase(piece); }

Acad::ErrorStatus TELKString::getSplitCurves(const AcGeDoubleArray& params, AcDbVoidPtrArray& curveSegments) const {
  assertReadEnabled();
  const databaseData_s* flags = custDatabase.getDatabase(database());
  const bool trimming = flags->trimActive != 0;
  const bool breaking = flags->extendBreakActive != 0;
  if (styles.length() == 0) return Acad::eOk;

  if ((featureType() & kTrimmableTypes) == 0) {
    if (breaking) {
      DontEraseBreak = 1;
      main_trim = const_cast<TELKString*>(this);
      return Acad::eSplitRefused;
    }
    if (trimming) return Acad::eSplitRefused;
  }

  const TelkStyleIndex& seg = styles.data[0];
  const int n = seg.points.length();
  // The cuts in increasing order; the ends cut nothing; one outside the string refuses the whole split.
  AcGeDoubleArray cuts;
  for (int i = 0; i < params.length(); ++i) {
    const double t = params[i];
    if (!(t >= 0.0) || t > n - 1) return Acad::eInvalidInput;
    if (t > 0.0 && t < n - 1) cuts.append(t);
  }
  std::sort(cuts.begin(), cuts.end());
  cuts.append(n - 1);

  const bool recordPieces = trimming && (featureType() & kTrimmableTypes) != 0;
  if (recordPieces) main_trim = const_cast<TELKString*>(this);

  // During TRIM a piece before the last has room for the last piece's points too: a TRIM that cuts out the
  // middle merges the last piece into the first, which then fills that room rather than growing (a copy of
  // all its points into fresh memory).
  int lastPiece = 0;
  if (recordPieces && cuts.length() > 2) {
    const double from = cuts[cuts.length() - 2];
    lastPiece = n - static_cast<int>(std::floor(from)) + 1;
  }

  double a = 0.0;
  for (int c = 0; c < cuts.length(); ++c) {
    const double b = cuts[c];
    if (c > 0 && b == a) continue;  // a repeated cut
    TelkStyleIndex piece;
    piece.lineScale = seg.lineScale;
    piece.macroId = seg.macroId;
    piece.hatching = seg.hatching;
    piece.lineColour = seg.lineColour;
    piece.lineThickness = seg.lineThickness;
    piece.curveFit = seg.curveFit;

    const int ka = static_cast<int>(std::floor(a));
    const int kb = static_cast<int>(std::floor(b));
    int start = ka;
    AcGePoint3d at;
    if (a != ka) {
      if (!isGapSpan(seg.discontinuities, ka) && getPointAtParam(a, at) == Acad::eOk) piece.points.append(at);
      start = ka + 1;
    }
    // The piece takes its length, as a copy of it would, and the room above; a large one in whole huge pages.
    const int end = std::min(kb, n - 1);
    const bool endPoint = b != kb && !isGapSpan(seg.discontinuities, kb) && getPointAtParam(b, at) == Acad::eOk;
    const long long room = c + 1 < cuts.length() ? lastPiece : 0;
    const long long length = piece.points.length() + std::max(0, end - start + 1) + (endPoint ? 1 : 0);
    piece.points.setPhysicalLength(inWholeHugePages(length + room));
    const AcGePoint3d* from = seg.points.asArrayPtr();
    if (seg.discontinuities.isEmpty()) {
      for (int v = start; v <= end; ++v) piece.points.append(from[v]);
    } else {
      GapCursor gaps(seg.discontinuities);
      for (int v = start; v <= end; ++v) {
        piece.points.append(from[v]);
        if (v != kb && gaps.gapAt(v)) piece.discontinuities.append(piece.points.length());
      }
    }
    if (endPoint) piece.points.append(at);
    a = b;
    if (piece.points.isEmpty()) continue;

    auto* made = new TELKString;
    made->styles.at(0) = std::move(piece);
    made->currentStyle = 1;
    made->setPropertiesFrom(this);
    made->setModel(getModel());
    made->setFeatureType(featureType());
    made->setCopied(1);
    if (recordPieces) {
      trim_ents.append(made);
      pieceOrigins()[made] = objectId();
    }
    curveSegments.append(made);
  }
  return Acad::eOk;
}

Acad::ErrorStatus TELKString::getSplitCurves(const AcGePoint3dArray& points, AcDbVoidPtrArray& curveSegments) const {
  AcGeDoubleArray params;
  for (int i = 0; i < points.length(); ++i) {
    double t = 0.0;
    if (Acad::ErrorStatus es = getParamAtPoint(points[i], t); es != Acad::eOk) return es;
    params.append(t);
  }
  return getSplitCurves(params, curveSegments);
}

// The piece that takes over a trimmed string's id becomes the merge target and gets everything of the
// original but segment 0: the other segments, texts, symbols, pips and the geometry-text state.
void TELKString::takeOverTrimmed(TELKString* piece) {
  auto found = pieceOrigins().find(piece);
  const bool cutFromThis = found != pieceOrigins().end() && found->second == objectId() && !objectId().isNull();
  if (!cutFromThis && main_trim != this) return;
  trim_obj = objectId();
  if (!objectId().isNull()) handedOver().insert(objectId());
  pieceOrigins().erase(piece);
  delete_trim_ent(piece);
  if (!cutFromThis) return;
  for (int i = 1; i < styles.length(); ++i) piece->styles.append(styles.data[i]);
  piece->currentStyle = piece->styles.length();
  piece->text = text;
  piece->symbols = symbols;
  piece->pips = pips;
  piece->hasRealGeometry = hasRealGeometry;
  piece->markChanged();
}

// A piece closed after the hand-over appends its points to the string holding its original's id and goes.
// A piece with nothing to merge into (no hand-over: the host erased the original and added the pieces, or a
// target that does not open for write) stays a string of its own.
void TELKString::mergeTrimPiece() {
  auto found = pieceOrigins().find(this);
  if (found == pieceOrigins().end()) return;
  const AcDbObjectId targetId = found->second;
  pieceOrigins().erase(found);
  bool merged = false;
  TELKString* target = nullptr;
  if (handedOver().count(targetId) != 0 && acdbOpenObject(target, targetId, AcDb::kForRead) == Acad::eOk) {
    const bool upgraded = target->upgradeOpen() == Acad::eOk;
    if (styles.length() > 0 && target->styles.length() > 0 && target->isWriteEnabled()) {
      target->assertWriteEnabled();  // recorded for undo and announced at the target's close
      TelkStyleIndex& t = target->styles.data[0];
      const TelkStyleIndex& p = styles.data[0];
      const int m = t.points.length();
      // Exact comparison: only a cut at a vertex gives both pieces the very same point.
      const bool joined = m > 0 && !p.points.isEmpty() && t.points.last().x == p.points.first().x &&
                          t.points.last().y == p.points.first().y && t.points.last().z == p.points.first().z;
      if (!joined && m > 0) insertBreak(t.discontinuities, m);
      for (int i = 0; i < p.discontinuities.length(); ++i) {
        const int d = p.discontinuities[i];
        if (d <= 0) continue;
        const int shifted = joined ? m + d - 1 : m + d;
        if (shifted > 0) insertBreak(t.discontinuities, shifted);
      }
      const int from = joined ? 1 : 0;
      if (t.points.physicalLength() < m + p.points.length() - from)
        t.points.setPhysicalLength(inWholeHugePages(static_cast<long long>(m) + p.points.length() - from));
      for (int i = from; i < p.points.length(); ++i) t.points.append(p.points[i]);
      target->markChanged();
      merged = true;
    }
    // Closes the upgraded open, or, when the target is open for write elsewhere, only this extra read open.
    (void)upgraded;
    target->close();
  }
  if (merged) erase();
  delete_trim_ent(this);
}
