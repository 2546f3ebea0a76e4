// zqhost list FILE: one line per object in handle order: handle, class name, DXF name, owner handle
// (tab-separated; a proxy shows "proxy:" before its original class name).
// zqhost list FILE HANDLE: what the host's LIST command prints for that entity (its list() under a read
// open; the drawing read is the working one, so distances print with its LUPREC).
#include <cstdio>
#include <string>

#include "DrawingIo.h"
#include "HostSession.h"
#include "db/AcDbEntity.h"
#include "db/AcDbObject.h"
#include "db/AcDbProxy.h"
#include "db/acutPrintf.h"
#include "rx/AcRxClass.h"
#include "win/CodePage.h"

namespace {
std::string text(const std::wstring& w) { return winstub::wideToUtf8(w); }

// The host's LIST of one entity, found by its handle.
int listEntity(AcDbDatabase& db, const std::string& handleText) {
  AcDbObjectId id;
  std::string why;
  if (!zqhostObjectOfHandle(db, handleText, id, why)) return zqhostFail(why);
  AcDbObject* obj = nullptr;
  if (acdbOpenAcDbObject(obj, id, AcDb::kForRead) != Acad::eOk) return zqhostFail("cannot open " + handleText);
  AcDbEntity* ent = AcDbEntity::cast(obj);
  if (ent == nullptr) {
    obj->close();
    return zqhostFail(handleText + " is not an entity");
  }
  acutPrintfClear();
  ent->list();
  ent->close();
  std::fputs(text(acutPrintfOutput()).c_str(), stdout);
  std::fputs("\n", stdout);
  acutPrintfClear();
  return 0;
}

int list(ZqhostContext& ctx, const std::vector<std::string>& args) {
  const bool one = args.size() >= 2;
  if (!(one ? zqhostOperands("list", args, {"FILE", "HANDLE"}) : zqhostOperands("list", args, {"FILE"}))) return 2;
  HostSession session(ctx);
  if (!session.start()) return zqhostFail(session.error());
  std::string why;
  ZqhostDrawing drawing;
  if (!drawing.read(args[0], why)) return zqhostFail(why);
  AcDbDatabase& db = drawing.db();
  if (one) return listEntity(db, args[1]);
  // Each object's line is made in one buffer and written at once (a drawing may hold millions of objects).
  std::string line;
  auto appendHex = [&line](AcDbHandle h) {
    char digits[16];
    std::size_t at = sizeof digits;
    Adesk::UInt64 v = h.value();
    do {
      digits[--at] = "0123456789ABCDEF"[v & 15];
      v >>= 4;
    } while (v != 0);
    line.append(digits + at, sizeof digits - at);
  };
  for (AcDbStub* stub : db.stubsInHandleOrder()) {
    AcDbObject* obj = nullptr;
    if (acdbOpenAcDbObject(obj, AcDbObjectId(stub), AcDb::kForRead) != Acad::eOk) continue;
    std::wstring cls, dxf;
    if (const AcDbProxyData* p = acdbProxyData(obj)) {
      cls = L"proxy:" + p->info->className;
      dxf = p->info->dxfName;
    } else {
      cls = obj->isA()->name();
      dxf = obj->isA()->dxfName() ? obj->isA()->dxfName() : L"";
    }
    line.clear();
    appendHex(stub->handle);
    line += '\t';
    line += text(cls);
    line += '\t';
    line += text(dxf);
    line += '\t';
    appendHex(obj->ownerId().handle());
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stdout);
    obj->close();
  }
  return 0;
}

const ZqhostCommand kList("list",
                          "FILE [HANDLE]: the drawing's objects in handle order (handle, class, DXF name, owner), "
                          "or what LIST prints for the entity HANDLE",
                          &list);
}  // namespace
