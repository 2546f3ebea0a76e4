#pragma once
// Names and ids of symbol-table records, as DXF needs them: DXF refers to layers, linetypes and text styles
// by name.
#include <string>

#include "db/AcDbObjectId.h"

class AcDbDatabase;

// The name of the record id leads to; fallback when it leads to none.
ZQ_EXPORT std::wstring acdbSymbolName(AcDbObjectId id, const ACHAR* fallback);
// The records of a name in db's tables (null id when there is none).
ZQ_EXPORT AcDbObjectId acdbLinetypeByName(AcDbDatabase* db, const ACHAR* name);
ZQ_EXPORT AcDbObjectId acdbLayerByName(AcDbDatabase* db, const ACHAR* name);
ZQ_EXPORT AcDbObjectId acdbTextStyleByName(AcDbDatabase* db, const ACHAR* name);
ZQ_EXPORT AcDbObjectId acdbBlockByName(AcDbDatabase* db, const ACHAR* name);
