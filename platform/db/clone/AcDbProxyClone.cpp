#include "db/clone/AcDbProxyClone.h"

#include <initializer_list>
#include <string>

#include "db/AcDbBlockTable.h"
#include "db/AcDbDatabase.h"
#include "db/AcDbEntity.h"
#include "db/AcDbProxy.h"
#include "db/AcDbSymbolTable.h"
#include "db/clone/AcDbProxyIndex.h"
#include "rx/AcRxClass.h"
#include "win/CaseFold.h"

namespace {

// The name a kept record or table gives itself: its first 2 group.
std::wstring keptName(const AcDbProxyData& p) {
  for (const AcDbDxfGroups* list : {&p.dxfCommon, &p.dxfItems})
    for (const AcDbDxfValue& v : *list)
      if (v.code == 2 && v.kind == AcDbGroupKind::kString) return v.s;
  return {};
}

// The proxy data of id's object when it is a proxy object kept from DXF.
const AcDbProxyData* keptObject(AcDbObjectId id) {
  if (id.isNull() || id.isErased() || id.objectClass() != AcDbProxyObject::desc()) return nullptr;
  const AcDbProxyData* p = acdbProxyData(id.stub()->object);
  return p && p->hasDxf ? p : nullptr;
}

// The record of a host table named name, noted as a reference.
void noteRecord(AcDbIdMapping& map, AcDbObjectId tableId, const std::wstring& name) {
  AcDbSymbolTable* table = nullptr;
  if (acdbOpenObject(table, tableId, AcDb::kForRead) != Acad::eOk) return;
  AcDbObjectId id;
  if (table->getAt(name.c_str(), id) == Acad::eOk) map.noteReference(id);
  table->close();
}

// The record of a table kept as read, noted as a reference.
void noteKept(AcDbIdMapping& map, AcDbDatabase* from, const wchar_t* table, const std::wstring& name) {
  auto& tables = map.proxyIndex().of(from).tables;
  auto t = tables.find(foldCase(table));
  if (t == tables.end()) return;
  auto r = t->second.records.find(foldCase(name));
  if (r != t->second.records.end()) map.noteReference(r->second);
}

}  // namespace

AcDbIdMapping::ProxyIndex::OfDrawing& AcDbIdMapping::ProxyIndex::of(AcDbDatabase* db) {
  auto [it, isNew] = drawings_.try_emplace(db);
  OfDrawing& d = it->second;
  if (!isNew || db == nullptr) return d;
  std::vector<AcDbObjectId> kept;
  for (AcDbStub* s : db->stubsInHandleOrder()) {
    const AcDbObjectId id(s);
    if (id.isErased()) continue;
    AcRxClass* cls = id.objectClass();
    if (cls != nullptr && cls->isDerivedFrom(AcDbEntity::desc())) {
      const AcDbObjectId owner = s->object->ownerId();
      if (!owner.isNull() && !owner.isErased() && owner.objectClass() == AcDbProxyEntity::desc())
        d.ownedByProxy[owner].push_back(id);
      continue;
    }
    const AcDbProxyData* p = keptObject(id);
    if (p == nullptr) continue;
    if (p->info->dxfName == L"TABLE") {
      const std::wstring name = foldCase(keptName(*p));
      if (!name.empty() && d.tables.try_emplace(name, Table{id, {}}).second) d.tableOf[id] = name;
    } else {
      kept.push_back(id);
    }
  }
  for (const AcDbObjectId& id : kept) {
    const AcDbProxyData* p = keptObject(id);
    auto t = p ? d.tableOf.find(id.stub()->object->ownerId()) : d.tableOf.end();
    if (t == d.tableOf.end()) continue;
    const std::wstring name = foldCase(keptName(*p));
    if (!name.empty()) d.tables[t->second].records.try_emplace(name, id);
  }
  return d;
}

void AcDbIdMapping::ProxyIndex::addTable(AcDbDatabase* db, const std::wstring& name, AcDbObjectId id) {
  OfDrawing& d = of(db);
  if (d.tables.try_emplace(name, Table{id, {}}).second) d.tableOf[id] = name;
}

namespace {
// What kept groups name, noted as references: ids by their pointer kind (ownership ones appended to owned),
// and the records named by a layer (8), linetype (6) or text style (7) group, by a block (2) when namesBlock,
// by a dimension style (3) when namesDimStyle, and by an application of their extended data (1001).
template <class Groups>
void noteGroups(AcDbIdMapping& map, AcDbDatabase* db, const Groups& groups, bool namesBlock, bool namesDimStyle,
                std::vector<AcDbObjectId>& owned) {
  bool xdata = false;
  for (const AcDbDxfValue& v : groups) {
    // Extended data: only the application names (its layer names and handles are data of their own).
    xdata = xdata || v.code == 1001;
    if (xdata) {
      if (v.code == 1001) noteKept(map, db, L"APPID", v.s);
      continue;
    }
    if (v.kind == AcDbGroupKind::kId) {
      if (v.id.isNull() || v.id.database() != db) continue;
      if (v.code >= 340 && v.code <= 349) map.noteReference(v.id);
      else if (v.code >= 350 && v.code <= 369) owned.push_back(v.id);
      continue;
    }
    if (v.kind != AcDbGroupKind::kString || v.s.empty()) continue;
    switch (v.code) {
      case 8: noteRecord(map, db->layerTableId(), v.s); break;
      case 6: noteRecord(map, db->linetypeTableId(), v.s); break;
      case 7: noteRecord(map, db->textStyleTableId(), v.s); break;
      case 2:
        if (namesBlock) noteRecord(map, db->blockTableId(), v.s);
        break;
      case 3:
        if (namesDimStyle) noteKept(map, db, L"DIMSTYLE", v.s);
        break;
      default: break;
    }
  }
}
}  // namespace

void acdbCloneProxyParts(const AcDbObject* src, AcDbObject* clone, AcDbIdMapping& map,
                         std::vector<AcDbObjectId>& owned) {
  if (auto* btr = AcDbBlockTableRecord::cast(src)) {
    // The groups a block record kept of its BLOCK and ENDBLK records (their ids go as the record's own).
    const auto& parts = btr->fileParts();
    std::vector<AcDbObjectId> none;
    if (parts.read && map.isCrossDatabase())
      for (const auto* g : {&parts.beginGroups, &parts.endGroups})
        for (const auto* list : {&g->head, &g->entity, &g->tail})
          noteGroups(map, src->database(), *list, false, false, none);
    return;
  }
  const AcDbProxyData* from = acdbProxyData(src);
  if (from == nullptr) return;
  if (AcDbProxyData* to = acdbProxyData(clone)) to->info = from->info;
  if (AcDbEntity::cast(src) != nullptr) {
    const auto& byOwner = map.proxyIndex().of(src->database()).ownedByProxy;
    if (auto it = byOwner.find(src->objectId()); it != byOwner.end())
      owned.insert(owned.end(), it->second.begin(), it->second.end());
  }
  if (!from->hasDxf || !map.isCrossDatabase()) return;
  const std::wstring& type = from->info->dxfName;
  const bool dimension = type.ends_with(L"DIMENSION");
  const bool namesBlock = dimension || type == L"INSERT";
  const bool namesDimStyle = dimension || type == L"LEADER" || type == L"TOLERANCE";
  for (const AcDbDxfGroups* list : {&from->dxfCommon, &from->dxfItems})
    noteGroups(map, src->database(), *list, namesBlock, namesDimStyle, owned);
}

namespace {
// The records a proxy kept joined to its own (a POLYLINE's VERTEX and SEQEND records) take new handles in
// the clone's drawing, and handles in its extended data (1005) follow the map as ids do.
void renumberKeptHandles(AcDbProxyData& p, AcDbDatabase* from, AcDbDatabase* to, const AcDbIdMapping& map) {
  bool changes = false, xdata = false;
  for (const AcDbDxfValue& v : p.dxfItems) {
    xdata = xdata || v.code == 1001;
    if (v.kind == AcDbGroupKind::kHandle && (xdata ? v.code == 1005 : v.code == 5 || v.code == 105)) {
      changes = true;
      break;
    }
  }
  if (!changes || to == nullptr) return;
  std::vector<AcDbDxfValue> groups = p.dxfItems.values();
  xdata = false;
  for (AcDbDxfValue& v : groups) {
    xdata = xdata || v.code == 1001;
    if (v.kind != AcDbGroupKind::kHandle) continue;
    if (!xdata && (v.code == 5 || v.code == 105)) {
      v.handle = AcDbDatabase::Access::takeHandle(to).value();
    } else if (xdata && v.code == 1005 && from != nullptr) {
      Adesk::UInt64 h = v.handle;
      if (h == 0 && !AcDbHandle::parse(v.s, h)) continue;
      AcDbObjectId id;
      if (h == 0 || from->getAcDbObjectId(id, false, AcDbHandle(h)) != Acad::eOk) continue;
      AcDbIdPair pair(id, AcDbObjectId::kNull, false);
      if (map.compute(pair)) v.handle = pair.value().isNull() ? 0 : pair.value().handle().value();
      else if (from != to) v.handle = 0;
    } else {
      continue;
    }
    v.s = AcDbHandle(v.handle).toString();
  }
  p.dxfItems.assign(groups);
}
}  // namespace

void acdbProxyCloneTranslated(AcDbObject* clone, AcDbObjectId srcId, const AcDbIdMapping& map) {
  AcDbProxyData* data = acdbProxyData(clone);
  if (data == nullptr) return;
  AcDbObject* src = nullptr;
  if (acdbOpenAcDbObject(src, srcId, AcDb::kForRead, true) != Acad::eOk) return;
  const bool asRead = acdbProxyCommonAsRead(src);
  AcDbDatabase* from = src->database();
  src->close();
  if (data->hasDxf) renumberKeptHandles(*data, from, clone->database(), map);
  if (asRead) acdbProxyAdoptCommonDigest(clone);
}

bool acdbResolveKeptRecord(AcDbIdMapping& map, const AcDbObject* obj) {
  const AcDbProxyData* p = acdbProxyData(obj);
  AcDbDatabase* to = nullptr;
  if (p == nullptr || !p->hasDxf || map.destDb(to) != Acad::eOk || to == nullptr) return false;
  AcDbIdMapping::ProxyIndex& kept = map.proxyIndex();
  const auto& source = kept.of(obj->database());
  auto t = source.tableOf.find(obj->ownerId());
  if (t == source.tableOf.end()) return false;
  const std::wstring table = t->second, name = foldCase(keptName(*p));
  auto& dest = kept.of(to).tables;
  if (auto d = dest.find(table); d != dest.end()) {
    AcDbIdPair owner(obj->ownerId(), AcDbObjectId::kNull, false);
    if (!map.compute(owner)) map.assign(AcDbIdPair(obj->ownerId(), d->second.id, false));
    if (auto r = d->second.records.find(name); !name.empty() && r != d->second.records.end()) {
      map.assign(AcDbIdPair(obj->objectId(), r->second, false));
      return true;
    }
    return false;
  }
  // The destination has no such table: it takes a clone of the source's.
  AcDbObject* tableObj = nullptr;
  if (acdbOpenAcDbObject(tableObj, obj->ownerId(), AcDb::kForRead) != Acad::eOk) return false;
  AcDbObject* tableClone = nullptr;
  tableObj->wblockClone(to, tableClone, map, false);
  tableObj->close();
  if (tableClone) {
    kept.addTable(to, table, tableClone->objectId());
    tableClone->close();
  }
  return false;
}
