#pragma once
// What the two drawing formats share: paths, whole-file reads and writes, class resolution with demand
// loading, and proxies for what cannot be read.
#include <cstddef>
#include <functional>
#include <set>
#include <string>
#include <unordered_map>

#include "db/AcDbObject.h"
#include "db/AcDbProxy.h"

namespace AcDbDrawingFiles {

// A host path for a file name given in Windows form ("C:\dir\a.dxf") or as a plain host path.
ZQ_EXPORT std::string hostPath(const ACHAR* fileName);
// The whole file; false with why set when it cannot be read (or is larger than 1 GiB).
ZQ_EXPORT bool readAll(const std::string& path, std::string& bytes, std::string& why);
// Replaces the file at path with bytes, so that a failure or a crash never leaves half a file: the bytes go to
// an unnamed temporary file in the file's folder (a named one where the file system has no O_TMPFILE), which
// is flushed, given a fresh name once complete and renamed over the file; the folder is flushed last. A
// symbolic link is followed to the file its chain ends at, which is replaced with its mode bits kept; a
// dangling link is an error. On failure nothing of the temporary file is left and why gives the cause.
ZQ_EXPORT bool writeAtomically(const std::string& path, const std::string& bytes, std::string& why);

// Faults for tests of writeAtomically (process-wide; the defaults change nothing).
struct AtomicWriteFaults {
  bool refuseUnnamed = false;  // as a file system without O_TMPFILE does
  // Called before each block is written, with the temporary file's name (empty while it has none) and the
  // bytes written so far; a non-zero errno answered fails the write there.
  std::function<int(const std::string& tmpName, std::size_t written)> beforeBlock;
};
ZQ_EXPORT AtomicWriteFaults& atomicWriteFaults();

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
