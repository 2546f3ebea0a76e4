/*
 * Writes and reads point, scale and double arrays and scale values through a DWG filer. Each array
 * is filed as an Int32 count followed by its items. A 3d point array takes a bulk path when the
 * filer is a packed or tape filer, and every array read checks its count against what the filer
 * can still hold before reserving room. Array outputs are emptied first and filled only after
 * every item has been read, while scale outputs keep their old value when a read fails.
 */
#include "ge/AcGeDwgIO.h"

#include <algorithm>

#include "db/AcDbDwgFiler.h"
#include "db/AcDbPackedDwgFiler.h"

namespace {
// Whether the filer can hold n more items (filers that cannot tell are trusted to fail their reads).
bool fits(AcDbDwgFiler* filer, Adesk::Int32 n) {
  // A negative count from a bad stream is refused before any size comparison.
  if (n < 0) return false;
  // Tape filers answer their remaining amount directly, so a count above tape->remaining() fails
  // here.
  if (auto* tape = dynamic_cast<AcDbTapeDwgFiler*>(filer)) return static_cast<std::size_t>(n) <= tape->remaining();
  const Adesk::Int64 left = filer->itemsLeft();
  // When the filer reports kItemsLeftUnknown, any non-negative count passes, and a short stream
  // then shows up as a failed item read.
  return left == AcDbDwgFiler::kItemsLeftUnknown || n <= left;
}

template <class T, class ReadOne>
Acad::ErrorStatus readArray(AcDbDwgFiler* filer, AcArray<T>& out, ReadOne readOne) {
  // Emptying the output first means every early return, including the null-filer one, leaves an
  // empty array rather than stale contents.
  out.setLogicalLength(0);
  if (filer == nullptr) return Acad::eInvalidInput;
  Adesk::Int32 n = 0;
  if (Acad::ErrorStatus es = filer->readInt32(&n); es != Acad::eOk) return es;
  // This is checked before values(n) reserves n slots. The filer status is set as well, so later
  // reads on the same filer also report the error.
  if (!fits(filer, n)) {
    filer->setFilerStatus(Acad::eFilerError);
    return Acad::eFilerError;
  }
  AcArray<T> values(n);
  for (Adesk::Int32 i = 0; i < n; ++i) {
    T v{};
    // readOne returns nothing, so failure is seen only through the filer status after each item,
    // and the partly filled array is dropped.
    readOne(v);
    if (filer->filerStatus() != Acad::eOk) return filer->filerStatus();
    values.append(v);
  }
  // The output is replaced only after all n items have been read.
  out = std::move(values);
  return Acad::eOk;
}
}  // namespace

Acad::ErrorStatus AcGeDwgIO::outFields(AcDbDwgFiler* filer, const AcGePoint3dArray& points) {
  if (filer == nullptr) return Acad::eInvalidInput;
  filer->writeInt32(points.length());
  // These bulk writes pair with readPointBlocks, which reads from the same two filer kinds with
  // readPoint3ds.
  if (auto* packed = dynamic_cast<AcDbPackedDwgFiler*>(filer)) {
    packed->writePoint3dRun(points);  // an undo record (a hand-over's lends a large run)
  } else if (auto* tape = dynamic_cast<AcDbTapeDwgFiler*>(filer)) {
    tape->writePoint3ds(points.asArrayPtr(), static_cast<std::size_t>(points.length()));  // a save: in blocks
  } else {
    for (const AcGePoint3d& p : points) filer->writePoint3d(p);
  }
  return filer->filerStatus();
}
namespace {
// The points of a tape or a packed filer, read a block at a time.
template <class Filer>
Acad::ErrorStatus readPointBlocks(Filer* filer, AcGePoint3dArray& points) {
  points.setLogicalLength(0);
  Adesk::Int32 n = 0;
  if (Acad::ErrorStatus es = filer->readInt32(&n); es != Acad::eOk) return es;
  if (!fits(filer, n)) {
    filer->setFilerStatus(Acad::eFilerError);
    return Acad::eFilerError;
  }
  AcGePoint3dArray values(n);
  // The fixed block of 256 bounds each bulk read: n = 600 reads 256, 256, then 88.
  AcGePoint3d block[256];
  for (Adesk::Int32 done = 0; done < n;) {
    const Adesk::Int32 m = std::min<Adesk::Int32>(n - done, 256);
    // A failing block returns at once, and points stays empty from the reset above.
    if (Acad::ErrorStatus es = filer->readPoint3ds(block, static_cast<std::size_t>(m)); es != Acad::eOk) return es;
    for (Adesk::Int32 i = 0; i < m; ++i) values.append(block[i]);
    done += m;
  }
  points = std::move(values);
  return Acad::eOk;
}
}  // namespace

Acad::ErrorStatus AcGeDwgIO::inFields(AcDbDwgFiler* filer, AcGePoint3dArray& points) {
  if (auto* tape = dynamic_cast<AcDbTapeDwgFiler*>(filer)) return readPointBlocks(tape, points);
  if (auto* packed = dynamic_cast<AcDbPackedDwgFiler*>(filer)) return readPointBlocks(packed, points);
  // Filers of neither kind fall back to one readPoint3d per item.
  return readArray(filer, points, [filer](AcGePoint3d& p) { filer->readPoint3d(&p); });
}
Acad::ErrorStatus AcGeDwgIO::outFields(AcDbDwgFiler* filer, const AcGePoint2dArray& points) {
  if (filer == nullptr) return Acad::eInvalidInput;
  filer->writeInt32(points.length());
  for (const AcGePoint2d& p : points) filer->writePoint2d(p);
  return filer->filerStatus();
}
Acad::ErrorStatus AcGeDwgIO::inFields(AcDbDwgFiler* filer, AcGePoint2dArray& points) {
  return readArray(filer, points, [filer](AcGePoint2d& p) { filer->readPoint2d(&p); });
}
Acad::ErrorStatus AcGeDwgIO::outFields(AcDbDwgFiler* filer, const AcGeDoubleArray& values) {
  if (filer == nullptr) return Acad::eInvalidInput;
  filer->writeInt32(values.length());
  for (double v : values) filer->writeDouble(v);
  return filer->filerStatus();
}
Acad::ErrorStatus AcGeDwgIO::inFields(AcDbDwgFiler* filer, AcGeDoubleArray& values) {
  return readArray(filer, values, [filer](double& v) { filer->readDouble(&v); });
}
Acad::ErrorStatus AcGeDwgIO::outFields(AcDbDwgFiler* filer, const AcGeScale2d& scale) {
  if (filer == nullptr) return Acad::eInvalidInput;
  filer->writeDouble(scale.sx);
  filer->writeDouble(scale.sy);
  return filer->filerStatus();
}
Acad::ErrorStatus AcGeDwgIO::inFields(AcDbDwgFiler* filer, AcGeScale2d& scale) {
  if (filer == nullptr) return Acad::eInvalidInput;
  // The starting values of 1 are never stored on failure, because scale is set only when both
  // reads succeed.
  double x = 1, y = 1;
  filer->readDouble(&x);
  filer->readDouble(&y);
  if (filer->filerStatus() == Acad::eOk) scale.set(x, y);
  return filer->filerStatus();
}
Acad::ErrorStatus AcGeDwgIO::outFields(AcDbDwgFiler* filer, const AcGeScale3d& scale) {
  if (filer == nullptr) return Acad::eInvalidInput;
  filer->writeScale3d(scale);
  return filer->filerStatus();
}
Acad::ErrorStatus AcGeDwgIO::inFields(AcDbDwgFiler* filer, AcGeScale3d& scale) {
  if (filer == nullptr) return Acad::eInvalidInput;
  AcGeScale3d s;
  filer->readScale3d(&s);
  // As with the 2d scale, the caller's scale changes only when the read succeeds.
  if (filer->filerStatus() == Acad::eOk) scale = s;
  return filer->filerStatus();
}
