#pragma once
// What a drawing's model space draws, as SVG: the host driver's render command, and the renders tests compare.
//
// Model space is regenerated through the recorder as the host does (each entity's world pass with its own
// properties in the traits, then the viewport pass of the view when it answers false); block draws are
// expanded under their transforms. The whole of model space is drawn in one draw scope (gi/DrawScope.h): nothing
// changes the drawing meanwhile. Polylines, polygons, shells, circles and texts become SVG elements in
// drawing order, coloured from the fixed table of the 256 colour indices (by layer and by block resolved;
// index 7 shows black on the white page); a shell's face with holes is one even-odd path. y points up; the
// viewBox is the drawn extents with a small margin. Numbers are written with at most four decimals, trailing
// zeros cut, so renders compare as text. Texts follow the stand-in's text metric: each character advances
// height x width factor. A line break ("\r\n", "\n" or "\r") starts a new text element 5/3 of the height
// further down the text; any other character below 0x20 is shown as '?', so none reaches the SVG.
//
// renderModelSpace streams: each primitive becomes text as it is drawn, and no primitive is kept. It writes
// what toSvg(regenModelSpace(db, view), view) writes, byte for byte.
#include <string>
#include <vector>

#include "gi/RecordingDraw.h"

class AcDbDatabase;

namespace svgrender {

// The red, green and blue of a colour index (1-255; anything else is 7's).
ZQ_EXPORT void colourOf(int index, int rgb[3]);
// The primitives every model-space entity of db draws for view.
ZQ_EXPORT std::vector<gistub::Primitive> regenModelSpace(AcDbDatabase* db, const gistub::View& view);
// SVG text of primitives seen in view.
ZQ_EXPORT std::string toSvg(const std::vector<gistub::Primitive>& log, const gistub::View& view);
// SVG text of what every model-space entity of db draws for view; what could not be drawn is added to
// warnings, when given (gistub::RecordingDraw::warnings).
ZQ_EXPORT std::string renderModelSpace(AcDbDatabase* db, const gistub::View& view,
                                       std::vector<std::string>* warnings = nullptr);

}  // namespace svgrender
