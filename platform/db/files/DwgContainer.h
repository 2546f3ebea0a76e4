#pragma once
// The stand-in's binary drawing container (extension ".sdwg"). It is not the host's DWG format: it holds,
// for every object, the tape of tagged items that the object's dwgOutFields wrote through a file filer
// (type 0), with ids as handles.
//
// docs/container.md describes its bytes: a fixed start, then (version 2) sections of a tag and a length,
// sections of unknown tags skipped; version-1 files (no sections, the wide tape form) still read.
// Erased objects are not saved. Reading makes a stub for every handle first, then reads each object when it
// is first opened (or in handle order); an unknown class, a refused read (eMakeMeProxy or any failure) or a
// tape not read to its end makes a proxy that keeps the tape. Once all are read, owners, ownership lists and
// references are mended and warned of (DrawingReferences.h), and numbers that are not finite read as 0.0.
#include <functional>
#include <string>
#include <vector>

#include "db/AcDbDatabase.h"

namespace AcDbDwgContainer {
ZQ_EXPORT Acad::ErrorStatus write(AcDbDatabase* db, AcDb::AcDbDwgVersion ver, std::string& bytes, std::string& why);
// Reads into db (emptied first; left empty on failure). verifyChecksum false skips the CRC (fuzzing).
ZQ_EXPORT Acad::ErrorStatus read(AcDbDatabase* db, const std::string& bytes, std::string& why,
                                 bool verifyChecksum = true);
// The drawing's tables are set up only once every object is read. An object whose reader needs them (a
// symbol-table lookup by name) leaves that work here while read() is reading its database: read() runs it,
// with the tables known, just before it answers eOk, for each object that is still the one read (not
// replaced by a proxy), and drops it when the read fails. Answers false when no container read of obj's
// database is in progress; the caller then does without.
ZQ_EXPORT bool deferUntilRead(AcDbObject* obj, std::function<void(AcDbObject*)> work);

// A container's parts as the file holds them, for tools and the fuzz targets' seeds (the checksum is not
// verified). A section: its four-character tag and its body.
struct Section {
  std::string tag, body;
};
// The sections of a version-2 container in file order; false (why set) when bytes are none.
ZQ_EXPORT bool splitSections(const std::string& bytes, std::vector<Section>& out, std::string& why);
// A version-2 container of drawing version ver holding these sections in this order.
ZQ_EXPORT std::string joinSections(AcDb::AcDbDwgVersion ver, const std::vector<Section>& sections);
// An object's record: its handle, its class's name and its tape in the compact form.
struct RawObject {
  AcDbHandle handle;
  std::wstring className;
  std::string tape;
};
// The objects of a container of either version in file order; false (why set) on damage.
ZQ_EXPORT bool rawObjects(const std::string& bytes, std::vector<RawObject>& out, std::string& why);
}  // namespace AcDbDwgContainer
