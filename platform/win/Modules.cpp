/*
 * Emulates Windows module loading on top of the Linux dynamic loader. Each module file, or
 * table-backed built-in, gets one HINSTANCE__ record that lives until process exit and serves as
 * its HMODULE. loadLibrary resolves a name to a built-in, an already mapped object or a file. It
 * then calls mapFile, which dlopens the file and counts a reference, and FreeLibrary gives
 * references back. Queries rebuild the list of mapped objects from dl_iterate_phdr on each call
 * and match it to records by path, so records follow the loader's view without caching it. All
 * records, the handle set, the search folders and the last loader message live in one shared
 * State.
 */
#include "win/Modules.h"

#include <dlfcn.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <set>

#include "win/CaseFold.h"
#include "win/CodePage.h"
#include "win/WinPath.h"
#include "win/winerror.h"

// One record per module file or built-in. Its address is the HMODULE handed out, and records are
// never freed, so a handle can be compared and looked up for the whole run.
struct HINSTANCE__ {
  std::string path;       // Linux path as the loader knows it ("" for a built-in)
  std::wstring fileName;  // last component, compared without case
  // Set for the executable itself, which loading and freeing never count and never dlopen.
  bool mainProgram = false;
  // Built-in records have no path; they answer GetProcAddress from exports and GetModuleFileName
  // from builtinPath.
  bool builtin = false;
  // A resident built-in counts as mapped even with loadCount at 0.
  bool resident = false;
  std::wstring builtinPath;
  // Keyed by exact export name; a name repeated in one registration keeps the last function.
  std::map<std::string, FARPROC> exports;
  void* dlHandle = nullptr;  // held while loadCount > 0
  // References from LoadLibrary and from counting GetModuleHandleEx calls; FreeLibrary refuses
  // once this is 0.
  int loadCount = 0;
  int attach = -1;  // -1 not reported, 0 DllMain answered FALSE, 1 TRUE
};

namespace winstub {
namespace {

// records owns every record, and known holds the same pointers so checked can vet a handle without
// reading it; nothing is ever removed from either.
struct State {
  std::vector<std::unique_ptr<HINSTANCE__>> records;
  std::set<const HINSTANCE__*> known;
  // Searched in order after the current directory by loadLibrary.
  std::vector<std::string> folders;
  std::string lastError;
};

// Never destroyed: modules' DllMain runs from their teardown at process exit and may still ask.
State& state() {
  static State* s = new State;
  return *s;
}

// One loaded object as the loader reports it, rebuilt on every query.
struct Mapped {
  std::string path;
  bool mainProgram = false;
  std::vector<std::pair<uintptr_t, uintptr_t>> ranges;  // loaded segments [begin, end)
};

std::string programPath() {
  char buf[PATH_MAX];
  // readlink does not terminate the text, so its byte count gives the length; a failure yields an
  // empty path.
  const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
}

std::string absolutePath(const std::string& p) {
  // Absolute names pass through unchanged; relative ones go through realpath, and one that does
  // not resolve becomes empty.
  if (!p.empty() && p[0] == '/') return p;
  char buf[PATH_MAX];
  return ::realpath(p.c_str(), buf) ? std::string(buf) : std::string();
}

std::vector<Mapped> mappedModules() {
  std::vector<Mapped> out;
  ::dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* data) {
        auto& list = *static_cast<std::vector<Mapped>*>(data);
        Mapped m;
        // The executable is reported first, so the first entry kept is marked as the main program
        // and named from /proc/self/exe instead of its loader name.
        m.mainProgram = list.empty();
        m.path = m.mainProgram ? programPath() : absolutePath(info->dlpi_name ? info->dlpi_name : "");
        if (m.path.empty()) return 0;  // the kernel's vdso and the like
        for (int i = 0; i < info->dlpi_phnum; ++i) {
          const ElfW(Phdr)& ph = info->dlpi_phdr[i];
          // Only PT_LOAD segments occupy memory. Their run-time start is the load bias plus
          // p_vaddr, and p_memsz also covers zero-filled memory beyond the file contents.
          if (ph.p_type != PT_LOAD) continue;
          const uintptr_t begin = info->dlpi_addr + ph.p_vaddr;
          m.ranges.emplace_back(begin, begin + ph.p_memsz);
        }
        list.push_back(std::move(m));
        // Returning 0 keeps the iteration going over every object.
        return 0;
      },
      &out);
  return out;
}

std::wstring lastComponent(const std::string& path) {
  const size_t slash = path.rfind('/');
  return utf8ToWide(slash == std::string::npos ? path : path.substr(slash + 1));
}

// Matches by exact path string among file records, so a module unmapped and mapped again gets its
// old record. Otherwise a new record is added to both records and known. The mainProgram argument
// only applies to a new record.
HINSTANCE__* recordFor(const std::string& path, bool mainProgram) {
  State& s = state();
  for (auto& r : s.records)
    if (!r->builtin && r->path == path) return r.get();
  auto r = std::make_unique<HINSTANCE__>();
  r->path = path;
  r->fileName = lastComponent(path);
  r->mainProgram = mainProgram;
  s.known.insert(r.get());
  s.records.push_back(std::move(r));
  return s.records.back().get();
}

// A pointer not in known yields null without being dereferenced, so callers treat null and unknown
// handles alike.
HINSTANCE__* checked(HMODULE module) {
  if (!module) return nullptr;
  return state().known.count(module) ? module : nullptr;
}

// Scans the loader list on every call. The first mapped entry is the executable, with
// /proc/self/exe used when the list is empty.
HINSTANCE__* mainRecord() {
  const auto mapped = mappedModules();
  return recordFor(mapped.empty() ? programPath() : mapped.front().path, true);
}

// Built-ins count as mapped while resident or loaded. File records are looked up by path in the
// current loader list, so a record that stays around reports unmapped once its object is gone.
bool isMapped(const HINSTANCE__& r) {
  if (r.builtin) return r.resident || r.loadCount > 0;
  if (r.mainProgram) return true;
  for (const auto& m : mappedModules())
    if (m.path == r.path) return true;
  return false;
}

// "x" -> "x.dll", "x." -> "x"; names with an extension stay.
std::wstring withDefaultExtension(std::wstring name) {
  // Only a dot after the last separator counts, so dir.x\lib becomes dir.x\lib.dll.
  const size_t sep = name.find_last_of(L"\\/");
  const size_t dot = name.rfind(L'.');
  const bool hasDot = dot != std::wstring::npos && (sep == std::wstring::npos || dot > sep);
  if (!hasDot) return name + L".dll";
  if (dot + 1 == name.size()) name.pop_back();
  return name;
}

bool hasFolder(const std::wstring& name) { return name.find_first_of(L"\\/") != std::wstring::npos; }

// Falls back to the path as given when realpath fails, so a missing file still compares by its
// text.
std::string canonical(const std::string& p) {
  char buf[PATH_MAX];
  return ::realpath(p.c_str(), buf) ? std::string(buf) : p;
}

// A name with a folder matches by canonical path only. A bare name prefers a built-in that is
// resident or loaded, then the first mapped object, in loader order, whose last component equals
// the name without case. Finding a module here adds no reference.
HINSTANCE__* findMapped(const std::wstring& rawName) {
  const std::wstring name = withDefaultExtension(rawName);
  if (hasFolder(name)) {
    const std::string wanted = canonical(hostPath(name));
    for (const auto& m : mappedModules())
      if (canonical(m.path) == wanted) return recordFor(m.path, m.mainProgram);
    return nullptr;
  }
  for (auto& r : state().records)
    if (r->builtin && (r->resident || r->loadCount > 0) && equalNoCase(r->fileName, name)) return r.get();
  for (const auto& m : mappedModules())
    if (equalNoCase(lastComponent(m.path), name)) return recordFor(m.path, m.mainProgram);
  return nullptr;
}

// Finds a built-in by name whether or not it is currently loaded.
HINSTANCE__* builtinNamed(const std::wstring& name) {
  for (auto& r : state().records)
    if (r->builtin && equalNoCase(r->fileName, name)) return r.get();
  return nullptr;
}

bool isFile(const std::string& path) {
  struct stat st;
  // Only regular files count, so a directory bearing a module's name is skipped.
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string currentDirectory() {
  char buf[PATH_MAX];
  // Falls back to "." when getcwd fails.
  return ::getcwd(buf, sizeof buf) ? std::string(buf) : std::string(".");
}

// Maps the file (absolute path) and answers its record with one more reference.
HMODULE mapFile(const std::string& path) {
  State& s = state();
  // RTLD_NOW resolves all symbols up front, so an unresolved symbol fails here rather than at
  // first call. RTLD_LOCAL keeps the module's symbols out of the global scope.
  void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* err = ::dlerror();
    s.lastError = err ? err : "cannot map " + path;
    // The loader's message decides the error: one saying an object cannot be opened gives
    // ERROR_MOD_NOT_FOUND, anything else ERROR_BAD_EXE_FORMAT.
    SetLastError(s.lastError.find("cannot open shared object") != std::string::npos ? ERROR_MOD_NOT_FOUND
                                                                                    : ERROR_BAD_EXE_FORMAT);
    return nullptr;
  }
  link_map* map = nullptr;
  std::string loaderPath = path;
  // The record is keyed by the loader's own name for the object, made absolute, so it matches what
  // mappedModules reports for the same file.
  if (::dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 && map && map->l_name && *map->l_name)
    loaderPath = absolutePath(map->l_name);
  HINSTANCE__* r = recordFor(loaderPath, false);
  // An attach of 0 means the module's DllMain answered FALSE while dlopen ran it. The reference
  // just taken is given back and the mark cleared, so a later load reports afresh.
  if (r->attach == 0) {
    ::dlclose(handle);
    r->attach = -1;
    SetLastError(ERROR_DLL_INIT_FAILED);
    return nullptr;
  }
  // One loader reference per LoadLibrary, given back by FreeLibrary (dlopen answers the same handle).
  r->dlHandle = handle;
  ++r->loadCount;
  return r;
}

// Resolution order: an empty name fails, a name with a folder maps that file, and a registered
// built-in gains a count. A file module already mapped under that name gains a loader reference.
// Otherwise the current directory and then the search folders are tried in order.
HMODULE loadLibrary(const std::wstring& rawName) {
  if (rawName.empty()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const std::wstring name = withDefaultExtension(rawName);
  if (hasFolder(name)) {
    std::string path = hostPath(name);
    // A relative folder name is taken from the current directory, with components matched without
    // case by resolvePathCase.
    if (!path.empty() && path[0] != '/') path = resolvePathCase(currentDirectory() + "/" + path);
    if (!isFile(path)) {
      SetLastError(ERROR_MOD_NOT_FOUND);
      return nullptr;
    }
    return mapFile(path);
  }
  if (HINSTANCE__* b = builtinNamed(name)) {
    // Built-ins are counted even when not resident, and that count is what makes a non-resident
    // one mapped.
    ++b->loadCount;
    return b;
  }
  // The executable is not loaded as a library, so a match on it falls through to the file search.
  if (HINSTANCE__* r = findMapped(name); r && !r->mainProgram) return mapFile(r->path);
  const std::string file = wideToUtf8(name);
  std::vector<std::string> candidates{currentDirectory()};
  for (const auto& f : state().folders) candidates.push_back(f);
  for (const auto& dir : candidates) {
    const std::string path = resolvePathCase(dir + "/" + file);
    // The first existing file wins; its path is made absolute before mapping.
    if (isFile(path)) return mapFile(absolutePath(path));
  }
  SetLastError(ERROR_MOD_NOT_FOUND);
  return nullptr;
}

// The module that holds an address, from the loaded segments of every mapped module.
HINSTANCE__* containing(const void* address) {
  // Linear scan over half-open ranges. The first object whose loaded segment holds the address
  // wins, and an address outside all objects yields null.
  const auto a = reinterpret_cast<uintptr_t>(address);
  for (const auto& m : mappedModules())
    for (const auto& [begin, end] : m.ranges)
      if (a >= begin && a < end) return recordFor(m.path, m.mainProgram);
  return nullptr;
}

// Shared by GetModuleHandle and GetModuleHandleEx, and the executable never gains references. A
// built-in gains one unless pinned. A pinned file module is reopened with RTLD_NODELETE so the
// loader never unmaps it, and its loadCount stays unchanged. Otherwise a no-load dlopen adds a
// loader reference that FreeLibrary later returns.
BOOL moduleHandleEx(DWORD flags, const std::wstring* name, const void* address, HMODULE* out) {
  if (!out) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *out = nullptr;
  HINSTANCE__* r = nullptr;
  if (flags & GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS) r = containing(address);
  else r = name ? findMapped(*name) : mainRecord();
  if (!r) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return FALSE;
  }
  if (!(flags & GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT) && !r->mainProgram) {
    if (r->builtin) {
      if (!(flags & GET_MODULE_HANDLE_EX_FLAG_PIN)) ++r->loadCount;
    } else if (flags & GET_MODULE_HANDLE_EX_FLAG_PIN) {
      ::dlopen(r->path.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    } else if (void* h = ::dlopen(r->path.c_str(), RTLD_NOW | RTLD_NOLOAD)) {
      // dlopen answers the same handle for an object already open, so only the first reference
      // needs to store it.
      if (r->loadCount++ == 0) r->dlHandle = h;
    }
  }
  *out = r;
  return TRUE;
}

FARPROC lookupSymbol(HINSTANCE__& r, const std::string& name) {
  if (r.builtin) {
    auto it = r.exports.find(name);
    return it == r.exports.end() ? nullptr : it->second;
  }
  // RTLD_NOLOAD only takes a reference to an object already mapped and never maps one, and
  // dlopen(nullptr) names the executable. The dlclose below balances this open.
  void* handle = r.mainProgram ? ::dlopen(nullptr, RTLD_LAZY) : ::dlopen(r.path.c_str(), RTLD_LAZY | RTLD_NOLOAD);
  if (!handle) return nullptr;
  void* sym = ::dlsym(handle, name.c_str());
  // dlsym also searches the module's dependencies; only the module's own definitions count.
  if (sym && containing(sym) != &r) sym = nullptr;
  ::dlclose(handle);
  FARPROC proc;
  static_assert(sizeof proc == sizeof sym);
  // memcpy carries the object pointer into a function pointer, which a direct cast between the two
  // kinds is not required to allow in ISO C++.
  std::memcpy(&proc, &sym, sizeof proc);
  return proc;
}

// Copies a path with its terminator. Example: an 8-character path into a buffer of size 5 gives 4
// characters plus 0, answers 5 and sets ERROR_INSUFFICIENT_BUFFER. With size 9 it copies all 9
// units and answers 8.
template <class C>
DWORD deliverFileName(const std::basic_string<C>& path, C* buf, DWORD size) {
  if (!buf || size == 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  if (path.size() >= size) {
    std::memcpy(buf, path.data(), (size - 1) * sizeof(C));
    buf[size - 1] = 0;
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return size;
  }
  std::memcpy(buf, path.c_str(), (path.size() + 1) * sizeof(C));
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(path.size());
}

// A null module means the executable. An unknown handle gives ERROR_INVALID_HANDLE and a known but
// unmapped module ERROR_MOD_NOT_FOUND, both with ok left false. Built-ins report their registered
// Windows path, file modules their Linux path in Windows form.
std::wstring windowsFileName(HMODULE module, bool& ok) {
  ok = false;
  HINSTANCE__* r = module ? checked(module) : mainRecord();
  if (!r || !isMapped(*r)) {
    SetLastError(r ? ERROR_MOD_NOT_FOUND : ERROR_INVALID_HANDLE);
    return {};
  }
  ok = true;
  return r->builtin ? r->builtinPath : windowsPathFromLinux(r->path);
}

}  // namespace

void setModuleSearchFolders(std::vector<std::string> linuxFolders) { state().folders = std::move(linuxFolders); }
const std::vector<std::string>& moduleSearchFolders() { return state().folders; }

// A name already registered keeps its record, and with it its handle and loadCount, while the
// path, residency and export table are replaced. A new name gets a record with no Linux path.
HMODULE registerBuiltinModule(const std::wstring& fileName, const std::wstring& windowsPath,
                              const std::vector<std::pair<std::string, FARPROC>>& exports, bool resident) {
  State& s = state();
  HINSTANCE__* r = builtinNamed(fileName);
  if (!r) {
    auto rec = std::make_unique<HINSTANCE__>();
    rec->builtin = true;
    r = rec.get();
    s.known.insert(r);
    s.records.push_back(std::move(rec));
  }
  r->fileName = fileName;
  r->builtinPath = windowsPath;
  r->resident = resident;
  r->exports.clear();
  for (const auto& [name, fn] : exports) r->exports[name] = fn;
  return r;
}

HMODULE moduleFromAddress(const void* address) { return containing(address); }

std::string modulePath(HMODULE module) {
  HINSTANCE__* r = checked(module);
  return r ? r->path : std::string();
}

bool isModuleMapped(HMODULE module) {
  HINSTANCE__* r = checked(module);
  return r && isMapped(*r);
}

// Unknown handles are ignored.
void noteModuleAttach(HMODULE module, bool succeeded) {
  if (HINSTANCE__* r = checked(module)) r->attach = succeeded ? 1 : 0;
}

std::string lastLoadError() { return state().lastError; }

// Strips a trailing "@" that is followed only by digits, then one leading underscore. Examples:
// "_f@12" gives "f" and "_f@x" gives "f@x"; "f@" and "_" stay as they are.
std::string undecoratedName(const std::string& name) {
  std::string s = name;
  const size_t at = s.rfind('@');
  if (at != std::string::npos && at + 1 < s.size() && s.find_first_not_of("0123456789", at + 1) == std::string::npos)
    s.erase(at);
  if (s.size() > 1 && s[0] == '_') s.erase(0, 1);
  return s;
}

}  // namespace winstub

using namespace winstub;

HMODULE LoadLibraryW(LPCWSTR fileName) {
  if (!fileName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return loadLibrary(fileName);
}

HMODULE LoadLibraryA(LPCSTR fileName) {
  if (!fileName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return loadLibrary(acpToWide(fileName));
}

// Built-ins only lose a count. A file module returns one loader reference per call, and the stored
// handle is cleared when the count reaches 0. After the final dlclose the object may be unmapped,
// and its record then answers unmapped.
BOOL FreeLibrary(HMODULE module) {
  HINSTANCE__* r = checked(module);
  if (!r || r->loadCount <= 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  --r->loadCount;
  if (!r->builtin) {
    void* handle = r->dlHandle;
    if (r->loadCount == 0) r->dlHandle = nullptr;
    ::dlclose(handle);
  }
  return TRUE;
}

HMODULE GetModuleHandleW(LPCWSTR moduleName) {
  HMODULE h = nullptr;
  // No reference is taken, and a null name asks for the executable.
  const std::wstring name = moduleName ? moduleName : L"";
  moduleHandleEx(GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT, moduleName ? &name : nullptr, nullptr, &h);
  return h;
}

HMODULE GetModuleHandleA(LPCSTR moduleName) {
  HMODULE h = nullptr;
  const std::wstring name = moduleName ? acpToWide(moduleName) : L"";
  moduleHandleEx(GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT, moduleName ? &name : nullptr, nullptr, &h);
  return h;
}

BOOL GetModuleHandleExW(DWORD flags, LPCWSTR moduleName, HMODULE* module) {
  // With FROM_ADDRESS the moduleName pointer is the address to look up, and its text is never
  // read.
  const std::wstring name = (moduleName && !(flags & GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS)) ? moduleName : L"";
  return moduleHandleEx(flags, moduleName ? &name : nullptr, moduleName, module);
}

BOOL GetModuleHandleExA(DWORD flags, LPCSTR moduleName, HMODULE* module) {
  const bool byAddress = flags & GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS;
  const std::wstring name = (moduleName && !byAddress) ? acpToWide(moduleName) : L"";
  return moduleHandleEx(flags, moduleName ? &name : nullptr, moduleName, module);
}

FARPROC GetProcAddress(HMODULE module, LPCSTR procName) {
  // A null module means the executable.
  HINSTANCE__* r = module ? checked(module) : mainRecord();
  if (!r) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  // A value below 0x10000 is an ordinal, which no module here exports by.
  if (!procName || reinterpret_cast<uintptr_t>(procName) < 0x10000) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  if (!isMapped(*r)) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  const std::string name = procName;
  FARPROC proc = lookupSymbol(*r, name);
  // The undecorated form is tried only when the exact name is absent, and only if stripping
  // changed it.
  if (!proc) {
    const std::string plain = undecoratedName(name);
    if (plain != name) proc = lookupSymbol(*r, plain);
  }
  if (!proc) SetLastError(ERROR_PROC_NOT_FOUND);
  return proc;
}

DWORD GetModuleFileNameW(HMODULE module, LPWSTR fileName, DWORD size) {
  bool ok = false;
  const std::wstring path = windowsFileName(module, ok);
  return ok ? deliverFileName(path, fileName, size) : 0;
}

// The path is converted to the ANSI code page before the length check, so size counts bytes of
// that form.
DWORD GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD size) {
  bool ok = false;
  const std::wstring path = windowsFileName(module, ok);
  return ok ? deliverFileName(wideToAcp(path), fileName, size) : 0;
}
