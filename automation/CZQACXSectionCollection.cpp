/*
 * Keeps the collection's owned VARIANT array. Each accessor first fills the array through Populate
 * while it is empty; Count then reports its size, Item copies one item out by an index counted
 * from 1, and _NewEnum hands out an enumerator over the items. SetSize replaces the array, and
 * both SetSize and the destructor free the old one by clearing every item before deleting it.
 */
#include "CZQACXSectionCollection.h"

#include <algorithm>
#include <new>

#include "com/EnumVariant.h"

namespace zqxsection {

namespace {
void clearAll(VARIANT* items, LONG count) {
  // Clearing each item first releases the interface references that VT_DISPATCH and VT_UNKNOWN
  // items hold; a null array with count 0 runs no loop.
  for (LONG i = 0; i < count; ++i) VariantClear(&items[i]);
  delete[] items;
}
}  // namespace

CBaseCollection::~CBaseCollection() { clearAll(items, count); }

HRESULT CBaseCollection::get_Count(LONG* out) {
  populateWhenEmpty();
  if (out == nullptr) return E_POINTER;
  *out = count;
  return S_OK;
}

HRESULT CBaseCollection::get_Item(VARIANT index, VARIANT* item) {
  populateWhenEmpty();
  if (item == nullptr) return E_POINTER;
  // The item is set to a null VT_UNKNOWN before the index is read, so a refused index leaves that
  // rather than the caller's old value.
  VariantClear(item);
  item->vt = VT_UNKNOWN;
  item->punkVal = nullptr;
  const VARIANT* at = &index;
  // Nested VT_BYREF|VT_VARIANT references are unwrapped at most kMaxIndexReferences times, so a
  // VARIANT that refers to itself ends in E_INVALIDARG.
  for (int depth = 0; at->vt == (VT_BYREF | VT_VARIANT); ++depth) {
    if (depth == kMaxIndexReferences || at->pvarVal == nullptr) return E_INVALIDARG;
    at = at->pvarVal;
  }
  LONG i = 0;
  switch (at->vt) {
    case VT_I2: i = at->iVal; break;
    case VT_I4: i = at->lVal; break;
    case VT_BYREF | VT_I2:
      if (at->piVal == nullptr) return E_INVALIDARG;
      i = *at->piVal;
      break;
    case VT_BYREF | VT_I4:
      if (at->plVal == nullptr) return E_INVALIDARG;
      i = *at->plVal;
      break;
    default: return E_INVALIDARG;
  }
  // Indices count from 1: with count 3, index 1 copies items[0], and index 0 or 4 is refused.
  if (i < 1 || i > count) return E_INVALIDARG;
  return VariantCopy(item, &items[i - 1]);
}

HRESULT CBaseCollection::get__NewEnum(IUnknown** out) {
  populateWhenEmpty();
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  IEnumVARIANT* e = comstub::newVariantEnumerator(items, items + count);
  if (e == nullptr) return E_OUTOFMEMORY;
  *out = e;
  return S_OK;
}

void CBaseCollection::SetSize(LONG n) {
  if (n < 0) n = 0;
  // A negative size becomes 0.
  VARIANT* fresh = new VARIANT[static_cast<std::size_t>(n)];
  for (LONG i = 0; i < n; ++i) VariantInit(&fresh[i]);
  HRESULT failed = S_OK;
  // Shrinking from 5 to 2 copies items 0 and 1; growing from 2 to 5 copies items 0 and 1 and
  // leaves items 2 to 4 empty.
  for (LONG i = 0; i < std::min(count, n); ++i) {
    HRESULT hr = VariantCopy(&fresh[i], &items[i]);
    if (FAILED(hr)) {
      fresh[i].vt = VT_ERROR;
      fresh[i].scode = hr;
      failed = hr;
    }
  }
  clearAll(items, count);
  items = fresh;
  count = n;
  // The error is raised only after the new array and count are in place, so the collection stays
  // consistent for its destructor.
  if (FAILED(failed)) throw failed;
}

}  // namespace zqxsection
