// zqhost wblock IN OUT [HANDLE ...]: the chosen entities (all of model space by default) written to a new
// drawing through the host's WBLOCK, with the style definitions they use. OUT (.sdwg or .dxf by its extension)
// is written only after IN was read and the WBLOCK succeeded, through the platform's atomic save path.
#include <memory>

#include "DrawingIo.h"
#include "HostSession.h"
#include "db/AcDbBlockTable.h"
#include "db/AcDbEntity.h"
#include "ed/HostCommands.h"
#include "win/CodePage.h"

namespace {

// The ids of model space's entities, in order.
bool modelSpaceEntities(AcDbDatabase& db, AcDbObjectIdArray& ids, std::string& why) {
  AcDbBlockTableRecord* space = nullptr;
  if (acdbOpenObject(space, db.modelSpaceId(), AcDb::kForRead) != Acad::eOk) {
    why = "model space cannot be opened";
    return false;
  }
  AcDbBlockTableRecordIterator* it = nullptr;
  space->newIterator(it);
  for (; it != nullptr && !it->done(); it->step()) {
    AcDbObjectId id;
    if (it->getEntityId(id) == Acad::eOk) ids.append(id);
  }
  delete it;
  space->close();
  return true;
}

// The entity of a handle in db; false with why set when there is none.
bool entityOfHandle(AcDbDatabase& db, const std::string& text, AcDbObjectId& id, std::string& why) {
  if (!zqhostObjectOfHandle(db, text, id, why)) return false;
  AcDbObject* obj = nullptr;
  if (acdbOpenAcDbObject(obj, id, AcDb::kForRead) != Acad::eOk) {
    why = "cannot open " + text;
    return false;
  }
  const bool entity = AcDbEntity::cast(obj) != nullptr;
  obj->close();
  if (!entity) why = text + " is not an entity";
  return entity;
}

int wblock(ZqhostContext& ctx, const std::vector<std::string>& argsIn) {
  std::vector<std::string> args = argsIn;
  int ver = 0;
  std::string why;
  if (!zqhostTakeVersion("wblock", args, ver)) return 2;
  if (args.size() < 2) {
    std::vector<std::string> operands(args.begin(), args.end());
    zqhostOperands("wblock", operands, {"IN", "OUT"});
    return 2;
  }
  HostSession session(ctx);
  if (!session.start()) return zqhostFail(session.error());
  ZqhostDrawing drawing;
  if (!drawing.read(args[0], why)) return zqhostFail(why);
  AcDbDatabase& db = drawing.db();
  AcDbObjectIdArray ids;
  if (args.size() == 2) {
    if (!modelSpaceEntities(db, ids, why)) return zqhostFail(args[0] + ": " + why);
  } else {
    for (std::size_t i = 2; i < args.size(); ++i) {
      AcDbObjectId id;
      if (!entityOfHandle(db, args[i], id, why)) return zqhostFail(args[0] + ": " + why);
      if (!ids.contains(id)) ids.append(id);
    }
  }
  if (ids.isEmpty()) return zqhostFail(args[0] + ": nothing to write");
  AcDbDatabase* out = nullptr;
  const Acad::ErrorStatus es = edstub::wblockCommand(&db, out, ids, AcGePoint3d::kOrigin);
  std::unique_ptr<AcDbDatabase> owned(out);
  if (es != Acad::eOk || out == nullptr)
    return zqhostFail(args[0] + ": WBLOCK failed (status " + std::to_string(es) + ")");
  if (!zqhostWriteDrawing(*out, args[1], ver, why)) return zqhostFail(why);
  return 0;
}

const ZqhostCommand kWblock("wblock",
                            "IN OUT [HANDLE ...] [--version 21|23|25|27]: the chosen entities (all of model "
                            "space by default) in a new drawing, with the style definitions they use",
                            &wblock);
}  // namespace
