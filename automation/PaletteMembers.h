#pragma once
// What the wrappers' Properties palettes answer alike.
#include <cstddef>
#include <initializer_list>

#include "ax/AcOpmPalette.h"
#include "com/Bstr.h"

namespace zqcom {

// The name of palette category `category`, the categories numbered from 1 in the order of names; a
// category not named answers S_FALSE.
inline HRESULT categoryName(std::initializer_list<const wchar_t*> names, PROPCAT category, BSTR* out) {
  if (out == nullptr) return E_POINTER;
  if (category < 1 || static_cast<std::size_t>(category) > names.size()) return S_FALSE;
  *out = SysAllocString(names.begin()[category - 1]);
  return S_OK;
}

}  // namespace zqcom
