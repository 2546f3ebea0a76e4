/*
 * Holds the set of virtual keys that tests mark as down; GetKeyState and GetAsyncKeyState both
 * answer from it.
 */
#include "win/Keyboard.h"

#include <set>

namespace winstub {
namespace {
std::set<int>& down() {
  static auto* d = new std::set<int>;  // kept to process exit
  return *d;
}
}  // namespace

void setKeyDown(int virtualKey, bool isDown) {
  if (isDown) down().insert(virtualKey);
  else down().erase(virtualKey);
}

void releaseAllKeys() { down().clear(); }

}  // namespace winstub

// Only the down bit 0x8000 is ever set; no toggle state is kept.
SHORT GetKeyState(int virtualKey) { return winstub::down().count(virtualKey) ? static_cast<SHORT>(0x8000) : 0; }
SHORT GetAsyncKeyState(int virtualKey) { return GetKeyState(virtualKey); }
