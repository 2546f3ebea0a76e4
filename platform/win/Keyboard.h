#pragma once
// Key states, set by tests: a key is up unless a test holds it down.
#include "win/wintypes.h"

#define VK_RETURN 0x0D
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
#define VK_MENU 0x12
#define VK_ESCAPE 0x1B
#define VK_F1 0x70

// The high bit (the answer is negative) while the key is down.
SHORT GetKeyState(int virtualKey);
SHORT GetAsyncKeyState(int virtualKey);

namespace winstub {

void setKeyDown(int virtualKey, bool down);
void releaseAllKeys();

}  // namespace winstub
