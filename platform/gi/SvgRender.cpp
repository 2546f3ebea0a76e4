#include "gi/SvgRender.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "db/AcDbBlockTable.h"
#include "db/AcDbDatabase.h"

namespace svgrender {

void colourOf(int index, int rgb[3]) {
  static const int kBase[10][3] = {{0, 0, 0},   {255, 0, 0},   {255, 255, 0}, {0, 255, 0},     {0, 255, 255},
                                   {0, 0, 255}, {255, 0, 255}, {0, 0, 0},     {128, 128, 128}, {192, 192, 192}};
  static const int kGreys[6] = {51, 91, 132, 173, 214, 255};
  if (index < 1 || index > 255) index = 7;
  if (index < 10) {
    for (int k = 0; k < 3; ++k) rgb[k] = kBase[index][k];
    return;
  }
  if (index >= 250) {
    for (int k = 0; k < 3; ++k) rgb[k] = kGreys[index - 250];
    return;
  }
  // 10-249: 24 hues 15 degrees apart, each in five values, full and half saturation.
  static const double kValues[5] = {255, 204, 153, 127, 76};
  const int hue = (index - 10) / 10, shade = (index - 10) % 10;
  const double v = kValues[shade / 2];
  const double h = hue * 15.0 / 60.0;
  const int sector = static_cast<int>(h);
  const double f = h - sector;
  double c[3];
  switch (sector) {
    case 0: c[0] = 1, c[1] = f, c[2] = 0; break;
    case 1: c[0] = 1 - f, c[1] = 1, c[2] = 0; break;
    case 2: c[0] = 0, c[1] = 1, c[2] = f; break;
    case 3: c[0] = 0, c[1] = 1 - f, c[2] = 1; break;
    case 4: c[0] = f, c[1] = 0, c[2] = 1; break;
    default: c[0] = 1, c[1] = 0, c[2] = 1 - f; break;
  }
  for (int k = 0; k < 3; ++k) {
    const double part = shade % 2 == 0 ? c[k] : 0.5 + c[k] * 0.5;
    rgb[k] = static_cast<int>(v * part);
  }
}

std::vector<gitest::Primitive> regenModelSpace(AcDbDatabase* db, const gitest::View& view) {
  gitest::RecordingDraw rec;
  rec.view = view;
  AcDbBlockTableRecord* space = nullptr;
  if (db == nullptr || acdbOpenObject(space, db->modelSpaceId(), AcDb::kForRead) != Acad::eOk) return {};
  const std::vector<AcDbObjectId> ids = space->entityIds();
  space->close();
  for (const AcDbObjectId& id : ids) {
    AcDbEntity* ent = nullptr;
    if (acdbOpenAcDbEntity(ent, id, AcDb::kForRead) != Acad::eOk) continue;
    rec.setTraitsFrom(ent);
    rec.pass = gitest::Pass::kWorld;
    if (!ent->worldDraw(rec.world())) {
      rec.setTraitsFrom(ent);
      rec.pass = gitest::Pass::kViewport;
      ent->viewportDraw(rec.viewport());
    }
    ent->close();
  }
  return std::move(rec.log);
}

namespace {

// A number with four decimals at most, trailing zeros dropped ("-0" as "0"), appended to out.
void appendNum(std::string& out, double d) {
  if (!std::isfinite(d)) d = 0.0;
  char buf[400];  // fixed notation of the largest double with four decimals fits
  char* end = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::fixed, 4).ptr;
  while (end[-1] == '0') --end;
  if (end[-1] == '.') --end;
  if (end - buf == 2 && buf[0] == '-' && buf[1] == '0') buf[0] = '0', end = buf + 1;
  out.append(buf, end);
}

std::string num(double d) {
  std::string s;
  appendNum(s, d);
  return s;
}

std::string colour(Adesk::UInt16 index) {
  int rgb[3];
  colourOf(index, rgb);
  char buf[16];
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x", rgb[0], rgb[1], rgb[2]);
  return buf;
}

std::string escaped(const std::wstring& text) {
  std::string out;
  for (wchar_t ch : text) {
    if (ch == L'&') out += "&amp;";
    else if (ch == L'<') out += "&lt;";
    else if (ch == L'>') out += "&gt;";
    else if (ch < 0x20 || (ch >= 0xD800 && ch <= 0xDFFF) || ch == 0xFFFE || ch == 0xFFFF || ch > 0x10FFFF) out += '?';
    else if (ch < 0x7F) out += static_cast<char>(ch);
    else out += "&#" + std::to_string(static_cast<unsigned long>(ch)) + ";";
  }
  return out;
}

// A text's lines: "\r\n", "\n" and "\r" each end one.
std::vector<std::wstring> textLines(const std::wstring& text) {
  std::vector<std::wstring> lines(1);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == L'\r' || text[i] == L'\n') {
      if (text[i] == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n') ++i;
      lines.emplace_back();
    } else {
      lines.back() += text[i];
    }
  }
  return lines;
}

// The distance between the baselines of a text's lines, in text heights.
constexpr double kLineSpacing = 5.0 / 3.0;

struct Box {
  double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
  void add(double x, double y) {
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
  }
  bool empty() const { return x0 > x1; }
};

// Model point to page point: eye x, and eye y downwards (the page's y grows down).
struct Projector {
  AcGeMatrix3d toEye;
  explicit Projector(const gitest::View& v) : toEye(v.modelToEye()) {}
  void operator()(const AcGePoint3d& p, double& x, double& y) const {
    const AcGePoint3d e = toEye * p;
    x = e.x;
    y = -e.y;
  }
};

struct Element {
  enum { kLine, kFill, kCircle, kText } kind;
  std::vector<double> xy;          // page points
  std::vector<std::size_t> rings;  // fill: where in xy each hole starts
  double r = 0.0;                  // circle radius; text: height
  double angle = 0.0;              // text rotation on the page, degrees
  double length = 0.0;             // text width by the metric
  std::wstring text;
  Adesk::UInt16 colour = 7;
  int weight = -1;
};

void addPoints(Element& el, const std::vector<AcGePoint3d>& pts, const Projector& project, Box& box) {
  el.xy.reserve(el.xy.size() + 2 * pts.size());
  for (const AcGePoint3d& p : pts) {
    double x, y;
    project(p, x, y);
    el.xy.push_back(x);
    el.xy.push_back(y);
    box.add(x, y);
  }
}

std::vector<AcGePoint3d> circlePoints(const AcGePoint3d& c, double r, const AcGeVector3d& normal) {
  const AcGeMatrix3d toWorld = AcGeMatrix3d::planeToWorld(normal.isZeroLength() ? AcGeVector3d::kZAxis : normal);
  const AcGeVector3d u = toWorld * AcGeVector3d::kXAxis, v = toWorld * AcGeVector3d(0, 1, 0);
  std::vector<AcGePoint3d> pts;
  for (int i = 0; i <= 48; ++i) {
    const double a = i * 2.0 * M_PI / 48.0;
    pts.push_back(c + u * (r * std::cos(a)) + v * (r * std::sin(a)));
  }
  return pts;
}

// A fill with holes as path data: each ring moved to, drawn through and closed.
std::string ringsPath(const Element& el) {
  std::vector<std::size_t> starts{0};
  starts.insert(starts.end(), el.rings.begin(), el.rings.end());
  starts.push_back(el.xy.size());
  std::string d;
  for (std::size_t r = 0; r + 1 < starts.size(); ++r) {
    for (std::size_t i = starts[r]; i + 1 < starts[r + 1]; i += 2) {
      d += (d.empty() ? "M" : i == starts[r] ? " M" : " L") + num(el.xy[i]) + "," + num(el.xy[i + 1]);
    }
    d += " Z";
  }
  return d;
}

}  // namespace

std::string toSvg(const std::vector<gitest::Primitive>& log, const gitest::View& view) {
  using gitest::Kind;
  const Projector project(view);
  const AcGeVector3d viewDir = view.direction.normal();
  Box box;
  std::vector<Element> elements;
  for (const gitest::Primitive& p : log) {
    Element el;
    el.colour = p.shownColor();
    el.weight = p.traits.lineWeight;
    switch (p.kind) {
      case Kind::kPolyline:
      case Kind::kPolylineEye:
        if (p.model.empty()) continue;
        el.kind = Element::kLine;
        addPoints(el, p.model, project, box);
        break;
      case Kind::kPolygon:
        if (p.model.size() < 2) continue;
        el.kind = p.traits.fill == kAcGiFillAlways ? Element::kFill : Element::kLine;
        addPoints(el, p.model, project, box);
        if (el.kind == Element::kLine) el.xy.insert(el.xy.end(), el.xy.begin(), el.xy.begin() + 2);
        break;
      case Kind::kShell: {
        // Each visible face as a filled polygon, with its holes (the negative counts after it) as one
        // even-odd path.
        std::size_t face = 0;
        bool faceKept = false;
        for (std::size_t i = 0; i < p.faces.size();) {
          const long k = p.faces[i];
          const std::size_t count = static_cast<std::size_t>(k < 0 ? -k : k);
          std::vector<AcGePoint3d> pts;
          for (std::size_t j = 1; j <= count && i + j < p.faces.size(); ++j) {
            const long v = p.faces[i + j];
            if (v >= 0 && static_cast<std::size_t>(v) < p.model.size()) pts.push_back(p.model[v]);
          }
          i += count + 1;
          if (k < 0) {
            if (faceKept && pts.size() >= 3) {
              elements.back().rings.push_back(elements.back().xy.size());
              addPoints(elements.back(), pts, project, box);
            }
            continue;
          }
          if (k == 0) continue;
          const bool visible = face >= p.faceVisibility.size() || p.faceVisibility[face] == kAcGiVisible;
          Element f;
          f.kind = Element::kFill;
          f.colour = face < p.faceColors.size() && p.faceColors[face] > 0 && p.faceColors[face] < 256
                         ? static_cast<Adesk::UInt16>(p.faceColors[face])
                         : el.colour;
          faceKept = visible && pts.size() >= 3;
          if (faceKept) {
            addPoints(f, pts, project, box);
            elements.push_back(std::move(f));
          }
          ++face;
        }
        continue;
      }
      case Kind::kCircle: {
        if (p.model.empty()) continue;
        const AcGeVector3d n = p.transform * p.normal;
        if (n.isParallelTo(viewDir)) {
          el.kind = Element::kCircle;
          addPoints(el, p.model, project, box);
          el.r = p.radius;
          box.add(el.xy[0] - el.r, el.xy[1] - el.r);
          box.add(el.xy[0] + el.r, el.xy[1] + el.r);
        } else {
          el.kind = Element::kLine;
          addPoints(el, circlePoints(p.model[0], p.radius, n), project, box);
        }
        break;
      }
      case Kind::kText:
      case Kind::kStyledText: {
        if (p.model.empty() || p.text.empty()) continue;
        const double scale = p.transform.scale();
        const double height = p.height * scale;
        double ax, ay, bx, by;
        project(p.model[0], ax, ay);
        project(p.model[0] + p.direction.normal(), bx, by);
        double dx = bx - ax, dy = by - ay;
        const double len = std::hypot(dx, dy);
        if (len > 0) dx /= len, dy /= len;
        else dx = 1, dy = 0;
        // A line break starts the next line one line spacing further down the text (down on the page is
        // (-dy, dx) turned with the text); an empty line draws nothing.
        const std::vector<std::wstring> lines = textLines(p.text);
        for (std::size_t k = 0; k < lines.size(); ++k) {
          if (lines[k].empty()) continue;
          Element line = el;
          line.kind = Element::kText;
          line.text = lines[k];
          line.r = height;
          line.length = static_cast<double>(lines[k].size()) * height * p.widthFactor;
          line.angle = std::atan2(dy, dx) * 180.0 / M_PI;
          const double down = static_cast<double>(k) * kLineSpacing * height;
          const double x = ax - dy * down, y = ay + dx * down;
          line.xy = {x, y};
          // The line's box: along the baseline, and up (the page's up is -y, turned with the text).
          box.add(x, y);
          box.add(x + dx * line.length, y + dy * line.length);
          box.add(x + dy * height, y - dx * height);
          box.add(x + dx * line.length + dy * height, y + dy * line.length - dx * height);
          elements.push_back(std::move(line));
        }
        continue;
      }
      case Kind::kDraw: continue;
    }
    elements.push_back(std::move(el));
  }

  double x0 = 0, y0 = 0, w = 1, h = 1;
  if (!box.empty()) {
    w = box.x1 - box.x0, h = box.y1 - box.y0;
    const double margin = std::max(std::max(w, h) * 0.02, 0.5);
    x0 = box.x0 - margin, y0 = box.y0 - margin;
    w += 2 * margin, h += 2 * margin;
  }
  const double stroke = std::max(w, h) / 1000.0;
  const int pixelsWide = 1000;
  const int pixelsHigh = std::max(1, static_cast<int>(std::lround(pixelsWide * h / w)));

  std::string out;
  out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  out += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(pixelsWide) + "\" height=\"" +
         std::to_string(pixelsHigh) + "\" viewBox=\"" + num(x0) + " " + num(y0) + " " + num(w) + " " + num(h) + "\">\n";
  out += "<rect x=\"" + num(x0) + "\" y=\"" + num(y0) + "\" width=\"" + num(w) + "\" height=\"" + num(h) +
         "\" fill=\"#ffffff\"/>\n";
  out += "<g fill=\"none\" stroke-linecap=\"round\" stroke-linejoin=\"round\" stroke-width=\"" + num(stroke) + "\">\n";
  // The points of an element as x,y pairs apart, straight into out.
  auto points = [&out](const Element& el) {
    for (std::size_t i = 0; i + 1 < el.xy.size(); i += 2) {
      if (i > 0) out += ' ';
      appendNum(out, el.xy[i]);
      out += ',';
      appendNum(out, el.xy[i + 1]);
    }
  };
  for (const Element& el : elements) {
    const std::string c = colour(el.colour);
    switch (el.kind) {
      case Element::kLine: {
        out += "<polyline points=\"";
        points(el);
        out += "\" stroke=\"";
        out += c;
        out += '"';
        if (el.weight > 0) {
          out += " stroke-width=\"";
          appendNum(out, stroke * (1.0 + el.weight / 25.0));
          out += '"';
        }
        out += "/>\n";
        break;
      }
      case Element::kFill:
        if (el.rings.empty()) {
          out += "<polygon points=\"";
          points(el);
          out += "\" fill=\"" + c + "\" stroke=\"" + c + "\"/>\n";
          break;
        }
        out += "<path d=\"" + ringsPath(el) + "\" fill-rule=\"evenodd\" fill=\"" + c + "\" stroke=\"" + c + "\"/>\n";
        break;
      case Element::kCircle:
        out += "<circle cx=\"" + num(el.xy[0]) + "\" cy=\"" + num(el.xy[1]) + "\" r=\"" + num(el.r) + "\" stroke=\"" +
               c + "\"/>\n";
        break;
      case Element::kText: {
        const std::string x = num(el.xy[0]), y = num(el.xy[1]);
        out += "<text x=\"" + x + "\" y=\"" + y + "\" font-family=\"monospace\" font-size=\"" + num(el.r) + "\"";
        if (el.length > 0) out += " textLength=\"" + num(el.length) + "\" lengthAdjust=\"spacingAndGlyphs\"";
        if (num(el.angle) != "0") out += " transform=\"rotate(" + num(el.angle) + " " + x + " " + y + ")\"";
        out += " fill=\"" + c + "\" stroke=\"none\">" + escaped(el.text) + "</text>\n";
        break;
      }
    }
  }
  out += "</g>\n</svg>\n";
  return out;
}

}  // namespace svgrender
