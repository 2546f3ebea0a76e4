// zqhost convert IN OUT [--version 21|23|25|27]: reads IN and writes OUT (each .sdwg or .dxf by its
// extension), in the version given (27 by default). OUT is only written after IN was read, and through a
// temporary file renamed into place.
#include "DrawingIo.h"
#include "HostSession.h"

namespace {
int convert(ZqhostContext& ctx, const std::vector<std::string>& argsIn) {
  std::vector<std::string> args = argsIn;
  int ver = 0;
  std::string why;
  if (!zqhostTakeVersion("convert", args, ver)) return 2;
  if (!zqhostOperands("convert", args, {"IN", "OUT"})) return 2;
  HostSession session(ctx);
  if (!session.start()) return zqhostFail(session.error());
  ZqhostDrawing drawing;
  if (!drawing.read(args[0], why)) return zqhostFail(why);
  AcDbDatabase& db = drawing.db();
  if (!zqhostWriteDrawing(db, args[1], ver, why)) return zqhostFail(why);
  return 0;
}

const ZqhostCommand kConvert("convert", "IN OUT [--version 21|23|25|27]: a drawing in another format or version",
                             &convert);
}  // namespace
