#pragma once
// The level key of a banded triangulated surface: a block with a coloured swatch and a level range per band.
#include <string>

#include "adesk/AcadErrorStatus.h"
#include "db/AcDbObjectId.h"

class AcApDocument;
class AcDbDatabase;
class TELKTriangle;

namespace levelkey {

// The most bands a key holds: the colours a surface's record can hold.
constexpr long long kMaxBands = 255;

// "TK_", the model name (its first 28 characters, trailing blanks dropped), "_", the string name; blanks
// become "_" and so does every other character not valid in a symbol name (letters, digits, "_", "-", "$").
std::wstring blockName(const char* model, const char* stringName);
// The number of bands of a key over low..high in bands of height: 0 for a height of 0 or not finite or a
// range that is not finite or empty, else ceil((high - low) / height) within a few ulps, at most kMaxBands.
long long bandCount(double low, double high, double height);

// Builds the key of surface into the block name of db (made when missing): per band a solid and a text.
Acad::ErrorStatus build(AcDbDatabase* db, const std::wstring& name, const TELKTriangle& surface);
// -1 when db has no block name; else the block's entities are erased, the key built again, and the answer
// is 1 when a reference to it lies in model or paper space (each such reference opened for write so that it
// shows the new contents), else 0.
int rebuild(AcDbDatabase* db, const std::wstring& name, const TELKTriangle& surface);
// The key of the surface with id in doc's drawing: rebuilt, or built when new; when the block has no
// reference yet the insert command is sent to the document's command line. Nothing for an object that is
// no surface or has no level banding.
void insert(AcApDocument* doc, AcDbObjectId id);

}  // namespace levelkey
