/*
 * Simulates processes, events and time for tests, with nothing running concurrently. All state
 * sits in one State: a fake millisecond clock, an unordered list of scheduled actions, the process
 * script, and a map from numbered HANDLE values to objects sharing a process or an event.
 * CreateProcessA consults the script and gives the process an end time. WaitForSingleObject, Sleep
 * and scheduleAt move the clock forward through advanceTo, which runs due actions in time order.
 * Exits and signals therefore appear only as the clock passes them.
 */
#include "win/Process.h"

#include <cstring>
#include <map>
#include <memory>

#include "win/CrtCompat.h"
#include "win/winerror.h"

namespace winstub {
namespace {

// Shared by every handle opened on it; SetEvent latches it, and nothing here resets it.
struct Event {
  std::string name;
  bool signalled = false;
};

struct Process {
  DWORD endsAt = 0;  // INFINITE: never
  DWORD exitCode = 0;
};

// Handles are created with either a process or an event, never both.
struct Object {
  std::shared_ptr<Process> process;
  std::shared_ptr<Event> event;
};

struct Scheduled {
  DWORD at;
  std::function<void()> action;
};

struct State {
  DWORD clock = 0;
  std::function<ProcessScript(const StartedProcess&)> script;
  std::vector<StartedProcess> started;
  std::vector<std::shared_ptr<Event>> namedEvents;
  std::map<ULONG_PTR, Object> handles;
  // Handle values step by 4 from here; ids step by 1, two per started process.
  ULONG_PTR nextHandle = 0x7000;
  std::vector<Scheduled> scheduled;
  DWORD nextId = 100;
};

State& state() {
  static State* s = new State;  // kept to process exit
  return *s;
}

// Handle values are never reused until resetProcesses.
HANDLE newHandle(Object object) {
  State& s = state();
  const ULONG_PTR h = s.nextHandle;
  s.nextHandle += 4;
  s.handles[h] = std::move(object);
  return reinterpret_cast<HANDLE>(h);
}

Object* find(HANDLE h) {
  auto it = state().handles.find(reinterpret_cast<ULONG_PTR>(h));
  return it == state().handles.end() ? nullptr : &it->second;
}

std::shared_ptr<Event> namedEvent(const std::string& name) {
  for (auto& e : state().namedEvents)
    if (_stricmp(e->name.c_str(), name.c_str()) == 0) return e;
  return nullptr;
}

// Moves the clock to `to`, running every action due on the way (actions may schedule more).
void advanceTo(DWORD to) {
  State& s = state();
  for (;;) {
    // Picks the earliest action due by to. Ties go to the one scheduled first, since only a
    // strictly earlier time replaces the pick.
    size_t next = s.scheduled.size();
    for (size_t i = 0; i < s.scheduled.size(); ++i)
      if (s.scheduled[i].at <= to && (next == s.scheduled.size() || s.scheduled[i].at < s.scheduled[next].at)) next = i;
    if (next == s.scheduled.size()) break;
    // The action is moved out and erased before it runs, so it may schedule more without
    // disturbing the loop. An action it adds that is already due is picked up on the next pass.
    Scheduled due = std::move(s.scheduled[next]);
    s.scheduled.erase(s.scheduled.begin() + static_cast<long>(next));
    // The clock never moves backward, so an action scheduled in the past runs at the current time.
    if (due.at > s.clock) s.clock = due.at;
    due.action();
  }
  if (to > s.clock) s.clock = to;
}

// Clamps to INFINITE - 1 so a finite delay never reads as INFINITE. Example: a clock of 0xFFFFFFF0
// plus 0x20 gives INFINITE - 1.
DWORD later(DWORD ms) {
  const unsigned long long t = static_cast<unsigned long long>(state().clock) + ms;
  return t >= INFINITE ? INFINITE - 1 : static_cast<DWORD>(t);
}

// The earliest scheduled time, or INFINITE.
DWORD nextScheduled() {
  DWORD t = INFINITE;
  for (const auto& s : state().scheduled) t = s.at < t ? s.at : t;
  return t;
}

}  // namespace

void setProcessScript(std::function<ProcessScript(const StartedProcess&)> script) {
  state().script = std::move(script);
}
const std::vector<StartedProcess>& startedProcesses() { return state().started; }
void scheduleAt(DWORD atMs, std::function<void()> action) {
  state().scheduled.push_back(Scheduled{atMs, std::move(action)});
  // A time already reached runs at once, together with any other action already due.
  if (atMs <= state().clock) advanceTo(state().clock);
}
DWORD fakeClock() { return state().clock; }

void createNamedEvent(const std::string& name, bool signalled) {
  if (auto e = namedEvent(name)) {
    e->signalled = signalled;
    return;
  }
  auto e = std::make_shared<Event>();
  e->name = name;
  e->signalled = signalled;
  state().namedEvents.push_back(e);
}

void removeNamedEvent(const std::string& name) {
  auto& list = state().namedEvents;
  for (auto it = list.begin(); it != list.end(); ++it)
    if (_stricmp((*it)->name.c_str(), name.c_str()) == 0) {
      list.erase(it);
      return;
    }
}

void resetProcesses() {
  State& s = state();
  // Replacing the whole State also restarts handle numbering and process ids.
  s = State();
}

}  // namespace winstub

using namespace winstub;

BOOL CreateProcessA(LPCSTR applicationName, LPSTR commandLine, SECURITY_ATTRIBUTES*, SECURITY_ATTRIBUTES*, BOOL, DWORD,
                    LPVOID, LPCSTR currentDirectory, LPSTARTUPINFOA, LPPROCESS_INFORMATION info) {
  // The call is recorded even when the script says the start fails.
  if (!applicationName && !commandLine) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  State& s = state();
  StartedProcess started{applicationName ? applicationName : "", commandLine ? commandLine : "",
                         currentDirectory ? currentDirectory : ""};
  s.started.push_back(started);
  // Without a script the default ProcessScript applies, whose runsFor of 0 means the process has
  // already ended at the current clock.
  ProcessScript script = s.script ? s.script(started) : ProcessScript{};
  if (script.fails) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
  }
  auto process = std::make_shared<Process>();
  process->endsAt = script.runsFor == INFINITE ? INFINITE : later(script.runsFor);
  process->exitCode = script.exitCode;
  if (info) {
    info->hProcess = newHandle(Object{process, nullptr});
    // Both handles share the process object, so waiting on either, or asking either for the exit
    // code, gives the same answer.
    info->hThread = newHandle(Object{process, nullptr});
    info->dwProcessId = s.nextId++;
    info->dwThreadId = s.nextId++;
  }
  // onStart runs only after a successful start, at the current clock.
  if (script.onStart) script.onStart();
  return TRUE;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
  Object* o = find(handle);
  if (!o) {
    SetLastError(ERROR_INVALID_HANDLE);
    return WAIT_FAILED;
  }
  const DWORD deadline = milliseconds == INFINITE ? INFINITE : later(milliseconds);
  if (o->process) {
    auto p = o->process;
    // Example: clock 0 and runsFor 30. A 10 ms wait has deadline 10 < 30, moves the clock to 10
    // and times out. A following 50 ms wait has deadline 60, moves the clock to 30 and succeeds.
    if (p->endsAt != INFINITE && p->endsAt <= deadline) {
      advanceTo(p->endsAt);
      return WAIT_OBJECT_0;
    }
    if (deadline == INFINITE) return WAIT_FAILED;  // would never return
    advanceTo(deadline);
    return WAIT_TIMEOUT;
  }
  auto e = o->event;
  // Step through scheduled actions until the event is signalled or the time is up.
  while (!e->signalled) {
    const DWORD next = nextScheduled();
    if (next == INFINITE || next > deadline) break;
    advanceTo(next);
  }
  if (e->signalled) return WAIT_OBJECT_0;
  if (deadline == INFINITE) return WAIT_FAILED;
  advanceTo(deadline);
  return WAIT_TIMEOUT;
}

BOOL GetExitCodeProcess(HANDLE process, LPDWORD exitCode) {
  Object* o = find(process);
  if (!o || !o->process || !exitCode) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // The process reports STILL_ACTIVE until the clock reaches endsAt, so one that runs for INFINITE
  // never shows its exit code.
  const auto& p = *o->process;
  *exitCode = (p.endsAt == INFINITE || p.endsAt > state().clock) ? STILL_ACTIVE : p.exitCode;
  return TRUE;
}

HANDLE OpenEventA(DWORD, BOOL, LPCSTR name) {
  auto e = name ? namedEvent(name) : nullptr;
  if (!e) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
  }
  return newHandle(Object{nullptr, e});
}

HANDLE CreateEventA(SECURITY_ATTRIBUTES*, BOOL, BOOL initialState, LPCSTR name) {
  // An existing event with that name, compared without case, is reused and keeps its own state, so
  // initialState only applies to a new one. An unnamed event is reachable only through the
  // returned handle.
  std::shared_ptr<Event> e = name ? namedEvent(name) : nullptr;
  if (!e) {
    e = std::make_shared<Event>();
    e->signalled = initialState != FALSE;
    if (name) {
      e->name = name;
      state().namedEvents.push_back(e);
    }
  }
  return newHandle(Object{nullptr, e});
}

BOOL SetEvent(HANDLE event) {
  Object* o = find(event);
  if (!o || !o->event) return FALSE;
  o->event->signalled = true;
  return TRUE;
}

BOOL CloseHandle(HANDLE handle) {
  // Removes only the handle; a named event stays findable by name until removeNamedEvent.
  if (state().handles.erase(reinterpret_cast<ULONG_PTR>(handle))) return TRUE;
  SetLastError(ERROR_INVALID_HANDLE);
  return FALSE;
}

// Sleep(INFINITE) moves no time but still runs actions already due.
void Sleep(DWORD milliseconds) { advanceTo(later(milliseconds == INFINITE ? 0 : milliseconds)); }

DWORD GetTickCount() { return state().clock; }
