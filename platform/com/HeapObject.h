#pragma once
// The reference count of a COM object the platform itself creates with new: AddRef and Release for all the
// interfaces it derives from, deleting the object when the count reaches 0. The count starts at Initial: 1
// for an object its creator hands out, 0 for one that is AddRef'd through QueryInterface.
#include "com/Unknown.h"

template <ULONG Initial, class... Interfaces>
class HeapObject : public Interfaces... {
 public:
  STDMETHODIMP_(ULONG) AddRef() override { return ++refs_; }
  STDMETHODIMP_(ULONG) Release() override {
    ULONG n = --refs_;
    if (n == 0) delete this;
    return n;
  }

 protected:
  HeapObject() = default;
  virtual ~HeapObject() = default;

 private:
  ULONG refs_ = Initial;
};
