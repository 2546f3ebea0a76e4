#include "db/files/DrawingFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cwctype>
#include <filesystem>
#include <fstream>
#include <random>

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
  if (!std::filesystem::is_regular_file(path, ec)) {
    why = std::filesystem::exists(path, ec) ? "not a regular file" : "no such file";
    return false;
  }
  auto size = std::filesystem::file_size(path, ec);
  if (ec) return why = "cannot read its size: " + ec.message(), false;
  if (size > (1ull << 30)) return why = "larger than 1 GiB", false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return why = "cannot be opened", false;
  bytes.resize(static_cast<std::size_t>(size));
  if (size && !in.read(bytes.data(), static_cast<std::streamsize>(size))) return why = "read failed", false;
  return true;
}

namespace {
std::string errnoText(int e) { return std::strerror(e); }

std::string parentOf(const std::string& path) {
  std::string dir = std::filesystem::path(path).parent_path().string();
  return dir.empty() ? std::string(".") : dir;
}

// The file that path names, through any chain of symbolic links; exists and mode tell of a regular file there.
bool resolveTarget(const std::string& path, std::string& target, bool& exists, mode_t& mode, std::string& why) {
  constexpr int kMaxLinks = 40;
  std::string p = path;
  for (int hops = 0; hops <= kMaxLinks; ++hops) {
    struct stat st;
    if (::lstat(p.c_str(), &st) != 0) {
      int e = errno;
      if (e == ENOENT && hops > 0) return why = "a dangling symbolic link (" + p + " does not exist)", false;
      if (e != ENOENT) return why = "cannot look at " + p + ": " + errnoText(e), false;
      target = p;
      exists = false;
      return true;
    }
    if (!S_ISLNK(st.st_mode)) {
      target = p;
      exists = S_ISREG(st.st_mode);
      mode = st.st_mode & 07777;
      return true;
    }
    std::error_code ec;
    std::filesystem::path next = std::filesystem::read_symlink(p, ec);
    if (ec) return why = "cannot read the symbolic link " + p + ": " + ec.message(), false;
    p = next.is_absolute() ? next.string() : (std::filesystem::path(parentOf(p)) / next).string();
  }
  return why = "too many levels of symbolic links", false;
}

std::string freshName(const std::string& dir, const std::string& file) {
  static std::random_device rd;
  std::string name = file + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(rd());
  return (std::filesystem::path(dir) / name).string();
}

// The open temporary file; a named one is removed unless kept.
struct TempFile {
  int fd = -1;
  std::string name;  // empty while unnamed
  bool keep = false;
  ~TempFile() {
    if (fd >= 0) ::close(fd);
    if (!name.empty() && !keep) ::unlink(name.c_str());
  }
};

bool openTemp(TempFile& t, const std::string& dir, const std::string& file, mode_t mode, std::string& why) {
  if (!atomicWriteFaults().refuseUnnamed) t.fd = ::open(dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
  for (int tries = 0; t.fd < 0 && tries < 16; ++tries) {
    std::string name = freshName(dir, file);
    t.fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (t.fd >= 0) t.name = name;
    else if (errno != EEXIST) break;
  }
  if (t.fd < 0) return why = "cannot create a temporary file in " + dir + ": " + errnoText(errno), false;
  return true;
}

bool writeAll(TempFile& t, const std::string& bytes, std::string& why) {
  constexpr std::size_t kBlock = 1 << 16;
  const AtomicWriteFaults& faults = atomicWriteFaults();
  for (std::size_t pos = 0; pos < bytes.size();) {
    int e = faults.beforeBlock ? faults.beforeBlock(t.name, pos) : 0;
    ssize_t n = -1;
    if (e == 0) {
      n = ::write(t.fd, bytes.data() + pos, std::min(kBlock, bytes.size() - pos));
      e = n < 0 ? errno : 0;
    }
    if (e == EINTR) continue;
    if (e != 0) return why = "write failed: " + errnoText(e), false;
    pos += static_cast<std::size_t>(n);
  }
  if (::fsync(t.fd) != 0) return why = "cannot flush the temporary file: " + errnoText(errno), false;
  return true;
}

// Gives an unnamed temporary file a fresh name in dir.
bool linkTemp(TempFile& t, const std::string& dir, const std::string& file, std::string& why) {
  std::string fdPath = "/proc/self/fd/" + std::to_string(t.fd);
  for (int tries = 0; tries < 16; ++tries) {
    std::string name = freshName(dir, file);
    int rc = ::linkat(AT_FDCWD, fdPath.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW);
    if (rc != 0 && errno != EEXIST) rc = ::linkat(t.fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH);
    if (rc == 0) {
      t.name = name;
      return true;
    }
    if (errno != EEXIST) break;
  }
  return why = "cannot give the temporary file a name in " + dir + ": " + errnoText(errno), false;
}

bool flushFolder(const std::string& dir, std::string& why) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return why = "cannot open the folder " + dir + " to flush it: " + errnoText(errno), false;
  int rc = ::fsync(fd);
  int e = errno;
  ::close(fd);
  if (rc != 0 && e != EINVAL) return why = "cannot flush the folder " + dir + ": " + errnoText(e), false;
  return true;
}
}  // namespace

AtomicWriteFaults& atomicWriteFaults() {
  static AtomicWriteFaults faults;
  return faults;
}

bool writeAtomically(const std::string& path, const std::string& bytes, std::string& why) {
  std::string target;
  bool exists = false;
  mode_t mode = 0666;
  if (!resolveTarget(path, target, exists, mode, why)) return false;
  const std::string dir = parentOf(target);
  const std::string file = std::filesystem::path(target).filename().string();
  TempFile t;
  if (!openTemp(t, dir, file, exists ? mode : 0666, why)) return false;
  // The umask applies at creation; the replaced file's bits are kept exactly.
  if (exists && ::fchmod(t.fd, mode) != 0)
    return why = "cannot set the temporary file's mode: " + errnoText(errno), false;
  if (!writeAll(t, bytes, why)) return false;
  if (t.name.empty() && !linkTemp(t, dir, file, why)) return false;
  int rc = ::close(t.fd);
  t.fd = -1;
  if (rc != 0) return why = "cannot close the temporary file: " + errnoText(errno), false;
  if (::rename(t.name.c_str(), target.c_str()) != 0)
    return why = "cannot rename the temporary file into place: " + errnoText(errno), false;
  t.keep = true;
  return flushFolder(dir, why);
}

bool isSaveVersion(int v) { return v == 21 || v == 23 || v == 25 || v == 27; }
bool isReadVersion(int v) { return isSaveVersion(v) || v == 22; }

const ACHAR* dxfVersionName(AcDb::AcDbDwgVersion v) {
  switch (v) {
    case AcDb::kDHL_1014:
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
    if (cls && cls->dxfName() && dxfName == cls->dxfName() && cls->pseudoConstructor()) {
      // Prefer the class registered under its own name (not an alias of another registration).
      if (found == nullptr || std::wstring(it.key()) == cls->name()) found = cls;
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
  if (const AcDbProxyData* data = acdbProxyData(obj)) return data->info;
  const AcRxClass* cls = obj->isA();
  auto found = byClass_.find(cls);
  if (found == byClass_.end()) found = byClass_.emplace(cls, classInfoOf(obj)).first;
  return found->second;
}

}  // namespace AcDbDrawingFiles
