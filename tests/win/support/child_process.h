#pragma once
// Helpers for tests that start a child program and watch it from outside: start it and
// own its handles, wait for its end, find its windows and its message boxes, read them,
// press their buttons, poll for a state with a time limit.
#include <windows.h>

#include <string>
#include <vector>

namespace wintest {

// Polls `ready` until it holds or the time limit passes.
template <typename Ready>
bool WaitFor(Ready ready, DWORD milliseconds = 20000) {
  // <chrono> does not build with a GBK execution character set; the tick count does.
  const ULONGLONG deadline = GetTickCount64() + milliseconds;
  for (;;) {
    if (ready()) return true;
    if (GetTickCount64() > deadline) return false;
    Sleep(20);  // polling interval, not a wait for a state
  }
}

// A host path (as CMake gives it) as the child sees it: on Wine's Z: drive, with
// backslashes.
inline std::string WindowsPath(std::string path) {
  if (!path.empty() && path[0] == '/') path = "Z:" + path;
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return path;
}

// The folder of the test programs, with a trailing backslash.
inline std::string ProgramDir() {
  std::string dir = WindowsPath(CROSSHAIR_TEST_PROGRAM_DIR);
  if (dir.empty() || dir.back() != '\\') dir += '\\';
  return dir;
}

// Owns the process and thread handles of a child; ends a child still running.
class ChildProcess {
 public:
  ChildProcess() = default;
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess() {
    if (info_.hProcess) {
      if (WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(info_.hProcess, 99);
      CloseHandle(info_.hProcess);
      CloseHandle(info_.hThread);
    }
  }

  // Starts `exe` with `args` in `directory` (the test's own when empty).
  // Under Wine, with many tests starting processes at once, CreateProcess now and then
  // fails with nothing wrong in the program started; a few tries tell that apart from a
  // program that cannot start. The last error is kept for the failure message.
  bool Start(const std::string& exe, const std::string& args, const std::string& directory = {}) {
    for (int attempt = 0; attempt < 3; ++attempt) {
      std::string commandLine = "\"" + exe + "\" " + args;
      STARTUPINFOA startup{};
      startup.cb = sizeof startup;
      if (CreateProcessA(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                         directory.empty() ? nullptr : directory.c_str(), &startup, &info_)) {
        return true;
      }
      startError_ = GetLastError();
    }
    return false;
  }

  // GetLastError of the last failed start.
  DWORD startError() const { return startError_; }

  DWORD id() const { return info_.dwProcessId; }

  // The exit code, or STILL_ACTIVE when it has not ended within the time limit.
  DWORD WaitForExit(DWORD milliseconds = 20000) const {
    if (WaitForSingleObject(info_.hProcess, milliseconds) != WAIT_OBJECT_0) return STILL_ACTIVE;
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(info_.hProcess, &code);
    return code;
  }

  bool Running() const { return WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT; }

 private:
  PROCESS_INFORMATION info_{};
  DWORD startError_ = 0;
};

inline std::string WindowText(HWND window) {
  char text[1024] = {};
  GetWindowTextA(window, text, sizeof text);
  return text;
}

inline std::string ClassName(HWND window) {
  char name[64] = {};
  GetClassNameA(window, name, sizeof name);
  return name;
}

struct TopLevelSearch {
  DWORD processId;
  const char* className;
  bool visibleOnly;
  HWND found;
};

inline BOOL CALLBACK MatchTopLevel(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<TopLevelSearch*>(param);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner != search->processId || (search->visibleOnly && !IsWindowVisible(window)) ||
      ClassName(window) != search->className)
    return TRUE;
  search->found = window;
  return FALSE;
}

// The process's first top-level window of the class (only a visible one if asked), or null.
inline HWND FindTopLevel(DWORD processId, const char* className, bool visibleOnly = false) {
  TopLevelSearch search{processId, className, visibleOnly, nullptr};
  EnumWindows(MatchTopLevel, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// A visible dialog box ("#32770") of the given process, or null.
inline HWND FindBoxOf(DWORD processId) { return FindTopLevel(processId, "#32770", true); }

// Polls for a box of the process until the time limit; null if none came up, or as
// soon as `stillRunning` says the process has ended.
template <typename StillRunning>
HWND WaitForBoxOf(DWORD processId, StillRunning stillRunning, DWORD milliseconds = 20000) {
  HWND box = nullptr;
  WaitFor(
      [&] {
        if ((box = FindBoxOf(processId))) return true;
        if (stillRunning()) return false;
        box = FindBoxOf(processId);  // one last look: it may have come up just before the end
        return true;
      },
      milliseconds);
  return box;
}

// The text of a message box: its static control has the id 0xFFFF.
inline std::string BoxText(HWND box) {
  char text[2048] = {};
  GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
  return text;
}

// The ids of the box's visible buttons, in the order of its child windows.
inline std::vector<int> BoxButtons(HWND box) {
  std::vector<int> ids;
  for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
    if (IsWindowVisible(c) && ClassName(c) == "Button") ids.push_back(GetDlgCtrlID(c));
  return ids;
}

// Whether the box shows an icon: a visible icon control that holds one.
inline bool BoxShowsIcon(HWND box) {
  for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    if (!IsWindowVisible(c) || ClassName(c) != "Static") continue;
    if ((GetWindowLongA(c, GWL_STYLE) & SS_TYPEMASK) != SS_ICON) continue;
    DWORD_PTR icon = 0;
    if (SendMessageTimeoutA(c, STM_GETICON, 0, 0, SMTO_ABORTIFHUNG, 2000, &icon) && icon) return true;
  }
  return false;
}

// Presses a button of the box as a click would.
inline void PressButton(HWND box, int id) {
  PostMessageA(box, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(box, id)));
}

}  // namespace wintest
