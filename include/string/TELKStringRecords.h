#pragma once
// The records a string is made of: style segments (TelkStyleIndex), text groups (TelkText) with their items,
// symbol groups (TelkSymbol) with their placements, and the cells of the cached true geometry. The layouts
// are shared with the automation module, so member order and widths stay as they are.
#include <cstdint>

#include "ArrayClass.h"
#include "db/AcDbObjectId.h"
#include "ge/AcGeArrays.h"
#include "ge/AcGeScale2d.h"

// One style segment: its vertices and breaks and how it is drawn.
//   discontinuities: vertex numbers at which the drawn line breaks, kept in increasing magnitude; a positive
//   entry v leaves a gap between vertices v-1 and v, a negative one restarts the line at vertex |v|-1.
//   lineColour 0 and lineThickness -2 mean "the entity's"; a null macroId means the entity's linetype.
class TelkStyleIndex {
 public:
  AcGePoint3dArray points{0, 250};
  AcArray<int> discontinuities;
  AcGeScale2d lineScale{1.0, 0.0};
  AcDbObjectId macroId;
  char hatching = 0;
  short lineColour = 0;
  int lineThickness = -2;
  double curveFit = 0.0;
};

// One text item; the narrow text belongs to the item.
class TelkTextElement {
 public:
  char* text = nullptr;
  AcGePoint3d position;
  double rotation = 0.0;

  TelkTextElement() = default;
  TelkTextElement(const char* s, const AcGePoint3d& at, double angle);
  TelkTextElement(const TelkTextElement& other);
  TelkTextElement& operator=(const TelkTextElement& other);
  ~TelkTextElement();

  // Replaces the text by a copy of s (null: no text).
  void setText(const char* s);
};

// A text group: items drawn with one text style, colour, height and width factor.
class TelkText {
 public:
  AcDbObjectId textStyleId;
  short colour = 0;
  double height = 0.0;
  double widthFactor = 0.0;
  ArrayPtrClass<TelkTextElement> elements;
};

class TelkSymbolElement {
 public:
  AcGePoint3d position;
  double rotation = 0.0;
};

// A symbol group: placements of one block with one colour and size.
class TelkSymbol {
 public:
  AcDbObjectId blockId;
  short colour = 0;
  AcGePoint3d size;
  ArrayPtrClass<TelkSymbolElement> elements;
};

// Header comparisons: 0 exactly when the headers are equal (doubles compared exactly). The element lists take
// no part, nor the z of a symbol's size.
int operator!=(const TelkText& a, const TelkText& b);
int operator!=(const TelkSymbol& a, const TelkSymbol& b);

// One 8-byte cell of the cached true-geometry stream: a double, or an integer in the first four bytes with
// the other four zero.
union TelkGeometry {
  double value;
  struct {
    std::int32_t integer;
    std::int32_t zero;
  } code;
};
static_assert(sizeof(TelkGeometry) == 8, "a geometry cell is 8 bytes");

// Where one element lies inside the cached geometry stream.
struct GeometryCacheEntry {
  std::int32_t values[3];
};
