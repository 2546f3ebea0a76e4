/*
 * Per-thread drawing-scope state: the nesting depth, the serial of the open outermost scope, a
 * serial counter, and the one limit listener that limitReached forwards to.
 */
#include "gi/DrawScope.h"

namespace gistub {

namespace {
thread_local int depth = 0;
thread_local Adesk::UInt64 current = 0;
thread_local Adesk::UInt64 made = 0;  // serials this thread has handed out
thread_local DrawLimitListener* listening = nullptr;
}  // namespace

DrawScope::DrawScope() {
  // Only the outermost scope takes a new serial; nested scopes share it.
  if (depth++ == 0) current = ++made;
}

DrawScope::~DrawScope() {
  if (--depth == 0) current = 0;
}

Adesk::UInt64 DrawScope::scope() { return current; }

void DrawScope::limitReached(const std::string& what) {
  if (listening != nullptr) listening->limitReached(what);
}

DrawLimitListener* DrawScope::setLimitListener(DrawLimitListener* listener) {
  DrawLimitListener* was = listening;
  listening = listener;
  return was;
}

}  // namespace gistub
