// ZQTriangle: the public face. Construction, the empty hooks, and each public step handed to the kernel.
#include "ZQTriangle.h"

#include "TinKernel.h"

int ZQTriangle::locateFailures = 0;

// The kernel is created first because the other members are initialised from its fields; members
// are initialised in declaration order, so kernel must stay declared before flipStack, channel,
// points and triangles.
ZQTriangle::ZQTriangle()
    : kernel(std::make_unique<TinKernel>(*this)),
      flipStack(kernel->flipStack),
      channel(kernel->channel),
      points(kernel->points),
      triangles(kernel->triangles) {}

// Defaulted here, where TinKernel is a complete type, so the unique_ptr can destroy the kernel.
ZQTriangle::~ZQTriangle() = default;

// The report hooks do nothing here; the insertion code calls them on a level conflict, a breakline
// crossing or an unenforced edge, and then carries on.
void ZQTriangle::onLocateFailed(double*, double*) {}
void ZQTriangle::unusedHook(int, int, int, int, int, int, int, int) {}
void ZQTriangle::onLevelConflict(double*, double*, double*, int, double*, double*, double*, int) {}
void ZQTriangle::onStringCrossing(double*, double*, double*, double*, int, int) {}
void ZQTriangle::onEdgeNotEnforced(double*, double*, double*, double*) {}

void ZQTriangle::reserve(int n) { kernel->reserve(n); }

void ZQTriangle::setExtents(const double* xmin, const double* ymin, const double* xmax, const double* ymax) {
  kernel->setExtents(xmin, ymin, xmax, ymax);
}

int ZQTriangle::addPoint(const double* x, const double* y, const double* z) {
  // A missing coordinate gives -1, the same result the insertion code treats as a point not added.
  if (!x || !y || !z) return -1;
  return kernel->addPoint(TinPoint{*x, *y, *z});
}

int ZQTriangle::addPoint(const TinPoint& p) { return kernel->addPoint(p); }

void ZQTriangle::insertString(const TinPoint* pts, int count, int flag, int id) {
  kernel->insertString(pts, count, flag, id);
}

void ZQTriangle::insertPoints(int flag) { kernel->insertPoints(flag); }

// Only the kernel's out-of-memory flag is reported, so an aborted insertion still yields eOk.
Acad::ErrorStatus ZQTriangle::status() const { return kernel->outOfMemory ? Acad::eOutOfMemory : Acad::eOk; }
int ZQTriangle::pointCount() const { return points.length(); }
int ZQTriangle::triangleCount() const { return triangles.length(); }
std::size_t ZQTriangle::memoryBytes() const { return kernel->memoryBytes(); }

int ZQTriangle::locatePoint(const TinPoint& p, int start) { return kernel->locatePoint(p, start); }
int ZQTriangle::locatePointExhaustive(const TinPoint& p) const { return kernel->locatePointExhaustive(p); }
int ZQTriangle::findTriangle(const TinPoint& p, int start) const { return kernel->findTriangle(p, start); }
bool ZQTriangle::wantsFlip(int t, int e) const { return kernel->wantsFlip(t, e); }
void ZQTriangle::restoreDelaunay() { kernel->restoreDelaunay(); }
bool ZQTriangle::rebuild(double x0, double y0, double x1, double y1) { return kernel->rebuild(x0, y0, x1, y1); }
