#pragma once
// Regeneration of one entity as the host does it, each pass in a fresh recorder (world pass, then, when it
// answers false, a viewport pass per view), and the polylines of a log as text for comparing.
#include <string>
#include <vector>

#include "gi/RecordingDraw.h"

namespace gitest {

// The test helpers speak in the recorder's types.
using namespace gistub;

// The primitives of one regeneration of an entity.
struct RegenResult {
  bool worldAnswer = true;
  std::vector<Primitive> world;
  std::vector<std::vector<Primitive>> viewports;  // one per view, when the world pass answered false
  bool nothingDrawn() const;
};

struct RegenOptions {
  AcGiRegenType regenType = kAcGiStandardDisplay;
  bool abort = false;
  bool dragging = false;
  bool expandDraws = true;
};

// worldDraw, and viewportDraw per view when it answers false, each pass in a fresh recorder.
RegenResult regen(AcDbEntity* entity, const std::vector<View>& views, const RegenOptions& options = {});

// The polylines of a log as text, one per line: "marker: x,y,z x,y,z ..." (the base marker, or "@m" for the
// traits' marker when the base is -1), points in model space with ten significant digits.
std::string polylinesText(const std::vector<Primitive>& log);

}  // namespace gitest
