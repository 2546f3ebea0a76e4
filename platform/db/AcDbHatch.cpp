#include "db/AcDbHatch.h"

#include <algorithm>
#include <cmath>

#include "db/AcDbDwgFields.h"
#include "db/AcDbHostClass.h"
#include "db/AcDbRecordFields.h"

ZQ_DB_CLASS(AcDbHatch, AcDbEntity, L"HATCH");

AcDbHatch::AcDbHatch() = default;
AcDbHatch::~AcDbHatch() = default;

Acad::ErrorStatus AcDbHatch::setNormal(const AcGeVector3d& normal) {
  assertWriteEnabled();
  normal_ = normal;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbHatch::setElevation(double elevation) {
  assertWriteEnabled();
  elevation_ = elevation;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbHatch::setAssociative(bool associative) {
  assertWriteEnabled();
  associative_ = associative;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbHatch::setPattern(HatchPatternType type, const ACHAR* name) {
  assertWriteEnabled();
  type_ = type;
  name_ = name != nullptr ? name : L"";
  return Acad::eOk;
}
Acad::ErrorStatus AcDbHatch::setPatternSpace(double space) {
  assertWriteEnabled();
  space_ = space;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbHatch::setPatternAngle(double angle) {
  assertWriteEnabled();
  angle_ = angle;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbHatch::appendLoop(Adesk::Int32 loopType, const AcGePoint2dArray& vertices,
                                        const AcGeDoubleArray& bulges) {
  assertWriteEnabled();
  loops_.push_back({loopType, vertices, bulges});
  return Acad::eOk;
}

int AcDbHatch::numLoops() const { return static_cast<int>(loops_.size()); }

Acad::ErrorStatus AcDbHatch::getLoopAt(int index, Adesk::Int32& loopType, AcGePoint2dArray& vertices,
                                       AcGeDoubleArray& bulges) const {
  if (index < 0 || index >= numLoops()) return Acad::eInvalidIndex;
  loopType = loops_[index].type;
  vertices = loops_[index].vertices;
  bulges = loops_[index].bulges;
  return Acad::eOk;
}

namespace {

// A piece of a loop's edge, in the frame of the hatch lines (u along them, w across), monotone in w: a
// straight edge, or part of an arc that lies on one side of its centre (side +1: u above the centre's).
struct Piece {
  double u0, w0, u1, w1;
  bool arc = false;
  double uc = 0, wc = 0, r = 0, side = 0;
};

// Splits edge a-b with the given bulge into pieces monotone in w (arcs at their points of extreme w).
void addPieces(const AcGePoint2d& a, const AcGePoint2d& b, double bulge, double dx, double dy,
               std::vector<Piece>& out) {
  const double ua = a.x * dx + a.y * dy, wa = -a.x * dy + a.y * dx;
  const double ub = b.x * dx + b.y * dy, wb = -b.x * dy + b.y * dx;
  const double L = std::hypot(ub - ua, wb - wa);
  if (!(std::fabs(bulge) > 1e-12) || !std::isfinite(bulge) || !(L > 0)) {
    out.push_back({ua, wa, ub, wb});
    return;
  }
  // The centre lies off the chord's midpoint along its left normal; the sweep is 4 atan(bulge), counter-
  // clockwise when the bulge is positive.
  const double k = L * (1 - bulge * bulge) / (4 * bulge);
  const double uc = (ua + ub) / 2 - (wb - wa) / L * k, wc = (wa + wb) / 2 + (ub - ua) / L * k;
  const double r = L * (1 + bulge * bulge) / (4 * std::fabs(bulge));
  const double sweep = 4 * std::atan(bulge);
  const double a0 = std::atan2(wa - wc, ua - uc), a1 = a0 + sweep;
  // Angles of extreme w (pi/2 + k pi) strictly inside the sweep.
  std::vector<double> cuts{a0};
  const double lo = std::min(a0, a1), hi = std::max(a0, a1);
  for (double t = std::ceil((lo - M_PI / 2) / M_PI) * M_PI + M_PI / 2; t < hi; t += M_PI)
    if (t > lo) cuts.push_back(t);
  if (sweep < 0) std::sort(cuts.begin() + 1, cuts.end(), std::greater<double>());
  cuts.push_back(a1);
  double pu = ua, pw = wa;
  for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
    const bool last = i + 2 == cuts.size();
    const double qu = last ? ub : uc + r * std::cos(cuts[i + 1]), qw = last ? wb : wc + r * std::sin(cuts[i + 1]);
    const double mid = (cuts[i] + cuts[i + 1]) / 2;
    out.push_back({pu, pw, qu, qw, true, uc, wc, r, std::cos(mid) >= 0 ? 1.0 : -1.0});
    pu = qu, pw = qw;
  }
}

}  // namespace

Acad::ErrorStatus AcDbHatch::evaluateHatch(bool) {
  lines_.clear();
  return clippedLines(lines_);
}

Acad::ErrorStatus AcDbHatch::clippedLines(HatchLines& out) const {
  out.clear();
  if (type_ != kUserDefined) return Acad::eOk;
  if (!(space_ > 0) || !std::isfinite(space_) || !std::isfinite(angle_)) return Acad::eInvalidInput;
  const double dx = std::cos(angle_), dy = std::sin(angle_);  // along the lines
  const double nx = -dy, ny = dx;                             // across
  std::vector<Piece> pieces;
  for (const Loop& l : loops_) {
    const int n = l.vertices.length();
    for (int i = 0; i < n; ++i)
      addPieces(l.vertices[i], l.vertices[(i + 1) % n], i < l.bulges.length() ? l.bulges[i] : 0.0, dx, dy, pieces);
  }
  double cmin = INFINITY, cmax = -INFINITY;
  for (const Piece& p : pieces) cmin = std::min({cmin, p.w0, p.w1}), cmax = std::max({cmax, p.w0, p.w1});
  if (!(cmax >= cmin)) return Acad::eOk;
  const double k0 = std::ceil(cmin / space_), k1 = std::floor(cmax / space_);
  if (!(k1 >= k0)) return Acad::eOk;
  if (k1 - k0 + 1 > kMaxHatchLines) return Acad::eGeneralModelingFailure;
  std::vector<double> hits;
  for (double k = k0; k <= k1; ++k) {
    const double c = k * space_;
    hits.clear();
    for (const Piece& p : pieces) {
      if ((p.w0 > c) == (p.w1 > c)) continue;  // an end on the line counts once, with the piece above it
      if (p.arc) {
        const double h = c - p.wc;
        hits.push_back(p.uc + p.side * std::sqrt(std::max(0.0, p.r * p.r - h * h)));
      } else {
        hits.push_back(p.u0 + (c - p.w0) / (p.w1 - p.w0) * (p.u1 - p.u0));
      }
    }
    std::sort(hits.begin(), hits.end());
    for (std::size_t i = 0; i + 1 < hits.size(); i += 2) {
      if (hits[i + 1] <= hits[i]) continue;
      out.emplace_back(AcGePoint2d(hits[i] * dx + c * nx, hits[i] * dy + c * ny),
                       AcGePoint2d(hits[i + 1] * dx + c * nx, hits[i + 1] * dy + c * ny));
    }
  }
  return Acad::eOk;
}

int AcDbHatch::numHatchLines() const { return static_cast<int>(lines_.size()); }

Acad::ErrorStatus AcDbHatch::getHatchLineDataAt(int index, AcGePoint2d& start, AcGePoint2d& end) const {
  if (index < 0 || index >= numHatchLines()) return Acad::eInvalidIndex;
  start = lines_[index].first;
  end = lines_[index].second;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbHatch::setHatchStyle(Adesk::Int16 style) {
  assertWriteEnabled();
  style_ = style;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbHatch::getSeedPointAt(int index, AcGePoint2d& point) const {
  if (index < 0 || index >= numSeedPoints()) return Acad::eInvalidIndex;
  point = seeds_[index];
  return Acad::eOk;
}
Acad::ErrorStatus AcDbHatch::appendSeedPoint(const AcGePoint2d& point) {
  assertWriteEnabled();
  seeds_.append(point);
  return Acad::eOk;
}

namespace {

constexpr Adesk::Int32 kPolylineLoop = 2;  // the DXF loop type bit of a loop given as a polyline

AcGeVector2d asVector2d(const AcGePoint2d& p) { return {p.x, p.y}; }
AcGePoint2d asPoint2d(const AcGeVector2d& v) { return {v.x, v.y}; }
AcGePoint3d asPoint3d(const AcGeVector3d& v) { return {v.x, v.y, v.z}; }
AcGeVector3d asVector3d(const AcGePoint3d& p) { return p.asVector(); }

// A hatch as its DXF groups: written from the hatch, read from a record, then checked before the hatch
// adopts it.
struct DxfVertex {
  AcGePoint2d point;
  double bulge = 0;
  bool hasBulge = false;
};
struct DxfLoop {
  Adesk::Int32 type = kPolylineLoop;
  Adesk::Int16 hasBulges = 0, closed = 1;
  Adesk::Int32 sources = 0;
  std::vector<DxfVertex> vertices;
};
struct DxfLine {  // a pattern definition line
  double angle = 0, baseX = 0, baseY = 0, offsetX = 0, offsetY = 0;
  Adesk::Int16 dashes = 0;
};
struct DxfSeed {
  AcGePoint2d point;
};
struct DxfHatch {
  AcGePoint3d elevationPoint;
  AcGeVector3d normal{0, 0, 1};
  std::wstring name;
  Adesk::Int16 solid = 0, associative = 0, style = 0, type = 1, isDouble = 0;
  double angle = 0, space = 1;
  std::vector<DxfLoop> loops;
  std::vector<DxfLine> lines;
  std::vector<DxfSeed> seeds;
};

bool notSolid(const DxfHatch& h) { return h.solid == 0; }

constexpr auto kDxfVertex = acdbFields<DxfVertex>({
    AcDbFieldKinds<DxfVertex>::xy<&DxfVertex::point>(10),
    AcDbFieldKinds<DxfVertex>::real<&DxfVertex::bulge>(42)
        .when([](const DxfVertex& v) { return v.hasBulge; })
        .reading([](DxfVertex& v, const AcDbDxfValue& g, AcDbFieldRead&) { v.bulge = g.v[0], v.hasBulge = true; })
        .once(),
});
constexpr auto kDxfLoop = acdbFields<DxfLoop>({
    AcDbFieldKinds<DxfLoop>::int32<&DxfLoop::type>(92),
    AcDbFieldKinds<DxfLoop>::int16<&DxfLoop::hasBulges>(72),
    AcDbFieldKinds<DxfLoop>::int16<&DxfLoop::closed>(73),
    AcDbFieldKinds<DxfLoop>::countOf<&DxfLoop::vertices, Adesk::Int32>(93).absentMeansNone(),
    AcDbFieldKinds<DxfLoop>::repeated<&DxfLoop::vertices, kDxfVertex>(),
    AcDbFieldKinds<DxfLoop>::int32<&DxfLoop::sources>(97),
});
constexpr auto kDxfLine = acdbFields<DxfLine>({
    AcDbFieldKinds<DxfLine>::real<&DxfLine::angle>(53),
    AcDbFieldKinds<DxfLine>::real<&DxfLine::baseX>(43),
    AcDbFieldKinds<DxfLine>::real<&DxfLine::baseY>(44),
    AcDbFieldKinds<DxfLine>::real<&DxfLine::offsetX>(45),
    AcDbFieldKinds<DxfLine>::real<&DxfLine::offsetY>(46),
    AcDbFieldKinds<DxfLine>::int16<&DxfLine::dashes>(79),
});
constexpr auto kDxfSeed = acdbFields<DxfSeed>({AcDbFieldKinds<DxfSeed>::xy<&DxfSeed::point>(10)});
// Two rows have code 10: the elevation point comes first, the seeds last.
constexpr auto kDxfHatch = acdbFields<DxfHatch>({
    AcDbFieldKinds<DxfHatch>::point<&DxfHatch::elevationPoint>(10),
    AcDbFieldKinds<DxfHatch>::vector<&DxfHatch::normal>(210),
    AcDbFieldKinds<DxfHatch>::text<&DxfHatch::name>(2),
    AcDbFieldKinds<DxfHatch>::int16<&DxfHatch::solid>(70),
    AcDbFieldKinds<DxfHatch>::int16<&DxfHatch::associative>(71),
    AcDbFieldKinds<DxfHatch>::countOf<&DxfHatch::loops, Adesk::Int32>(91).absentMeansNone(),
    AcDbFieldKinds<DxfHatch>::repeated<&DxfHatch::loops, kDxfLoop>(),
    AcDbFieldKinds<DxfHatch>::int16<&DxfHatch::style>(75),
    AcDbFieldKinds<DxfHatch>::int16<&DxfHatch::type>(76),
    AcDbFieldKinds<DxfHatch>::real<&DxfHatch::angle>(52).when(notSolid),
    AcDbFieldKinds<DxfHatch>::real<&DxfHatch::space>(41).when(notSolid),
    AcDbFieldKinds<DxfHatch>::int16<&DxfHatch::isDouble>(77).when(notSolid),
    AcDbFieldKinds<DxfHatch>::countOf<&DxfHatch::lines, Adesk::Int16>(78).when(notSolid).absentMeansNone(),
    AcDbFieldKinds<DxfHatch>::repeated<&DxfHatch::lines, kDxfLine>(),
    AcDbFieldKinds<DxfHatch>::countOf<&DxfHatch::seeds, Adesk::Int32>(98).absentMeansNone(),
    AcDbFieldKinds<DxfHatch>::repeated<&DxfHatch::seeds, kDxfSeed>(),
});

bool isSolidPattern(int type, const std::wstring& name) { return type == AcDbHatch::kPreDefined && name == L"SOLID"; }

// The one definition line of a user-defined family: through the origin at the angle (degrees), offset by
// the space across it.
DxfLine userLine(double angleDegrees, double space) {
  const double a = angleDegrees * M_PI / 180.0;
  return {angleDegrees, 0, 0, -std::sin(a) * space, std::cos(a) * space, 0};
}

bool near(double a, double b, double scale) { return std::fabs(a - b) <= 1e-9 * std::max(1.0, scale); }

}  // namespace

// DWG: elevation, normal, associative, pattern type (Int16), name, space, angle, hatch style (Int16); Int32
// loop count, per loop its type (Int32), Int32 vertex count and the vertices, Int32 bulge count and the
// bulges; Int32 seed count and the seeds. A pattern type read out of range reads as predefined.
struct AcDbHatch::Layout {
  template <class IO, class Self>
  static void fields(IO& io, Self& h) {
    io.template item<double>(h.elevation_);
    io.template item<AcGePoint3d>(h.normal_, asPoint3d, asVector3d);
    io.template item<bool>(h.associative_);
    io.template item<Adesk::Int16>(h.type_, AcDbFiledAs::same, [](Adesk::Int16 v) {
      return v >= kUserDefined && v <= kCustomDefined ? static_cast<HatchPatternType>(v) : kPreDefined;
    });
    io.template item<std::wstring>(h.name_);
    io.template item<double>(h.space_);
    io.template item<double>(h.angle_);
    io.template item<Adesk::Int16>(h.style_);
    io.template list<Adesk::Int32>(h.loops_, [](auto& in, auto& l) {
      in.template item<Adesk::Int32>(l.type);
      in.template list<Adesk::Int32>(
          l.vertices, [](auto& in2, auto& p) { in2.template item<AcGeVector2d>(p, asVector2d, asPoint2d); });
      in.template list<Adesk::Int32>(l.bulges, [](auto& in2, auto& b) { in2.template item<double>(b); });
    });
    io.template list<Adesk::Int32>(h.seeds_,
                                   [](auto& in, auto& p) { in.template item<AcGeVector2d>(p, asVector2d, asPoint2d); });
  }
};

Acad::ErrorStatus AcDbHatch::dwgOutFields(AcDbDwgFiler* filer) const {
  assertReadEnabled();
  return acdbDwgWriteAfter<AcDbEntity, Layout>(*this, filer);
}

Acad::ErrorStatus AcDbHatch::dwgInFields(AcDbDwgFiler* filer) {
  assertWriteEnabled();
  return acdbDwgReadAfter<AcDbEntity, Layout>(*this, filer);
}

Acad::ErrorStatus AcDbHatch::dxfOutFields(AcDbDxfFiler* filer) const {
  assertReadEnabled();
  if (Acad::ErrorStatus es = AcDbEntity::dxfOutFields(filer); es != Acad::eOk) return es;
  filer->writeString(100, L"AcDbHatch");
  DxfHatch d;
  d.elevationPoint = {0, 0, elevation_};
  d.normal = normal_;
  // Other programs take a user-defined pattern by its conventional name.
  d.name = type_ == kUserDefined && name_.empty() ? L"_USER" : name_;
  d.solid = isSolidPattern(type_, name_) ? 1 : 0;
  d.associative = associative_ ? 1 : 0;
  d.style = style_;
  d.type = static_cast<Adesk::Int16>(type_);
  d.angle = angle_ * 180.0 / M_PI;
  d.space = space_;
  for (const Loop& l : loops_) {
    DxfLoop& dl = d.loops.emplace_back();
    dl.type = l.type | kPolylineLoop;
    dl.hasBulges = l.bulges.isEmpty() ? 0 : 1;
    for (int i = 0; i < l.vertices.length(); ++i)
      dl.vertices.push_back({l.vertices[i], i < l.bulges.length() ? l.bulges[i] : 0.0, dl.hasBulges != 0});
  }
  if (d.solid == 0 && type_ == kUserDefined) d.lines.push_back(userLine(d.angle, space_));
  for (const AcGePoint2d& p : seeds_) d.seeds.push_back({p});
  acdbFieldsDxfWrite<kDxfHatch>(filer, d);
  return filer->filerStatus();
}

// A group the class does not keep, or a value it does not keep, makes the record a proxy.
Acad::ErrorStatus AcDbHatch::dxfInFields(AcDbDxfFiler* filer) {
  assertWriteEnabled();
  if (Acad::ErrorStatus es = AcDbEntity::dxfInFields(filer); es != Acad::eOk) return es;
  if (!filer->atSubclassData(L"AcDbHatch")) return Acad::eBadDxfSequence;
  DxfHatch d;
  if (Acad::ErrorStatus es = acdbFieldsDxfRead<kDxfHatch>(filer, d, AcDbOtherGroups::kMakeProxy); es != Acad::eOk)
    return es;
  // What the class keeps: polyline loops, the solid flag of the pattern read, no source objects, continuous
  // single definition lines of user-defined families only.
  bool kept = d.elevationPoint.x == 0 && d.elevationPoint.y == 0 && d.type >= kUserDefined &&
              d.type <= kCustomDefined && d.solid == (isSolidPattern(d.type, d.name) ? 1 : 0) && d.isDouble == 0;
  for (const DxfLoop& l : d.loops) {
    kept = kept && (l.type & kPolylineLoop) && l.closed == 1 && l.sources == 0;
    for (const DxfVertex& v : l.vertices) kept = kept && v.hasBulge == (l.hasBulges != 0);
  }
  if (d.solid == 0 && d.type == kUserDefined) {
    const DxfLine expected = userLine(d.angle, d.space);
    kept = kept && d.lines.size() == 1;
    if (kept) {
      const DxfLine& l = d.lines[0];
      kept = near(l.angle, expected.angle, 360) && l.baseX == 0 && l.baseY == 0 &&
             near(l.offsetX, expected.offsetX, d.space) && near(l.offsetY, expected.offsetY, d.space) && l.dashes == 0;
    }
  } else {
    kept = kept && d.lines.empty();
  }
  if (!kept) return Acad::eMakeMeProxy;
  elevation_ = d.elevationPoint.z;
  normal_ = d.normal;
  name_ = d.name;
  associative_ = d.associative != 0;
  style_ = d.style;
  type_ = static_cast<HatchPatternType>(d.type);
  angle_ = d.angle * M_PI / 180.0;
  space_ = d.space;
  loops_.clear();
  for (const DxfLoop& l : d.loops) {
    Loop& loop = loops_.emplace_back(Loop{l.type & ~kPolylineLoop, {}, {}});
    for (const DxfVertex& v : l.vertices) {
      loop.vertices.append(v.point);
      if (v.hasBulge) loop.bulges.append(v.bulge);
    }
  }
  seeds_.setLogicalLength(0);
  for (const DxfSeed& p : d.seeds) seeds_.append(p.point);
  return Acad::eOk;
}
