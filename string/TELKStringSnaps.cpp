// TELKString's object snaps: perpendicular feet on segment 0's spans; other modes through the host entity of
// the picked span (its true-geometry element where the string snaps to geometry, with the string's level put
// back); the text and symbol positions for end-point and nearest snaps on their markers.
#include <memory>

#include "Preferences.h"
#include "TELKString.h"
#include "TELKStringSpans.h"

using namespace TELKStringSpans;

Acad::ErrorStatus TELKString::getOsnapPoints(AcDb::OsnapMode mode, Adesk::GsMarker marker, const AcGePoint3d& pick,
                                             const AcGePoint3d& last, const AcGeMatrix3d& viewXform,
                                             AcGePoint3dArray& snaps, AcDbIntArray& geomIds) const {
  assertReadEnabled();
  const int first = snaps.length();
  Acad::ErrorStatus es = Acad::eOk;
  if (mode == AcDb::kOsModePerp) {
    // From the last point (the pick point when the last point is the origin), in the view's x and y.
    const AcGePoint3d from = viewXform * (last == AcGePoint3d::kOrigin ? pick : last);
    if (styles.length() > 0) {
      const AcGePoint3dArray& v = styles.data[0].points;
      for (int i = 0; i + 1 < v.length(); ++i) {
        AcGePoint3d a = viewXform * v[i], b = viewXform * v[i + 1];
        double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
        if (len2 == 0) continue;
        double t = ((from.x - a.x) * dx + (from.y - a.y) * dy) / len2;
        if (t >= 0.0 && t <= 1.0) snaps.append(v[i] + (v[i + 1] - v[i]) * t);
      }
    }
  } else if (marker > 0) {
    // A marker that names no span (past the last one, or the pips' marker) gives nothing.
    AcDbEntity* raw = nullptr;
    if (marker <= 0x7fffffff && getElement(static_cast<int>(marker - 1), raw) >= 0 && raw != nullptr) {
      std::unique_ptr<AcDbEntity> element(raw);
      es = element->getOsnapPoints(mode, 1, pick, last, viewXform, snaps, geomIds);
      if (snapToGeometry()) {
        int j = 0;
        const int seg = segmentOfSpan(*this, static_cast<int>(marker - 1), j);
        if (seg >= 0)
          for (int i = first; i < snaps.length(); ++i) snaps[i].z = levelAt(styles.data[seg].points, snaps[i], true);
      }
    } else {
      delete raw;
    }
  } else if (mode == AcDb::kOsModeEnd || mode == AcDb::kOsModeNear) {
    if (marker == -1) getTextPoints(snaps);
    else if (marker == 0) getSymbolPoints(snaps);
  }
  if (getGeompreferences()->snap2d)
    for (int i = first; i < snaps.length(); ++i) snaps[i].z = getGeompreferences()->nullLevel;
  return es;
}
