// TELKTriangle's shell of welded vertices.
#include <new>
#include <vector>

#include "TELKTriangle.h"
#include "ZQTriangle.h"
#include "gi/AcGiGeometry.h"

// Welds the float vertices through ZQTriangle::weldShellVertices into a buffer of count triples.
// It then draws a shell of the kept vertices as points, with the given face list, edges and faces.
Acad::ErrorStatus TELKTriangle::insertWeldedShell(AcGiGeometry& geometry, int count, const float* xyz, int faceListSize,
                                                  Adesk::Int32* faceList, const AcGiEdgeData* edges,
                                                  const AcGiFaceData* faces) const {
  // A negative count would wrap the buffer size in the cast, so it is refused first.
  if (count < 0) return Acad::eInvalidInput;
  try {
    std::vector<float> welded(static_cast<std::size_t>(count) * 3);
    int kept = 0;
    const Acad::ErrorStatus es =
        ZQTriangle::weldShellVertices(count, xyz, faceListSize, faceList, welded.data(), &kept);
    // A welding error returns before anything is drawn.
    if (es != Acad::eOk) return es;
    std::vector<AcGePoint3d> points(static_cast<std::size_t>(kept));
    for (int i = 0; i < kept; ++i) points[i].set(welded[3 * i], welded[3 * i + 1], welded[3 * i + 2]);
    geometry.shell(static_cast<Adesk::UInt32>(kept), points.data(), static_cast<Adesk::UInt32>(faceListSize), faceList,
                   edges, faces);
  } catch (const std::bad_alloc&) {
    return Acad::eOutOfMemory;
  }
  return Acad::eOk;
}
