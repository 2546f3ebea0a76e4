#pragma once
// Curve smoothing of a style segment whose curve fit is not 0: the segment's vertices become a denser
// polyline. A positive curveFit follows a circular arc per span whose curvature blends the circles through
// the neighbouring vertex triples; a negative one follows a cubic fitted to the tangents at the span's ends.
// abs(curveFit) is the chord sagitta tolerance (0.001 at least) that decides how finely a span is cut; each
// span gives at most 51 pieces.
//
// Called by the string's drawing (smoothStringMapped) and explode (smoothString) for runs of more than two
// vertices. Each call is self-contained: nothing is kept from one call to the next.
#include "ge/AcGeArrays.h"

// out is emptied, reserved for count points with grow length count / 100 + 6, and receives the smoothed
// polyline. A vertex equal to the one before it (global point tolerance) is skipped. A curveFit of 0 (or not a
// number) copies the vertices unchanged; a null array or a count below 1 leaves out empty.
void smoothString(const AcGePoint3d* points, int count, AcGePoint3dArray& out, double curveFit);

// The same, and elementStarts (emptied, reserved for count) receives count entries: entry j is the index in
// out of input vertex j, so the smoothed piece of the span from vertex j to j + 1 runs from out[entry j] to
// out[entry j + 1] inclusive (the drawing gives it selection marker base + j). A repeated vertex gets the
// entry of the vertex it repeats, so its zero-length span is an empty piece.
void smoothStringMapped(const AcGePoint3d* points, int count, AcGePoint3dArray& out, AcArray<int>& elementStarts,
                        double curveFit);
