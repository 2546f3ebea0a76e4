#pragma once
// The walk shared by the table and block iterators: a snapshot of ids, stepped forward or backward, skipping
// erased ones when asked.
#include <vector>

#include "db/AcDbObjectId.h"

class ZQ_EXPORT AcDbIdWalk {
 public:
  AcDbIdWalk(std::vector<AcDbObjectId> ids, bool atBeginning, bool skipDeleted) : ids_(std::move(ids)) {
    start(atBeginning, skipDeleted);
  }
  void start(bool atBeginning = true, bool skipDeleted = true) {
    pos_ = atBeginning ? 0 : static_cast<int>(ids_.size()) - 1;
    skip(atBeginning, skipDeleted);
  }
  bool done() const { return pos_ < 0 || pos_ >= static_cast<int>(ids_.size()); }
  void step(bool forward = true, bool skipDeleted = true) {
    if (done()) return;
    pos_ += forward ? 1 : -1;
    skip(forward, skipDeleted);
  }

 protected:
  // The id at the walk's position; null when done.
  AcDbObjectId current() const { return done() ? AcDbObjectId::kNull : ids_[pos_]; }
  std::vector<AcDbObjectId> ids_;
  int pos_ = 0;

 private:
  void skip(bool forward, bool skipDeleted) {
    while (!done() && skipDeleted && ids_[pos_].isErased()) pos_ += forward ? 1 : -1;
  }
};
