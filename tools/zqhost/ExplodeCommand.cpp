// zqhost explode IN OUT [--version 21|23|25|27]: reads IN, runs the host's EXPLODE on every entity of the
// design suite in model space (each in its own command, so each is undone alone), and writes OUT through the
// driver's save path; an entity that cannot be exploded stays. Prints how many were exploded into how many
// pieces. An entity that an earlier explode erased (a baseline profile goes with the string it follows) is
// passed over, as the host's EXPLODE passes over what is gone from its selection. The drawing read is the
// working one, so the command's flag is on its record: profiles that follow a profile explode in their turn.
// The suite's entities are every entity of a class the object module registered (the cross sections, which
// lack the suite's entity base, among them); a failure names the entity's handle and class.
#include <cstdio>
#include <vector>

#include "DrawingIo.h"
#include "HostSession.h"
#include "db/AcDbBlockTable.h"
#include "ed/EditCommands.h"
#include "gi/DrawScope.h"
#include "gi/RecordingDraw.h"
#include "rx/AcRxClass.h"

namespace {
struct Target {
  AcDbObjectId id;
  std::string className;
};

std::string handleText(const AcDbObjectId& id) {
  ACHAR digits[20] = {};
  id.handle().getIntoAsciiBuffer(digits, 20);
  return zqhostUtf8(digits);
}

// The host has drawn a drawing it opened before a command runs on it, so an entity that builds what it draws
// when first drawn (a cross section's lines, which are what its EXPLODE gives) has built it. Each target is
// drawn once here, to nowhere.
void drawOnce(const std::vector<Target>& targets) {
  struct Nowhere : gistub::PrimitiveSink {
    void take(const gistub::Primitive&) override {}
  } nowhere;
  gistub::RecordingDraw rec;
  rec.sink = &nowhere;
  const gistub::DrawScope scope;
  for (const Target& t : targets) {
    AcDbEntity* ent = nullptr;
    if (acdbOpenAcDbEntity(ent, t.id, AcDb::kForRead) != Acad::eOk) continue;
    rec.drawEntity(ent);
    ent->close();
  }
}

int explode(ZqhostContext& ctx, const std::vector<std::string>& argsIn) {
  std::vector<std::string> args = argsIn;
  int ver = 0;
  std::string why;
  if (!zqhostTakeVersion("explode", args, ver)) return 2;
  if (!zqhostOperands("explode", args, {"IN", "OUT"})) return 2;
  HostSession session(ctx);
  if (!session.start()) return zqhostFail(session.error());
  ZqhostDrawing drawing;
  if (!drawing.read(args[0], why)) return zqhostFail(why);
  AcDbDatabase& db = drawing.db();

  // The suite's entities of model space (every entity of a class the object module registered, the cross
  // sections among them), found first: exploding appends to the block being walked.
  std::vector<Target> targets;
  AcDbBlockTableRecord* ms = nullptr;
  if (acdbOpenObject(ms, db.modelSpaceId(), AcDb::kForRead) != Acad::eOk)
    return zqhostFail(args[0] + ": no model space");
  for (const AcDbObjectId& id : ms->entityIds()) {
    AcDbEntity* ent = nullptr;
    if (id.isErased() || acdbOpenAcDbEntity(ent, id, AcDb::kForRead) != Acad::eOk) continue;
    const wchar_t* cls = ent->isA()->name();
    if (session.hostClassNames().count(cls) == 0) targets.push_back({id, zqhostUtf8(cls)});
    ent->close();
  }
  ms->close();
  drawOnce(targets);

  // An entity that cannot be exploded (eNotApplicable) is left as it is, as the host's command does.
  int pieces = 0;
  std::size_t kept = 0, gone = 0;
  for (const auto& [id, cls] : targets) {
    if (id.isErased()) {
      ++gone;
      continue;
    }
    AcDbObjectIdArray made;
    const Acad::ErrorStatus es = edstub::explodeCommand(id, &made);
    if (es == Acad::eNotApplicable) {
      ++kept;
      continue;
    }
    if (es != Acad::eOk)
      return zqhostFail(args[0] + ": the entity with handle " + handleText(id) + " (" + cls +
                        ") could not be exploded: " + acadErrorStatusText(es));
    pieces += made.length();
  }
  if (!zqhostWriteDrawing(db, args[1], ver, why)) return zqhostFail(why);
  std::printf("exploded %zu entities into %d pieces; %zu cannot be exploded and stay", targets.size() - kept - gone,
              pieces, kept);
  if (gone > 0) std::printf("; %zu went with an entity exploded before them", gone);
  std::printf("\n");
  return 0;
}

const ZqhostCommand kExplode("explode", "IN OUT [--version 21|23|25|27]: the suite's entities of model space exploded",
                             &explode);
}  // namespace
