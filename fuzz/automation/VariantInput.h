#pragma once
// The input of the automation target: a VARIANT holding a SAFEARRAY, as an automation caller may pass one.
// Byte 0: bits 0-2 the array's element type (kElementTypes), bit 3 passed through VT_BYREF, bits 4-5 the
// dimensions less one. Byte 1: 0 the VARIANT names the array's own element type, else it names
// kElementTypes[byte 1 % 8]. Then per dimension a 32-bit little-endian lower bound and a one-byte element
// count, then the elements' bytes in memory order (those missing stay 0; elements of VARIANT arrays are
// VT_R8 of 8 bytes each, BSTR arrays hold null texts).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "com/SafeArray.h"

namespace variantfuzz {

inline constexpr VARTYPE kElementTypes[8] = {VT_R8, VT_I2, VT_I4, VT_R4, VT_VARIANT, VT_UI1, VT_BOOL, VT_BSTR};
inline constexpr unsigned char kTypeMask = 0x07, kByRef = 0x08, kDimShift = 4, kDimMask = 0x03;
inline constexpr std::size_t kMaxElements = 4096;

// A VARIANT that owns its array (and the VT_BYREF slot that points at it).
struct Input {
  VARIANT value;  // what the caller passes
  VARIANT owner;  // holds the array
  SAFEARRAY* slot = nullptr;
  Input() { VariantInit(&value), VariantInit(&owner); }
  ~Input() { VariantClear(&owner); }
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;
};

// Builds in from the bytes; false when they are too short for their bounds or the array too large.
inline bool build(const unsigned char* data, std::size_t size, Input& in) {
  if (size < 2) return false;
  const VARTYPE vt = kElementTypes[data[0] & kTypeMask];
  const unsigned dims = ((data[0] >> kDimShift) & kDimMask) + 1u;
  if (size < 2 + 5 * dims) return false;
  SAFEARRAYBOUND bounds[4];
  std::size_t total = 1;
  for (unsigned d = 0; d < dims; ++d) {
    const unsigned char* p = data + 2 + 5 * d;
    std::uint32_t lower = 0;
    for (int i = 0; i < 4; ++i) lower |= static_cast<std::uint32_t>(p[i]) << (8 * i);
    bounds[d].lLbound = static_cast<LONG>(lower);
    bounds[d].cElements = p[4];
    total *= p[4];
  }
  if (total > kMaxElements) return false;
  SAFEARRAY* a = SafeArrayCreate(vt, dims, bounds);
  if (a == nullptr) return false;
  in.owner.vt = static_cast<VARTYPE>(VT_ARRAY | vt);
  in.owner.parray = a;
  const unsigned char* elements = data + 2 + 5 * dims;
  const std::size_t left = size - (2 + 5 * dims);
  void* raw = nullptr;
  if (total > 0 && vt != VT_BSTR && SafeArrayAccessData(a, &raw) == S_OK) {
    if (vt == VT_VARIANT) {
      auto* v = static_cast<VARIANT*>(raw);
      for (std::size_t k = 0; k < total && 8 * k + 8 <= left; ++k) {
        v[k].vt = VT_R8;
        std::memcpy(&v[k].dblVal, elements + 8 * k, 8);
      }
    } else {
      const std::size_t bytes = total * SafeArrayGetElemsize(a);
      std::memcpy(raw, elements, bytes < left ? bytes : left);
    }
    SafeArrayUnaccessData(a);
  }
  const VARTYPE named = data[1] == 0 ? vt : kElementTypes[data[1] % 8];
  if (data[0] & kByRef) {
    in.slot = a;
    in.value.vt = static_cast<VARTYPE>(VT_ARRAY | VT_BYREF | named);
    in.value.pparray = &in.slot;
  } else {
    in.value.vt = static_cast<VARTYPE>(VT_ARRAY | named);
    in.value.parray = a;
  }
  return true;
}

}  // namespace variantfuzz
