// The database's whole-drawing members: the stand-in's container for saveAs/readDwgFile, DXF text for
// dxfOut/dxfIn.
#include "db/AcDbDatabase.h"
#include "db/AcDbHostHooks.h"
#include "db/files/DrawingFiles.h"
#include "db/files/DwgContainer.h"
#include "db/files/DxfText.h"

namespace {
std::string named(const std::string& path, const std::string& why) { return path + ": " + why; }
}  // namespace

Acad::ErrorStatus AcDbDatabase::readDwgFile(const ACHAR* fileName) {
  std::string path = AcDbDrawingFiles::hostPath(fileName);
  std::string bytes, why;
  if (!AcDbDrawingFiles::readAll(path, bytes, why)) {
    fileError_ = named(path, why);
    return Acad::eFileNotFound;
  }
  Acad::ErrorStatus es = AcDbDwgContainer::read(this, bytes, why);
  fileError_ = es == Acad::eOk ? std::string() : named(path, why);
  if (es == Acad::eOk) acdbCallFileEventHook(this, AcDbFileEvent::kDwgFileOpened, fileName);
  return es;
}

Acad::ErrorStatus AcDbDatabase::saveAs(const ACHAR* fileName, AcDb::AcDbDwgVersion ver) {
  std::string path = AcDbDrawingFiles::hostPath(fileName);
  std::string bytes, why;
  acdbCallFileEventHook(this, AcDbFileEvent::kBeginSave, fileName);
  saveWarnings_.clear();
  Acad::ErrorStatus es = AcDbDwgContainer::write(this, ver, bytes, why);
  if (es == Acad::eOk && !AcDbDrawingFiles::writeAtomically(path, bytes, why)) es = Acad::eFileAccessErr;
  fileError_ = es == Acad::eOk ? std::string() : named(path, why);
  acdbCallFileEventHook(this, es == Acad::eOk ? AcDbFileEvent::kSaveComplete : AcDbFileEvent::kAbortSave, fileName);
  return es;
}

Acad::ErrorStatus AcDbDatabase::dxfIn(const ACHAR* fileName) {
  std::string path = AcDbDrawingFiles::hostPath(fileName);
  std::string bytes, why;
  if (!AcDbDrawingFiles::readAll(path, bytes, why)) {
    fileError_ = named(path, why);
    return Acad::eFileNotFound;
  }
  Acad::ErrorStatus es = AcDbDxfText::read(this, bytes, why);
  fileError_ = es == Acad::eOk ? std::string() : named(path, why);
  if (es == Acad::eOk) acdbCallFileEventHook(this, AcDbFileEvent::kDxfInComplete, fileName);
  return es;
}

Acad::ErrorStatus AcDbDatabase::dxfOut(const ACHAR* fileName, int precision, AcDb::AcDbDwgVersion ver) {
  (void)precision;  // doubles are always written in the shortest text that reads back exactly
  std::string path = AcDbDrawingFiles::hostPath(fileName);
  std::string bytes, why;
  acdbCallFileEventHook(this, AcDbFileEvent::kBeginDxfOut, fileName);
  Acad::ErrorStatus es = AcDbDxfText::write(this, ver, bytes, why);
  if (es == Acad::eOk && !AcDbDrawingFiles::writeAtomically(path, bytes, why)) es = Acad::eFileAccessErr;
  fileError_ = es == Acad::eOk ? std::string() : named(path, why);
  acdbCallFileEventHook(this, es == Acad::eOk ? AcDbFileEvent::kDxfOutComplete : AcDbFileEvent::kAbortDxfOut,
                        fileName);
  return es;
}
