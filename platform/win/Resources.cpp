#include "win/Resources.h"

#include <cstring>
#include <cwchar>

#include "win/CodePage.h"
#include "win/Modules.h"
#include "win/winerror.h"

namespace winstub {
namespace {

std::map<HINSTANCE, std::map<UINT, std::wstring>>& tables() {
  static auto* t = new std::map<HINSTANCE, std::map<UINT, std::wstring>>;  // kept to process exit
  return *t;
}

const std::wstring* find(HINSTANCE instance, UINT id) {
  if (!instance) instance = GetModuleHandleW(nullptr);
  auto t = tables().find(instance);
  if (t == tables().end()) return nullptr;
  auto s = t->second.find(id);
  return s == t->second.end() || s->second.empty() ? nullptr : &s->second;
}

}  // namespace

void registerStringTable(HINSTANCE instance, std::map<UINT, std::wstring> strings) {
  tables()[instance] = std::move(strings);
}

void unregisterStringTable(HINSTANCE instance) { tables().erase(instance); }

}  // namespace winstub

int LoadStringW(HINSTANCE instance, UINT id, LPWSTR buf, int size) {
  if (!buf || size < 0) return 0;
  const std::wstring* s = winstub::find(instance, id);
  if (!s) {
    if (size > 0) buf[0] = 0;
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return 0;
  }
  if (size == 0) {
    const wchar_t* text = s->c_str();
    std::memcpy(buf, &text, sizeof text);
    return static_cast<int>(s->size());
  }
  const size_t n = s->size() < static_cast<size_t>(size) ? s->size() : static_cast<size_t>(size) - 1;
  std::wmemcpy(buf, s->c_str(), n);
  buf[n] = 0;
  return static_cast<int>(n);
}

int LoadStringA(HINSTANCE instance, UINT id, LPSTR buf, int size) {
  if (!buf || size <= 0) return 0;
  const std::wstring* s = winstub::find(instance, id);
  if (!s) {
    buf[0] = 0;
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return 0;
  }
  const std::string narrow = winstub::wideToAcp(*s);
  const size_t n = narrow.size() < static_cast<size_t>(size) ? narrow.size() : static_cast<size_t>(size) - 1;
  std::memcpy(buf, narrow.data(), n);
  buf[n] = 0;
  return static_cast<int>(n);
}
