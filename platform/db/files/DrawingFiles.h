#pragma once
// What the two drawing formats share: paths, whole-file reads and writes, class resolution with demand
// loading, and proxies for what cannot be read.
#include <cstddef>
#include <new>
#include <set>
#include <string>
#include <unordered_map>

#include "db/AcDbObject.h"
#include "db/AcDbProxy.h"
#include "fs/AtomicFile.h"

namespace AcDbDrawingFiles {

// A host path for a file name given in Windows form ("C:\dir\a.dxf") or as a plain host path.
ZQ_EXPORT std::string hostPath(const ACHAR* fileName);
// The whole file; false with why set when it cannot be read (or is larger than 1 GiB).
ZQ_EXPORT bool readAll(const std::string& path, std::string& bytes, std::string& why);
// Advises transparent huge pages for the whole 2 MiB pages within [p, p + bytes), before the memory is first
// touched: a read's large buffers (the file, its lines, its records) then fault once per 2 MiB rather than
// once per 4 KiB page, which on a large drawing was a good part of the read. Advice only: a refusal changes
// nothing.
ZQ_EXPORT void adviseHugePages(const void* p, std::size_t bytes);
// Whole-file replacement (fs/AtomicFile.h), by the names the drawing saves have always used.
using hostfs::AtomicWriteFaults;
using hostfs::atomicWriteFaults;
using hostfs::writeAtomically;

// Thrown by a drawing reader that ran out of memory in the middle of one record, naming it ("the record at
// line 12", "object 2A"); the database's read answers eOutOfMemory with that name. Made without allocating.
class ZQ_EXPORT ReadOutOfMemory : public std::bad_alloc {
 public:
  static ReadOutOfMemory atLine(std::size_t line);
  static ReadOutOfMemory ofObject(Adesk::UInt64 handle);
  const char* where() const noexcept { return where_; }

 private:
  char where_[48] = {};
};

// The versions the host saves in (21, 23, 25, 27); reads also accept 22.
ZQ_EXPORT bool isSaveVersion(int ver);
ZQ_EXPORT bool isReadVersion(int ver);
// "AC1014" ... for a version, and back (kDHL_Unknown when unknown).
ZQ_EXPORT const ACHAR* dxfVersionName(AcDb::AcDbDwgVersion ver);
ZQ_EXPORT AcDb::AcDbDwgVersion versionOfDxfName(const std::wstring& name);

// The registered class of that name; an unknown class whose application has a demand-load entry that asks
// for proxy detection loads that application first. Null when the class stays unknown.
ZQ_EXPORT AcRxClass* resolveClass(const std::wstring& className, const std::wstring& appName);
// The class registered under a DXF record name (null when none).
ZQ_EXPORT AcRxClass* classOfDxfName(const std::wstring& dxfName);
// A new proxy for the class; prints the class's object-enabler message (the text after "|" of its
// application name, "||" a line break) once per read, tracked in announced. The proxy shares info's record.
ZQ_EXPORT AcDbObject* makeProxy(const AcDbProxyClassRef& info, std::set<std::wstring>& announced);
ZQ_EXPORT AcDbObject* makeProxy(const AcDbProxyClassInfo& info, std::set<std::wstring>& announced);
// The class facts a file records for an object (a proxy answers its original class).
ZQ_EXPORT AcDbProxyClassInfo classInfoOf(const AcDbObject* obj);
// classInfoOf for many objects: made once per class for objects that are not proxies (a proxy's is its own).
class ZQ_EXPORT ClassInfoCache {
 public:
  const AcDbProxyClassInfo& of(const AcDbObject* obj);

 private:
  std::unordered_map<const AcRxClass*, AcDbProxyClassInfo> byClass_;
};

}  // namespace AcDbDrawingFiles
