// The copies of the style definitions cloned strings use, stored in the destination drawing by name when a
// wblock or deep clone into another drawing ends (the editor reactor's style copy hook).
#include <cwchar>

#include "StringConv.h"
#include "StyleHooks.h"
#include "TELKHatch.h"
#include "TELKMacro.h"
#include "db/AcDbBlockTable.h"
#include "db/AcDbDictionary.h"
#include "db/AcDbLinetypeTable.h"
#include "db/clone/AcDbIdMapping.h"

namespace {

// A copy of macro stored in dest under name; the copy is closed when stored and deleted when not.
void storeCopy(const TELKMacro& macro, const ACHAR* name, AcDbDatabase* dest) {
  StringConv narrow(name);
  TELKMacro* copy = new TELKMacro(macro);
  const bool added = TELKMacro::addToDictionary(narrow.narrow(), copy, dest) == Acad::eOk;
  if (!added && copy->objectId().isNull()) delete copy;
  else copy->close();
}

// The name a cloned macro takes in dest: that of the source linetype its key names, or, when that linetype
// was cloned through the mapping, the name of the linetype it became; the key itself when the source has no
// such linetype.
AcString destinationName(const TELKMacro& macro, AcDbIdMapping* idMap) {
  AcString key;
  AcDbDictionary* owner = nullptr;
  if (acdbOpenObject(owner, macro.ownerId(), AcDb::kForRead) != Acad::eOk) return key;
  owner->nameAt(macro.objectId(), key);
  owner->close();
  if (key.isEmpty() || macro.database() == nullptr) return key;
  AcDbLinetypeTable* table = nullptr;
  AcDbObjectId source;
  if (macro.database()->getLinetypeTable(table, AcDb::kForRead) == Acad::eOk) {
    table->getAt(key.constPtr(), source);
    table->close();
  }
  if (source.isNull()) return key;
  AcDbObjectId named = source;
  AcDbIdPair pair(source, AcDbObjectId(), false);
  if (idMap != nullptr && idMap->compute(pair) && !pair.value().isNull()) named = pair.value();
  AcDbLinetypeTableRecord* linetype = nullptr;
  if (acdbOpenObject(linetype, named, AcDb::kForRead) == Acad::eOk) {
    const ACHAR* name = nullptr;
    if (linetype->getName(name) == Acad::eOk && name != nullptr && *name != 0) key = name;
    linetype->close();
  }
  return key;
}

// The block of dest named as symbol is (symbol itself when it is not a block of another drawing). When dest
// has none of that name the block is wblock-cloned there (with its entities); the symbol that draws nothing
// when that fails too, so the copy stays a symbol style.
AcDbObjectId destinationBlock(const AcDbObjectId& symbol, AcDbDatabase* dest) {
  if (symbol.isNull() || telkIsNoSymbol(symbol) || symbol.database() == dest) return symbol;
  AcDbBlockTableRecord* block = nullptr;
  if (acdbOpenObject(block, symbol, AcDb::kForRead) != Acad::eOk) return telkNoSymbolId();
  const ACHAR* name = nullptr;
  AcDbObjectId found;
  AcDbBlockTable* table = nullptr;
  if (block->getName(name) == Acad::eOk && name != nullptr && dest->getBlockTable(table, AcDb::kForRead) == Acad::eOk) {
    table->getAt(name, found);
    table->close();
  }
  block->close();
  if (!found.isNull()) return found;
  AcDbDatabase* source = symbol.database();
  AcDbIdMapping map;
  AcDbObjectIdArray ids;
  ids.append(symbol);
  AcDbIdPair pair(symbol, AcDbObjectId(), false);
  if (source != nullptr && source->wblockCloneObjects(ids, dest->blockTableId(), map, AcDb::kDrcIgnore) == Acad::eOk &&
      map.compute(pair) && !pair.value().isNull())
    return pair.value();
  return telkNoSymbolId();
}

}  // namespace

void copyClonedStyle(const AcDbObjectId& id, AcDbDatabase* dest, AcDbIdMapping* idMap) {
  AcDbObject* obj = nullptr;
  if (acdbOpenObject(obj, id, AcDb::kForRead) != Acad::eOk) return;
  if (auto* linetype = AcDbLinetypeTableRecord::cast(obj)) {
    const ACHAR* name = nullptr;
    if (linetype->getName(name) == Acad::eOk && name != nullptr) {
      const ACHAR* key = name;
      if (const ACHAR* bar = std::wcsrchr(key, L'|')) key = bar + 1;
      if (const ACHAR* dollar = std::wcsrchr(key, L'$')) key = dollar + 1;
      TELKMacro* macro = nullptr;
      const AcDbObjectId stored = TELKMacro::storedFor(key, linetype->database());
      if (!stored.isNull() && acdbOpenObject(macro, stored, AcDb::kForRead) == Acad::eOk) {
        storeCopy(*macro, key, dest);
        macro->close();
      }
    }
  } else if (auto* macro = TELKMacro::cast(obj)) {
    const AcString name = destinationName(*macro, idMap);
    if (!name.isEmpty()) storeCopy(*macro, name.constPtr(), dest);
  } else if (auto* hatch = TELKHatch::cast(obj)) {
    // A style the clone itself took along is already there, under the id the cloned strings name.
    AcDbIdPair pair(id, AcDbObjectId(), false);
    const bool cloned = idMap != nullptr && idMap->compute(pair) && !pair.value().isNull();
    if (!cloned) {
      TELKHatch* copy = new TELKHatch(*hatch);
      copy->style.symbolId = destinationBlock(hatch->style.symbolId, dest);
      if (TELKHatch::addToDictionary(copy, dest) == Acad::eOk || !copy->objectId().isNull()) copy->close();
      else delete copy;
    }
  }
  obj->close();
}
