#include "gi/SvgRender.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <utility>

#include "PointTransform.h"
#include "db/AcDbBlockTable.h"
#include "db/AcDbDatabase.h"
#include "gi/DrawScope.h"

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

namespace {

// Each model-space entity of db through rec, as the host draws it.
void drawModelSpace(AcDbDatabase* db, gistub::RecordingDraw& rec) {
  const gistub::DrawScope scope;  // nothing changes the drawing while model space is drawn
  AcDbBlockTableRecord* space = nullptr;
  if (db == nullptr || acdbOpenObject(space, db->modelSpaceId(), AcDb::kForRead) != Acad::eOk) return;
  const std::vector<AcDbObjectId> ids = space->entityIds();
  space->close();
  for (const AcDbObjectId& id : ids) {
    AcDbEntity* ent = nullptr;
    if (acdbOpenAcDbEntity(ent, id, AcDb::kForRead) != Acad::eOk) continue;
    rec.drawEntity(ent);
    ent->close();
  }
}

// The room writeNum may need: fixed notation of the largest double with four decimals fits.
constexpr std::size_t kNumRoom = 400;

// The exact decimal rounding, for values the short form leaves.
char* writeNumExactly(char* buf, double d) {
  char* end = std::to_chars(buf, buf + kNumRoom, d, std::chars_format::fixed, 4).ptr;
  while (end[-1] == '0') --end;
  if (end[-1] == '.') --end;
  if (end - buf == 2 && buf[0] == '-' && buf[1] == '0') buf[0] = '0', end = buf + 1;
  return end;
}

// A number with four decimals at most, trailing zeros dropped ("-0" as "0"), written at buf (kNumRoom
// bytes); answers its end.
//
// Most values are written from their ten-thousandths as an integer: below 10^9, |d| x 10^4 is within 0.001 of
// its exact value, so it rounds as the exact decimal expansion does unless its fraction lies that close to a
// half; those, and larger values, take the exact rounding.
char* writeNum(char* buf, double d) {
  if (!std::isfinite(d)) d = 0.0;
  const double a = std::fabs(d);
  if (!(a < 1e9)) return writeNumExactly(buf, d);
  const double scaled = a * 1e4;
  // Below 10^13 the truncation is the floor, and the whole part converts back exactly (as a signed integer,
  // which the processor converts in one instruction each way).
  const std::int64_t whole = static_cast<std::int64_t>(scaled);
  const double fraction = scaled - static_cast<double>(whole);
  if (std::fabs(fraction - 0.5) < 0.004) return writeNumExactly(buf, d);
  const std::uint64_t n = static_cast<std::uint64_t>(whole) + (fraction > 0.5 ? 1 : 0);
  static constexpr char kPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839404142434445464748495051525354"
      "555657585960616263646566676869707172737475767778798081828384858687888990919293949596979899";
  std::uint32_t integer = static_cast<std::uint32_t>(n / 10000);  // below 10^9
  const unsigned decimals = static_cast<unsigned>(n % 10000);
  auto pair = [](char* at, unsigned v) { std::memcpy(at, kPairs + 2 * v, 2); };
  char* p = buf;
  if (d < 0 && n != 0) *p++ = '-';
  if (integer < 10) {
    *p++ = static_cast<char>('0' + integer);
  } else if (integer < 100) {
    pair(p, integer);
    p += 2;
  } else if (integer < 10000) {
    const unsigned hi = integer / 100;
    if (hi < 10) *p++ = static_cast<char>('0' + hi);
    else {
      pair(p, hi);
      p += 2;
    }
    pair(p, integer % 100);
    p += 2;
  } else {
    // Written backwards from the middle of digits, then copied 16 bytes at once (nine digits at most, so the
    // copy stays within digits and, from p, within buf).
    char digits[32] = {};
    char* q = digits + 16;
    while (integer >= 100) {
      q -= 2;
      pair(q, integer % 100);
      integer /= 100;
    }
    if (integer >= 10) {
      q -= 2;
      pair(q, integer);
    } else {
      *--q = static_cast<char>('0' + integer);
    }
    std::memcpy(p, q, 16);
    p += digits + 16 - q;
  }
  if (decimals != 0) {
    // Four decimals with the trailing zeros cut: "h1h2l1l2", "h1h2l1", "h1h2" or "h1".
    *p++ = '.';
    const unsigned hi = decimals / 100, lo = decimals % 100;
    pair(p, hi);
    if (lo == 0) {
      p += hi % 10 == 0 ? 1 : 2;
    } else {
      pair(p + 2, lo);
      p += lo % 10 == 0 ? 3 : 4;
    }
  }
  return p;
}

void appendNum(std::string& out, double d) {
  char buf[kNumRoom];
  out.append(buf, writeNum(buf, d));
}

std::string num(double d) {
  std::string s;
  appendNum(s, d);
  return s;
}

// "#rrggbb" of each colour index, made once.
const char* colour(Adesk::UInt16 index) {
  struct Table {
    char text[256][8];
    Table() {
      for (int i = 0; i < 256; ++i) {
        int rgb[3];
        colourOf(i, rgb);
        std::snprintf(text[i], sizeof text[i], "#%02x%02x%02x", rgb[0], rgb[1], rgb[2]);
      }
    }
  };
  static const Table table;
  return table.text[index < 256 ? index : 7];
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
  // toEye keeps x and y as they are: ones on the diagonal, zeros (of either sign) elsewhere. A finite point's
  // eye x and y are then its own x and y, unless zero: only the sign of a zero sum depends on the terms.
  bool keepsXY = false;
  explicit Projector(const gistub::View& v) : toEye(v.modelToEye()) {
    keepsXY = true;
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c)
        if (toEye.entry[r][c] != (r == c ? 1.0 : 0.0)) keepsXY = false;
  }
  void operator()(const AcGePoint3d& p, double& x, double& y) const {
    if (keepsXY && p.x != 0.0 && p.y != 0.0 && std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) {
      x = p.x;
      y = -p.y;
      return;
    }
    const AcGePoint3d e = gistub::transformedPoint(toEye, p);
    x = e.x;
    y = -e.y;
  }
};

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

// The SVG of primitives taken one at a time: each becomes element text at once, and only the text, the
// extents and the places of the stroke widths that depend on them (the weighted lines') are kept until the
// end. Elements are written in drawing order.
class SvgWriter final : public gistub::PrimitiveSink {
 public:
  // The first block is reserved whole at once: it grows with no copying (untouched, its room costs nothing).
  explicit SvgWriter(const gistub::View& view) : project_(view), viewDir_(view.direction.normal()) {
    body_.reserve(kBlock + kBlock / 8);
  }

  void take(const gistub::Primitive& p) override;
  // The whole document: the header sized to the extents, the elements, the end. Called once, last.
  std::string finish();

 private:
  // The colour index p shows in; by-layer colours are looked up once per layer.
  Adesk::UInt16 shownColour(const gistub::Primitive& p);
  // Page points of pts into xy_, each added to the extents.
  void addPoints(const AcGePoint3d* pts, std::size_t n);
  void addPoints(const std::vector<AcGePoint3d>& pts) { addPoints(pts.data(), pts.size()); }
  // xy_ as "x,y x,y ...".
  void writePoints();
  void writeLine(Adesk::UInt16 colour, int weight);
  // A polyline straight from its model points: each projected, added to the extents and written at once.
  void writePolyline(const std::vector<AcGePoint3d>& pts, Adesk::UInt16 colour, int weight);
  // A line's stroke colour, its stroke width's place when weighted, and its end.
  void writeLineEnd(Adesk::UInt16 colour, int weight);
  void writeFill(Adesk::UInt16 colour);
  void writeCircle(double x, double y, double r, Adesk::UInt16 colour);
  void writeTexts(const gistub::Primitive& p, Adesk::UInt16 colour);
  void writeShell(const gistub::Primitive& p, Adesk::UInt16 colour);

  Projector project_;
  AcGeVector3d viewDir_;
  Box box_;
  // The element text: earlier text in blocks of about kBlock bytes, so that it grows with no copying, and the
  // block being written.
  static constexpr std::size_t kBlock = std::size_t{1} << 20;
  std::vector<std::string> filled_;
  std::size_t filledSize_ = 0;
  std::string body_;
  struct Weighted {
    std::size_t at;  // where in the element text the stroke width goes
    int weight;
  };
  std::vector<Weighted> weighted_;
  std::vector<double> xy_;          // the element's page points
  std::vector<std::size_t> rings_;  // a fill's holes: where in xy_ each starts
  std::vector<AcGePoint3d> face_;   // a shell face's model points
  std::unordered_map<AcDbObjectId, Adesk::UInt16> layerColours_;
  const std::pair<const AcDbObjectId, Adesk::UInt16>* lastLayer_ = nullptr;  // the layer looked up last
};

Adesk::UInt16 SvgWriter::shownColour(const gistub::Primitive& p) {
  if (p.traits.color != 256) return p.shownColor();
  if (lastLayer_ != nullptr && lastLayer_->first == p.traits.layer) return lastLayer_->second;
  auto found = layerColours_.find(p.traits.layer);
  if (found == layerColours_.end()) found = layerColours_.emplace(p.traits.layer, p.shownColor()).first;
  lastLayer_ = &*found;
  return found->second;
}

void SvgWriter::addPoints(const AcGePoint3d* pts, std::size_t n) {
  xy_.reserve(xy_.size() + 2 * n);
  for (std::size_t i = 0; i < n; ++i) {
    double x, y;
    project_(pts[i], x, y);
    xy_.push_back(x);
    xy_.push_back(y);
    box_.add(x, y);
  }
}

void SvgWriter::writePoints() {
  // Pairs are staged in a buffer on the stack and appended in runs, not one by one.
  constexpr std::size_t kPair = 2 * kNumRoom + 2;
  char stage[16 * kPair];
  char* p = stage;
  for (std::size_t i = 0; i + 1 < xy_.size(); i += 2) {
    if (p + kPair > stage + sizeof stage) {
      body_.append(stage, p);
      p = stage;
    }
    if (i > 0) *p++ = ' ';
    p = writeNum(p, xy_[i]);
    *p++ = ',';
    p = writeNum(p, xy_[i + 1]);
  }
  body_.append(stage, p);
}

void SvgWriter::writeLine(Adesk::UInt16 colour, int weight) {
  body_ += "<polyline points=\"";
  writePoints();
  writeLineEnd(colour, weight);
}

void SvgWriter::writePolyline(const std::vector<AcGePoint3d>& pts, Adesk::UInt16 colour, int weight) {
  // The element is staged whole on the stack (in runs, when long) and appended once.
  constexpr std::size_t kPair = 2 * kNumRoom + 2;
  constexpr std::size_t kTail = 32;
  char stage[16 * kPair + kTail];
  static constexpr char kOpen[] = "<polyline points=\"";
  std::memcpy(stage, kOpen, sizeof kOpen - 1);
  char* s = stage + sizeof kOpen - 1;
  for (std::size_t i = 0; i < pts.size(); ++i) {
    if (s + kPair + kTail > stage + sizeof stage) {
      body_.append(stage, s);
      s = stage;
    }
    double x, y;
    project_(pts[i], x, y);
    box_.add(x, y);
    if (i > 0) *s++ = ' ';
    s = writeNum(s, x);
    *s++ = ',';
    s = writeNum(s, y);
  }
  // '"', ' stroke="', the colour, '"', and "/>\n" after the place of a weighted line's width.
  static constexpr char kStroke[] = "\" stroke=\"";
  std::memcpy(s, kStroke, sizeof kStroke - 1);
  s += sizeof kStroke - 1;
  std::memcpy(s, svgrender::colour(colour), 7);
  s[7] = '"';
  s += 8;
  if (weight > 0) weighted_.push_back({filledSize_ + body_.size() + static_cast<std::size_t>(s - stage), weight});
  std::memcpy(s, "/>\n", 3);
  s += 3;
  body_.append(stage, s);
}

void SvgWriter::writeLineEnd(Adesk::UInt16 colour, int weight) {
  // '"', ' stroke="', the colour, '"' and "/>\n" in one append, or two around a weighted line's width.
  char tail[] = "\" stroke=\"#rrggbb\"/>\n";
  std::memcpy(tail + 10, svgrender::colour(colour), 7);
  if (weight > 0) {
    body_.append(tail, 18);
    weighted_.push_back({filledSize_ + body_.size(), weight});
    body_.append(tail + 18, 3);
    return;
  }
  body_.append(tail, 21);
}

void SvgWriter::writeFill(Adesk::UInt16 colour) {
  const char* c = svgrender::colour(colour);
  if (rings_.empty()) {
    body_ += "<polygon points=\"";
    writePoints();
  } else {
    // Each ring moved to, drawn through and closed.
    body_ += "<path d=\"";
    bool started = false;
    for (std::size_t r = 0; r <= rings_.size(); ++r) {
      const std::size_t from = r == 0 ? 0 : rings_[r - 1], to = r < rings_.size() ? rings_[r] : xy_.size();
      for (std::size_t i = from; i + 1 < to; i += 2) {
        body_ += !started ? "M" : i == from ? " M" : " L";
        started = true;
        appendNum(body_, xy_[i]);
        body_ += ',';
        appendNum(body_, xy_[i + 1]);
      }
      body_ += " Z";
      started = true;
    }
    body_ += "\" fill-rule=\"evenodd";
  }
  body_ += "\" fill=\"";
  body_ += c;
  body_ += "\" stroke=\"";
  body_ += c;
  body_ += "\"/>\n";
}

void SvgWriter::writeCircle(double x, double y, double r, Adesk::UInt16 colour) {
  body_ += "<circle cx=\"";
  appendNum(body_, x);
  body_ += "\" cy=\"";
  appendNum(body_, y);
  body_ += "\" r=\"";
  appendNum(body_, r);
  body_ += "\" stroke=\"";
  body_ += svgrender::colour(colour);
  body_ += "\"/>\n";
}

void SvgWriter::writeTexts(const gistub::Primitive& p, Adesk::UInt16 colour) {
  const double scale = p.transform.scale();
  const double height = p.height * scale;
  double ax, ay, bx, by;
  project_(p.model[0], ax, ay);
  project_(p.model[0] + p.direction.normal(), bx, by);
  double dx = bx - ax, dy = by - ay;
  const double len = std::hypot(dx, dy);
  if (len > 0) dx /= len, dy /= len;
  else dx = 1, dy = 0;
  const double angle = std::atan2(dy, dx) * 180.0 / M_PI;
  const std::string c = svgrender::colour(colour);
  // A line break starts the next line one line spacing further down the text (down on the page is (-dy, dx)
  // turned with the text); an empty line draws nothing.
  const std::vector<std::wstring> lines = textLines(p.text);
  for (std::size_t k = 0; k < lines.size(); ++k) {
    if (lines[k].empty()) continue;
    const double length = static_cast<double>(lines[k].size()) * height * p.widthFactor;
    const double down = static_cast<double>(k) * kLineSpacing * height;
    const double x = ax - dy * down, y = ay + dx * down;
    // The line's box: along the baseline, and up (the page's up is -y, turned with the text).
    box_.add(x, y);
    box_.add(x + dx * length, y + dy * length);
    box_.add(x + dy * height, y - dx * height);
    box_.add(x + dx * length + dy * height, y + dy * length - dx * height);
    const std::string xs = num(x), ys = num(y);
    body_ += "<text x=\"" + xs + "\" y=\"" + ys + "\" font-family=\"monospace\" font-size=\"" + num(height) + "\"";
    if (length > 0) body_ += " textLength=\"" + num(length) + "\" lengthAdjust=\"spacingAndGlyphs\"";
    if (num(angle) != "0") body_ += " transform=\"rotate(" + num(angle) + " " + xs + " " + ys + ")\"";
    body_ += " fill=\"" + c + "\" stroke=\"none\">" + escaped(lines[k]) + "</text>\n";
  }
}

// Each visible face as a filled polygon, with its holes (the negative counts after it) as one even-odd path.
// A face is written when the next face begins or the list ends, once its holes are known.
void SvgWriter::writeShell(const gistub::Primitive& p, Adesk::UInt16 colour) {
  std::size_t face = 0;
  bool faceKept = false;  // the last face begun is visible, with three points or more, and not yet written
  Adesk::UInt16 faceColour = colour;
  for (std::size_t i = 0; i < p.faces.size();) {
    const long k = p.faces[i];
    const std::size_t count = static_cast<std::size_t>(k < 0 ? -k : k);
    face_.clear();
    for (std::size_t j = 1; j <= count && i + j < p.faces.size(); ++j) {
      const long v = p.faces[i + j];
      if (v >= 0 && static_cast<std::size_t>(v) < p.model.size()) face_.push_back(p.model[v]);
    }
    i += count + 1;
    if (k < 0) {
      if (faceKept && face_.size() >= 3) {
        rings_.push_back(xy_.size());
        addPoints(face_);
      }
      continue;
    }
    if (k == 0) continue;
    if (faceKept) writeFill(faceColour);
    const bool visible = face >= p.faceVisibility.size() || p.faceVisibility[face] == kAcGiVisible;
    faceColour = face < p.faceColors.size() && p.faceColors[face] > 0 && p.faceColors[face] < 256
                     ? static_cast<Adesk::UInt16>(p.faceColors[face])
                     : colour;
    faceKept = visible && face_.size() >= 3;
    xy_.clear();
    rings_.clear();
    if (faceKept) addPoints(face_);
    ++face;
  }
  if (faceKept) writeFill(faceColour);
}

void SvgWriter::take(const gistub::Primitive& p) {
  using gistub::Kind;
  if (body_.size() >= kBlock) {
    filledSize_ += body_.size();
    filled_.push_back(std::move(body_));
    body_ = std::string();
    body_.reserve(kBlock + kBlock / 8);
  }
  const Adesk::UInt16 c = shownColour(p);
  xy_.clear();
  rings_.clear();
  switch (p.kind) {
    case Kind::kPolyline:
    case Kind::kPolylineEye:
      if (p.model.empty()) return;
      writePolyline(p.model, c, p.traits.lineWeight);
      return;
    case Kind::kPolygon:
      if (p.model.size() < 2) return;
      addPoints(p.model);
      if (p.traits.fill == kAcGiFillAlways) {
        writeFill(c);
      } else {
        xy_.push_back(xy_[0]);
        xy_.push_back(xy_[1]);
        writeLine(c, p.traits.lineWeight);
      }
      return;
    case Kind::kShell: writeShell(p, c); return;
    case Kind::kCircle: {
      if (p.model.empty()) return;
      const AcGeVector3d n = p.transform * p.normal;
      if (n.isParallelTo(viewDir_)) {
        addPoints(p.model.data(), 1);
        const double x = xy_[0], y = xy_[1];
        box_.add(x - p.radius, y - p.radius);
        box_.add(x + p.radius, y + p.radius);
        writeCircle(x, y, p.radius, c);
      } else {
        addPoints(circlePoints(p.model[0], p.radius, n));
        writeLine(c, p.traits.lineWeight);
      }
      return;
    }
    case Kind::kText:
    case Kind::kStyledText:
      if (p.model.empty() || p.text.empty()) return;
      writeTexts(p, c);
      return;
    case Kind::kDraw: return;
  }
}

std::string SvgWriter::finish() {
  double x0 = 0, y0 = 0, w = 1, h = 1;
  if (!box_.empty()) {
    w = box_.x1 - box_.x0, h = box_.y1 - box_.y0;
    const double margin = std::max(std::max(w, h) * 0.02, 0.5);
    x0 = box_.x0 - margin, y0 = box_.y0 - margin;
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
  if (filled_.empty() && weighted_.empty()) {
    // One block and nothing to put in it: the header goes in front of it in place, with no second copy of
    // the element text.
    body_.insert(0, out);
    body_ += "</g>\n</svg>\n";
    return std::move(body_);
  }
  out.reserve(out.size() + filledSize_ + body_.size() + weighted_.size() * 32 + 16);
  // The element text, with each weighted line's stroke width put in its place (never at a block's end: the
  // line's "/>" follows it in the same block).
  filled_.push_back(std::move(body_));
  std::size_t start = 0;  // where the block starts in the element text
  auto line = weighted_.begin();
  for (const std::string& block : filled_) {
    std::size_t from = 0;
    for (; line != weighted_.end() && line->at < start + block.size(); ++line) {
      out.append(block, from, line->at - start - from);
      out += " stroke-width=\"";
      appendNum(out, stroke * (1.0 + line->weight / 25.0));
      out += '"';
      from = line->at - start;
    }
    out.append(block, from, std::string::npos);
    start += block.size();
  }
  out += "</g>\n</svg>\n";
  return out;
}

}  // namespace

std::vector<gistub::Primitive> regenModelSpace(AcDbDatabase* db, const gistub::View& view) {
  gistub::RecordingDraw rec;
  rec.view = view;
  drawModelSpace(db, rec);
  return std::move(rec.log);
}

std::string toSvg(const std::vector<gistub::Primitive>& log, const gistub::View& view) {
  SvgWriter writer(view);
  for (const gistub::Primitive& p : log) writer.take(p);
  return writer.finish();
}

std::string renderModelSpace(AcDbDatabase* db, const gistub::View& view, std::vector<std::string>* warnings) {
  SvgWriter writer(view);
  gistub::RecordingDraw rec;
  rec.view = view;
  rec.sink = &writer;
  drawModelSpace(db, rec);
  if (warnings != nullptr) warnings->insert(warnings->end(), rec.warnings.begin(), rec.warnings.end());
  return writer.finish();
}

}  // namespace svgrender
