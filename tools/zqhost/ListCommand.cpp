// zqhost list FILE: one line per object in handle order: handle, class name, DXF name, owner handle
// (tab-separated; a proxy shows "proxy:" before its original class name).
#include <cstdio>

#include "DrawingIo.h"
#include "HostSession.h"
#include "db/AcDbObject.h"
#include "db/AcDbProxy.h"
#include "rx/AcRxClass.h"
#include "win/CodePage.h"

namespace {
std::string text(const std::wstring& w) { return winstub::wideToUtf8(w); }

int list(ZqhostContext& ctx, const std::vector<std::string>& args) {
  if (!zqhostOperands("list", args, {"FILE"})) return 2;
  HostSession session(ctx);
  if (!session.start()) return zqhostFail(session.error());
  AcDbDatabase db(false, true);
  std::string why;
  if (!zqhostReadDrawing(db, args[0], why)) return zqhostFail(why);
  for (AcDbStub* stub : db.stubsInHandleOrder()) {
    AcDbObject* obj = nullptr;
    if (acdbOpenAcDbObject(obj, AcDbObjectId(stub), AcDb::kForRead) != Acad::eOk) continue;
    std::wstring cls, dxf;
    if (const AcDbProxyData* p = acdbProxyData(obj)) {
      cls = L"proxy:" + p->info.className;
      dxf = p->info.dxfName;
    } else {
      cls = obj->isA()->name();
      dxf = obj->isA()->dxfName() ? obj->isA()->dxfName() : L"";
    }
    std::printf("%s\t%s\t%s\t%s\n", text(stub->handle.toString()).c_str(), text(cls).c_str(), text(dxf).c_str(),
                text(obj->ownerId().handle().toString()).c_str());
    obj->close();
  }
  return 0;
}

const ZqhostCommand kList("list", "FILE: the drawing's objects in handle order (handle, class, DXF name, owner)", &list);
}  // namespace
