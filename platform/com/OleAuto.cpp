// BSTR, VARIANT and SAFEARRAY functions, and GUID text.
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <limits>
#include <new>
#include <string>
#include <vector>

#include "com/Dispatch.h"
#include "com/SafeArray.h"

// ---- GUID text

int StringFromGUID2(REFGUID g, LPOLESTR buffer, int size) {
  // The text is 38 characters plus its terminator, so a smaller buffer gets nothing written.
  if (buffer == nullptr || size < 39) return 0;
  char text[40];
  std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", unsigned(g.Data1),
                unsigned(g.Data2), unsigned(g.Data3), g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4],
                g.Data4[5], g.Data4[6], g.Data4[7]);
  // Copies the 38 characters and snprintf's terminator, widening each char.
  for (int i = 0; i < 39; ++i) buffer[i] = static_cast<OLECHAR>(text[i]);
  return 39;
}

std::wstring comstub::guidText(REFGUID guid) {
  OLECHAR buf[39];
  // buf holds exactly 39 characters, so the call writes the full text.
  StringFromGUID2(guid, buf, 39);
  return buf;
}

HRESULT CLSIDFromString(LPCOLESTR text, CLSID* clsid) {
  if (clsid == nullptr) return E_INVALIDARG;
  *clsid = GUID_NULL;
  // Only the exact 38-character braced form is read, and *clsid is GUID_NULL on every failure.
  if (text == nullptr || std::wcslen(text) != 38) return CO_E_CLASSSTRING;
  char narrow[39];
  for (int i = 0; i < 38; ++i) {
    // Non-ASCII characters are refused before narrowing, so no wide character can turn into a
    // valid digit.
    if (text[i] > 0x7f) return CO_E_CLASSSTRING;
    narrow[i] = static_cast<char>(text[i]);
  }
  narrow[38] = 0;
  static const int dashes[] = {9, 14, 19, 24};
  if (narrow[0] != '{' || narrow[37] != '}') return CO_E_CLASSSTRING;
  for (int i = 1; i < 37; ++i) {
    bool dash = false;
    for (int d : dashes) dash = dash || d == i;
    // Positions 9, 14, 19 and 24 must be dashes and every other inner position a hexadecimal
    // digit, so makeGuid's own checks never throw here.
    if (dash ? narrow[i] != '-' : !std::isxdigit(static_cast<unsigned char>(narrow[i]))) return CO_E_CLASSSTRING;
  }
  *clsid = makeGuid(narrow);
  return S_OK;
}

// ---- BSTR: an 8-byte header (length in bytes in its last 4) before the characters.

namespace {
constexpr std::size_t kBstrHeader = 8;
// The length field sits in the 4 bytes just before the first character.
std::uint32_t* bstrLength(BSTR s) { return reinterpret_cast<std::uint32_t*>(reinterpret_cast<char*>(s) - 4); }
}  // namespace

BSTR SysAllocStringLen(const OLECHAR* text, UINT len) {
  // Lengths whose byte count would come near the 32-bit length field's limit are refused with
  // null.
  if (len > (std::numeric_limits<std::uint32_t>::max() - 64) / sizeof(OLECHAR)) return nullptr;
  // Allocates the header, len characters and one terminator; the stored length does not count the
  // terminator.
  char* block = static_cast<char*>(std::malloc(kBstrHeader + (std::size_t(len) + 1) * sizeof(OLECHAR)));
  if (block == nullptr) return nullptr;
  BSTR s = reinterpret_cast<BSTR>(block + kBstrHeader);
  *bstrLength(s) = static_cast<std::uint32_t>(len * sizeof(OLECHAR));
  if (text != nullptr) std::memcpy(s, text, len * sizeof(OLECHAR));
  else std::memset(s, 0, len * sizeof(OLECHAR));
  s[len] = 0;
  return s;
}

BSTR SysAllocString(const OLECHAR* text) {
  // A null text gives a null BSTR, which SysStringLen treats as length 0.
  if (text == nullptr) return nullptr;
  return SysAllocStringLen(text, static_cast<UINT>(std::wcslen(text)));
}

void SysFreeString(BSTR s) {
  // The block begins kBstrHeader bytes before the pointer the caller holds.
  if (s != nullptr) std::free(reinterpret_cast<char*>(s) - kBstrHeader);
}

UINT SysStringLen(BSTR s) { return s == nullptr ? 0 : *bstrLength(s) / sizeof(OLECHAR); }
UINT SysStringByteLen(BSTR s) { return s == nullptr ? 0 : *bstrLength(s); }

// ---- SAFEARRAY: a header holding the element type before the descriptor.

namespace {

struct ArrayBlock {
  // vt sits before the SAFEARRAY that is handed out, so blockOf can recover it from the array
  // pointer alone.
  VARTYPE vt;
  SAFEARRAY sa;  // followed by cDims - 1 more bounds
};

// Failure hooks: -1 is off. A value of n lets n more calls succeed, makes the next one fail, then
// turns itself off; after failSafeArrayCreateAfter(1), the first SafeArrayCreate succeeds and the
// second returns null.
int gCreateFailAfter = -1;
int gPutFailAfter = -1;

ArrayBlock* blockOf(SAFEARRAY* psa) {
  return reinterpret_cast<ArrayBlock*>(reinterpret_cast<char*>(psa) - offsetof(ArrayBlock, sa));
}

// 0 marks a type this code cannot store, and SafeArrayCreate then refuses it.
ULONG elementSize(VARTYPE vt) {
  switch (vt) {
    case VT_I1:
    case VT_UI1: return 1;
    case VT_I2:
    case VT_UI2:
    case VT_BOOL: return 2;
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
    case VT_R4:
    case VT_ERROR: return 4;
    case VT_R8:
    case VT_I8:
    case VT_UI8:
    case VT_DATE: return 8;
    case VT_BSTR:
    case VT_UNKNOWN:
    case VT_DISPATCH: return sizeof(void*);
    case VT_VARIANT: return sizeof(VARIANT);
    default: return 0;
  }
}

// A dimension with 0 elements makes the count 0.
std::size_t elementCount(const SAFEARRAY* psa) {
  std::size_t n = 1;
  for (USHORT d = 0; d < psa->cDims; ++d) n *= psa->rgsabound[d].cElements;
  return n;
}

// Frees what an element owns and nulls it; plain value types own nothing and are left as they are.
void clearElement(VARTYPE vt, void* p) {
  if (vt == VT_BSTR) {
    SysFreeString(*static_cast<BSTR*>(p));
    *static_cast<BSTR*>(p) = nullptr;
  } else if (vt == VT_VARIANT) {
    VariantClear(static_cast<VARIANT*>(p));
  } else if (vt == VT_UNKNOWN || vt == VT_DISPATCH) {
    if (IUnknown* u = *static_cast<IUnknown**>(p)) u->Release();
    *static_cast<IUnknown**>(p) = nullptr;
  }
}

// Makes a deep copy: a BSTR is duplicated, a VARIANT is copied with VariantCopy, and an interface
// is AddRef'd. Other types are copied byte for byte.
HRESULT copyElement(VARTYPE vt, void* dst, const void* src, ULONG size) {
  if (vt == VT_BSTR) {
    BSTR from = *static_cast<const BSTR*>(src);
    BSTR copy = from ? SysAllocStringLen(from, SysStringLen(from)) : nullptr;
    if (from && !copy) return E_OUTOFMEMORY;
    *static_cast<BSTR*>(dst) = copy;
    return S_OK;
  }
  if (vt == VT_VARIANT) {
    VariantInit(static_cast<VARIANT*>(dst));
    return VariantCopy(static_cast<VARIANT*>(dst), static_cast<const VARIANT*>(src));
  }
  if (vt == VT_UNKNOWN || vt == VT_DISPATCH) {
    IUnknown* u = *static_cast<IUnknown* const*>(src);
    if (u) u->AddRef();
    *static_cast<IUnknown**>(dst) = u;
    return S_OK;
  }
  std::memcpy(dst, src, size);
  return S_OK;
}

// Offset of an element; indices first dimension first, bounds stored last dimension first.
HRESULT elementAt(SAFEARRAY* psa, const LONG* indices, void** at) {
  if (psa == nullptr || indices == nullptr) return E_INVALIDARG;
  std::size_t offset = 0, stride = 1;
  for (USHORT i = 0; i < psa->cDims; ++i) {
    // Example: a 3 by 4 array with lower bounds 0 is stored as {4 elements, 3 elements}, and
    // indices (2, 1) give offset 2 + 1 * 3 = 5, so the first index varies fastest.
    const SAFEARRAYBOUND& b = psa->rgsabound[psa->cDims - 1 - i];
    // long long keeps the subtraction from overflowing for extreme indices and bounds.
    long long rel = static_cast<long long>(indices[i]) - b.lLbound;
    if (rel < 0 || rel >= static_cast<long long>(b.cElements)) return DISP_E_BADINDEX;
    offset += static_cast<std::size_t>(rel) * stride;
    stride *= b.cElements;
  }
  *at = static_cast<char*>(psa->pvData) + offset * psa->cbElements;
  return S_OK;
}

}  // namespace

void comstub::failSafeArrayCreateAfter(int n) { gCreateFailAfter = n; }
void comstub::failSafeArrayPutAfter(int n) { gPutFailAfter = n; }

SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT cDims, SAFEARRAYBOUND* bounds) {
  if (gCreateFailAfter == 0) {
    gCreateFailAfter = -1;
    return nullptr;
  }
  if (gCreateFailAfter > 0) --gCreateFailAfter;
  ULONG size = elementSize(vt);
  // Unsupported element types, zero dimensions, more than 64 dimensions or missing bounds all give
  // null.
  if (size == 0 || cDims == 0 || cDims > 64 || bounds == nullptr) return nullptr;
  std::size_t count = 1;
  for (UINT d = 0; d < cDims; ++d) {
    // The element count is checked against 2^40 before each multiplication so it cannot overflow;
    // a zero-length dimension is allowed.
    if (bounds[d].cElements != 0 && count > (std::size_t(1) << 40) / bounds[d].cElements) return nullptr;
    count *= bounds[d].cElements;
  }
  // ArrayBlock already holds the first bound, and each further dimension adds one more after it.
  std::size_t bytes = sizeof(ArrayBlock) + (cDims - 1) * sizeof(SAFEARRAYBOUND);
  // calloc leaves cLocks and the other unset fields zero.
  auto* block = static_cast<ArrayBlock*>(std::calloc(1, bytes));
  if (block == nullptr) return nullptr;
  block->vt = vt;
  SAFEARRAY* psa = &block->sa;
  psa->cDims = static_cast<USHORT>(cDims);
  psa->cbElements = size;
  psa->fFeatures = FADF_HAVEVARTYPE | (vt == VT_BSTR       ? FADF_BSTR
                                       : vt == VT_VARIANT  ? FADF_VARIANT
                                       : vt == VT_UNKNOWN  ? FADF_UNKNOWN
                                       : vt == VT_DISPATCH ? FADF_DISPATCH
                                                           : 0);
  // Windows keeps the bounds in reverse order of the dimensions.
  for (UINT d = 0; d < cDims; ++d) psa->rgsabound[d] = bounds[cDims - 1 - d];
  // At least one element is allocated, so an empty array still has data; zeroed memory means each
  // BSTR and interface element starts null.
  psa->pvData = std::calloc(count == 0 ? 1 : count, size);
  if (psa->pvData == nullptr) {
    std::free(block);
    return nullptr;
  }
  return psa;
}

SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lowerBound, ULONG elements) {
  SAFEARRAYBOUND b{elements, lowerBound};
  return SafeArrayCreate(vt, 1, &b);
}

HRESULT SafeArrayDestroy(SAFEARRAY* psa) {
  if (psa == nullptr) return S_OK;
  // A locked array is left intact, and the caller gets DISP_E_ARRAYISLOCKED.
  if (psa->cLocks > 0) return DISP_E_ARRAYISLOCKED;
  VARTYPE vt = blockOf(psa)->vt;
  std::size_t n = elementCount(psa);
  for (std::size_t i = 0; i < n; ++i) clearElement(vt, static_cast<char*>(psa->pvData) + i * psa->cbElements);
  std::free(psa->pvData);
  std::free(blockOf(psa));
  return S_OK;
}

UINT SafeArrayGetDim(SAFEARRAY* psa) { return psa ? psa->cDims : 0; }
UINT SafeArrayGetElemsize(SAFEARRAY* psa) { return psa ? psa->cbElements : 0; }

HRESULT SafeArrayGetLBound(SAFEARRAY* psa, UINT dim, LONG* bound) {
  if (psa == nullptr || bound == nullptr) return E_INVALIDARG;
  if (dim < 1 || dim > psa->cDims) return DISP_E_BADINDEX;
  *bound = psa->rgsabound[psa->cDims - dim].lLbound;
  return S_OK;
}

HRESULT SafeArrayGetUBound(SAFEARRAY* psa, UINT dim, LONG* bound) {
  if (psa == nullptr || bound == nullptr) return E_INVALIDARG;
  if (dim < 1 || dim > psa->cDims) return DISP_E_BADINDEX;
  const SAFEARRAYBOUND& b = psa->rgsabound[psa->cDims - dim];
  *bound = static_cast<LONG>(static_cast<long long>(b.lLbound) + b.cElements - 1);
  return S_OK;
}

HRESULT SafeArrayGetVartype(SAFEARRAY* psa, VARTYPE* vt) {
  if (psa == nullptr || vt == nullptr) return E_INVALIDARG;
  *vt = blockOf(psa)->vt;
  return S_OK;
}

HRESULT SafeArrayGetElement(SAFEARRAY* psa, LONG* indices, void* value) {
  if (value == nullptr) return E_INVALIDARG;
  void* at = nullptr;
  if (HRESULT hr = elementAt(psa, indices, &at); FAILED(hr)) return hr;
  // value receives its own copy (a new BSTR, an AddRef'd interface or a copied VARIANT), which the
  // caller must free.
  return copyElement(blockOf(psa)->vt, value, at, psa->cbElements);
}

HRESULT SafeArrayPutElement(SAFEARRAY* psa, LONG* indices, void* value) {
  if (gPutFailAfter == 0) {
    gPutFailAfter = -1;
    return E_OUTOFMEMORY;
  }
  if (gPutFailAfter > 0) --gPutFailAfter;
  void* at = nullptr;
  if (HRESULT hr = elementAt(psa, indices, &at); FAILED(hr)) return hr;
  VARTYPE vt = blockOf(psa)->vt;
  // A BSTR and an interface are handed over as the pointer itself, as on Windows.
  const void* src = value;
  void* ptrValue = value;
  // For these types, value is the element itself, so the copy reads from the address of the local
  // holding it.
  if (vt == VT_BSTR || vt == VT_UNKNOWN || vt == VT_DISPATCH) src = &ptrValue;
  // A null value is allowed only for the pointer types, where it stores null.
  if (value == nullptr && vt != VT_BSTR && vt != VT_UNKNOWN && vt != VT_DISPATCH) return E_INVALIDARG;
  // A VARIANT is the largest element, so tmp fits any type elementSize accepts.
  char tmp[sizeof(VARIANT)];
  // The new value is copied before the old one is cleared, so a failed copy leaves the element as
  // it was, and putting the value already stored still works.
  if (HRESULT hr = copyElement(vt, tmp, src, psa->cbElements); FAILED(hr)) return hr;
  clearElement(vt, at);
  std::memcpy(at, tmp, psa->cbElements);
  return S_OK;
}

HRESULT SafeArrayLock(SAFEARRAY* psa) {
  if (psa == nullptr) return E_INVALIDARG;
  ++psa->cLocks;
  return S_OK;
}
HRESULT SafeArrayUnlock(SAFEARRAY* psa) {
  // Unlocking an array that is not locked answers E_UNEXPECTED and leaves the count at 0.
  if (psa == nullptr || psa->cLocks == 0) return E_UNEXPECTED;
  --psa->cLocks;
  return S_OK;
}
HRESULT SafeArrayAccessData(SAFEARRAY* psa, void** data) {
  if (psa == nullptr || data == nullptr) return E_INVALIDARG;
  // Access counts as a lock, so SafeArrayDestroy refuses the array until SafeArrayUnaccessData is
  // called.
  ++psa->cLocks;
  *data = psa->pvData;
  return S_OK;
}
HRESULT SafeArrayUnaccessData(SAFEARRAY* psa) { return SafeArrayUnlock(psa); }

HRESULT SafeArrayCopy(SAFEARRAY* psa, SAFEARRAY** out) {
  if (out == nullptr) return E_INVALIDARG;
  *out = nullptr;
  if (psa == nullptr) return S_OK;
  VARTYPE vt = blockOf(psa)->vt;
  std::vector<SAFEARRAYBOUND> bounds(psa->cDims);
  // Bounds are put back into the caller's order because SafeArrayCreate reverses them again.
  for (USHORT d = 0; d < psa->cDims; ++d) bounds[d] = psa->rgsabound[psa->cDims - 1 - d];
  SAFEARRAY* copy = SafeArrayCreate(vt, psa->cDims, bounds.data());
  if (copy == nullptr) return E_OUTOFMEMORY;
  std::size_t n = elementCount(psa);
  for (std::size_t i = 0; i < n; ++i) {
    HRESULT hr = copyElement(vt, static_cast<char*>(copy->pvData) + i * psa->cbElements,
                             static_cast<char*>(psa->pvData) + i * psa->cbElements, psa->cbElements);
    if (FAILED(hr)) {
      // Elements not yet copied are still zero from calloc, so destroying the partial copy frees
      // only what was copied.
      SafeArrayDestroy(copy);
      return hr;
    }
  }
  *out = copy;
  return S_OK;
}

// ---- VARIANT

void VariantInit(VARIANT* v) {
  if (v == nullptr) return;
  std::memset(v, 0, sizeof *v);
}

HRESULT VariantClear(VARIANT* v) {
  if (v == nullptr) return E_INVALIDARG;
  // A by-reference variant owns nothing, so nothing is freed for it.
  if ((v->vt & VT_BYREF) == 0) {
    if (v->vt & VT_ARRAY) {
      // If the array is locked, the variant is left as it was and the error is returned.
      if (HRESULT hr = SafeArrayDestroy(v->parray); FAILED(hr)) return hr;
    } else if (v->vt == VT_BSTR) {
      SysFreeString(v->bstrVal);
    } else if ((v->vt == VT_UNKNOWN || v->vt == VT_DISPATCH) && v->punkVal != nullptr) {
      v->punkVal->Release();
    }
  }
  VariantInit(v);
  return S_OK;
}

HRESULT VariantCopy(VARIANT* dst, const VARIANT* src) {
  if (dst == nullptr || src == nullptr) return E_INVALIDARG;
  if (dst == src) return S_OK;
  VARIANT tmp;
  VariantInit(&tmp);
  // Makes a bitwise copy first, then replaces the owned parts with copies. dst is cleared only
  // after tmp is complete, so a failure leaves dst untouched.
  tmp = *src;
  if ((src->vt & VT_BYREF) == 0) {
    if (src->vt & VT_ARRAY) {
      if (HRESULT hr = SafeArrayCopy(src->parray, &tmp.parray); FAILED(hr)) return hr;
    } else if (src->vt == VT_BSTR && src->bstrVal != nullptr) {
      tmp.bstrVal = SysAllocStringLen(src->bstrVal, SysStringLen(src->bstrVal));
      if (tmp.bstrVal == nullptr) return E_OUTOFMEMORY;
    } else if ((src->vt == VT_UNKNOWN || src->vt == VT_DISPATCH) && src->punkVal != nullptr) {
      // The copy shares the interface pointer, so it takes its own reference.
      src->punkVal->AddRef();
    }
  }
  VariantClear(dst);
  *dst = tmp;
  return S_OK;
}

HRESULT VariantCopyInd(VARIANT* dst, const VARIANT* src) {
  if (src == nullptr || dst == nullptr) return E_INVALIDARG;
  if ((src->vt & VT_BYREF) == 0) return VariantCopy(dst, src);
  VARIANT value;
  VariantInit(&value);
  VARTYPE base = src->vt & ~VT_BYREF;
  if (src->byref == nullptr) return E_INVALIDARG;
  if (base & VT_ARRAY) {
    value.vt = base;
    // The array is only borrowed here; VariantCopy below makes the copy that dst owns.
    value.parray = *src->pparray;
  } else {
    switch (base) {
      // A reference to a VARIANT is followed to that variant, which may itself be by reference.
      case VT_VARIANT: return VariantCopyInd(dst, src->pvarVal);
      case VT_I2:
      case VT_BOOL:
      // Each case reads through the typed pointer into the union member of the same size; BSTRs
      // and interfaces are borrowed until VariantCopy duplicates or AddRefs them.
      case VT_UI2: value.iVal = *src->piVal; break;
      case VT_I4:
      case VT_ERROR:
      case VT_INT:
      case VT_UINT:
      case VT_UI4:
      case VT_R4: value.lVal = *src->plVal; break;
      case VT_R8:
      case VT_DATE:
      case VT_I8:
      case VT_UI8: value.dblVal = *src->pdblVal; break;
      case VT_UI1:
      case VT_I1: value.bVal = *src->pbVal; break;
      case VT_BSTR: value.bstrVal = *src->pbstrVal; break;
      case VT_UNKNOWN:
      case VT_DISPATCH: value.punkVal = *src->ppunkVal; break;
      default: return DISP_E_BADVARTYPE;
    }
    value.vt = base;
  }
  return VariantCopy(dst, &value);  // deep copy of the referenced value
}

namespace {

// Reads any numeric value, or a numeric string, as a double; answers false for types it does not
// handle.
bool toDouble(const VARIANT& v, double* out) {
  switch (v.vt) {
    case VT_EMPTY: *out = 0; return true;
    case VT_I1: *out = static_cast<signed char>(v.bVal); return true;
    case VT_UI1: *out = v.bVal; return true;
    case VT_I2:
    case VT_BOOL: *out = v.iVal; return true;
    case VT_UI2: *out = static_cast<USHORT>(v.iVal); return true;
    case VT_I4:
    case VT_INT: *out = v.lVal; return true;
    case VT_UI4:
    case VT_UINT: *out = v.uintVal; return true;
    case VT_I8: *out = static_cast<double>(v.llVal); return true;
    case VT_R4: *out = v.fltVal; return true;
    case VT_R8:
    case VT_DATE: *out = v.dblVal; return true;
    case VT_BSTR: {
      if (v.bstrVal == nullptr) return false;
      std::string narrow;
      for (UINT i = 0; i < SysStringLen(v.bstrVal); ++i) {
        // A string converts only if it is all ASCII and strtod consumes all of it: "12.5" gives
        // 12.5, while "12x" and "" fail.
        if (v.bstrVal[i] > 0x7f) return false;
        narrow += static_cast<char>(v.bstrVal[i]);
      }
      char* end = nullptr;
      *out = std::strtod(narrow.c_str(), &end);
      return !narrow.empty() && end && *end == 0;
    }
    default: return false;
  }
}

}  // namespace

HRESULT VariantChangeType(VARIANT* dst, const VARIANT* src, unsigned short, VARTYPE vt) {
  if (dst == nullptr || src == nullptr) return E_INVALIDARG;
  VARIANT in;
  VariantInit(&in);
  // By-reference inputs are resolved first; working on a copy also lets dst and src be the same
  // variant.
  if (HRESULT hr = VariantCopyInd(&in, src); FAILED(hr)) return hr;
  VARIANT out;
  VariantInit(&out);
  HRESULT hr = S_OK;
  if (in.vt == vt) {
    hr = VariantCopy(&out, &in);
  } else if (vt == VT_BSTR) {
    double d = 0;
    if (in.vt == VT_BOOL) {
      // A boolean becomes the text "True" or "False" rather than a number.
      out.bstrVal = SysAllocString(in.boolVal ? L"True" : L"False");
    } else if (toDouble(in, &d)) {
      wchar_t buf[64];
      // Writes up to 15 significant digits, for example "0.1" for 0.1 and "1e+20" for 1e20.
      std::swprintf(buf, 64, L"%.15g", d);
      out.bstrVal = SysAllocString(buf);
    } else {
      hr = DISP_E_TYPEMISMATCH;
    }
    if (SUCCEEDED(hr)) out.vt = VT_BSTR;
  } else {
    double d = 0;
    if (!toDouble(in, &d)) {
      hr = DISP_E_TYPEMISMATCH;
    } else {
      // Bounds reach half a unit past each limit so that values rounding to the limit fit; for
      // example, -32768.4 into VT_I2 gives -32768.
      auto fits = [&](double lo, double hi) { return std::isfinite(d) && d >= lo && d <= hi; };
      auto rounded = [&] { return std::nearbyint(d); };  // banker's rounding, as OLE automation does
      out.vt = vt;
      switch (vt) {
        case VT_I2:
          if (!fits(-32768.5, 32767.5)) hr = DISP_E_OVERFLOW;
          else out.iVal = SHORT(rounded());
          break;
        case VT_I4:
        case VT_INT:
          if (!fits(-2147483648.5, 2147483647.5)) hr = DISP_E_OVERFLOW;
          else out.lVal = LONG(rounded());
          break;
        case VT_UI1:
          if (!fits(-0.5, 255.5)) hr = DISP_E_OVERFLOW;
          else out.bVal = BYTE(rounded());
          break;
        case VT_R4: out.fltVal = static_cast<float>(d); break;
        case VT_R8: out.dblVal = d; break;
        // Any nonzero value is true.
        case VT_BOOL: out.boolVal = d != 0 ? VARIANT_TRUE : VARIANT_FALSE; break;
        // Other targets, such as VT_DATE or VT_I8, are refused.
        default: hr = DISP_E_TYPEMISMATCH;
      }
    }
  }
  VariantClear(&in);
  if (FAILED(hr)) {
    VariantClear(&out);
    return hr;
  }
  // dst is replaced only on success; on failure it keeps its value.
  VariantClear(dst);
  *dst = out;
  return S_OK;
}
