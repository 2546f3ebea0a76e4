/*
 * Runs an entity's world and viewport draws through RecordingDraw, one recorder per pass, and
 * prints polyline logs.
 */
#include "EntityRegen.h"

#include <cstdio>

namespace gitest {

bool RegenResult::nothingDrawn() const {
  if (!world.empty()) return false;
  for (const auto& v : viewports)
    if (!v.empty()) return false;
  return true;
}

RegenResult regen(AcDbEntity* entity, const std::vector<View>& views, const RegenOptions& options) {
  RegenResult result;
  // Every pass gets the same options and the entity's traits; only the pass kind and view differ.
  auto configure = [&](RecordingDraw& rec) {
    rec.regenType = options.regenType;
    rec.abort = options.abort;
    rec.dragging = options.dragging;
    rec.expandDraws = options.expandDraws;
    rec.setTraitsFrom(entity);
  };
  {
    RecordingDraw rec;
    configure(rec);
    rec.pass = Pass::kWorld;
    // The world pass sees the first view, or keeps the recorder's own view when none is given.
    if (!views.empty()) rec.view = views.front();
    result.worldAnswer = entity->worldDraw(rec.world());
    result.world = std::move(rec.log);
  }
  // A true world answer ends the regeneration, so viewports stays empty.
  if (result.worldAnswer) return result;
  for (const View& v : views) {
    RecordingDraw rec;
    configure(rec);
    rec.pass = Pass::kViewport;
    rec.view = v;
    entity->viewportDraw(rec.viewport());
    result.viewports.push_back(std::move(rec.log));
  }
  return result;
}

std::string polylinesText(const std::vector<Primitive>& log) {
  std::string out;
  char buf[96];
  for (const Primitive& p : log) {
    if (p.kind != Kind::kPolyline) continue;
    // Base marker 3 prints as 3:, base -1 with traits marker 5 as @5:, then each point follows as
    // x,y,z.
    if (p.baseMarker != -1) std::snprintf(buf, sizeof buf, "%ld:", static_cast<long>(p.baseMarker));
    else std::snprintf(buf, sizeof buf, "@%ld:", static_cast<long>(p.traits.marker));
    out += buf;
    for (const AcGePoint3d& q : p.model) {
      std::snprintf(buf, sizeof buf, " %.10g,%.10g,%.10g", q.x, q.y, q.z);
      out += buf;
    }
    out += "\n";
  }
  return out;
}

}  // namespace gitest
