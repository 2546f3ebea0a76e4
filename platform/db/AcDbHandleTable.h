#pragma once
// A database's stubs by handle. New objects take consecutive handles and files mostly hold dense ones, so
// the handles below a bound are slots of one vector indexed by the handle; the others (a file's far-apart
// or huge handles) sit in a hash map. The vector only doubles (or more), to no more slots than four per
// stub and a few thousand, and takes over the map's entries it comes to cover, so a handle is in one place
// and each entry moves at most once per doubling. Entries are only added; clear() drops them all.
#include <algorithm>
#include <cstddef>
#include <unordered_map>
#include <vector>

#include "adesk/adesk.h"

class AcDbStub;

class AcDbHandleTable {
 public:
  AcDbStub* find(Adesk::UInt64 h) const {
    if (h < dense_.size()) return dense_[static_cast<std::size_t>(h)];
    if (sparse_.empty()) return nullptr;
    auto it = sparse_.find(h);
    return it == sparse_.end() ? nullptr : it->second;
  }
  bool contains(Adesk::UInt64 h) const { return find(h) != nullptr; }

  // Sets the stub of h (a non-null stub; h is then found).
  void set(Adesk::UInt64 h, AcDbStub* stub) {
    if (h >= dense_.size()) grow(h);
    if (h < dense_.size()) {
      AcDbStub*& slot = dense_[static_cast<std::size_t>(h)];
      if (slot == nullptr) ++count_;
      slot = stub;
      return;
    }
    auto [it, added] = sparse_.try_emplace(h, stub);
    if (added) {
      ++count_;
      sparseMin_ = std::min(sparseMin_, h);
    } else {
      it->second = stub;
    }
  }

  void clear() {
    std::vector<AcDbStub*>().swap(dense_);
    std::unordered_map<Adesk::UInt64, AcDbStub*>().swap(sparse_);
    sparseMin_ = kNone;
    count_ = 0;
  }
  std::size_t size() const { return count_; }

 private:
  static constexpr Adesk::UInt64 kNone = ~Adesk::UInt64(0);
  // The vector made to hold slot h when twice its size (or h + 1) stays within the bound for one more
  // entry, then the map's entries it now covers moved into it; else it stays as it is.
  void grow(Adesk::UInt64 h) {
    const Adesk::UInt64 bound = Adesk::UInt64(4) * (count_ + 1) + 4096;
    if (h >= bound) return;
    const Adesk::UInt64 size = std::max<Adesk::UInt64>({h + 1, Adesk::UInt64(dense_.size()) * 2, 64});
    if (size > bound) return;
    dense_.resize(static_cast<std::size_t>(size), nullptr);
    if (sparseMin_ >= dense_.size()) return;
    sparseMin_ = kNone;
    for (auto it = sparse_.begin(); it != sparse_.end();) {
      if (it->first < dense_.size()) {
        dense_[static_cast<std::size_t>(it->first)] = it->second;
        it = sparse_.erase(it);
      } else {
        sparseMin_ = std::min(sparseMin_, it->first);
        ++it;
      }
    }
  }

  std::vector<AcDbStub*> dense_;
  std::unordered_map<Adesk::UInt64, AcDbStub*> sparse_;
  Adesk::UInt64 sparseMin_ = kNone;  // the least handle of sparse_ (kNone: it is empty)
  std::size_t count_ = 0;
};
