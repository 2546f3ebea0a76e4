// The database's whole-drawing members: the stand-in's container for saveAs/readDwgFile, DXF text for
// dxfOut/dxfIn. Running out of memory anywhere in a read or a write answers eOutOfMemory: a read leaves the
// database empty, a write leaves the file as it was.
#include <new>
#include <stdexcept>

#include "db/AcDbDatabase.h"
#include "db/AcDbHostHooks.h"
#include "db/AcDbUndoManager.h"
#include "db/files/DrawingFiles.h"
#include "db/files/DwgContainer.h"
#include "db/files/DxfText.h"

namespace {
std::string named(const std::string& path, const std::string& why) { return path + ": " + why; }

// work() with an allocation that fails turned into eOutOfMemory, why telling what could not be done
// ("not enough memory to read the record at line 12").
template <class Work>
Acad::ErrorStatus withinMemory(const char* doing, std::string& why, Work work) {
  const char* where = nullptr;
  try {
    return work();
  } catch (const AcDbDrawingFiles::ReadOutOfMemory& e) {
    where = e.where();
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
  why = std::string("not enough memory to ") + doing + " " + (where ? where : "the drawing");
  return Acad::eOutOfMemory;
}
}  // namespace

// A read that ran out of memory may have stopped anywhere: the database is emptied (its reader dropped) and
// undo recording set back as the read found it.
Acad::ErrorStatus AcDbDatabase::readDwgFile(const ACHAR* fileName) {
  std::string path = AcDbDrawingFiles::hostPath(fileName);
  std::string why;
  const bool recording = undo_->isUndoRecording();
  Acad::ErrorStatus es = withinMemory("read", why, [&] {
    std::string bytes;
    if (!AcDbDrawingFiles::readAll(path, bytes, why)) return Acad::eFileNotFound;
    return AcDbDwgContainer::read(this, bytes, why);
  });
  if (es == Acad::eOutOfMemory) {
    clearContents();
    undo_->disableUndoRecording(!recording);
  }
  fileError_ = es == Acad::eOk ? std::string() : named(path, why);
  if (es == Acad::eOk) acdbCallFileEventHook(this, AcDbFileEvent::kDwgFileOpened, fileName);
  return es;
}

Acad::ErrorStatus AcDbDatabase::saveAs(const ACHAR* fileName, AcDb::AcDbDwgVersion ver) {
  std::string path = AcDbDrawingFiles::hostPath(fileName);
  std::string why;
  acdbCallFileEventHook(this, AcDbFileEvent::kBeginSave, fileName);
  saveWarnings_.clear();
  Acad::ErrorStatus es = withinMemory("write", why, [&] {
    std::string bytes;
    Acad::ErrorStatus written = AcDbDwgContainer::write(this, ver, bytes, why);
    if (written == Acad::eOk && !AcDbDrawingFiles::writeAtomically(path, bytes, why)) written = Acad::eFileAccessErr;
    return written;
  });
  fileError_ = es == Acad::eOk ? std::string() : named(path, why);
  acdbCallFileEventHook(this, es == Acad::eOk ? AcDbFileEvent::kSaveComplete : AcDbFileEvent::kAbortSave, fileName);
  return es;
}

Acad::ErrorStatus AcDbDatabase::dxfIn(const ACHAR* fileName) {
  std::string path = AcDbDrawingFiles::hostPath(fileName);
  std::string why;
  const bool recording = undo_->isUndoRecording();
  Acad::ErrorStatus es = withinMemory("read", why, [&] {
    std::string bytes;
    if (!AcDbDrawingFiles::readAll(path, bytes, why)) return Acad::eFileNotFound;
    return AcDbDxfText::read(this, bytes, why);
  });
  if (es == Acad::eOutOfMemory) {
    clearContents();
    undo_->disableUndoRecording(!recording);
  }
  fileError_ = es == Acad::eOk ? std::string() : named(path, why);
  if (es == Acad::eOk) acdbCallFileEventHook(this, AcDbFileEvent::kDxfInComplete, fileName);
  return es;
}

Acad::ErrorStatus AcDbDatabase::dxfOut(const ACHAR* fileName, int precision, AcDb::AcDbDwgVersion ver) {
  (void)precision;  // doubles are always written in the shortest text that reads back exactly
  std::string path = AcDbDrawingFiles::hostPath(fileName);
  std::string why;
  acdbCallFileEventHook(this, AcDbFileEvent::kBeginDxfOut, fileName);
  Acad::ErrorStatus es = withinMemory("write", why, [&] {
    std::string bytes;
    Acad::ErrorStatus written = AcDbDxfText::write(this, ver, bytes, why);
    if (written == Acad::eOk && !AcDbDrawingFiles::writeAtomically(path, bytes, why)) written = Acad::eFileAccessErr;
    return written;
  });
  fileError_ = es == Acad::eOk ? std::string() : named(path, why);
  acdbCallFileEventHook(this, es == Acad::eOk ? AcDbFileEvent::kDxfOutComplete : AcDbFileEvent::kAbortDxfOut, fileName);
  return es;
}
