#pragma once
// A transient reactor on a string's extension dictionary and its geometry Xrecord: it notes any change of
// either (modified, erased, goodbye), so that the string's cached true geometry is rebuilt without reading
// the geometry text on every call.
#include "db/AcDbObjectId.h"
#include "db/AcDbObjectReactor.h"

class GeometryTextWatch : public AcDbObjectReactor {
 public:
  // A watch on dictionary and record (either may be null), each opened for read to attach it.
  static GeometryTextWatch* attach(AcDbObjectId dictionary, AcDbObjectId record);

  bool changed() const { return mChanged; }
  // Detaches from what it still watches and frees itself; an object that cannot be opened keeps it until
  // that object's goodbye.
  void release();

  void modified(const AcDbObject*) override { mChanged = true; }
  void erased(const AcDbObject*, Adesk::Boolean) override { mChanged = true; }
  void goodbye(const AcDbObject* obj) override;

 private:
  GeometryTextWatch() = default;
  ~GeometryTextWatch() override = default;
  bool watchesNothing() const { return mWatched[0].isNull() && mWatched[1].isNull(); }

  AcDbObjectId mWatched[2];
  bool mChanged = false;
  bool mReleased = false;
};

class TELKString;

namespace telkgeometry {
// Whether str's cached stream still holds (not empty, same fitting preferences, geometry text unchanged).
bool cacheServes(const TELKString& str);
// Notes the preferences and the extension dictionary a stream about to be built comes from, and watches the
// dictionary and the geometry Xrecord.
void recordSource(TELKString& str);
}  // namespace telkgeometry
