#pragma once
// The input of the record fuzz targets: one record of one class. Byte 0 picks the class (its low five bits,
// an index into the target's class list, taken modulo its length) and the reader: bit 5 DXF, else DWG; bit 6
// the undo filer (DWG only), else the file filer; bit 7 a file of the R14 format, else the current one. The
// rest is, for DWG, the record's tape in the drawing container's compact form; for DXF, a varint group
// count and the groups in their compact tape form (references as handles). The seeds are written by the
// tests (test_record_seeds, run by tools/regenerate.sh), which read them back through this same header.
#include <cstddef>
#include <string>
#include <vector>

#include "db/AcDbDatabase.h"
#include "db/AcDbDwgFiler.h"
#include "db/AcDbDxfFiler.h"
#include "db/AcDbObject.h"

namespace recordfuzz {

enum : unsigned char { kClassMask = 0x1f, kDxf = 0x20, kUndo = 0x40, kOld = 0x80 };

// The classes of the object module's records (fuzz_module_records), by index.
inline const std::vector<const wchar_t*>& moduleClasses() {
  static const std::vector<const wchar_t*> names = {
      L"ZQAcDpfData",       L"ZQAcSystemVars", L"TELKData",    L"TELKUndo",    L"TELKMacro",
      L"TELKHatch",         L"TELKTriangle",   L"TELKQVAlign", L"TELKQVExist", L"TELKXSecData",
      L"TELKXSectionStyle", L"TELKXSection",   L"TELKRaster"};
  return names;
}
// The classes of the stand-in's host records (fuzz_host_records), by index.
inline const std::vector<const wchar_t*>& hostClasses() {
  static const std::vector<const wchar_t*> names = {L"AcDbLine",
                                                    L"AcDbArc",
                                                    L"AcDbCircle",
                                                    L"AcDbPolyline",
                                                    L"AcDb3dPolyline",
                                                    L"AcDbSpline",
                                                    L"AcDbHatch",
                                                    L"AcDbBlockReference",
                                                    L"AcDbText",
                                                    L"AcDbSolid",
                                                    L"AcDbFace",
                                                    L"AcDbRasterImage",
                                                    L"AcDbDictionary",
                                                    L"AcDbXrecord",
                                                    L"AcDbProxyEntity",
                                                    L"AcDbProxyObject",
                                                    L"AcDbRay",
                                                    L"AcDbBlockTableRecord",
                                                    L"AcDbLayerTableRecord",
                                                    L"AcDbLinetypeTableRecord",
                                                    L"AcDbTextStyleTableRecord",
                                                    L"AcDbBlockTable",
                                                    L"AcDbLayerTable",
                                                    L"AcDbLinetypeTable",
                                                    L"AcDbTextStyleTable",
                                                    L"AcDbMInsertBlock"};
  return names;
}
// The index of a class name in names, or -1.
inline int indexOf(const std::vector<const wchar_t*>& names, const std::wstring& name) {
  for (std::size_t k = 0; k < names.size(); ++k)
    if (name == names[k]) return static_cast<int>(k);
  return -1;
}

inline AcDb::AcDbDwgVersion versionOf(unsigned char mode) {
  return (mode & kOld) ? AcDb::kDHL_1014 : AcDb::kDHL_CURRENT;
}
inline AcDb::FilerType filerTypeOf(unsigned char mode) {
  return (mode & kUndo) && !(mode & kDxf) ? AcDb::kUndoFiler : AcDb::kFileFiler;
}

// The groups of a DXF input, references as stubs of db; false when the bytes are no such list.
inline bool parseGroups(const unsigned char* data, std::size_t size, AcDbDatabase* db, std::vector<AcDbDxfValue>& out) {
  std::size_t pos = 0;
  Adesk::UInt64 n = 0;
  if (!AcDbTapeBytes::getVarint(data, size, pos, n) || n > size) return false;
  AcDbDxfGroups groups;
  std::size_t items = 0;
  if (!groups.parseTape(data, size, pos, n, db, items) || pos != size) return false;
  out = groups.values();
  return true;
}
// The byte form of groups (for seeds), references as the handles of db; false (why set) when a text cannot
// be filed.
inline bool encodeGroups(const std::vector<AcDbDxfValue>& values, const AcDbDatabase* db, std::string& out,
                         std::string& why) {
  AcDbDxfGroups groups(values);
  AcDbTapeBytes::putVarint(out, groups.size());
  return groups.appendTape(out, db, why);
}

enum class Outcome { kNoRecord, kRefused, kRead };

// Reads the record of an input (data after byte 0) into obj as the drawing readers do: a read counts only
// when the reader answers eOk, the filer holds no error and nothing is left unread. Ids are stubs of db.
inline Outcome readRecord(AcDbObject* obj, unsigned char mode, const unsigned char* data, std::size_t size,
                          AcDbDatabase* db) {
  if (mode & kDxf) {
    AcDbMemoryDxfFiler filer(AcDb::kFileFiler, versionOf(mode));
    filer.setDatabase(db);
    if (!parseGroups(data, size, db, filer.items())) return Outcome::kNoRecord;
    const Acad::ErrorStatus es = obj->dxfInFields(&filer);
    return es == Acad::eOk && filer.filerStatus() == Acad::eOk && filer.atEOF() ? Outcome::kRead : Outcome::kRefused;
  }
  AcDbTapeDwgFiler tape(filerTypeOf(mode), versionOf(mode));
  if (filerTypeOf(mode) == AcDb::kFileFiler) tape.setHandleDatabase(db);
  std::string why;
  if (!AcDbTapeBytes::parseCompact(data, size, tape.items(), why)) return Outcome::kNoRecord;
  // Ids of a tape without handles are null, as a parse makes them.
  const Acad::ErrorStatus es = obj->dwgInFields(&tape);
  return es == Acad::eOk && tape.filerStatus() == Acad::eOk && tape.remaining() == 0 ? Outcome::kRead
                                                                                     : Outcome::kRefused;
}

// What obj writes in the reader's format of mode, as an input's record bytes; false (why set) when it cannot.
inline bool writeRecord(const AcDbObject* obj, unsigned char mode, AcDbDatabase* db, std::string& out,
                        std::string& why) {
  out.clear();
  if (mode & kDxf) {
    AcDbMemoryDxfFiler filer(AcDb::kFileFiler, versionOf(mode));
    filer.setDatabase(db);
    if (obj->dxfOutFields(&filer) != Acad::eOk || filer.filerStatus() != Acad::eOk)
      return why = "dxfOutFields failed", false;
    return encodeGroups(filer.items(), db, out, why);
  }
  AcDbTapeDwgFiler tape(filerTypeOf(mode), versionOf(mode));
  if (filerTypeOf(mode) == AcDb::kFileFiler) tape.setHandleDatabase(db);
  if (obj->dwgOutFields(&tape) != Acad::eOk || tape.filerStatus() != Acad::eOk)
    return why = "dwgOutFields failed", false;
  return AcDbTapeBytes::appendCompact(tape.items(), out, why);
}

}  // namespace recordfuzz
