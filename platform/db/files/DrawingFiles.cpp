/*
 * Shared helpers for the drawing readers and writers: whole-file reads capped at 1 GiB into a
 * buffer advised for huge pages, an exception that names where a read ran out of memory, mapping
 * between version numbers and names, and class lookup by name or DXF record name. Unknown classes
 * become proxy entities or objects that carry their recorded class facts. classInfoOf and its
 * per-class cache give the facts a file records for any object, and a proxy answers with the ones
 * it carries.
 */
#include "db/files/DrawingFiles.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cwctype>
#include <filesystem>
#include <fstream>

#include "db/AcDbEntity.h"
#include "db/acutPrintf.h"
#include "rx/AcRxClass.h"
#include "rx/AcRxDictionary.h"
#include "rx/AcadAppInfo.h"
#include "win/CodePage.h"
#include "win/WinPath.h"

namespace AcDbDrawingFiles {

std::string hostPath(const ACHAR* fileName) {
  // Windows or Linux form; existing components take their spelling on disk, a file to be made keeps its name.
  return fileName == nullptr ? std::string() : winstub::hostPath(fileName);
}

bool readAll(const std::string& path, std::string& bytes, std::string& why) {
  std::error_code ec;
  // The one error_code serves every filesystem call below, and a directory or other non-file is
  // told apart from a missing path.
  if (!std::filesystem::is_regular_file(path, ec)) {
    why = std::filesystem::exists(path, ec) ? "not a regular file" : "no such file";
    return false;
  }
  auto size = std::filesystem::file_size(path, ec);
  if (ec) return why = "cannot read its size: " + ec.message(), false;
  // Files over 2^30 bytes are refused before any buffer is allocated.
  if (size > (1ull << 30)) return why = "larger than 1 GiB", false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return why = "cannot be opened", false;
  // Capacity is reserved and advised before resize zero-fills it, so the first touch of those
  // pages already happens under the advice. An empty file skips the read.
  bytes.reserve(static_cast<std::size_t>(size));
  adviseHugePages(bytes.data(), bytes.capacity());
  bytes.resize(static_cast<std::size_t>(size));
  if (size && !in.read(bytes.data(), static_cast<std::streamsize>(size))) return why = "read failed", false;
  return true;
}

void adviseHugePages(const void* p, std::size_t bytes) {
  constexpr std::uintptr_t kHuge = std::uintptr_t(1) << 21;
  // Only whole 2 MiB pages inside the range are advised: p = 0x1F0000 with 0x300000 bytes rounds
  // up to 0x200000 and down to 0x400000, which advises one page. A range that holds no whole page
  // advises nothing.
  const auto first = (reinterpret_cast<std::uintptr_t>(p) + kHuge - 1) & ~(kHuge - 1);
  const auto last = (reinterpret_cast<std::uintptr_t>(p) + bytes) & ~(kHuge - 1);
  if (p != nullptr && last > first)
    (void)madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);  // NOLINT(performance-no-int-to-ptr)
}

ReadOutOfMemory ReadOutOfMemory::atLine(std::size_t line) {
  ReadOutOfMemory e;
  // snprintf writes into the fixed 48-byte buffer and truncates any longer text, so building the
  // exception allocates nothing.
  std::snprintf(e.where_, sizeof e.where_, "the record at line %zu", line);
  return e;
}

ReadOutOfMemory ReadOutOfMemory::ofObject(Adesk::UInt64 handle) {
  ReadOutOfMemory e;
  std::snprintf(e.where_, sizeof e.where_, "object %llX", static_cast<unsigned long long>(handle));
  return e;
}

bool isSaveVersion(int v) { return v == 21 || v == 23 || v == 25 || v == 27; }
bool isReadVersion(int v) { return isSaveVersion(v) || v == 22; }

const ACHAR* dxfVersionName(AcDb::AcDbDwgVersion v) {
  switch (v) {
    case AcDb::kDHL_1014:
    // kDHL_1500 is written under the same name as kDHL_1014.
    case AcDb::kDHL_1500: return L"AC1014";
    case AcDb::kDHL_1015: return L"AC1015";
    case AcDb::kDHL_1800: return L"AC1018";
    case AcDb::kDHL_1021: return L"AC1021";
    default: return L"";
  }
}

AcDb::AcDbDwgVersion versionOfDxfName(const std::wstring& name) {
  if (name == L"AC1014") return AcDb::kDHL_1014;
  if (name == L"AC1015") return AcDb::kDHL_1015;
  if (name == L"AC1018") return AcDb::kDHL_1800;
  if (name == L"AC1021") return AcDb::kDHL_1021;
  return AcDb::kDHL_Unknown;
}

AcRxClass* resolveClass(const std::wstring& className, const std::wstring& appName) {
  if (className.empty()) return nullptr;
  if (auto* cls = dynamic_cast<AcRxClass*>(acrxGetClassDictionary()->at(className.c_str()))) return cls;
  // Only the application name before any "|" is demand-loaded, and the dictionary is then asked
  // again.
  std::wstring app = appName.substr(0, appName.find(L'|'));
  if (!app.empty() && acrxDemandLoadOnProxy(app.c_str()))
    return dynamic_cast<AcRxClass*>(acrxGetClassDictionary()->at(className.c_str()));
  return nullptr;
}

AcRxClass* classOfDxfName(const std::wstring& dxfName) {
  if (dxfName.empty()) return nullptr;
  AcRxDictionaryIterator it(acrxGetClassDictionary());
  AcRxClass* found = nullptr;
  for (; !it.done(); it.next()) {
    auto* cls = dynamic_cast<AcRxClass*>(it.object());
    // Only classes with that DXF name and a pseudo-constructor are candidates.
    if (cls && cls->dxfName() && dxfName == cls->dxfName() && cls->pseudoConstructor()) {
      // Prefer the class registered under its own name (not an alias of another registration), and of two
      // classes sharing a record name the base (the reader picks a derived one by the record's groups).
      if (found == nullptr || (std::wstring(it.key()) == cls->name() && !cls->isDerivedFrom(found))) found = cls;
    }
  }
  return found;
}

AcDbObject* makeProxy(const AcDbProxyClassInfo& info, std::set<std::wstring>& announced) {
  return makeProxy(AcDbProxyClassRef(info), announced);
}

AcDbObject* makeProxy(const AcDbProxyClassRef& ref, std::set<std::wstring>& announced) {
  const AcDbProxyClassInfo& info = *ref;
  AcDbObject* proxy;
  if (info.isEntity) {
    auto* p = new AcDbProxyEntity;
    p->proxyData().info = ref;
    proxy = p;
  } else {
    auto* p = new AcDbProxyObject;
    p->proxyData().info = ref;
    proxy = p;
  }
  // insert reports whether the class is new to announced, so each class's message prints once;
  // with application "App|One||Two" it prints "One", a line break, then "Two".
  if (announced.insert(info.className).second) {
    std::size_t bar = info.appName.find(L'|');
    if (bar != std::wstring::npos) {
      std::wstring message = info.appName.substr(bar + 1);
      for (std::size_t pos; (pos = message.find(L"||")) != std::wstring::npos;) message.replace(pos, 2, L"\n");
      if (!message.empty()) acutPrintf(L"%s\n", message.c_str());
    }
  }
  return proxy;
}

AcDbProxyClassInfo classInfoOf(const AcDbObject* obj) {
  if (const AcDbProxyData* data = acdbProxyData(obj)) return data->info;
  AcDbProxyClassInfo info;
  const AcRxClass* cls = obj->isA();
  if (cls == nullptr) return info;
  info.className = cls->name();
  info.dxfName = cls->dxfName() ? cls->dxfName() : L"";
  // A class without a DXF name records its name upper-cased, so "MyThing" becomes "MYTHING".
  if (info.dxfName.empty()) {
    for (wchar_t c : info.className) info.dxfName.push_back(static_cast<wchar_t>(std::towupper(c)));
  }
  info.appName = cls->appName() ? cls->appName() : L"";
  info.parentName = cls->myParent() ? cls->myParent()->name() : L"";
  info.proxyFlags = cls->proxyFlags();
  int d = 0, m = 0;
  cls->getClassVersion(d, m);
  info.dwgVersion = d;
  info.maintVersion = m;
  info.isEntity = obj->isKindOf(AcDbEntity::desc());
  return info;
}

const AcDbProxyClassInfo& ClassInfoCache::of(const AcDbObject* obj) {
  // Proxies bypass the cache, while other objects share one entry per runtime class. The returned
  // reference stays valid as the map grows because unordered_map never moves its elements.
  if (const AcDbProxyData* data = acdbProxyData(obj)) return data->info;
  const AcRxClass* cls = obj->isA();
  auto found = byClass_.find(cls);
  if (found == byClass_.end()) found = byClass_.emplace(cls, classInfoOf(obj)).first;
  return found->second;
}

}  // namespace AcDbDrawingFiles
