/*
 * Counts a drawable's output instead of drawing it: Impl holds a traits object that only stores
 * what is set and a geometry object that adds each primitive to the owner's public counts.
 * Geometry keeps a reference to CountingDraw::counts, which is declared before impl_ and so is
 * built first; reset() assigns that same object, so counting carries on after a reset.
 */
#include "CountingDraw.h"

struct CountingDraw::Impl {
  struct Traits : AcGiSubEntityTraits {
    // Colour starts at 7 and each trait reads back what was last set; the selection marker is
    // dropped.
    Adesk::UInt16 c = 7;
    AcDbObjectId layer, linetype, material;
    AcDb::LineWeight weight = AcDb::kLnWtByLayer;
    AcGiFillType fill = kAcGiFillNever;
    void setColor(Adesk::UInt16 v) override { c = v; }
    Adesk::UInt16 color() const override { return c; }
    void setLayer(AcDbObjectId id) override { layer = id; }
    AcDbObjectId layerId() const override { return layer; }
    void setLineType(AcDbObjectId id) override { linetype = id; }
    AcDbObjectId lineTypeId() const override { return linetype; }
    void setSelectionMarker(Adesk::LongPtr) override {}
    void setFillType(AcGiFillType f) override { fill = f; }
    AcGiFillType fillType() const override { return fill; }
    void setLineWeight(AcDb::LineWeight w) override { weight = w; }
    AcDb::LineWeight lineWeight() const override { return weight; }
    void setMaterial(AcDbObjectId id) override { material = id; }
    AcDbObjectId materialId() const override { return material; }
  } traits;

  struct Geometry : AcGiWorldGeometry {
    Counts& n;
    explicit Geometry(Counts& counts) : n(counts) {}
    // Every counted call adds one primitive, k vertices and the x of each vertex, and answers
    // false.
    Adesk::Boolean count(Adesk::UInt32 k, const AcGePoint3d* p) const {
      ++n.primitives;
      n.vertices += k;
      for (Adesk::UInt32 i = 0; i < k; ++i) n.sumX += p[i].x;
      return false;
    }
    Adesk::Boolean polyline(Adesk::UInt32 k, const AcGePoint3d* p, const AcGeVector3d*, Adesk::LongPtr) const override {
      return count(k, p);
    }
    Adesk::Boolean polygon(Adesk::UInt32 k, const AcGePoint3d* p) const override { return count(k, p); }
    // A circle counts as one vertex at its centre and text as one at its position, so radius, size
    // and string never show in the counts.
    Adesk::Boolean circle(const AcGePoint3d& c, double, const AcGeVector3d&) const override { return count(1, &c); }
    Adesk::Boolean text(const AcGePoint3d& p, const AcGeVector3d&, const AcGeVector3d&, double, double, double,
                        const ACHAR*) const override {
      return count(1, &p);
    }
    Adesk::Boolean text(const AcGePoint3d& p, const AcGeVector3d&, const AcGeVector3d&, const ACHAR*, int,
                        Adesk::Boolean, const AcGiTextStyle&) const override {
      return count(1, &p);
    }
    Adesk::Boolean shell(Adesk::UInt32 k, const AcGePoint3d* p, Adesk::UInt32, const Adesk::Int32*, const AcGiEdgeData*,
                         const AcGiFaceData*, const AcGiVertexData*) const override {
      return count(k, p);
    }
    // A nested drawable counts as one primitive and is not drawn into, so its own geometry never
    // reaches the counts.
    Adesk::Boolean draw(AcGiDrawable*) const override {
      ++n.primitives;
      return false;
    }
    // Transforms are accepted and ignored; points are counted as they are given.
    Adesk::Boolean pushModelTransform(const AcGeMatrix3d&) override { return false; }
    Adesk::Boolean popModelTransform() override { return false; }
  } geometry;

  explicit Impl(Counts& counts) : geometry(counts) {}
};

CountingDraw::CountingDraw() : impl_(new Impl(counts)) {}
CountingDraw::~CountingDraw() { delete impl_; }
AcGiSubEntityTraits& CountingDraw::subEntityTraits() const { return impl_->traits; }
AcGiWorldGeometry& CountingDraw::geometry() const { return impl_->geometry; }
