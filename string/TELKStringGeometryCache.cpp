// The string's cached true geometry: what a cached stream was built from, and the watch that tells when the
// geometry text behind it changed.
#include "GeometryTextWatch.h"
#include "Preferences.h"
#include "TELKString.h"
#include "db/AcDbDictionary.h"
#include "db/AcDbXrecord.h"

#include <cstring>

GeometryTextWatch* GeometryTextWatch::attach(AcDbObjectId dictionary, AcDbObjectId record) {
  auto* watch = new GeometryTextWatch;
  int n = 0;
  for (AcDbObjectId id : {dictionary, record}) {
    AcDbObject* obj = nullptr;
    if (id.isNull() || acdbOpenAcDbObject(obj, id, AcDb::kForRead) != Acad::eOk) continue;
    obj->addReactor(watch);
    obj->close();
    watch->mWatched[n++] = id;
  }
  // A dictionary that does not open cannot be watched: the stream is rebuilt at its next use.
  if (!dictionary.isNull() && watch->mWatched[0] != dictionary) watch->mChanged = true;
  return watch;
}

void GeometryTextWatch::release() {
  mReleased = true;
  for (AcDbObjectId& id : mWatched) {
    if (id.isNull()) continue;
    AcDbObject* obj = nullptr;
    if (acdbOpenAcDbObject(obj, id, AcDb::kForRead, true) != Acad::eOk) continue;
    obj->removeReactor(this);
    obj->close();
    id = AcDbObjectId();
  }
  if (watchesNothing()) delete this;
}

void GeometryTextWatch::goodbye(const AcDbObject* obj) {
  mChanged = true;
  for (AcDbObjectId& id : mWatched)
    if (!id.isNull() && obj != nullptr && id == obj->objectId()) id = AcDbObjectId();
  if (mReleased && watchesNothing()) delete this;
}

void TELKString::releaseGeometryWatch() {
  if (geometrySource.watch != nullptr) geometrySource.watch->release();
  geometrySource.watch = nullptr;
}

namespace telkgeometry {

namespace {
// NOLINTNEXTLINE(bugprone-suspicious-memory-comparison): the bits are compared (-0.0 and each NaN apart)
bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }
}  // namespace

// Whether the cached stream of str still holds: it is not empty, the fitting preferences are those it was
// built with, and the geometry text it was read from (or its absence) has not changed.
bool cacheServes(const TELKString& str) {
  const TELKString::GeometrySource& src = str.geometrySource;
  if (str.geometryCache.length() == 0) return false;
  const preferences& prefs = *getGeompreferences();
  if (!sameBits(src.straightTolerance, prefs.straightTolerance) ||
      !sameBits(src.arcCentrePercent, prefs.arcCentrePercent) || !sameBits(src.arcAngle, prefs.arcAngle))
    return false;
  if (str.extensionDictionary() != src.dictionary) return false;
  return src.dictionary.isNull() || (src.watch != nullptr && !src.watch->changed());
}

// Records what a stream about to be built comes from, watching the dictionary and the geometry Xrecord (the
// string's former watch is released already).
void recordSource(TELKString& str) {
  TELKString::GeometrySource& src = str.geometrySource;
  const preferences& prefs = *getGeompreferences();
  src.straightTolerance = prefs.straightTolerance;
  src.arcCentrePercent = prefs.arcCentrePercent;
  src.arcAngle = prefs.arcAngle;
  src.dictionary = str.extensionDictionary();
  if (src.dictionary.isNull()) return;
  AcDbObjectId record;
  AcDbDictionary* dict = nullptr;
  if (acdbOpenObject(dict, src.dictionary, AcDb::kForRead) == Acad::eOk && dict != nullptr) {
    if (dict->getAt(L"ZQACGEOM", record) != Acad::eOk && dict->getAt(L"TELKGEOM", record) != Acad::eOk)
      record = AcDbObjectId();
    dict->close();
  }
  src.watch = GeometryTextWatch::attach(src.dictionary, record);
}

}  // namespace telkgeometry
