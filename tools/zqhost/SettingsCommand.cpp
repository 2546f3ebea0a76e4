// zqhost settings FILE [--version N]: a new drawing that carries the suite's drawing settings (scale, paper
// scale, page size, imperial flag, model names, dpf and project names), written through the per-drawing
// record as a save does.
#include "CTELKARXDatabaseInfo.h"
#include "DrawingIo.h"
#include "HostSession.h"
#include "ed/AcApDocManager.h"

namespace {
int settingsDrawing(ZqhostContext& ctx, const std::vector<std::string>& argsIn) {
  std::vector<std::string> args = argsIn;
  int ver = 0;
  std::string why;
  if (!zqhostTakeVersion("settings", args, ver)) return 2;
  if (!zqhostOperands("settings", args, {"FILE"})) return 2;
  HostSession session(ctx);
  if (!session.start()) return zqhostFail(session.error());
  AcDbDatabase db;
  AcApDocument* doc = acDocManager->appendDocument(&db, L"Settings.dwg");
  databaseData_s* rec = getCustDatabase()->getDatabase(&db);
  rec->vars.setScale(500);
  rec->vars.setPaperScale(1);
  rec->vars.setPageWidthHeight(841, 594);
  rec->vars.setImperial(0);
  rec->data.setdpfName("C:\\Projects\\Bypass\\bypass.dpf");
  rec->data.setProjName("A12 Bypass");
  rec->data.setSheetNumber(3);
  rec->data.getModelIndex("EXISTING");
  rec->data.getModelIndex("DESIGN");
  getCustDatabase()->beginSave(&db);
  bool ok = zqhostWriteDrawing(db, args[0], ver, why);
  getCustDatabase()->closeDatabase(&db);
  acDocManager->closeDocument(doc);
  return ok ? 0 : zqhostFail(why);
}

const ZqhostCommand kSettings("settings", "FILE [--version N]: a new drawing with the suite's drawing settings",
                              &settingsDrawing);
}  // namespace
