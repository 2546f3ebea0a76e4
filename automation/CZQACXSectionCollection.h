#pragma once
// The collection base of the cross-section data wrapper: an owned array of VARIANT items filled by
// Populate on first need, answered by Count, Item (indices from 1) and _NewEnum (a copy of the items).
#include "com/Variant.h"
#include "com/atl/AtlCom.h"

namespace zqxsection {

class CBaseCollection {
 public:
  // Item follows references to VARIANTs this many times before it refuses the index (a VARIANT can refer
  // to itself).
  static constexpr int kMaxIndexReferences = 8;

  CBaseCollection() = default;
  CBaseCollection(const CBaseCollection&) = delete;
  CBaseCollection& operator=(const CBaseCollection&) = delete;
  virtual ~CBaseCollection();
  // Fills the items; the base has none to fill.
  virtual void Populate() {}
  virtual HRESULT get_Count(LONG* count);
  virtual HRESULT get_Item(VARIANT index, VARIANT* item);
  virtual HRESULT get__NewEnum(IUnknown** enumerator);

  // A new array of n empty items in place of the old; the first min(count, n) items are copied over (a
  // failed copy leaves an error item holding its HRESULT and raises it once the array is in place).
  void SetSize(LONG n);

 protected:
  void populateWhenEmpty() {
    if (count == 0) Populate();
  }
  VARIANT* items = nullptr;
  LONG count = 0;
};

}  // namespace zqxsection
