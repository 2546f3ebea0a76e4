#pragma once
// One DXF group: its code and value, the form in which DXF filers, Xrecords and DXF files carry groups.
// The value's kind follows from the group code, as in DXF.
#include <string>
#include <vector>

#include "adesk/adesk.h"
#include "db/AcDbObjectId.h"
#include "db/acutads.h"

enum class AcDbGroupKind {
  kInvalid,
  kString,   // 0-9, 100, 102, 300-309, 410-419, 430-439, 470-479, 999, 1000-1003
  kReal,     // 40-59, 110-149, 210-239 (not the points), 460-469, 1040-1042 ...
  kPoint,    // 10-18, 110-112, 210, 1010-1013 (followed by the y and z groups in text)
  kInt8,     // 280-289
  kInt16,    // 60-79, 170-179, 270-279, 370-389, 400-409, 1060-1070
  kInt32,    // 90-99, 420-429, 440-459, 1071
  kInt64,    // 160-169
  kBool,     // 290-299
  kHandle,   // 5, 105, 320-329, 1005: a handle as hex text
  kId,       // 330-369, 390-399, 480-481: a reference to an object
  kBinary,   // 310-319, 1004
};
ZQ_EXPORT AcDbGroupKind acdbGroupKind(int code);

struct ZQ_EXPORT AcDbDxfValue {
  int code = 0;
  AcDbGroupKind kind = AcDbGroupKind::kInvalid;
  double v[3] = {0, 0, 0};
  int dims = 3;  // points: 2 when the text had no z group
  Adesk::Int64 i = 0;
  std::wstring s;
  std::vector<Adesk::UInt8> bin;
  AcDbObjectId id;
  Adesk::UInt64 handle = 0;  // handle groups, and id groups of a file not yet bound to stubs

  AcDbDxfValue() = default;
  explicit AcDbDxfValue(int c) : code(c), kind(acdbGroupKind(c)) {}

  // Fills rb (type and value). Strings and chunks point into this value's own storage.
  void toResbuf(resbuf& rb) const;
  // From a buffer whose restype is a group code; false when the type is not one.
  static bool fromResbuf(const resbuf& rb, AcDbDxfValue& out);
  bool operator==(const AcDbDxfValue& o) const;
};
