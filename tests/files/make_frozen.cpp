// Writes the hand-made frozen drawings of tests/data/frozen: records in the layouts that earlier releases
// wrote, which the readers still take, built item by item (DWG) and group by group (DXF) and wrapped in a
// drawing (.sdwg and DXF, version 21) that zqhost reads. Each record is carried by a proxy of the real class,
// which writes the record's items unchanged after its common part.
//
// Usage: zq_make_frozen OUT_FOLDER (run by tests/files/make-frozen.sh; the checked-in files are what the
// tests read).
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "ClassList.h"
#include "EditorHooks.h"
#include "HostFixture.h"
#include "ModuleClasses.h"
#include "TELKData.h"
#include "TELKString.h"
#include "db/AcDbBlockTable.h"
#include "db/AcDbDatabase.h"
#include "db/AcDbDictionary.h"
#include "db/AcDbDwgFiler.h"
#include "db/AcDbDxfFiler.h"
#include "db/AcDbHostApplicationServices.h"
#include "db/AcDbLinetypeTable.h"
#include "db/AcDbProxy.h"
#include "db/AcDbTextStyleTable.h"
#include "db/files/DrawingFiles.h"
#include "win/WinPath.h"

namespace {

// Ids of the table records that the frozen records point at; a field stays a null id when
// addRecord could not add its record.
struct Refs {
  AcDbObjectId kerb, labels, tree, pit;
};

// Opens the table through the given getter for write and adds a new record under name, returning
// its id; a null id comes back when the table does not open or refuses the record.
template <class Table, class Record>
AcDbObjectId addRecord(AcDbDatabase& db, Acad::ErrorStatus (AcDbDatabase::*get)(Table*&, AcDb::OpenMode),
                       const ACHAR* name) {
  Table* table = nullptr;
  AcDbObjectId id;
  if ((db.*get)(table, AcDb::kForWrite) != Acad::eOk) return id;
  auto* rec = new Record;
  rec->setName(name);
  // After a successful add the table owns the record, so it is closed; a refused record still
  // belongs to this code and is deleted instead.
  if (table->add(id, rec) == Acad::eOk) rec->close();
  else delete rec;
  table->close();
  return id;
}

// The records written below point at these ids, so the linetype, text style and two blocks must
// exist in the same database before any record items are written.
Refs addTables(AcDbDatabase& db) {
  Refs r;
  r.kerb = addRecord<AcDbLinetypeTable, AcDbLinetypeTableRecord>(db, &AcDbDatabase::getLinetypeTable, L"KERB");
  r.labels = addRecord<AcDbTextStyleTable, AcDbTextStyleTableRecord>(db, &AcDbDatabase::getTextStyleTable, L"LABELS");
  r.tree = addRecord<AcDbBlockTable, AcDbBlockTableRecord>(db, &AcDbDatabase::getBlockTable, L"TREE");
  r.pit = addRecord<AcDbBlockTable, AcDbBlockTableRecord>(db, &AcDbDatabase::getBlockTable, L"PIT");
  return r;
}

// A fixed-size bytes item: text, zero-filled to n.
void writeField(AcDbDwgFiler& f, const char* text, std::size_t n) {
  // Zero-filled first, so a short text is padded: "KRB" with n = 5 gives K, R, B, 0, 0; a text of
  // n bytes or more is cut at n and has no terminating zero.
  std::vector<char> buf(n, 0);
  std::memcpy(buf.data(), text, std::min(n, std::strlen(text)));
  f.writeBytes(buf.data(), n);
}

// ---- the string's older layouts, by TELKBase version (drawing version 21: the old format) ----

struct Point {
  double x, y, z;
};
// Segment one has 4 points and segment two has 5; joined they make the 9-point shared list whose
// index ranges 0-3 and 4-8 the older layouts use.
const std::vector<Point> kPointsA = {{0, 0, 10.25}, {10, 0, -999}, {20, 5, 10.5}, {30, 5, 11.5}};
const std::vector<Point> kPointsB = {{40, 0, 12}, {41, 0.5, 13}, {42, 1, 14}, {43, 1.5, 15}, {44, 2, 16}};

// The common part grows with b: b 5 adds the window-number byte only, and b 6 and up add the
// 32-bit feature type as well.
void writeBaseDwg(AcDbDwgFiler& f, int b) {
  f.writeUInt16(static_cast<Adesk::UInt16>(b));
  f.writeUInt8(255);  // no model
  writeField(f, "KRB", 5);
  writeField(f, "KB01", 5);
  const Adesk::UInt8 modified[4] = {1, 0, 0, 0};
  // Four bytes, where writeBaseDxf writes a single 70 group of value 1 for the same item.
  f.writeBytes(modified, 4);
  if (b > 4) f.writeUInt8(3);     // window number
  if (b >= 6) f.writeUInt32(64);  // feature type
}

void writePointsOld(AcDbDwgFiler& f, const std::vector<Point>& pts) {
  f.writeInt32(static_cast<Adesk::Int32>(pts.size()));
  for (const Point& p : pts) f.writePoint3d(AcGePoint3d(p.x, p.y, p.z));
}

// b picks between two segment layouts. From 4 up, each segment carries its own points. Below 4,
// the segments are index ranges into one shared point list and one shared break list that follow
// them.
void writeStringDwg(AcDbDwgFiler& f, int b, const Refs& r) {
  writeBaseDwg(f, b);
  if (b > 7) f.writeUInt16(1);
  if (b >= 4) {
    // Two segments, each with its own points; the second macro-styled with a gap and a shared-vertex break.
    f.writeInt16(2);
    for (int s = 0; s < 2; ++s) {
      writePointsOld(f, s == 0 ? kPointsA : kPointsB);
      if (s == 0) {
        f.writeInt16(0);
      } else {
        f.writeInt16(2);
        f.writeInt16(2);
        f.writeInt16(-4);
      }
      // The per-segment values differ between the two segments, so a reader that swaps or shifts
      // them yields a different record.
      f.writeDouble(s == 0 ? 1.0 : 2.5);
      f.writeDouble(s == 0 ? 0.0 : 0.75);
      f.writeHardPointerId(s == 0 ? AcDbObjectId() : r.kerb);
      f.writeUInt8(0);
      f.writeInt16(s == 0 ? 257 : 3);
      f.writeDouble(s == 0 ? 0.0 : 0.35);
      f.writeDouble(s == 0 ? 0.0 : 0.05);
    }
  } else {
    // Two segments as index ranges into one shared point list (0-3 and 4-8) and one shared break list.
    f.writeInt32(2);
    for (int s = 0; s < 2; ++s) {
      f.writeDouble(s == 0 ? 1.0 : 2.5);
      f.writeDouble(s == 0 ? 0.0 : 0.75);
      // Only from b 2 up does a segment hold this third double; writeStringDxf's b > 1 is the same
      // test for integers.
      if (b >= 2) f.writeDouble(s == 0 ? 0.0 : 0.35);
      f.writeHardPointerId(s == 0 ? AcDbObjectId() : r.kerb);
      // Version 0 writes this item as a 9-byte zero-filled field, and later versions write it as
      // one byte.
      if (b == 0) writeField(f, "", 9);
      else f.writeUInt8(0);
      f.writeInt16(s == 0 ? 257 : 3);
      const Adesk::Int32 last = s == 0 ? 3 : 8;
      // Before version 3 the end index is one past the last point, so 3 becomes 4 and 8 becomes 9;
      // from version 3 it is the last point itself.
      f.writeInt32(b < 3 ? last + 1 : last);
      f.writeInt32(s == 0 ? 0 : 4);
    }
    // The shared list is kPointsA followed by kPointsB, so index 4 is kPointsB's first point and
    // matches the second range's start.
    std::vector<Point> all = kPointsA;
    all.insert(all.end(), kPointsB.begin(), kPointsB.end());
    writePointsOld(f, all);
    f.writeInt32(2);
    f.writeInt16(6);
    f.writeInt16(-8);
  }
  // Where the feature type goes depends on b: version 0 writes two Int16 items, versions 1 to 5
  // write four bytes, and from 6 nothing is written here because writeBaseDwg already wrote it as
  // a UInt32.
  if (b == 0) {
    f.writeInt16(0);
    f.writeInt16(1);  // feature type 64
  } else if (b <= 5) {
    const Adesk::UInt8 bytes[4] = {0x2, 0, 0, 0};  // feature type 64
    f.writeBytes(bytes, 4);
  }
  // One text group of two items.
  f.writeInt32(1);
  f.writeHardPointerId(r.labels);
  f.writeInt16(257);
  f.writeDouble(2.5);
  f.writeDouble(0.8);
  f.writeInt32(2);
  // Version 0 stores each text as a 121-byte field. Later versions store a length byte and then
  // the bytes, and both texts are short enough for one byte to hold the length.
  for (const char* t : {"CH 0+000", "Kerb line"}) {
    if (b == 0) {
      writeField(f, t, 121);
    } else {
      f.writeUInt8(static_cast<Adesk::UInt8>(std::strlen(t)));
      f.writeBytes(t, std::strlen(t));
    }
    // The position is picked by the text's first letter: "CH 0+000" goes at chainage 0 and "Kerb
    // line" at 40.
    f.writePoint3d(t[0] == 'C' ? AcGePoint3d(0, -2, 10.25) : AcGePoint3d(40, -2, 12));
    f.writeDouble(t[0] == 'C' ? 0.25 : 1.5);
  }
  // Two symbol groups (trees, pits).
  f.writeInt32(2);
  for (int g = 0; g < 2; ++g) {
    // From version 3 on, a group names its block by a pointer to the record. Older versions give
    // the name as a field, 80 bytes at version 0 and 10 after that, followed by an Int32 0.
    if (b > 2) {
      f.writeHardPointerId(g == 0 ? r.tree : r.pit);
    } else {
      writeField(f, g == 0 ? "TREE" : "PIT", b == 0 ? 80 : 10);
      f.writeInt32(0);
    }
    f.writeInt32(g == 0 ? 257 : 7);
    f.writePoint3d(g == 0 ? AcGePoint3d(1.5, 1.5, 1) : AcGePoint3d(0.5, 0.75, 1));
    // The placement count must match the pairs that follow: two tree placements and one pit
    // placement, each a point and a double.
    f.writeInt32(g == 0 ? 2 : 1);
    if (g == 0) {
      f.writePoint3d(AcGePoint3d(5, 5, 10));
      f.writeDouble(0.5);
      f.writePoint3d(AcGePoint3d(6, 7, 10));
      f.writeDouble(1.0);
    } else {
      f.writePoint3d(AcGePoint3d(50, 2, 14));
      f.writeDouble(0);
    }
  }
  writePointsOld(f, {{10, -1, 0}, {10, 1, 0}});
}

// Carries the same items as writeBaseDwg, one group each, with the same version tests.
void writeBaseDxf(AcDbDxfFiler& f, int b) {
  f.writeInt16(70, static_cast<Adesk::Int16>(b));
  f.writeInt16(280, 255);
  f.writeString(1, L"KRB");
  f.writeString(1, L"KB01");
  f.writeInt16(70, 1);
  if (b > 4) f.writeInt16(280, 3);
  if (b >= 6) f.writeInt32(90, 64);
}

void writePointsDxf(AcDbDxfFiler& f, const std::vector<Point>& pts) {
  f.writeInt32(90, static_cast<Adesk::Int32>(pts.size()));
  for (const Point& p : pts) f.writePoint3d(10, AcGePoint3d(p.x, p.y, p.z));
}

// Mirrors writeStringDwg group by group after the subclass marker, with matching version tests, so
// the .sdwg and DXF files of one version describe the same record.
void writeStringDxf(AcDbDxfFiler& f, int b, const Refs& r) {
  f.writeString(100, L"TELKString");
  writeBaseDxf(f, b);
  if (b >= 4) {
    f.writeInt16(70, 2);
    for (int s = 0; s < 2; ++s) {
      writePointsDxf(f, s == 0 ? kPointsA : kPointsB);
      if (s == 0) {
        f.writeInt16(70, 0);
      } else {
        f.writeInt16(70, 2);
        f.writeInt16(70, 2);
        f.writeInt16(70, -4);
      }
      f.writeDouble(40, s == 0 ? 1.0 : 2.5);
      f.writeDouble(40, s == 0 ? 0.0 : 0.75);
      f.writeObjectId(340, s == 0 ? AcDbObjectId() : r.kerb);
      f.writeInt16(70, 0);
      f.writeInt16(70, s == 0 ? 257 : 3);
      f.writeDouble(40, s == 0 ? 0.0 : 0.35);
      f.writeDouble(40, s == 0 ? 0.0 : 0.05);
    }
  } else {
    f.writeInt32(90, 2);
    for (int s = 0; s < 2; ++s) {
      f.writeDouble(40, s == 0 ? 1.0 : 2.5);
      f.writeDouble(40, s == 0 ? 0.0 : 0.75);
      if (b > 1) f.writeDouble(40, s == 0 ? 0.0 : 0.35);
      f.writeObjectId(340, s == 0 ? AcDbObjectId() : r.kerb);
      // The 9-byte field of version 0 becomes an empty string group here.
      if (b == 0) f.writeString(1, L"");
      else f.writeInt16(70, 0);
      f.writeInt16(70, s == 0 ? 257 : 3);
      const Adesk::Int32 last = s == 0 ? 3 : 8;
      f.writeInt32(90, b < 3 ? last + 1 : last);
      f.writeInt32(90, s == 0 ? 0 : 4);
    }
    std::vector<Point> all = kPointsA;
    all.insert(all.end(), kPointsB.begin(), kPointsB.end());
    writePointsDxf(f, all);
    f.writeInt32(90, 2);
    f.writeInt16(70, 6);
    f.writeInt16(70, -8);
  }
  if (b < 6) f.writeInt16(70, 1);  // the group the base left after the segments
  // Version 0 gets a second 70 group after the one above.
  if (b == 0) f.writeInt16(70, 0);
  f.writeInt32(90, 1);
  f.writeObjectId(340, r.labels);
  f.writeInt16(70, 257);
  f.writeDouble(40, 2.5);
  f.writeDouble(40, 0.8);
  f.writeInt32(90, 2);
  // DXF writes both texts as plain string groups in every version; the byte-length forms exist
  // only in DWG.
  f.writeString(1, L"CH 0+000");
  f.writePoint3d(10, AcGePoint3d(0, -2, 10.25));
  f.writeDouble(40, 0.25);
  f.writeString(1, L"Kerb line");
  f.writePoint3d(10, AcGePoint3d(40, -2, 12));
  f.writeDouble(40, 1.5);
  f.writeInt32(90, 2);
  for (int g = 0; g < 2; ++g) {
    if (b > 2) {
      f.writeObjectId(340, g == 0 ? r.tree : r.pit);
    } else {
      f.writeString(1, g == 0 ? L"TREE" : L"PIT");
      f.writeInt32(90, 0);
    }
    f.writeInt32(90, g == 0 ? 257 : 7);
    f.writePoint3d(10, g == 0 ? AcGePoint3d(1.5, 1.5, 1) : AcGePoint3d(0.5, 0.75, 1));
    f.writeInt32(90, g == 0 ? 2 : 1);
    if (g == 0) {
      f.writePoint3d(10, AcGePoint3d(5, 5, 10));
      f.writeDouble(40, 0.5);
      f.writePoint3d(10, AcGePoint3d(6, 7, 10));
      f.writeDouble(40, 1.0);
    } else {
      f.writePoint3d(10, AcGePoint3d(50, 2, 14));
      f.writeDouble(40, 0);
    }
  }
  writePointsDxf(f, {{10, -1, 0}, {10, 1, 0}});
}

// ---- TELKData version 2 ----

void writeTELKDataV2Dwg(AcDbDwgFiler& f, const Refs& r) {
  // Two 260-byte fields come first, then two 33-byte names, written in the fixed-size form this
  // version reads.
  f.writeUInt16(2);
  writeField(f, "C:\\Projects\\Bypass\\bypass.dpf", 260);
  writeField(f, "A12 Bypass", 260);
  f.writeInt32(3);
  f.writeInt32(2);
  writeField(f, "EXISTING", 33);
  writeField(f, "DESIGN", 33);
  f.writeUInt8(1);  // viewports: ids only before version 3
  f.writeHardPointerId(r.tree);
}

// The DXF form stops after the names, with no viewport part and no pointer, which is why it takes
// no Refs.
void writeTELKDataV2Dxf(AcDbDxfFiler& f) {
  f.writeString(100, L"TELKData");
  f.writeInt16(70, 2);
  f.writeString(1, L"C:\\Projects\\Bypass\\bypass.dpf");
  f.writeString(1, L"A12 Bypass");
  f.writeInt32(90, 3);
  f.writeInt32(90, 2);
  f.writeString(1, L"EXISTING");
  f.writeString(1, L"DESIGN");
}

// ---- wrapping ----

template <class T>
AcDbProxyClassInfo infoOf() {
  // Builds a throwaway T only to ask for its class information; main registers the module classes
  // before any drawing is made.
  T probe;
  return AcDbDrawingFiles::classInfoOf(&probe);
}

// Runs the DWG writer into a memory filer and the DXF writer into a memory DXF filer, then stores
// both item lists in the proxy data and sets both flags, so the proxy can write either file form.
void fill(AcDbProxyData& data, const std::function<void(AcDbDwgFiler&)>& dwg,
          const std::function<void(AcDbDxfFiler&)>& dxf) {
  MemoryDwgFiler tape(AcDb::kFileFiler, AcDb::kDHL_1014);
  dwg(tape);
  data.dwgItems = tape.items();
  data.hasDwg = true;
  AcDbMemoryDxfFiler groups(AcDb::kFileFiler, AcDb::kDHL_1014);
  dxf(groups);
  data.dxfItems = groups.items();
  data.hasDxf = true;
}

bool save(AcDbDatabase& db, const std::string& folder, const std::string& name) {
  const std::wstring sdwg = winstub::windowsPathFromLinux(folder + "/" + name + ".sdwg");
  const std::wstring dxf = winstub::windowsPathFromLinux(folder + "/" + name + ".dxf");
  // If saveAs fails, the || stops dxfOut from being tried, and the message reports the database's
  // last file error.
  if (db.saveAs(sdwg.c_str(), AcDb::kDHL_1014) != Acad::eOk ||
      db.dxfOut(dxf.c_str(), 16, AcDb::kDHL_1014) != Acad::eOk) {
    std::fprintf(stderr, "zq_make_frozen: cannot save %s: %s\n", name.c_str(), db.lastFileError().c_str());
    return false;
  }
  std::printf("wrote %s.sdwg and %s.dxf\n", name.c_str(), name.c_str());
  return true;
}

// Builds a fresh database holding the table records and one proxy entity of class TELKString in
// model space, carrying the layout of baseVersion, and saves it as string-base<b>; for example, b
// = 3 gives string-base3.sdwg and string-base3.dxf.
bool stringDrawing(const std::string& folder, int baseVersion) {
  AcDbDatabase db;
  const Refs r = addTables(db);
  auto* proxy = new AcDbProxyEntity;
  proxy->proxyData().info = infoOf<TELKString>();
  fill(
      proxy->proxyData(), [&](AcDbDwgFiler& f) { writeStringDwg(f, baseVersion, r); },
      [&](AcDbDxfFiler& f) { writeStringDxf(f, baseVersion, r); });
  AcDbBlockTableRecord* ms = nullptr;
  if (acdbOpenObject(ms, db.modelSpaceId(), AcDb::kForWrite) != Acad::eOk) return false;
  const bool added = ms->appendAcDbEntity(proxy) == Acad::eOk;
  ms->close();
  // A refused proxy was never taken by model space, so it is deleted here; once appended, it is
  // closed instead.
  if (!added) {
    delete proxy;
    return false;
  }
  proxy->close();
  return save(db, folder, "string-base" + std::to_string(baseVersion));
}

// TELKData is stored as a proxy object, not an entity, under TelkDict then TelkData in the named
// objects dictionary, and the drawing is saved as telkdata-v2.
bool telkDataDrawing(const std::string& folder) {
  AcDbDatabase db;
  const Refs r = addTables(db);
  AcDbDictionary* nod = nullptr;
  if (db.getNamedObjectsDictionary(nod, AcDb::kForWrite) != Acad::eOk) return false;
  auto* telk = new AcDbDictionary;
  AcDbObjectId telkId, dataId;
  nod->setAt(L"TelkDict", telk, telkId);
  nod->close();
  auto* proxy = new AcDbProxyObject;
  proxy->proxyData().info = infoOf<TELKData>();
  fill(
      proxy->proxyData(), [&](AcDbDwgFiler& f) { writeTELKDataV2Dwg(f, r); },
      [&](AcDbDxfFiler& f) { writeTELKDataV2Dxf(f); });
  // The TelkDict dictionary is still open for write from the line above when the proxy is added,
  // and it is closed only after the proxy.
  telk->setAt(L"TelkData", proxy, dataId);
  proxy->close();
  telk->close();
  return save(db, folder, "telkdata-v2");
}

}  // namespace

// Exits with 2 on a wrong argument count, 1 if any drawing failed, and 0 otherwise.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: zq_make_frozen OUT_FOLDER\n");
    return 2;
  }
  const std::string out = argv[1];
  TestHost host;
  zqtest::registerModuleClasses();
  bool ok = true;
  // The drawing call comes before && ok, so every listed version is still written after an earlier
  // one fails.
  for (int b : {0, 2, 3, 5, 7}) ok = stringDrawing(out, b) && ok;
  ok = telkDataDrawing(out) && ok;
  removeTELKBaseClasses();
  return ok ? 0 : 1;
}
