// TELKString's grips and stretch points: segment 0's vertices (for trimmable feature types outside DPF
// drawings), the symbol positions and, per text, its position and (grips only) the end of its box; and the
// moves of those points.
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "CTELKARXDatabaseInfo.h"
#include "Preferences.h"
#include "StringConv.h"
#include "TELKReactor.h"
#include "TELKString.h"
#include "gi/AcGiTextStyle.h"

namespace {
constexpr double kNoLevelBelow = -998.0 + 1e-5;
constexpr unsigned long kTrimmableTypes = 0x14003;

// One grip or stretch point, in the order the host is given them.
struct GripItem {
  enum Kind { kVertex, kSymbol, kTextPosition, kTextEnd } kind;
  int group, element;  // vertex: element is the vertex of segment 0
};

struct GripConditions {
  bool vertices;   // V: segment 0 has vertices
  bool withheld;   // F: no vertex grips
  bool ade;        // A: an ADE command runs in the drawing
  bool longModel;  // M: no text and symbol grips
};

GripConditions conditionsOf(const TELKString& s) {
  GripConditions c;
  c.vertices = s.styles.length() > 0 && s.styles.data[0].points.length() > 0;
  bool dpf = custDatabase.isDPF(s.database()) != 0;
  c.withheld = !((s.featureType() & kTrimmableTypes) != 0 && !dpf);
  c.ade = custDatabase.getDatabase(s.database())->adeCommandCount > 0;
  const char* model = s.getModel();
  c.longModel = model != nullptr && std::strlen(model) > 28 && model[28] != ' ';
  return c;
}

int symbolCount(const TELKString& s) {
  int n = 0;
  for (int g = 0; g < s.symbols.length(); ++g) n += s.symbols.data[g].elements.length();
  return n;
}

// The list in the host's order. Without A: vertices, symbols, texts. With A the vertices (or, when symbols
// gave points, the symbols in their place) are set aside before the later stages and appended after the
// texts, so that an index names the same item for the get and the move.
std::vector<GripItem> gripItems(const TELKString& s, const GripConditions& c, bool stretch) {
  std::vector<GripItem> out, aside;
  if (stretch && c.withheld && !c.vertices) return out;
  if (c.vertices && !c.withheld)
    for (int i = 0; i < s.styles.data[0].points.length(); ++i) out.push_back({GripItem::kVertex, 0, i});
  if (c.ade) aside.swap(out);
  bool symbolsOffered = !c.longModel && !(c.withheld && !c.vertices);
  if (symbolsOffered)
    for (int g = 0; g < s.symbols.length(); ++g)
      for (int k = 0; k < s.symbols.data[g].elements.length(); ++k) out.push_back({GripItem::kSymbol, g, k});
  if (c.ade && !out.empty()) {
    aside.clear();
    aside.swap(out);
  }
  bool textsOffered = !c.longModel && (!(c.withheld && !c.vertices) || symbolCount(s) > 0);
  if (textsOffered)
    for (int g = 0; g < s.text.length(); ++g)
      for (int k = 0; k < s.text.data[g].elements.length(); ++k) {
        out.push_back({GripItem::kTextPosition, g, k});
        if (!stretch) out.push_back({GripItem::kTextEnd, g, k});
      }
  out.insert(out.end(), aside.begin(), aside.end());
  return out;
}

// The end of a text's box: its position plus its x extent along the text's rotation + pi/2, measured in the
// group's text style at the group's height and width factor.
AcGeVector3d textEndVector(const TelkText& group, const TelkTextElement& e) {
  AcGiTextStyle style;
  fromAcDbTextStyle(style, group.textStyleId);
  style.setTextSize(group.height);
  style.setXScale(group.widthFactor);
  StringConv conv(e.text ? e.text : "");
  double w = style.extents(conv.wideText(), Adesk::kFalse, -1, Adesk::kFalse).x;
  double a = e.rotation + std::numbers::pi / 2;
  return {w * std::cos(a), w * std::sin(a), 0.0};
}

AcGePoint3d pointOf(const TELKString& s, const GripItem& g) {
  switch (g.kind) {
    case GripItem::kVertex: return s.styles.data[0].points[g.element];
    case GripItem::kSymbol: return s.symbols.data[g.group].elements[g.element].position;
    case GripItem::kTextPosition: return s.text.data[g.group].elements[g.element].position;
    case GripItem::kTextEnd: {
      const TelkText& t = s.text.data[g.group];
      return t.elements[g.element].position + textEndVector(t, t.elements[g.element]);
    }
  }
  return {};
}

void offer(const TELKString& s, const std::vector<GripItem>& items, AcGePoint3dArray& out) {
  double nullLevel = getGeompreferences()->nullLevel;
  for (const GripItem& g : items) {
    AcGePoint3d p = pointOf(s, g);
    if (p.z < kNoLevelBelow) p.z = nullLevel;
    out.append(p);
  }
}

// A level marker keeps its meaning under a drag: a point without level (-999) moved up or down takes the
// offset from level 0, a two-dimensional point (-998) ignores the vertical part.
void movePoint(AcGePoint3d& p, AcGeVector3d offset) {
  if (std::fabs(p.z + 999.0) <= 1e-5 && offset.z != 0.0) p.z = 0.0;
  if (std::fabs(p.z + 998.0) <= 1e-5) offset.z = 0.0;
  p += offset;
}
}  // namespace

Acad::ErrorStatus TELKString::getGripPoints(AcGePoint3dArray& grips, AcDbIntArray&, AcDbIntArray&) const {
  assertReadEnabled();
  offer(*this, gripItems(*this, conditionsOf(*this), false), grips);
  return Acad::eOk;
}

Acad::ErrorStatus TELKString::getStretchPoints(AcGePoint3dArray& points) const {
  assertReadEnabled();
  offer(*this, gripItems(*this, conditionsOf(*this), true), points);
  return Acad::eOk;
}

Acad::ErrorStatus TELKString::moveGripPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset) {
  return movePointsAt(indices, offset, false);
}

Acad::ErrorStatus TELKString::moveStretchPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset) {
  return movePointsAt(indices, offset, true);
}

// Indices name the items of the list the get gave (indices past it are passed over). A move counts as a
// change of the string's geometry for vertices, and for annotation only when it is all the string
// offers: symbols when segment 0 has no vertices, texts when it has neither vertices nor symbols (a text
// position only for feature type 0x4000 on grips).
Acad::ErrorStatus TELKString::movePointsAt(const AcDbIntArray& indices, const AcGeVector3d& given, bool stretch) {
  assertWriteEnabled();
  GripConditions c = conditionsOf(*this);
  std::vector<GripItem> items = gripItems(*this, c, stretch);
  AcGeVector3d offset = given;
  if (featureType() == 1) offset.z = 0.0;
  int vertexCount = c.vertices ? styles.data[0].points.length() : 0;
  int s = c.withheld ? 0 : vertexCount;
  int b = symbolCount(*this);
  bool geometryMoved = false;
  for (int n = 0; n < indices.length(); ++n) {
    int i = indices[n];
    if (i < 0 || i >= static_cast<int>(items.size())) continue;
    const GripItem& g = items[static_cast<std::size_t>(i)];
    switch (g.kind) {
      case GripItem::kVertex:
        movePoint(styles.data[0].points[g.element], offset);
        dropGeometryCache();
        geometryMoved = true;
        break;
      case GripItem::kSymbol:
        movePoint(symbols.data[g.group].elements[g.element].position, offset);
        if (s == 0 && !c.withheld) geometryMoved = true;
        break;
      case GripItem::kTextPosition:
        movePoint(text.data[g.group].elements[g.element].position, offset);
        if (s == 0 && b == 0 && !c.withheld && (stretch || featureType() == 0x4000)) geometryMoved = true;
        break;
      case GripItem::kTextEnd: {
        TelkText& t = text.data[g.group];
        TelkTextElement& e = t.elements[g.element];
        AcGeVector3d v = offset + textEndVector(t, e);
        e.rotation = std::atan2(v.y, v.x) - std::numbers::pi / 2;
        if (s == 0 && b == 0 && !c.withheld) geometryMoved = true;
        break;
      }
    }
  }
  stateFlags &= ~static_cast<Adesk::UInt32>(kIgnoreModified);
  stateFlags |= kPropertyChanged;
  if (!geometryMoved) stateFlags |= kIgnoreModified;
  if (notifyEnabled) {
    if (stretch) getTELKReact()->stretched(this, indices, offset);
    else getTELKReact()->gripEdited(this, indices, offset);
  }
  return Acad::eOk;
}
