#include "gi/AcGiGeometry.h"

// push saves the current transform then right-multiplies by m; pop restores it, false when empty.
void AcGiModelTransformStack::push(const AcGeMatrix3d& m) {
  stack_.push_back({current_});
  current_ = current_ * m;
}

bool AcGiModelTransformStack::pop() {
  if (stack_.empty()) return false;
  current_ = stack_.back().before;
  stack_.pop_back();
  return true;
}
