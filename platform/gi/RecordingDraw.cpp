/*
 * Records what drawables draw. The world and viewport contexts, their shared geometry and the
 * traits object are thin views onto one Core. Core's add() turns each geometry call into a
 * Primitive with its given points, model points, traits and the by-block colour in force. Core's
 * done() then hands that primitive to the sink, or leaves it in the log. Nested draws recurse
 * through drawNested, which saves and restores the traits, the drawn entity and the by-block stack
 * around each expansion.
 */
#include "gi/RecordingDraw.h"

#include <cmath>
#include <set>

#include "PointTransform.h"
#include "db/AcDbBlockTable.h"
#include "db/AcDbLayerTable.h"
#include "gi/AcGiShellData.h"
#include "gi/DrawScope.h"
#include "rx/AcRxClass.h"
#include "win/CodePage.h"

namespace gistub {

// Default view: direction +z, up +y, target at the origin, so eyeToModel is the identity (x = up ×
// z = (1,0,0), y = z × x = (0,1,0)).
View View::plan() { return View{}; }

View View::iso() {
  View v;
  // Up (-1,1,2) is perpendicular to this direction (-1 - 1 + 2 = 0), so eyeToModel keeps it as eye
  // y.
  v.direction = AcGeVector3d(1, -1, 1);
  v.up = AcGeVector3d(-1, 1, 2).normal();  // the model's z, seen upright
  v.name = "iso";
  return v;
}

AcGeMatrix3d View::eyeToModel() const {
  const AcGeVector3d z = direction.normal();
  // When up is parallel to the direction the cross product is zero, and any perpendicular of z
  // serves as eye x.
  AcGeVector3d x = up.crossProduct(z);
  if (x.isZeroLength()) x = z.perpVector();
  x.normalize();
  // Eye y is rebuilt from z and x, so an up that is not perpendicular to the direction still gives
  // an orthonormal frame.
  const AcGeVector3d y = z.crossProduct(x).normal();
  return AcGeMatrix3d().setCoordSystem(target, x, y, z);
}

AcGeMatrix3d View::modelToEye() const { return eyeToModel().inverse(); }

const char* kindName(Kind kind) {
  switch (kind) {
    case Kind::kPolyline: return "polyline";
    case Kind::kPolylineEye: return "polylineEye";
    case Kind::kPolygon: return "polygon";
    case Kind::kCircle: return "circle";
    case Kind::kText: return "text";
    case Kind::kStyledText: return "styledText";
    case Kind::kShell: return "shell";
    case Kind::kDraw: return "draw";
  }
  return "?";
}

namespace {

// A layer that fails to open, or whose colour index lies outside 1-255, shows in 7.
Adesk::UInt16 layerColor(AcDbObjectId layer) {
  AcDbLayerTableRecord* rec = nullptr;
  if (acdbOpenObject(rec, layer, AcDb::kForRead) != Acad::eOk) return 7;
  const int c = rec->color().colorIndex();
  rec->close();
  return c >= 1 && c <= 255 ? static_cast<Adesk::UInt16>(c) : 7;
}

// 0 takes the enclosing expansion's colour and 256 the layer's; anything else outside 1-255 falls
// to 7. E.g. colour 0 under an insert coloured 3 gives 3.
Adesk::UInt16 resolve(Adesk::UInt16 color, AcDbObjectId layer, Adesk::UInt16 byBlock) {
  if (color == 0) return byBlock;
  if (color == 256) return layerColor(layer);
  return color >= 1 && color <= 255 ? color : 7;
}

}  // namespace

Adesk::UInt16 Primitive::shownColor() const { return resolve(traits.color, traits.layer, byBlockColor); }

// Holds the mutable drawing state of one recorder, which every context object below reads and
// writes through its reference.
struct RecordingDraw::Core : DrawLimitListener {
  RecordingDraw& owner;
  Traits traits;
  // The entity being drawn: the last whose traits were set (kept by id and class, not by pointer: it may be
  // closed meanwhile).
  struct Drawn {
    AcDbObjectId id;
    const AcRxClass* cls = nullptr;
  } entity;
  DrawLimitListener* outerListener = nullptr;
  AcGiModelTransformStack transforms;
  // By-block colours of the open expansions, innermost last; the 7 at the bottom serves top-level
  // primitives.
  std::vector<Adesk::UInt16> byBlock{7};
  int depth = 0;
  Primitive streamed;            // the primitive being drawn when a sink takes them
  std::set<std::string> warned;  // every warning given, so each is given once

  void warn(std::string text) {
    if (warned.insert(text).second) owner.warnings.push_back(std::move(text));
  }

  void limitReached(const std::string& what) override {
    // Stays "an entity" until some entity's traits have been set, since cls is null until then.
    std::string who = "an entity";
    if (entity.cls != nullptr) {
      ACHAR digits[20] = {};
      entity.id.handle().getIntoAsciiBuffer(digits, 20);
      who = "entity " + winstub::wideToUtf8(digits) + " (" + winstub::wideToUtf8(entity.cls->name()) + ")";
    }
    warn(who + ": " + what);
  }

  // A draw nested too deep: the warning names the block, or the block that holds the entity.
  void stoppedAt(AcGiDrawable* d) {
    // The name stays empty for a drawable that is neither a block nor an entity, or whose holding
    // block fails to open.
    std::wstring name;
    if (auto* block = dynamic_cast<AcDbBlockTableRecord*>(d)) {
      name = block->nameText();
    } else if (auto* ent = dynamic_cast<AcDbEntity*>(d)) {
      AcDbBlockTableRecord* holder = nullptr;
      if (acdbOpenObject(holder, ent->blockId(), AcDb::kForRead) == Acad::eOk) {
        name = holder->nameText();
        holder->close();
      }
    }
    // Half of kMaxDrawDepth because each block level takes two draws: with 512 the warning reads
    // 256.
    warn("drawing stopped at block " + winstub::wideToUtf8(name) + ": blocks nested more than " +
         std::to_string(kMaxDrawDepth / 2) + " deep are not drawn");
  }

  // Writes straight into Core::traits, which add() copies into each primitive, so a setting holds
  // for every later primitive until setTraitsFrom or drawNested's restore replaces it.
  struct TraitsImpl : AcGiSubEntityTraits {
    Core& c;
    explicit TraitsImpl(Core& core) : c(core) {}
    void setColor(Adesk::UInt16 color) override { c.traits.color = color; }
    Adesk::UInt16 color() const override { return c.traits.color; }
    void setLayer(AcDbObjectId id) override { c.traits.layer = id; }
    AcDbObjectId layerId() const override { return c.traits.layer; }
    void setLineType(AcDbObjectId id) override { c.traits.linetype = id; }
    AcDbObjectId lineTypeId() const override { return c.traits.linetype; }
    void setSelectionMarker(Adesk::LongPtr m) override { c.traits.marker = m; }
    void setFillType(AcGiFillType f) override { c.traits.fill = f; }
    AcGiFillType fillType() const override { return c.traits.fill; }
    void setLineWeight(AcDb::LineWeight w) override { c.traits.lineWeight = w; }
    AcDb::LineWeight lineWeight() const override { return c.traits.lineWeight; }
    void setMaterial(AcDbObjectId id) override { c.traits.material = id; }
    AcDbObjectId materialId() const override { return c.traits.material; }
  } traitsImpl{*this};

  // Reads the owner's view and corners on each call, so changes to them show at once.
  struct ViewportImpl : AcGiViewport {
    Core& c;
    explicit ViewportImpl(Core& core) : c(core) {}
    void getModelToEyeTransform(AcGeMatrix3d& m) const override { m = c.owner.view.modelToEye(); }
    void getEyeToModelTransform(AcGeMatrix3d& m) const override { m = c.owner.view.eyeToModel(); }
    void getViewportDcCorners(AcGePoint2d& lo, AcGePoint2d& hi) const override {
      lo = c.owner.dcLowerLeft;
      hi = c.owner.dcUpperRight;
    }
  } viewportImpl{*this};

  // One geometry serves both contexts; polylineEye is the viewport's addition.
  struct GeometryImpl : AcGiViewportGeometry {
    Core& c;
    explicit GeometryImpl(Core& core) : c(core) {}
    Adesk::Boolean polyline(Adesk::UInt32 n, const AcGePoint3d* pts, const AcGeVector3d* normal,
                            Adesk::LongPtr marker) const override {
      Primitive& p = c.add(Kind::kPolyline, n, pts);
      if (normal != nullptr) p.hasNormal = true, p.normal = *normal;
      // -1 means no base marker; byMarker then falls back on the trait marker.
      p.baseMarker = marker;
      return c.done();
    }
    Adesk::Boolean polylineEye(Adesk::UInt32 n, const AcGePoint3d* pts) const override {
      Primitive& p = c.add(Kind::kPolylineEye, n, pts);
      // add has already taken the points through the pushed model transforms; each is then taken
      // through the view's eye-to-model transform. With nothing pushed, model holds the eye points
      // placed in model space.
      const AcGeMatrix3d toModel = c.owner.view.eyeToModel();
      for (AcGePoint3d& q : p.model) q.transformBy(toModel);
      return c.done();
    }
    Adesk::Boolean polygon(Adesk::UInt32 n, const AcGePoint3d* pts) const override {
      c.add(Kind::kPolygon, n, pts);
      return c.done();
    }
    Adesk::Boolean circle(const AcGePoint3d& centre, double radius, const AcGeVector3d& normal) const override {
      Primitive& p = c.add(Kind::kCircle, 1, &centre);
      // The radius scales with the current model transform: a pushed scale of 2 and radius 5 give
      // 10. The normal is kept as given, and the stored transform lets a reader take it to model
      // space.
      p.radius = radius * c.transforms.current().scale();
      p.hasNormal = true;
      p.normal = normal;
      return c.done();
    }
    Adesk::Boolean text(const AcGePoint3d& pos, const AcGeVector3d& normal, const AcGeVector3d& dir, double height,
                        double width, double oblique, const ACHAR* msg) const override {
      Primitive& p = c.add(Kind::kText, 1, &pos);
      p.hasNormal = true;
      p.normal = normal;
      // The direction goes to model space as a vector, with no translation; the height stays as
      // given, and the kept transform carries its scale.
      p.direction = c.transforms.current() * dir;
      p.height = height;
      p.widthFactor = width;
      p.oblique = oblique;
      p.text = msg ? msg : L"";
      return c.done();
    }
    Adesk::Boolean text(const AcGePoint3d& pos, const AcGeVector3d& normal, const AcGeVector3d& dir, const ACHAR* msg,
                        int length, Adesk::Boolean raw, const AcGiTextStyle& style) const override {
      Primitive& p = c.add(Kind::kStyledText, 1, &pos);
      p.hasNormal = true;
      p.normal = normal;
      p.direction = c.transforms.current() * dir;
      // The styled form takes its size, width factor and oblique angle from the style.
      p.height = style.textSize();
      p.widthFactor = style.xScale();
      p.oblique = style.obliquingAngle();
      p.length = length;
      p.raw = raw;
      p.style = style;
      // A negative length takes the message up to its terminator, otherwise exactly length
      // characters; a null message leaves the text empty.
      if (msg != nullptr) p.text = length < 0 ? std::wstring(msg) : std::wstring(msg, static_cast<std::size_t>(length));
      return c.done();
    }
    Adesk::Boolean shell(Adesk::UInt32 nv, const AcGePoint3d* pts, Adesk::UInt32 faceListSize,
                         const Adesk::Int32* faceList, const AcGiEdgeData* edges, const AcGiFaceData* faces,
                         const AcGiVertexData*) const override {
      Primitive& p = c.add(Kind::kShell, nv, pts);
      if (faceList != nullptr) p.faces.assign(faceList, faceList + faceListSize);
      // Count faces and edges from the list, so the per-edge and per-face arrays are read within bounds.
      std::size_t nFaces = 0, nEdges = 0;
      // Each entry is a count k followed by |k| indices. k > 0 opens a face, k < 0 is a hole that
      // adds edges but no face, and k = 0 only skips its own slot. E.g. {3,0,1,2,-3,3,4,5} gives
      // one face and six edges.
      for (std::size_t i = 0; i < p.faces.size();) {
        const Adesk::Int32 k = p.faces[i];
        const std::size_t count = static_cast<std::size_t>(k < 0 ? -static_cast<long>(k) : k);
        if (k > 0) ++nFaces;
        nEdges += count;
        i += count + 1;
      }
      // The per-edge and per-face arrays are copied only when given, at the lengths counted above.
      if (edges != nullptr && edges->colors() != nullptr)
        p.edgeColors.assign(edges->colors(), edges->colors() + nEdges);
      if (edges != nullptr && edges->visibility() != nullptr)
        p.edgeVisibility.assign(edges->visibility(), edges->visibility() + nEdges);
      if (faces != nullptr && faces->colors() != nullptr)
        p.faceColors.assign(faces->colors(), faces->colors() + nFaces);
      if (faces != nullptr && faces->visibility() != nullptr)
        p.faceVisibility.assign(faces->visibility(), faces->visibility() + nFaces);
      return c.done();
    }
    Adesk::Boolean draw(AcGiDrawable* d) const override { return c.drawNested(d); }
    Adesk::Boolean pushModelTransform(const AcGeMatrix3d& m) override {
      c.transforms.push(m);
      return false;
    }
    Adesk::Boolean popModelTransform() override { return !c.transforms.pop(); }
  } geometryImpl{*this};

  struct WorldImpl : AcGiWorldDraw {
    Core& c;
    explicit WorldImpl(Core& core) : c(core) {}
    // Read from the owner on each call, so setting abort mid-draw shows at the next check.
    Adesk::Boolean regenAbort() const override { return c.owner.abort; }
    AcGiRegenType regenType() const override { return c.owner.regenType; }
    Adesk::Boolean isDragging() const override { return c.owner.dragging; }
    AcGiSubEntityTraits& subEntityTraits() const override { return c.traitsImpl; }
    AcGiWorldGeometry& geometry() const override { return c.worldGeometry; }
  } worldImpl{*this};

  // The world geometry forwards to the shared one.
  struct WorldGeometryImpl : AcGiWorldGeometry {
    GeometryImpl& g;
    explicit WorldGeometryImpl(GeometryImpl& geometry) : g(geometry) {}
    Adesk::Boolean polyline(Adesk::UInt32 n, const AcGePoint3d* p, const AcGeVector3d* nrm,
                            Adesk::LongPtr m) const override {
      return g.polyline(n, p, nrm, m);
    }
    Adesk::Boolean polygon(Adesk::UInt32 n, const AcGePoint3d* p) const override { return g.polygon(n, p); }
    Adesk::Boolean circle(const AcGePoint3d& c, double r, const AcGeVector3d& nrm) const override {
      return g.circle(c, r, nrm);
    }
    Adesk::Boolean text(const AcGePoint3d& p, const AcGeVector3d& nrm, const AcGeVector3d& d, double h, double w,
                        double o, const ACHAR* s) const override {
      return g.text(p, nrm, d, h, w, o, s);
    }
    Adesk::Boolean text(const AcGePoint3d& p, const AcGeVector3d& nrm, const AcGeVector3d& d, const ACHAR* s, int len,
                        Adesk::Boolean raw, const AcGiTextStyle& st) const override {
      return g.text(p, nrm, d, s, len, raw, st);
    }
    Adesk::Boolean shell(Adesk::UInt32 nv, const AcGePoint3d* p, Adesk::UInt32 fs, const Adesk::Int32* f,
                         const AcGiEdgeData* e, const AcGiFaceData* fd, const AcGiVertexData* v) const override {
      return g.shell(nv, p, fs, f, e, fd, v);
    }
    Adesk::Boolean draw(AcGiDrawable* d) const override { return g.draw(d); }
    Adesk::Boolean pushModelTransform(const AcGeMatrix3d& m) override { return g.pushModelTransform(m); }
    Adesk::Boolean popModelTransform() override { return g.popModelTransform(); }
  } worldGeometry{geometryImpl};

  struct ViewportDrawImpl : AcGiViewportDraw {
    Core& c;
    explicit ViewportDrawImpl(Core& core) : c(core) {}
    Adesk::Boolean regenAbort() const override { return c.owner.abort; }
    AcGiRegenType regenType() const override { return c.owner.regenType; }
    Adesk::Boolean isDragging() const override { return c.owner.dragging; }
    AcGiSubEntityTraits& subEntityTraits() const override { return c.traitsImpl; }
    AcGiViewportGeometry& geometry() const override { return c.geometryImpl; }
    const AcGiViewport& viewport() const override { return c.viewportImpl; }
  } viewportDrawImpl{*this};

  explicit Core(RecordingDraw& o) : owner(o) {}

  // The primitive a geometry call fills in: a new entry of the log, or the reused one a sink is handed.
  Primitive& add(Kind kind, Adesk::UInt32 n, const AcGePoint3d* pts) {
    // In sink mode one primitive is reused, reset by cleared. Otherwise this is a new log entry,
    // whose reference a later add may invalidate.
    Primitive& p = owner.sink != nullptr ? cleared(streamed) : owner.log.emplace_back();
    p.kind = kind;
    // The pass comes from the owner, so primitives of nested draws keep the pass of the entity
    // that made them.
    p.pass = owner.pass;
    p.depth = depth;
    const AcGeMatrix3d m = transforms.current();  // a copy the stores below cannot alias
    p.transform = m;
    if (pts != nullptr) {
      p.points.assign(pts, pts + n);
      p.model.resize(n);
      AcGePoint3d* model = p.model.data();
      // With nothing pushed the transform is the identity, which gives a finite point back with its zeros
      // made positive: the point plus zero.
      const bool identity = transforms.depth() == 0;
      for (Adesk::UInt32 i = 0; i < n; ++i) {
        const AcGePoint3d& q = pts[i];
        if (identity && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z))
          model[i] = AcGePoint3d(q.x + 0.0, q.y + 0.0, q.z + 0.0);
        else model[i] = transformedPoint(m, q);
      }
    }
    p.traits = traits;
    // The by-block colour of the innermost open expansion, which shownColor uses for colour 0.
    p.byBlockColor = byBlock.back();
    return p;
  }

  // The end of a geometry call: the filled primitive goes to the sink, if there is one.
  Adesk::Boolean done() {
    if (owner.sink != nullptr) owner.sink->take(streamed);
    return owner.abort;
  }

  // p as a default primitive, its arrays kept allocated for the next one.
  static Primitive& cleared(Primitive& p) {
    // kind, pass, depth, transform, traits and byBlockColor are left alone, since add sets each of
    // them.
    p.points.clear();
    p.model.clear();
    p.hasNormal = false;
    p.normal = AcGeVector3d();
    p.baseMarker = -1;
    p.radius = 0.0;
    p.text.clear();
    p.direction = AcGeVector3d();
    p.height = p.widthFactor = p.oblique = 0.0;
    p.length = -1;
    p.raw = false;
    // kind still holds the previous primitive's kind here, and only styled text sets the style, so
    // the style is reset only after one.
    if (p.kind == Kind::kStyledText) p.style = AcGiTextStyle();
    p.faces.clear();
    p.edgeColors.clear();
    p.faceColors.clear();
    p.edgeVisibility.clear();
    p.faceVisibility.clear();
    p.drawable = nullptr;
    return p;
  }

  Adesk::Boolean drawNested(AcGiDrawable* d) {
    // The draw itself is logged or streamed before any expansion, so it precedes the primitives it
    // produces.
    add(Kind::kDraw, 0, nullptr).drawable = d;
    done();
    if (d == nullptr || !owner.expandDraws) return owner.abort;
    if (depth >= kMaxDrawDepth) {
      stoppedAt(d);
      return owner.abort;
    }
    // Saved so that the expansion's own setTraitsFrom and trait changes end with it.
    const Traits saved = traits;
    const Drawn outer = entity;
    // The children's by-block colour is this draw's colour resolved against the outer one. Colour
    // 1 gives 1, colour 0 at top level gives 7, and colour 256 gives its layer's colour.
    byBlock.push_back(resolve(traits.color, traits.layer, byBlock.back()));
    ++depth;
    // An entity brings its own properties; any other drawable, such as a block record, keeps the
    // traits of the draw that reached it.
    if (auto* ent = dynamic_cast<AcDbEntity*>(d)) owner.setTraitsFrom(ent);
    // The viewport graphics follow at once, through the same viewport context, when the world pass
    // answers false.
    if (!d->worldDraw(&worldImpl)) d->viewportDraw(&viewportDrawImpl);
    --depth;
    byBlock.pop_back();
    traits = saved;
    entity = outer;
    return owner.abort;
  }
};

RecordingDraw::RecordingDraw() : core_(std::make_unique<Core>(*this)) {
  core_->outerListener = DrawScope::setLimitListener(core_.get());
}

// Puts back the listener displaced at construction. Recorders on one thread must therefore end in
// the reverse order of their construction.
RecordingDraw::~RecordingDraw() { DrawScope::setLimitListener(core_->outerListener); }

AcGiWorldDraw* RecordingDraw::world() { return &core_->worldImpl; }
AcGiViewportDraw* RecordingDraw::viewport() { return &core_->viewportDrawImpl; }
const Traits& RecordingDraw::traits() const { return core_->traits; }

void RecordingDraw::drawEntity(AcDbEntity* entity) {
  setTraitsFrom(entity);
  pass = Pass::kWorld;
  if (entity->worldDraw(world())) return;
  // Set again because the world pass may have changed the traits through subEntityTraits.
  setTraitsFrom(entity);
  pass = Pass::kViewport;
  entity->viewportDraw(viewport());
}

void RecordingDraw::setTraitsFrom(const AcDbEntity* entity) {
  // A null entity changes nothing; marker and fill are reset rather than taken from the entity.
  if (entity == nullptr) return;
  core_->entity = {entity->objectId(), entity->isA()};
  Traits& t = core_->traits;
  t.color = entity->colorIndex();
  t.layer = entity->layerId();
  t.linetype = entity->linetypeId();
  t.lineWeight = entity->lineWeight();
  t.material = entity->materialId();
  t.marker = 0;
  t.fill = kAcGiFillNever;
}

// kDraw entries are skipped. A primitive matches on its base marker, or on the trait marker when
// the base marker is -1. So marker 5 finds baseMarker -1 with trait 5, but not baseMarker 2 with
// trait 5.
std::vector<const Primitive*> RecordingDraw::byMarker(Adesk::LongPtr marker) const {
  std::vector<const Primitive*> out;
  for (const Primitive& p : log)
    if (p.kind != Kind::kDraw && (p.baseMarker == marker || (p.baseMarker == -1 && p.traits.marker == marker)))
      out.push_back(&p);
  return out;
}

// Compares the raw trait colour, so 0 and 256 match only themselves, not what they resolve to.
std::vector<const Primitive*> RecordingDraw::byColor(Adesk::UInt16 color) const {
  std::vector<const Primitive*> out;
  for (const Primitive& p : log)
    if (p.kind != Kind::kDraw && p.traits.color == color) out.push_back(&p);
  return out;
}

std::vector<const Primitive*> RecordingDraw::ofKind(Kind kind) const {
  std::vector<const Primitive*> out;
  for (const Primitive& p : log)
    if (p.kind == kind) out.push_back(&p);
  return out;
}

std::vector<std::vector<AcGePoint3d>> RecordingDraw::polylines() const {
  std::vector<std::vector<AcGePoint3d>> out;
  for (const Primitive& p : log)
    if (p.kind == Kind::kPolyline) out.push_back(p.model);
  return out;
}

}  // namespace gistub
