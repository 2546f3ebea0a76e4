// The command flags of the working drawing's record, set when a host command starts and cleared when it
// ends, is cancelled or fails. The first rule that matches the name decides.
#include <cwchar>
#include <cwctype>

#include "CTELKARXDatabaseInfo.h"
#include "EditorReactor.h"
#include "Preferences.h"

namespace {
bool equalsIgnoringCase(const ACHAR* a, const ACHAR* b) {
  for (; *a && *b; ++a, ++b)
    if (std::towupper(static_cast<wint_t>(*a)) != std::towupper(static_cast<wint_t>(*b))) return false;
  return *a == *b;
}

// starting: 1 at the start of the command, 0 at its end.
void applyCommandFlags(const ACHAR* cmd, bool starting) {
  if (cmd == nullptr) return;
  databaseData_s* rec = custDatabase.getDatabase(nullptr);
  if (rec == nullptr) return;
  const int value = starting ? 1 : 0;
  const bool trim = std::wcscmp(cmd, L"TRIM") == 0;
  if (trim || std::wcscmp(cmd, L"EXTEND") == 0 || std::wcscmp(cmd, L"BREAK") == 0) {
    (trim ? rec->trimActive : rec->extendBreakActive) = value;
    // True-geometry snapping is off while the host trims, extends or breaks.
    if (starting) {
      rec->savedSnap2d = geompreferences.snap2d;
      rec->savedGeomSnap = geompreferences.geomSnap;
      geompreferences.snap2d = 0;
      geompreferences.geomSnap = 0;
    } else {
      geompreferences.snap2d = rec->savedSnap2d;
      geompreferences.geomSnap = rec->savedGeomSnap;
    }
  } else if (std::wcscmp(cmd, L"OFFSET") == 0) {
    rec->offsetActive = value;
  } else if (std::wcscmp(cmd, L"EXPLODE") == 0 || std::wcsstr(cmd, L"ZQEXPLODE") != nullptr) {
    rec->explodeActive = value;
  } else if (equalsIgnoringCase(cmd, L"ZQACUPDATE")) {
    rec->updateActive = value;
  } else if (std::wcscmp(cmd, L"BHATCH") == 0) {
    rec->bhatchActive = value;
  } else if (std::wcsncmp(cmd, L"ADE", 3) == 0) {
    // An end heard without its start (a command begun before the module loaded) leaves the count at 0.
    if (starting)
      ++rec->adeCommandCount;
    else if (rec->adeCommandCount > 0)
      --rec->adeCommandCount;
  }
}
}  // namespace

void CustomEdReactor::commandWillStart(const ACHAR* cmd) { applyCommandFlags(cmd, true); }
void CustomEdReactor::commandEnded(const ACHAR* cmd) { applyCommandFlags(cmd, false); }
