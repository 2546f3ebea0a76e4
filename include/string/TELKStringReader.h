#pragma once
// Reader of the geometry text the design suite attaches to a string: DXF-1000 strings in the Xrecord
// "ZQACGEOM" (or "TELKGEOM") of the entity's extension dictionary, read into records of up to 15 cells.
// The object module never writes the text; it only rewrites its numbers when the entity is transformed.
#include <string>

#include "ArrayClass.h"
#include "adesk/AcadErrorStatus.h"
#include "ge/AcGeMatrix3d.h"

class AcDbEntity;
class TELKString;

struct StringReaderCell {
  double value = 0.0;  // numeric field (cells 0 to 7)
  char code[5] = {};   // code field (cells 8 to 14): up to 4 letters or digits, terminated
  int isText = 0;      // 1 for a code cell
};

// Cells: 0-2 x y z, 3 chainage, 4 bearing, 5 radius (999999.9 = straight), 6 grade or "DS" value,
// 8 horizontal code, 9 vertical code.
struct StringReaderRecord {
  static constexpr int kCells = 15;
  StringReaderCell cells[kCells];
};

class ZQ_EXPORT TELKStringReader : public ArrayPtrClass<StringReaderRecord> {
 public:
  static constexpr double kNoRadius = 999999.9;
  static constexpr int kMaxField = 51;  // longest field text taken; the rest of a longer field is ignored

  TELKStringReader() = default;
  TELKStringReader(const TELKStringReader& other) = default;
  TELKStringReader& operator=(const TELKStringReader& other) = default;
  ~TELKStringReader() = default;

  // Replaces the records by those of the entity's geometry text; answers their number (0 without text).
  int ReadXData(AcDbEntity* entity);
  // Replaces the records by those parsed from text (ANSI); answers their number.
  int parseText(const std::string& text);
  // Rewrites the numbers of the entity's geometry text for m: eOk, eNotApplicable (2) without a geometry
  // Xrecord, 136 when m is not a move, rotation about z, mirror or uniform scale.
  Acad::ErrorStatus translate(TELKString* entity, const AcGeMatrix3d& m);

  // The text of one item rewritten for m, with scale s and rotation r (radians); false when the item is
  // malformed (a group without ")" or without six comma-terminated values after it), in
  // which case out is left unchanged.
  static bool rewriteItem(const std::string& item, const AcGeMatrix3d& m, double s, double r, std::string& out);
  // Whether the element lists class code as a horizontal arc, straight or transition ("DS", "V..." and
  // unknown codes are not).
  static bool isHorizontalElementCode(const char* code);
  // Reads m as a transform the text can follow: its scale s and rotation r; false when it is not one.
  static bool classifyTransform(const AcGeMatrix3d& m, double& s, double& r);
};
