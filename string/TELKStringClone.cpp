// TELKString's clones. Into another drawing a string first lists the style objects it uses (its macro
// linetype definitions and hatch styles) in clonedStyleIds, which the editor reactor copies into the
// destination when the clone operation ends, and clones its hatch styles through their own clone members
// so that the translation of its ids finds them in the map.
#include <cwchar>
#include <memory>

#include "EditorReactor.h"
#include "StringStyleLookup.h"
#include "TELKString.h"
#include "db/AcDbDatabase.h"
#include "db/AcDbHostApplicationServices.h"
#include "db/AcDbLayerTable.h"
#include "db/AcDbLinetypeTable.h"
#include "db/clone/AcDbIdMapping.h"

namespace {

// The macro linetype definition of db named after the linetype (its external-reference and bind prefixes
// cut); the linetype's own id when it is no linetype record or no macro has that name.
AcDbObjectId macroIdForLinetype(const AcDbObjectId& linetype, AcDbDatabase* db) {
  AcDbObjectId result = linetype;
  AcDbLinetypeTableRecord* record = nullptr;
  if (linetype.isNull() || acdbOpenObject(record, linetype, AcDb::kForRead) != Acad::eOk) return result;
  const ACHAR* name = record->name();
  if (name != nullptr) {
    AcDbObjectId macro = stringStyleLookup().macroFor(name, db);
    if (!macro.isNull()) result = macro;
  }
  record->close();
  return result;
}

void noteMacro(const AcDbObjectId& linetype, AcDbDatabase* db) {
  AcDbObjectId macro = macroIdForLinetype(linetype, db);
  if (!macro.isNull() && macro != linetype) clonedStyleIds.append(macro);
}

}  // namespace

// The entity's linetype, or its layer's when it is BYLAYER (none when the layer does not open).
AcDbObjectId TELKString::effectiveLinetypeForClone() const {
  std::unique_ptr<ACHAR[]> name(linetype());
  if (name == nullptr || wcscasecmp(name.get(), L"BYLAYER") != 0) return linetypeId();
  AcDbObjectId found;
  AcDbLayerTableRecord* layer = nullptr;
  if (acdbOpenObject(layer, layerId(), AcDb::kForRead) == Acad::eOk) {
    found = layer->linetypeObjectId();
    layer->close();
  }
  return found;
}

void TELKString::collectStylesForClone(AcDbIdMapping& idMap, AcRxObject* owner, bool wblock) const {
  AcDbDatabase* db = database() ? database() : acdbHostApplicationServices()->workingDatabase();
  noteMacro(effectiveLinetypeForClone(), db);
  for (int i = 0; i < styles.length(); ++i) {
    const TelkStyleIndex& seg = styles.data[i];
    if (!seg.hatching) {
      noteMacro(seg.macroId, db);
      continue;
    }
    if (seg.macroId.isNull()) continue;
    clonedStyleIds.append(seg.macroId);
    // The style clones itself into the destination's dictionary and records the pair (once: a style
    // already in the map is passed over by its own clone member).
    stringStyleLookup().cloneHatchStyle(seg.macroId, owner, idMap, wblock);
  }
}

Acad::ErrorStatus TELKString::deepClone(AcDbObject* owner, AcDbObject*& clone, AcDbIdMapping& idMap,
                                        Adesk::Boolean isPrimary) const {
  AcDbDatabase* dest = nullptr;
  idMap.destDb(dest);
  if (dest != nullptr && dest != database()) collectStylesForClone(idMap, nullptr, false);
  Acad::ErrorStatus es = AcDbCurve::deepClone(owner, clone, idMap, isPrimary);
  if (es != Acad::eOk) return es;
  return TELKBase::deepClone(owner, clone, idMap, isPrimary ? 1 : 0);
}

Acad::ErrorStatus TELKString::wblockClone(AcRxObject* owner, AcDbObject*& clone, AcDbIdMapping& idMap,
                                          Adesk::Boolean isPrimary) const {
  AcDbDatabase* dest = nullptr;
  idMap.destDb(dest);
  if (dest == nullptr) {
    if (AcDbDatabase* ownerDb = AcDbDatabase::cast(owner)) dest = ownerDb;
    else if (AcDbObject* ownerObj = AcDbObject::cast(owner)) dest = ownerObj->database();
  }
  if (dest != nullptr && dest != database()) collectStylesForClone(idMap, owner, true);
  Acad::ErrorStatus es = AcDbCurve::wblockClone(owner, clone, idMap, isPrimary);
  if (es != Acad::eOk) return es;
  return TELKBase::wblockClone(owner, clone, idMap, isPrimary ? 1 : 0);
}
