#pragma once
// A drawing context that records what drawables draw, as primitives: the SVG render draws model space
// through it, and tests read its log.
//
// Every primitive is logged with its points as given and in model space (through the pushed model
// transforms), its normal and base marker, and a snapshot of the traits. draw(drawable) is logged and, unless
// switched off, expanded: an entity gets its own properties in the traits first, as the host gives them; its
// world graphics are drawn and, when it answers false, its viewport graphics for the recorder's view at once.
// Traits are restored after each expansion. Draws nest at most kMaxDrawDepth deep (a block inserting a
// block takes two levels: the insert draws its block, the block its entities): a deeper draw is logged but
// not expanded, and a warning names the block where drawing stopped, once per block. While it lives it hears
// the limits drawables reach in its thread (gi/DrawScope.h) and warns of each, naming the entity being drawn
// (the one whose properties are in the traits). Colour 0 (by block) of a primitive resolves to the colour of the
// draw that expanded it (7 at the top), 256 (by layer) to its layer's colour.
#include <memory>
#include <string>
#include <vector>

#include "db/AcDbEntity.h"
#include "gi/AcGiCommonDraw.h"
#include "gi/AcGiTextStyle.h"

namespace gistub {

// A view: the direction from the target towards the viewer, and the up direction.
struct ZQ_EXPORT View {
  AcGeVector3d direction{0, 0, 1};
  AcGeVector3d up{0, 1, 0};
  AcGePoint3d target;
  std::string name = "plan";

  static View plan();
  // South-east isometric: looking along (-1, 1, -1).
  static View iso();
  // Eye x to the right, eye y up, eye z towards the viewer; origin at the target.
  AcGeMatrix3d eyeToModel() const;
  AcGeMatrix3d modelToEye() const;
};

struct Traits {
  Adesk::UInt16 color = 7;
  AcDbObjectId layer;
  AcDbObjectId linetype;
  AcDb::LineWeight lineWeight = AcDb::kLnWtByLayer;
  AcGiFillType fill = kAcGiFillNever;
  Adesk::LongPtr marker = 0;
  AcDbObjectId material;
};

enum class Kind { kPolyline, kPolylineEye, kPolygon, kCircle, kText, kStyledText, kShell, kDraw };
ZQ_EXPORT const char* kindName(Kind kind);

enum class Pass { kWorld, kViewport };

struct ZQ_EXPORT Primitive {
  Kind kind = Kind::kPolyline;
  Pass pass = Pass::kWorld;
  int depth = 0;                    // 0 for the entity's own primitives, 1 inside a draw it made, ...
  std::vector<AcGePoint3d> points;  // as given (eye coordinates for polylineEye)
  std::vector<AcGePoint3d> model;   // through the model transforms (model space for polylineEye too)
  bool hasNormal = false;
  AcGeVector3d normal;
  Adesk::LongPtr baseMarker = -1;
  Traits traits;
  Adesk::UInt16 byBlockColor = 7;
  AcGeMatrix3d transform;  // the model transform in force
  double radius = 0.0;     // circle
  // Texts: the message, direction (in model space), height and width factor (from the style for the styled
  // form), oblique angle, length argument and raw flag.
  std::wstring text;
  AcGeVector3d direction;
  double height = 0.0, widthFactor = 0.0, oblique = 0.0;
  int length = -1;
  bool raw = false;
  AcGiTextStyle style;
  // Shells.
  std::vector<Adesk::Int32> faces;
  std::vector<short> edgeColors, faceColors;
  std::vector<Adesk::UInt8> edgeVisibility, faceVisibility;
  const AcGiDrawable* drawable = nullptr;  // kDraw

  // The colour index it shows in: by block and by layer resolved (7 when neither resolves).
  Adesk::UInt16 shownColor() const;
};

// Takes each primitive as it is drawn (RecordingDraw::sink); the primitive lives only for the call.
class ZQ_EXPORT PrimitiveSink {
 public:
  virtual ~PrimitiveSink() = default;
  virtual void take(const Primitive& p) = 0;
};

class ZQ_EXPORT RecordingDraw {
 public:
  RecordingDraw();
  ~RecordingDraw();
  RecordingDraw(const RecordingDraw&) = delete;
  RecordingDraw& operator=(const RecordingDraw&) = delete;

  // Configuration.
  AcGiRegenType regenType = kAcGiStandardDisplay;
  bool abort = false;     // the answer of regenAbort()
  bool dragging = false;  // the answer of isDragging()
  bool expandDraws = true;
  View view;
  AcGePoint2d dcLowerLeft{0, 0}, dcUpperRight{800, 600};
  Pass pass = Pass::kWorld;  // which pass the primitives belong to
  // When set, each primitive goes to the sink as it is drawn, built in one primitive reused for all, and
  // the log stays empty: a whole regeneration streams with no primitive kept.
  PrimitiveSink* sink = nullptr;

  static constexpr int kMaxDrawDepth = 512;
  // What the regeneration could not draw, one line each, in the order met, each once.
  std::vector<std::string> warnings;

  AcGiWorldDraw* world();
  AcGiViewportDraw* viewport();
  // Traits from an entity's colour, layer, linetype, lineweight and material, as the host sets them.
  void setTraitsFrom(const AcDbEntity* entity);
  // One entity as the host draws it: its world pass with its own traits, then its viewport pass when the
  // world pass answers false.
  void drawEntity(AcDbEntity* entity);
  const Traits& traits() const;

  std::vector<Primitive> log;
  void clear() { log.clear(); }
  // Queries.
  std::vector<const Primitive*> byMarker(Adesk::LongPtr marker) const;
  std::vector<const Primitive*> byColor(Adesk::UInt16 color) const;
  std::vector<const Primitive*> ofKind(Kind kind) const;
  std::vector<std::vector<AcGePoint3d>> polylines() const;  // model points of each polyline, in order
  bool nothingDrawn() const { return log.empty(); }

  struct Core;

 private:
  std::unique_ptr<Core> core_;
};

}  // namespace gistub
