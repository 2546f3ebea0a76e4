// The command flags of the working drawing's record, set when a host command starts and cleared when it
// ends, is cancelled or fails. The first rule that matches the name decides.
#include <cwchar>
#include <cwctype>
#include <vector>

#include "CTELKARXDatabaseInfo.h"
#include "EditorReactor.h"
#include "Preferences.h"

namespace {
TrimEndHook gTrimEndHook = nullptr;

bool equalsIgnoringCase(const ACHAR* a, const ACHAR* b) {
  for (; *a && *b; ++a, ++b)
    if (std::towupper(static_cast<wint_t>(*a)) != std::towupper(static_cast<wint_t>(*b))) return false;
  return *a == *b;
}

// True-geometry snapping is off while the host trims, extends or breaks. What those commands save of the
// preferences is kept with the commands, not with a drawing: the current drawing may change while one runs.
// The outermost start saves and turns snapping off, its end puts the saved values back; each end clears the
// flag in the drawing where its start set it.
struct SnapCommand {
  AcDbDatabase* db;  // null once that drawing is destroyed
  bool trim;         // trimActive, else extendBreakActive
};
std::vector<SnapCommand> gSnapCommands;  // running, innermost last
int gSavedSnap2d = 0;
int gSavedGeomSnap = 0;

int& snapFlag(databaseData_s& rec, bool trim) { return trim ? rec.trimActive : rec.extendBreakActive; }

void startSnapCommand(databaseData_s& rec, bool trim) {
  if (gSnapCommands.empty()) {
    gSavedSnap2d = geompreferences.snap2d;
    gSavedGeomSnap = geompreferences.geomSnap;
    geompreferences.snap2d = 0;
    geompreferences.geomSnap = 0;
  }
  gSnapCommands.push_back({rec.database, trim});
  snapFlag(rec, trim) = 1;
}

void endSnapCommand(databaseData_s& working, bool trim) {
  std::size_t k = gSnapCommands.size();
  while (k > 0 && gSnapCommands[k - 1].trim != trim) --k;
  if (k == 0) {  // an end heard without its start: nothing was saved, nothing to put back
    snapFlag(working, trim) = 0;
    return;
  }
  AcDbDatabase* db = gSnapCommands[k - 1].db;
  gSnapCommands.erase(gSnapCommands.begin() + static_cast<std::ptrdiff_t>(k - 1));
  bool stillRunning = false;
  for (const SnapCommand& c : gSnapCommands) stillRunning |= c.db == db && c.trim == trim;
  if (db != nullptr && !stillRunning) snapFlag(*custDatabase.getDatabase(db), trim) = 0;
  if (gSnapCommands.empty()) {
    geompreferences.snap2d = gSavedSnap2d;
    geompreferences.geomSnap = gSavedGeomSnap;
  }
}

// starting: 1 at the start of the command, 0 at its end.
void applyCommandFlags(const ACHAR* cmd, bool starting) {
  if (cmd == nullptr) return;
  databaseData_s* rec = custDatabase.getDatabase(nullptr);
  if (rec == nullptr) return;
  const int value = starting ? 1 : 0;
  const bool trim = std::wcscmp(cmd, L"TRIM") == 0;
  if (trim || std::wcscmp(cmd, L"EXTEND") == 0 || std::wcscmp(cmd, L"BREAK") == 0) {
    if (starting) startSnapCommand(*rec, trim);
    else endSnapCommand(*rec, trim);
    // The trim merge and a refused BREAK's protection last no longer than the command.
    if (!starting && std::wcscmp(cmd, L"EXTEND") != 0 && gTrimEndHook != nullptr) gTrimEndHook();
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
    if (starting) ++rec->adeCommandCount;
    else if (rec->adeCommandCount > 0) --rec->adeCommandCount;
  }
}
}  // namespace

TrimEndHook setTrimEndHook(TrimEndHook hook) {
  TrimEndHook previous = gTrimEndHook;
  gTrimEndHook = hook;
  return previous;
}

void forgetSnapCommandsOf(AcDbDatabase* db) {
  for (SnapCommand& c : gSnapCommands)
    if (c.db == db) c.db = nullptr;
}

void CustomEdReactor::commandWillStart(const ACHAR* cmd) { applyCommandFlags(cmd, true); }
void CustomEdReactor::commandEnded(const ACHAR* cmd) { applyCommandFlags(cmd, false); }
