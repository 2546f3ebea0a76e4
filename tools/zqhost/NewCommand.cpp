// zqhost new FILE [--version 21|23|25|27]: writes a new drawing (its default tables and dictionaries).
#include "DrawingIo.h"
#include "HostSession.h"

namespace {
int newDrawing(ZqhostContext& ctx, const std::vector<std::string>& argsIn) {
  std::vector<std::string> args = argsIn;
  int ver = 0;
  std::string why;
  if (!zqhostTakeVersion("new", args, ver)) return 2;
  if (!zqhostOperands("new", args, {"FILE"})) return 2;
  HostSession session(ctx);
  if (!session.start()) return zqhostFail(session.error());
  AcDbDatabase db;
  if (!zqhostWriteDrawing(db, args[0], ver, why)) return zqhostFail(why);
  return 0;
}

const ZqhostCommand kNew("new", "FILE [--version 21|23|25|27]: a new drawing with the default tables", &newDrawing);
}  // namespace
