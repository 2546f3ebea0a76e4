// The host hatch's DWG and DXF filing.
//
// DXF ("HATCH", subclass AcDbHatch): 10 elevation point (0, 0, elevation), 210 normal, 2 pattern name
// ("_USER" for a user-defined pattern without one), 70 solid fill, 71 associativity, 91 loop count; per loop
//   92 type (bit 2: a polyline loop; written on polyline loops, taken off when read), then
//      a polyline: 72 has bulges, 73 closed (0 or 1; followed as closed either way), 93 vertex count, per
//      vertex 10 point and 42 bulge (when it has bulges);
//      edges: 93 edge count and per edge 72 its type and its groups (AcDbHatchEdges.h);
//   97 source object count and 330 per source object;
// 75 hatch style, 76 pattern type; unless solid 52 angle, 41 space (the scale of a predefined pattern),
// 77 double, 78 definition line count, per line 53 angle, 43/44 base, 45/46 offset, 79 dash count and 49
// per dash; 47 pixel size (when not 0); 98 seed count and 10 per seed; when the record has them, the
// gradient groups: 450 kind (0: none), 451, 460 rotation, 461 centered, 452 one colour, 462 tint, 453 colour
// count and per colour 463 its value, 63 its index and 421 its RGB (each when it has one), 470 name.
//
// DWG: elevation, normal, associative, pattern type (Int16), name, space, angle, hatch style (Int16); Int32
// loop count, per loop its type (Int32), Int32 vertex count and the vertices, Int32 bulge count and the
// bulges (an edge loop: the polyline it is followed as); Int32 seed count and the seeds. That is the whole
// older record. Then the version word (Int16 1) and: Int32 loop count, per loop Bool edge loop, Bool closed
// flag, Int32 edge count and per edge its type (Int16) and values, Int32 source count and a soft pointer
// each; Bool double, pixel size, Int32 definition line count and per line angle, base, offset (2-d
// vectors), Int32 dash count and the dashes; the gradient: Bool present, kind, reserved, one colour (Int32
// each), rotation, centered, tint, name, Int32 colour count and per colour its value, Bool and Int16 index,
// Bool and Int32 RGB. A pattern type read out of range reads as predefined.
#include <algorithm>
#include <cmath>
#include <type_traits>

#include "db/AcDbDwgFields.h"
#include "db/AcDbHatch.h"
#include "db/AcDbHatchEdges.h"
#include "db/AcDbRecordFields.h"

using Edge = AcDbHatch::Edge;
using PatternLine = AcDbHatch::PatternLine;

namespace {

constexpr Adesk::Int32 kPolylineLoop = 2;  // the DXF loop type bit of a loop given as a polyline
constexpr Adesk::Int16 kLayoutVersion = 1;

AcGeVector2d asVector2d(const AcGePoint2d& p) { return {p.x, p.y}; }
AcGePoint2d asPoint2d(const AcGeVector2d& v) { return {v.x, v.y}; }
AcGePoint3d asPoint3d(const AcGeVector3d& v) { return {v.x, v.y, v.z}; }
AcGeVector3d asVector3d(const AcGePoint3d& p) { return p.asVector(); }
double degrees(double radians) { return radians * 180.0 / M_PI; }
double radians(double degrees) { return degrees * M_PI / 180.0; }

// ---- An edge's values through the three adapters of AcDbHatchEdges::fields.

struct EdgeDxfWriter {
  AcDbDxfFiler* f;
  void xy(int c, const AcGePoint2d& p) { f->writePoint2d(c, p); }
  void vec(int c, const AcGeVector2d& v) { f->writePoint2d(c, asPoint2d(v)); }
  void real(int c, double v) { f->writeDouble(c, v); }
  void angle(int c, double v) { f->writeDouble(c, degrees(v)); }
  void flag(int c, bool v) { f->writeInt16(c, v ? 1 : 0); }
  void int16(int c, Adesk::Int16 v) { f->writeInt16(c, v); }
  template <class L>
  void count(int c, const L& l) {
    f->writeInt32(c, l.length());
  }
  void reals(int c, const AcGeDoubleArray& l) {
    for (double v : l) f->writeDouble(c, v);
  }
  void weighted(int c, int cw, const AcGePoint2dArray& pts, const AcGeDoubleArray& w) {
    for (int i = 0; i < pts.length(); ++i) {
      f->writePoint2d(c, pts[i]);
      if (i < w.length()) f->writeDouble(cw, w[i]);
    }
  }
  void fitPoints(int cc, int c, const AcGePoint2dArray& pts) {
    if (pts.isEmpty()) return;
    f->writeInt32(cc, pts.length());
    for (const AcGePoint2d& p : pts) f->writePoint2d(c, p);
  }
  void tangents(int c0, int c1, bool has, const AcGeVector2d& t0, const AcGeVector2d& t1) {
    if (!has) return;
    f->writePoint2d(c0, asPoint2d(t0));
    f->writePoint2d(c1, asPoint2d(t1));
  }
};

// Takes one group into the edge, when the edge has a value of its code (taken says so); the counts read are
// kept to be checked against the lists.
struct EdgeDxfReader {
  const AcDbDxfValue* v = nullptr;
  bool taken = false;
  Adesk::Int64 knots = -1, controlPoints = -1, fits = 0;
  bool is(int c) {
    if (taken || v->code != c) return false;
    taken = true;
    return true;
  }
  void xy(int c, AcGePoint2d& p) {
    if (is(c)) p.set(v->v[0], v->v[1]);
  }
  void vec(int c, AcGeVector2d& p) {
    if (is(c)) p.set(v->v[0], v->v[1]);
  }
  void real(int c, double& d) {
    if (is(c)) d = v->v[0];
  }
  void angle(int c, double& d) {
    if (is(c)) d = radians(v->v[0]);
  }
  void flag(int c, bool& b) {
    if (is(c)) b = v->i != 0;
  }
  void int16(int c, Adesk::Int16& n) {
    if (is(c)) n = static_cast<Adesk::Int16>(v->i);
  }
  void count(int c, const AcGeDoubleArray&) {
    if (is(c)) knots = v->i;
  }
  void count(int c, const AcGePoint2dArray&) {
    if (is(c)) controlPoints = v->i;
  }
  void reals(int c, AcGeDoubleArray& l) {
    if (is(c)) l.append(v->v[0]);
  }
  void weighted(int c, int cw, AcGePoint2dArray& pts, AcGeDoubleArray& w) {
    if (is(c)) pts.append(AcGePoint2d(v->v[0], v->v[1]));
    if (is(cw)) w.append(v->v[0]);
  }
  void fitPoints(int cc, int c, AcGePoint2dArray& pts) {
    if (is(cc)) fits = v->i;
    if (is(c)) pts.append(AcGePoint2d(v->v[0], v->v[1]));
  }
  void tangents(int c0, int c1, bool& has, AcGeVector2d& t0, AcGeVector2d& t1) {
    if (is(c0)) t0.set(v->v[0], v->v[1]), has = true;
    if (is(c1)) t1.set(v->v[0], v->v[1]), has = true;
  }
};

template <class IO>
struct EdgeDwg {
  IO& io;
  template <class P>
  void xy(int, P& p) {
    io.template item<AcGeVector2d>(p, asVector2d, asPoint2d);
  }
  template <class V>
  void vec(int, V& v) {
    io.template item<AcGeVector2d>(v);
  }
  template <class D>
  void real(int, D& d) {
    io.template item<double>(d);
  }
  template <class D>
  void angle(int, D& d) {
    io.template item<double>(d);
  }
  template <class B>
  void flag(int, B& b) {
    io.template item<bool>(b);
  }
  template <class N>
  void int16(int, N& n) {
    io.template item<Adesk::Int16>(n);
  }
  template <class L>
  void count(int, L&) {}
  template <class L>
  void reals(int, L& l) {
    io.template list<Adesk::Int32>(l, [](auto& in, auto& d) { in.template item<double>(d); });
  }
  template <class P, class W>
  void weighted(int c, int, P& pts, W& w) {
    points(c, pts);
    reals(c, w);
  }
  template <class P>
  void fitPoints(int, int c, P& pts) {
    points(c, pts);
  }
  template <class B, class V>
  void tangents(int, int, B& has, V& t0, V& t1) {
    io.template item<bool>(has);
    if (has) {
      io.template item<AcGeVector2d>(t0);
      io.template item<AcGeVector2d>(t1);
    }
  }
  template <class P>
  void points(int, P& pts) {
    io.template list<Adesk::Int32>(pts,
                                   [](auto& in, auto& p) { in.template item<AcGeVector2d>(p, asVector2d, asPoint2d); });
  }
};

// Whether the edge of the type has a value of code c.
bool edgeHasCode(Adesk::Int16 type, int c) {
  Edge scratch;
  scratch.type = type;
  AcDbDxfValue v(c);
  EdgeDxfReader r;
  r.v = &v;
  AcDbHatchEdges::fields(r, scratch);
  return r.taken;
}

// Reads n edges, each opened by its 72 group, from the filer; false when the groups are not n sound edges
// of known types. A spline's 97 is its fit point count when fit points, tangents, another count or the next
// edge follow it; otherwise it is the loop's source count and is left to the loop.
bool readEdges(AcDbDxfFiler* f, Adesk::Int64 n, std::vector<Edge>& edges) {
  if (n < 0) return false;
  AcDbDxfValue v;
  for (Adesk::Int64 k = 0; k < n; ++k) {
    if (f->atEOF() || f->peekCode() != 72) return false;
    f->readValue(v);
    Edge e;
    e.type = static_cast<Adesk::Int16>(v.i);
    if (!AcDbHatchEdges::isKnownType(e.type)) return false;
    EdgeDxfReader r;
    while (!f->atEOF() && f->filerStatus() == Acad::eOk && edgeHasCode(e.type, f->peekCode())) {
      f->readValue(v);
      if (v.code == 97) {
        const int next = f->atEOF() ? -1 : f->peekCode();
        if (next != 11 && next != 12 && next != 13 && next != 72 && next != 97) {
          f->pushBackItem();
          break;
        }
      }
      r.v = &v;
      r.taken = false;
      AcDbHatchEdges::fields(r, e);
    }
    if (e.type == Edge::kSpline &&
        (r.knots != e.knots.length() || r.controlPoints != e.controlPoints.length() || r.fits != e.fitPoints.length()))
      return false;
    if (!AcDbHatchEdges::isSound(e)) return false;
    edges.push_back(std::move(e));
  }
  return f->filerStatus() == Acad::eOk;
}

// ---- The DXF image of a hatch: written from the hatch, read from a record, then checked before the hatch
// adopts it.

struct DxfVertex {
  AcGePoint2d point;
  double bulge = 0;
  bool hasBulge = false;
};
struct DxfLoop {
  Adesk::Int32 type = kPolylineLoop;
  Adesk::Int16 hasBulges = 0, closed = 1;
  std::vector<DxfVertex> vertices;
  std::vector<Edge> edges;
  bool edgesBad = false;
  std::vector<AcDbObjectId> sources;
};
struct DxfLine {  // a pattern definition line
  double angle = 0, baseX = 0, baseY = 0, offsetX = 0, offsetY = 0;
  std::vector<double> dashes;
};
struct DxfSeed {
  AcGePoint2d point;
};
struct DxfHatch {
  AcGePoint3d elevationPoint;
  AcGeVector3d normal{0, 0, 1};
  std::wstring name;
  Adesk::Int16 solid = 0, associative = 0, style = 0, type = 1, isDouble = 0;
  double angle = 0, space = 1, pixelSize = 0;
  std::vector<DxfLoop> loops;
  std::vector<DxfLine> lines;
  std::vector<DxfSeed> seeds;
  bool hasGradient = false;  // the record had the gradient groups (450 opens them)
  Adesk::Int32 gradientKind = 0, gradientReserved = 0, oneColour = 0;
  double gradientRotation = 0, gradientCentered = 0, tint = 0;
  std::vector<AcDbHatch::Gradient::Colour> colours;
  std::wstring gradientName;
};

bool notSolid(const DxfHatch& h) { return h.solid == 0; }
bool hasGradient(const DxfHatch& h) { return h.hasGradient; }
using Colour = AcDbHatch::Gradient::Colour;
bool isPolyline(const DxfLoop& l) { return (l.type & kPolylineLoop) != 0; }

// 93: a polyline's vertex count, or an edge loop's edge count and its edges.
constexpr AcDbField<DxfLoop> loopCount() {
  AcDbField<DxfLoop> f = AcDbFieldKinds<DxfLoop>::countOf<&DxfLoop::vertices, Adesk::Int32>(93);
  f.dxfOut = [](const DxfLoop& l, AcDbDxfFiler* fl, int c) {
    if (isPolyline(l)) {
      fl->writeInt32(c, static_cast<Adesk::Int32>(l.vertices.size()));
      return;
    }
    fl->writeInt32(c, static_cast<Adesk::Int32>(l.edges.size()));
    EdgeDxfWriter w{fl};
    for (const Edge& e : l.edges) {
      fl->writeInt16(72, e.type);
      AcDbHatchEdges::fields(w, e);
    }
  };
  f.dxfIn = [](DxfLoop& l, const AcDbDxfValue& v, AcDbFieldRead& rd) {
    rd.noteCount(v.i);
    if (!isPolyline(l) && !readEdges(rd.filer(), v.i, l.edges)) {
      l.edgesBad = true;
      rd.proxy();
    }
  };
  f.size = [](const DxfLoop& l) {
    return static_cast<Adesk::Int64>(isPolyline(l) ? l.vertices.size() : l.edges.size());
  };
  return f;
}
// 330 per source object.
constexpr AcDbField<DxfLoop> loopSources() {
  AcDbField<DxfLoop> f;
  f.code = 330;
  f.dxfOut = [](const DxfLoop& l, AcDbDxfFiler* fl, int c) {
    for (const AcDbObjectId& id : l.sources) fl->writeObjectId(c, id);
  };
  f.dxfIn = [](DxfLoop& l, const AcDbDxfValue& v, AcDbFieldRead&) { l.sources.push_back(v.id); };
  return f;
}

constexpr auto kDxfVertex = acdbFields<DxfVertex>({
    AcDbFieldKinds<DxfVertex>::xy<&DxfVertex::point>(10),
    AcDbFieldKinds<DxfVertex>::real<&DxfVertex::bulge>(42)
        .when([](const DxfVertex& v) { return v.hasBulge; })
        .reading([](DxfVertex& v, const AcDbDxfValue& g, AcDbFieldRead&) { v.bulge = g.v[0], v.hasBulge = true; })
        .once(),
});
constexpr auto kDxfLoop = acdbFields<DxfLoop>({
    AcDbFieldKinds<DxfLoop>::int32<&DxfLoop::type>(92),
    AcDbFieldKinds<DxfLoop>::int16<&DxfLoop::hasBulges>(72).when(isPolyline),
    AcDbFieldKinds<DxfLoop>::int16<&DxfLoop::closed>(73).when(isPolyline),
    loopCount().absentMeansNone(),
    AcDbFieldKinds<DxfLoop>::repeated<&DxfLoop::vertices, kDxfVertex>(),
    AcDbFieldKinds<DxfLoop>::countOf<&DxfLoop::sources, Adesk::Int32>(97).absentMeansNone(),
    loopSources(),
});
constexpr auto kDxfColour = acdbFields<Colour>({
    AcDbFieldKinds<Colour>::real<&Colour::value>(463),
    AcDbFieldKinds<Colour>::int16<&Colour::index>(63)
        .when([](const Colour& c) { return c.hasIndex; })
        .reading([](Colour& c, const AcDbDxfValue& g, AcDbFieldRead&) {
          c.index = static_cast<Adesk::Int16>(g.i), c.hasIndex = true;
        }),
    AcDbFieldKinds<Colour>::int32<&Colour::rgb>(421)
        .when([](const Colour& c) { return c.hasRgb; })
        .reading([](Colour& c, const AcDbDxfValue& g, AcDbFieldRead&) {
          c.rgb = static_cast<Adesk::Int32>(g.i), c.hasRgb = true;
        }),
});
constexpr auto kDxfLine = acdbFields<DxfLine>({
    AcDbFieldKinds<DxfLine>::real<&DxfLine::angle>(53),
    AcDbFieldKinds<DxfLine>::real<&DxfLine::baseX>(43),
    AcDbFieldKinds<DxfLine>::real<&DxfLine::baseY>(44),
    AcDbFieldKinds<DxfLine>::real<&DxfLine::offsetX>(45),
    AcDbFieldKinds<DxfLine>::real<&DxfLine::offsetY>(46),
    AcDbFieldKinds<DxfLine>::countOf<&DxfLine::dashes, Adesk::Int16>(79).absentMeansNone(),
    AcDbFieldKinds<DxfLine>::list<&DxfLine::dashes, double>(49),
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
    AcDbFieldKinds<DxfHatch>::real<&DxfHatch::pixelSize>(47).when([](const DxfHatch& h) { return h.pixelSize != 0; }),
    AcDbFieldKinds<DxfHatch>::countOf<&DxfHatch::seeds, Adesk::Int32>(98).absentMeansNone(),
    AcDbFieldKinds<DxfHatch>::repeated<&DxfHatch::seeds, kDxfSeed>(),
    AcDbFieldKinds<DxfHatch>::int32<&DxfHatch::gradientKind>(450)
        .when(hasGradient)
        .reading([](DxfHatch& h, const AcDbDxfValue& g, AcDbFieldRead&) {
          h.gradientKind = static_cast<Adesk::Int32>(g.i), h.hasGradient = true;
        }),
    AcDbFieldKinds<DxfHatch>::int32<&DxfHatch::gradientReserved>(451).when(hasGradient),
    AcDbFieldKinds<DxfHatch>::real<&DxfHatch::gradientRotation>(460).when(hasGradient),
    AcDbFieldKinds<DxfHatch>::real<&DxfHatch::gradientCentered>(461).when(hasGradient),
    AcDbFieldKinds<DxfHatch>::int32<&DxfHatch::oneColour>(452).when(hasGradient),
    AcDbFieldKinds<DxfHatch>::real<&DxfHatch::tint>(462).when(hasGradient),
    AcDbFieldKinds<DxfHatch>::countOf<&DxfHatch::colours, Adesk::Int32>(453).when(hasGradient).absentMeansNone(),
    AcDbFieldKinds<DxfHatch>::repeated<&DxfHatch::colours, kDxfColour>(),
    AcDbFieldKinds<DxfHatch>::text<&DxfHatch::gradientName>(470).when(hasGradient),
});

bool isSolidPattern(int type, const std::wstring& name) { return type == AcDbHatch::kPreDefined && name == L"SOLID"; }

// The definition lines of a user-defined family: through the origin at the angle (degrees), offset by the
// space across it; a double family adds the one across it.
std::vector<DxfLine> userLines(double angleDegrees, double space, bool isDouble) {
  std::vector<DxfLine> out;
  for (double a : {angleDegrees, angleDegrees + 90}) {
    const double r = radians(a);
    out.push_back({a, 0, 0, -std::sin(r) * space, std::cos(r) * space, {}});
    if (!isDouble) break;
  }
  return out;
}

bool near(double a, double b, double scale) { return std::fabs(a - b) <= 1e-9 * std::max(1.0, scale); }

bool sameLines(const std::vector<DxfLine>& a, const std::vector<DxfLine>& b, double space) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (!near(a[i].angle, b[i].angle, 360) || a[i].baseX != b[i].baseX || a[i].baseY != b[i].baseY ||
        !near(a[i].offsetX, b[i].offsetX, space) || !near(a[i].offsetY, b[i].offsetY, space) ||
        a[i].dashes != b[i].dashes)
      return false;
  return true;
}

DxfLine dxfLineOf(const PatternLine& l) {
  return {degrees(l.angle), l.base.x, l.base.y, l.offset.x, l.offset.y, {l.dashes.begin(), l.dashes.end()}};
}
PatternLine patternLineOf(const DxfLine& l) {
  PatternLine p{radians(l.angle), {l.baseX, l.baseY}, {l.offsetX, l.offsetY}, {}};
  for (double d : l.dashes) p.dashes.append(d);
  return p;
}

bool finiteLine(const DxfLine& l) {
  bool ok = std::isfinite(l.angle) && std::isfinite(l.baseX) && std::isfinite(l.baseY) && std::isfinite(l.offsetX) &&
            std::isfinite(l.offsetY);
  for (double d : l.dashes) ok = ok && std::isfinite(d);
  return ok;
}

}  // namespace

// The DWG image of a hatch; the older layout is its first part.
struct AcDbHatchFiling {
  using Loop = AcDbHatch::Loop;
  struct Image {
    double elevation = 0;
    AcGeVector3d normal{0, 0, 1};
    bool associative = false;
    AcDbHatch::HatchPatternType type = AcDbHatch::kPreDefined;
    std::wstring name;
    double space = 1, angle = 0;
    Adesk::Int16 style = 0;
    std::vector<Loop> loops;
    AcGePoint2dArray seeds;
    Adesk::Int16 version = 0;  // 0: the older layout
    std::vector<Loop> tails;   // each loop's edges and sources
    bool isDouble = false;
    double pixelSize = 0;
    std::vector<PatternLine> definition;
    AcDbHatch::Gradient gradient;
  };

  template <class IO, class Self>
  static void olderFields(IO& io, Self& h) {
    io.template item<double>(h.elevation);
    io.template item<AcGePoint3d>(h.normal, asPoint3d, asVector3d);
    io.template item<bool>(h.associative);
    io.template item<Adesk::Int16>(h.type, AcDbFiledAs::same, [](Adesk::Int16 v) {
      return v >= AcDbHatch::kUserDefined && v <= AcDbHatch::kCustomDefined
                 ? static_cast<AcDbHatch::HatchPatternType>(v)
                 : AcDbHatch::kPreDefined;
    });
    io.template item<std::wstring>(h.name);
    io.template item<double>(h.space);
    io.template item<double>(h.angle);
    io.template item<Adesk::Int16>(h.style);
    io.template list<Adesk::Int32>(h.loops, [](auto& in, auto& l) {
      in.template item<Adesk::Int32>(l.type);
      in.template list<Adesk::Int32>(
          l.vertices, [](auto& in2, auto& p) { in2.template item<AcGeVector2d>(p, asVector2d, asPoint2d); });
      in.template list<Adesk::Int32>(l.bulges, [](auto& in2, auto& b) { in2.template item<double>(b); });
    });
    io.template list<Adesk::Int32>(h.seeds,
                                   [](auto& in, auto& p) { in.template item<AcGeVector2d>(p, asVector2d, asPoint2d); });
  }

  // The current layout: the older record, then the version word and what came after it. A record that ends
  // after the older part is of the older layout.
  template <class IO, class Self>
  static void fields(IO& io, Self& h) {
    olderFields(io, h);
    if constexpr (IO::reading)
      if (io.filer()->itemsLeft() == 0) return;
    io.template item<Adesk::Int16>(h.version);
    io.template list<Adesk::Int32>(h.tails, [](auto& in, auto& l) {
      in.template item<bool>(l.edgeLoop);
      in.template item<bool>(l.closedFlag);
      in.template list<Adesk::Int32>(l.edges, [](auto& in2, auto& e) {
        in2.template item<Adesk::Int16>(e.type);
        EdgeDwg<std::remove_reference_t<decltype(in2)>> edge{in2};
        AcDbHatchEdges::fields(edge, e);
      });
      in.template list<Adesk::Int32>(l.sources, [](auto& in2, auto& id) { in2.template item<AcDbSoftPointerId>(id); });
    });
    io.template item<bool>(h.isDouble);
    io.template item<double>(h.pixelSize);
    io.template list<Adesk::Int32>(h.definition, [](auto& in, auto& l) {
      in.template item<double>(l.angle);
      in.template item<AcGeVector2d>(l.base, asVector2d, asPoint2d);
      in.template item<AcGeVector2d>(l.offset);
      in.template list<Adesk::Int32>(l.dashes, [](auto& in2, auto& d) { in2.template item<double>(d); });
    });
    io.template item<bool>(h.gradient.present);
    io.template item<Adesk::Int32>(h.gradient.kind);
    io.template item<Adesk::Int32>(h.gradient.reserved);
    io.template item<Adesk::Int32>(h.gradient.oneColour);
    io.template item<double>(h.gradient.rotation);
    io.template item<double>(h.gradient.centered);
    io.template item<double>(h.gradient.tint);
    io.template item<std::wstring>(h.gradient.name);
    io.template list<Adesk::Int32>(h.gradient.colours, [](auto& in, auto& c) {
      in.template item<double>(c.value);
      in.template item<bool>(c.hasIndex);
      in.template item<Adesk::Int16>(c.index);
      in.template item<bool>(c.hasRgb);
      in.template item<Adesk::Int32>(c.rgb);
    });
  }

  static Image imageOf(const AcDbHatch& h) {
    Image m;
    m.elevation = h.elevation_;
    m.normal = h.normal_;
    m.associative = h.associative_;
    m.type = h.type_;
    m.name = h.name_;
    m.space = h.space_;
    m.angle = h.angle_;
    m.style = h.style_;
    m.loops = h.loops_;
    m.seeds = h.seeds_;
    m.version = kLayoutVersion;
    m.tails = h.loops_;
    m.isDouble = h.double_;
    m.pixelSize = h.pixelSize_;
    m.definition = h.definition_;
    m.gradient = h.gradient_;
    return m;
  }

  // False when the parts of the image disagree (the hatch is left as it was).
  static bool adopt(AcDbHatch& h, Image&& m) {
    if (m.version != 0 && (m.version != kLayoutVersion || m.tails.size() != m.loops.size())) return false;
    for (std::size_t i = 0; i < m.tails.size(); ++i) {
      Loop& l = m.loops[i];
      l.edgeLoop = m.tails[i].edgeLoop;
      l.closedFlag = m.tails[i].closedFlag;
      l.sources = m.tails[i].sources;
      if (!l.edgeLoop) continue;
      l.edges = std::move(m.tails[i].edges);
      for (const Edge& e : l.edges)
        if (!AcDbHatchEdges::isSound(e)) return false;
      AcDbHatchEdges::follow(l.edges, l.vertices, l.bulges);
    }
    h.elevation_ = m.elevation;
    h.normal_ = m.normal;
    h.associative_ = m.associative;
    h.type_ = m.type;
    h.name_ = std::move(m.name);
    h.space_ = m.space;
    h.angle_ = m.angle;
    h.style_ = m.style;
    h.loops_ = std::move(m.loops);
    h.seeds_ = m.seeds;
    h.double_ = m.isDouble;
    h.pixelSize_ = m.pixelSize;
    h.definition_ = std::move(m.definition);
    h.gradient_ = std::move(m.gradient);
    return true;
  }

  static Acad::ErrorStatus dxfOut(const AcDbHatch& h, AcDbDxfFiler* filer) {
    DxfHatch d;
    d.elevationPoint = {0, 0, h.elevation_};
    d.normal = h.normal_;
    // Other programs take a user-defined pattern by its conventional name.
    d.name = h.type_ == AcDbHatch::kUserDefined && h.name_.empty() ? L"_USER" : h.name_;
    d.solid = isSolidPattern(h.type_, h.name_) ? 1 : 0;
    d.associative = h.associative_ ? 1 : 0;
    d.style = h.style_;
    d.type = static_cast<Adesk::Int16>(h.type_);
    d.angle = degrees(h.angle_);
    d.space = h.space_;
    d.isDouble = h.double_ ? 1 : 0;
    d.pixelSize = h.pixelSize_;
    const AcDbHatch::Gradient& g = h.gradient_;
    d.hasGradient = g.present;
    d.gradientKind = g.kind, d.gradientReserved = g.reserved, d.oneColour = g.oneColour;
    d.gradientRotation = g.rotation, d.gradientCentered = g.centered, d.tint = g.tint;
    d.colours = g.colours;
    d.gradientName = g.name;
    for (const Loop& l : h.loops_) {
      DxfLoop& dl = d.loops.emplace_back();
      for (const AcDbObjectId& id : l.sources)
        if (!id.isNull() && !id.isErased()) dl.sources.push_back(id);
      if (l.edgeLoop) {
        dl.type = l.type & ~kPolylineLoop;
        dl.edges = l.edges;
        continue;
      }
      dl.type = l.type | kPolylineLoop;
      dl.closed = l.closedFlag ? 1 : 0;
      dl.hasBulges = l.bulges.isEmpty() ? 0 : 1;
      for (int i = 0; i < l.vertices.length(); ++i)
        dl.vertices.push_back({l.vertices[i], i < l.bulges.length() ? l.bulges[i] : 0.0, dl.hasBulges != 0});
    }
    if (d.solid == 0) {
      if (!h.definition_.empty())
        for (const PatternLine& l : h.definition_) d.lines.push_back(dxfLineOf(l));
      else if (h.type_ == AcDbHatch::kUserDefined) d.lines = userLines(d.angle, h.space_, h.double_);
    }
    for (const AcGePoint2d& p : h.seeds_) d.seeds.push_back({p});
    acdbFieldsDxfWrite<kDxfHatch>(filer, d);
    return filer->filerStatus();
  }

  // A group the class does not keep, or a value it does not keep, makes the record a proxy.
  static Acad::ErrorStatus dxfIn(AcDbHatch& h, AcDbDxfFiler* filer) {
    DxfHatch d;
    if (Acad::ErrorStatus es = acdbFieldsDxfRead<kDxfHatch>(filer, d, AcDbOtherGroups::kMakeProxy); es != Acad::eOk)
      return es;
    // What the class keeps: closed polyline loops and sound edge loops, the solid flag of the pattern read,
    // definition lines of any pattern but "SOLID", no gradient.
    bool kept = d.elevationPoint.x == 0 && d.elevationPoint.y == 0 && d.type >= AcDbHatch::kUserDefined &&
                d.type <= AcDbHatch::kCustomDefined && d.solid == (isSolidPattern(d.type, d.name) ? 1 : 0) &&
                (d.isDouble == 0 || d.isDouble == 1);
    for (const DxfLoop& l : d.loops) {
      kept = kept && !l.edgesBad;
      if (isPolyline(l)) {
        kept = kept && (l.closed == 0 || l.closed == 1);
        for (const DxfVertex& v : l.vertices) kept = kept && v.hasBulge == (l.hasBulges != 0);
      }
    }
    for (const DxfLine& l : d.lines) kept = kept && finiteLine(l);
    if (d.solid != 0) kept = kept && d.lines.empty();
    if (!kept) return Acad::eMakeMeProxy;
    h.elevation_ = d.elevationPoint.z;
    h.normal_ = d.normal;
    h.name_ = d.name;
    h.associative_ = d.associative != 0;
    h.style_ = d.style;
    h.type_ = static_cast<AcDbHatch::HatchPatternType>(d.type);
    h.angle_ = radians(d.angle);
    h.space_ = d.space;
    h.double_ = d.isDouble != 0;
    h.pixelSize_ = d.pixelSize;
    h.gradient_ = {d.hasGradient,      d.gradientKind, d.gradientReserved,   d.oneColour,   d.gradientRotation,
                   d.gradientCentered, d.tint,         std::move(d.colours), d.gradientName};
    // A user-defined pattern whose lines are its own family keeps none of its own.
    h.definition_.clear();
    if (d.solid == 0 && !(d.type == AcDbHatch::kUserDefined &&
                          sameLines(d.lines, userLines(d.angle, d.space, d.isDouble != 0), d.space)))
      for (const DxfLine& l : d.lines) h.definition_.push_back(patternLineOf(l));
    h.loops_.clear();
    for (DxfLoop& l : d.loops) {
      Loop& loop = h.loops_.emplace_back();
      loop.type = l.type & ~kPolylineLoop;
      for (const AcDbObjectId& id : l.sources) loop.sources.append(id);
      if (!isPolyline(l)) {
        loop.edgeLoop = true;
        loop.edges = std::move(l.edges);
        AcDbHatchEdges::follow(loop.edges, loop.vertices, loop.bulges);
        continue;
      }
      loop.closedFlag = l.closed != 0;
      for (const DxfVertex& v : l.vertices) {
        loop.vertices.append(v.point);
        if (v.hasBulge) loop.bulges.append(v.bulge);
      }
    }
    h.seeds_.setLogicalLength(0);
    for (const DxfSeed& p : d.seeds) h.seeds_.append(p.point);
    return Acad::eOk;
  }
};

Acad::ErrorStatus AcDbHatch::dwgOutFields(AcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (Acad::ErrorStatus es = AcDbEntity::dwgOutFields(filer); es != Acad::eOk) return es;
  const AcDbHatchFiling::Image image = AcDbHatchFiling::imageOf(*this);
  AcDbDwgFieldWriter io(filer);
  AcDbHatchFiling::fields(io, image);
  return io.finish();
}

Acad::ErrorStatus AcDbHatch::dwgInFields(AcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (Acad::ErrorStatus es = AcDbEntity::dwgInFields(filer); es != Acad::eOk) return es;
  AcDbHatchFiling::Image image;
  AcDbDwgFieldReader io(filer);
  AcDbHatchFiling::fields(io, image);
  if (Acad::ErrorStatus es = io.finish(); es != Acad::eOk) return es;
  return AcDbHatchFiling::adopt(*this, std::move(image)) ? Acad::eOk : Acad::eInvalidInput;
}

Acad::ErrorStatus AcDbHatch::dxfOutFields(AcDbDxfFiler* filer) const {
  assertReadEnabled();
  if (Acad::ErrorStatus es = AcDbEntity::dxfOutFields(filer); es != Acad::eOk) return es;
  filer->writeString(100, L"AcDbHatch");
  return AcDbHatchFiling::dxfOut(*this, filer);
}

Acad::ErrorStatus AcDbHatch::dxfInFields(AcDbDxfFiler* filer) {
  assertWriteEnabled();
  if (Acad::ErrorStatus es = AcDbEntity::dxfInFields(filer); es != Acad::eOk) return es;
  if (!filer->atSubclassData(L"AcDbHatch")) return Acad::eBadDxfSequence;
  return AcDbHatchFiling::dxfIn(*this, filer);
}
