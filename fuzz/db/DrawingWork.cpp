/*
 * Drives a drawing that has read through the commands a user might run on it. The reference oracle
 * checks the drawing first. It is then written back in its own format and read again, rendered to
 * SVG, listed object by object, and its model space is WBLOCKed to DXF and read back. Any written
 * text that fails to read back prints why and traps, and each re-read drawing goes through the
 * oracle as well.
 */
#include "DrawingWork.h"

#include <cstdio>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>

#include "ReferenceOracle.h"
#include "db/AcDbBlockTable.h"
#include "db/AcDbEntity.h"
#include "db/AcDbProxy.h"
#include "db/acutPrintf.h"
#include "db/files/DwgContainer.h"
#include "db/files/DxfText.h"
#include "ed/HostCommands.h"
#include "gi/SvgRender.h"
#include "rx/AcRxClass.h"

namespace fuzzwork {

namespace {

// The render command: model space drawn through the recorder into SVG; running out of memory ends it.
void draw(AcDbDatabase* db, std::size_t seed) {
  try {
    // The seed's lowest bit picks the view: odd seeds render the iso view, even seeds the plan
    // view.
    const std::string svg = svgrender::renderModelSpace(db, (seed & 1) ? gistub::View::iso() : gistub::View::plan());
    (void)svg;
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
}

// The list command: each object's handle, class, DXF name and owner; each entity's LIST as well.
void list(AcDbDatabase* db) {
  std::wstring line;
  // Objects are visited in handle order, and an object that does not open for read is skipped.
  for (AcDbStub* stub : db->stubsInHandleOrder()) {
    AcDbObject* obj = nullptr;
    if (acdbOpenAcDbObject(obj, AcDbObjectId(stub), AcDb::kForRead) != Acad::eOk) continue;
    line = stub->handle.toString();
    // Proxies report the class and DXF name they carry, since their isA() would not name the
    // stored class.
    if (const AcDbProxyData* p = acdbProxyData(obj)) {
      line += L"\tproxy:" + p->info->className + L"\t" + p->info->dxfName;
    } else {
      line += L"\t";
      line += obj->isA()->name();
      line += L"\t";
      if (obj->isA()->dxfName()) line += obj->isA()->dxfName();
    }
    line += L"\t" + obj->ownerId().handle().toString();
    if (AcDbEntity* ent = AcDbEntity::cast(obj)) {
      // The LIST output is only exercised. The printf output is cleared before and after it, and
      // nothing checks it.
      acutPrintfClear();
      ent->list();
      acutPrintfClear();
    }
    obj->close();
  }
}

// The wblock command's clone of model space, written to DXF and read back.
void wblock(AcDbDatabase* db) {
  AcDbBlockTableRecord* space = nullptr;
  if (acdbOpenObject(space, db->modelSpaceId(), AcDb::kForRead) != Acad::eOk) return;
  AcDbObjectIdArray ids;
  for (const AcDbObjectId& id : space->entityIds())
    if (!id.isErased()) ids.append(id);
  space->close();
  if (ids.isEmpty()) return;
  AcDbDatabase* made = nullptr;
  const Acad::ErrorStatus es = edstub::wblockCommand(db, made, ids, AcGePoint3d::kOrigin);
  // The unique_ptr takes the clone even when the command fails, so it is deleted on every return.
  std::unique_ptr<AcDbDatabase> out(made);
  if (es != Acad::eOk || out == nullptr) return;
  std::string text, why;
  if (AcDbDxfText::write(out.get(), AcDb::kDHL_CURRENT, text, why) != Acad::eOk) return;  // a text DXF cannot hold
  AcDbDatabase again(false, true);
  // The DXF this code itself wrote must read back. A failure prints the reason and traps.
  if (AcDbDxfText::read(&again, text, why) != Acad::eOk) {
    std::fprintf(stderr, "fuzz: the DXF written of a WBLOCK does not read back: %s\n", why.c_str());
    __builtin_trap();
  }
  fuzzoracle::check(&again, "the WBLOCK written to DXF and read back");
}

// The write back, read again.
void writeBack(AcDbDatabase* db, Format format, AcDb::AcDbDwgVersion ver) {
  std::string bytes, why;
  const bool dxf = format == Format::kDxf;
  // A drawing that cannot be written in this format and version is tolerated, and no read is
  // tried.
  if ((dxf ? AcDbDxfText::write(db, ver, bytes, why) : AcDbDwgContainer::write(db, ver, bytes, why)) != Acad::eOk)
    return;  // a text no file can hold
  AcDbDatabase again(false, true);
  if ((dxf ? AcDbDxfText::read(&again, bytes, why) : AcDbDwgContainer::read(&again, bytes, why, true)) != Acad::eOk) {
    std::fprintf(stderr, "fuzz: the %s written of a drawing that read does not read back: %s\n",
                 dxf ? "DXF" : "container", why.c_str());
    __builtin_trap();
  }
  fuzzoracle::check(&again, dxf ? "the drawing written to DXF and read back" : "the drawing written and read back");
}

}  // namespace

void useDrawing(AcDbDatabase* db, Format format, AcDb::AcDbDwgVersion ver, std::size_t seed) {
  // The drawing as read is checked before any command runs on it. The commands then run in this
  // order on the same database.
  fuzzoracle::check(db, "the drawing read");
  writeBack(db, format, ver);
  draw(db, seed);
  list(db);
  wblock(db);
}

}  // namespace fuzzwork
