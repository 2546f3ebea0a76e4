#pragma once
// A stretch of drawing in which no drawing changes: a whole regeneration of model space opens one, and the
// drawables it draws may keep what they looked up (a linetype's name, a layer's linetype) for its length
// rather than open the same records on every draw.
//
// scope() answers the serial of the scope this thread is drawing in, a new one for each outermost scope, and 0
// outside any: a value kept under one serial is good while scope() answers it, and never again after.
#include "adesk/adesk.h"

namespace gistub {

class ZQ_EXPORT DrawScope {
 public:
  DrawScope();
  ~DrawScope();
  DrawScope(const DrawScope&) = delete;
  DrawScope& operator=(const DrawScope&) = delete;

  static Adesk::UInt64 scope();
};

}  // namespace gistub
