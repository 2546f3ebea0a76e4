#pragma once
// A stretch of drawing in which no drawing changes: a whole regeneration of model space opens one, and the
// drawables it draws may keep what they looked up (a linetype's name, a layer's linetype) for its length
// rather than open the same records on every draw.
//
// scope() answers the serial of the scope this thread is drawing in, a new one for each outermost scope, and 0
// outside any: a value kept under one serial is good while scope() answers it, and never again after.
//
// A drawable that stops at one of its limits (so many repeats of a pattern, so many symbols) says so with
// limitReached(what): the draw context recording in this thread hears it (gi/RecordingDraw.h), and warns
// naming the entity being drawn; with none listening it goes nowhere.
#include <string>

#include "adesk/adesk.h"

namespace gistub {

class ZQ_EXPORT DrawLimitListener {
 public:
  virtual ~DrawLimitListener() = default;
  virtual void limitReached(const std::string& what) = 0;
};

class ZQ_EXPORT DrawScope {
 public:
  DrawScope();
  ~DrawScope();
  DrawScope(const DrawScope&) = delete;
  DrawScope& operator=(const DrawScope&) = delete;

  static Adesk::UInt64 scope();

  // what: the limit and what was left undrawn ("a pattern laid 1000000 times along one piece: ...").
  static void limitReached(const std::string& what);
  // The listener of this thread (null: none); answers the one it replaces.
  static DrawLimitListener* setLimitListener(DrawLimitListener* listener);
};

}  // namespace gistub
