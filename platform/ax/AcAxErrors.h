#pragma once
// Raising host errors from automation members: a host status and an HRESULT are thrown as they are (two
// distinct types), and the wrapper frame turns them into COM errors. Inline, so the throw and the catch
// sit in the same module.
#include "adesk/AcadErrorStatus.h"
#include "win/wintypes.h"

namespace acax {
[[noreturn]] inline void raise(Acad::ErrorStatus es) { throw es; }
[[noreturn]] inline void raise(HRESULT hr) { throw hr; }
inline void check(Acad::ErrorStatus es) {
  if (es != Acad::eOk) raise(es);
}
inline void check(HRESULT hr) {
  if (hr < 0) raise(hr);
}
}  // namespace acax
