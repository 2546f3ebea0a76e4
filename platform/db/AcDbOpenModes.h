#pragma once
// The modes an object is open in, innermost last. Objects are mostly open once or twice at a time: the first
// few modes are held in place, so that opening an object allocates nothing; deeper ones go to the heap.
#include <cstdint>
#include <memory>
#include <vector>

#include "db/AcDb.h"

class AcDbOpenModes {
 public:
  AcDbOpenModes() = default;
  AcDbOpenModes(const AcDbOpenModes& o) { *this = o; }
  AcDbOpenModes& operator=(const AcDbOpenModes& o) {
    if (this == &o) return *this;
    for (std::uint32_t k = 0; k < kInPlace; ++k) inPlace_[k] = o.inPlace_[k];
    n_ = o.n_;
    more_ = o.more_ && !o.more_->empty() ? std::make_unique<std::vector<AcDb::OpenMode>>(*o.more_) : nullptr;
    return *this;
  }

  bool empty() const { return n_ == 0; }
  std::size_t size() const { return n_; }
  AcDb::OpenMode& back() { return n_ > kInPlace ? more_->back() : inPlace_[n_ - 1]; }
  AcDb::OpenMode back() const { return n_ > kInPlace ? more_->back() : inPlace_[n_ - 1]; }
  void push_back(AcDb::OpenMode m) {
    if (n_ < kInPlace) {
      inPlace_[n_] = m;
    } else {
      if (!more_) more_ = std::make_unique<std::vector<AcDb::OpenMode>>();
      more_->push_back(m);
    }
    ++n_;
  }
  void pop_back() {
    if (n_ > kInPlace) more_->pop_back();
    --n_;
  }
  void clear() {
    n_ = 0;
    if (more_) more_->clear();
  }

 private:
  static constexpr std::uint32_t kInPlace = 3;
  AcDb::OpenMode inPlace_[kInPlace] = {AcDb::kNotOpen, AcDb::kNotOpen, AcDb::kNotOpen};
  std::uint32_t n_ = 0;
  std::unique_ptr<std::vector<AcDb::OpenMode>> more_;
};
