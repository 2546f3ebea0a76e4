// Which style object draws a linetype: the quickline-style cache of the entity's drawing maps each linetype
// met while drawing to the style object that draws it (the linetype record itself when no macro linetype
// of its name is stored). The first lookup of a linetype decides it for the life of the per-drawing record.
#include "CTELKARXDatabaseInfo.h"
#include "StringStyleLookup.h"
#include "TELKString.h"
#include "db/AcDbLinetypeTable.h"

namespace {

// The macro linetype stored in the entity's drawing (the working drawing when it has none) under the
// linetype record's name.
AcDbObjectId macroLinetypeFor(const AcDbLinetypeTableRecord* linetype, const TELKString* entity) {
  const ACHAR* name = nullptr;
  if (linetype->getName(name) != Acad::eOk) return AcDbObjectId();
  return stringStyleLookup().macroFor(name, entity != nullptr ? entity->database() : nullptr);
}

}  // namespace

Acad::ErrorStatus findMacroForLinetype(AcDbObject*& object, const AcDbObjectId& linetypeId, int& isMacro,
                                       const TELKString* entity) {
  object = nullptr;
  isMacro = 0;
  databaseData_s* record = getCustDatabase()->getDatabase(entity != nullptr ? entity->database() : nullptr);
  ArrayClass<databaseData_s::quicklineStyle_s>* cache = record != nullptr ? &record->quicklineStyles : nullptr;

  // A hit: the first entry of this linetype whose style still opens.
  if (cache != nullptr) {
    for (int i = 0; i < cache->length(); ++i) {
      const databaseData_s::quicklineStyle_s& entry = cache->data[i];
      if (entry.linetypeId != linetypeId) continue;
      if (acdbOpenObject(object, entry.styleId, AcDb::kForRead) == Acad::eOk) {
        isMacro = entry.styleId != linetypeId ? 1 : 0;
        return Acad::eOk;
      }
      object = nullptr;
    }
  }

  // A miss: the linetype must open; it is cached as drawing itself unless a macro linetype takes it over.
  AcDbLinetypeTableRecord* linetype = nullptr;
  if (acdbOpenObject(linetype, linetypeId, AcDb::kForRead) != Acad::eOk) return Acad::eLinetypeOpenFailed;
  databaseData_s::quicklineStyle_s entry{linetypeId, linetypeId};
  const AcDbObjectId macroId = macroLinetypeFor(linetype, entity);
  AcDbObject* macro = nullptr;
  if (!macroId.isNull() && acdbOpenObject(macro, macroId, AcDb::kForRead) == Acad::eOk) {
    entry.styleId = macroId;
    if (cache != nullptr) cache->append(entry);
    linetype->close();
    object = macro;
    isMacro = 1;
    return Acad::eOk;
  }
  if (cache != nullptr) cache->append(entry);
  object = linetype;
  return Acad::eOk;
}
