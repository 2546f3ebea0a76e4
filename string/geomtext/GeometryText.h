#pragma once
// Helpers shared by the geometry text's reader and its rewrite.
#include <string>

#include "adesk/adesk.h"
#include "db/AcDb.h"

class AcDbEntity;
class AcDbXrecord;

namespace geomtext {

// The entity's geometry Xrecord ("ZQACGEOM", else "TELKGEOM") opened in mode; null when there is none.
// The extension dictionary is closed again in every case.
AcDbXrecord* openGeometryXrecord(AcDbEntity* entity, AcDb::OpenMode mode);

// Wide text to the ANSI code page (an unmappable character becomes "?") and back.
std::string toAnsi(const ACHAR* text);
std::wstring fromAnsi(const std::string& text);

}  // namespace geomtext
