#pragma once
// The sample's survey surface: the levelled points of the given strings triangulated (each string's first
// segment as a breakline) into a banded surface with flow arrows. The kernel's frame triangles (levels
// -999) are left out, so the bands start at the survey's lowest point.
#include <vector>

class TELKString;
class TELKTriangle;

// Null when the strings hold fewer than three levelled points.
TELKTriangle* surveySurface(const std::vector<const TELKString*>& strings);
