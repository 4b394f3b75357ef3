#pragma once
// Helpers for tests that start a child program and deal with the message boxes it
// shows: start it, find its box, read the box, press a button, wait for its end.
#include <windows.h>

#include <string>

namespace decl_test {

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

  bool Start(const std::string& exe, const std::string& args, const std::string& directory = {}) {
    std::string commandLine = "\"" + exe + "\" " + args;
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    return CreateProcessA(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                          directory.empty() ? nullptr : directory.c_str(), &startup, &info_) != 0;
  }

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

struct BoxSearch {
  DWORD processId;
  HWND found;
};

inline BOOL CALLBACK MatchBox(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<BoxSearch*>(param);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner != search->processId || !IsWindowVisible(window) || ClassName(window) != "#32770") return TRUE;
  search->found = window;
  return FALSE;
}

// A visible dialog box ("#32770") of the given process, or null.
inline HWND FindBoxOf(DWORD processId) {
  BoxSearch search{processId, nullptr};
  EnumWindows(MatchBox, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// Polls for a box of the process until the time limit; null if none came up, or as
// soon as `stillRunning` says the process has ended.
template <typename StillRunning>
HWND WaitForBoxOf(DWORD processId, StillRunning stillRunning, DWORD milliseconds = 20000) {
  const ULONGLONG deadline = GetTickCount64() + milliseconds;
  while (GetTickCount64() < deadline) {
    if (HWND box = FindBoxOf(processId)) return box;
    if (!stillRunning()) return FindBoxOf(processId);
    Sleep(20);  // polling interval, not a wait for a state
  }
  return nullptr;
}

// The text of a message box: its static control has the id 0xFFFF.
inline std::string BoxText(HWND box) {
  char text[2048] = {};
  GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
  return text;
}

// Presses a button of the box as a click would.
inline void PressButton(HWND box, int id) {
  PostMessageA(box, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(box, id)));
}

// The folder of the test programs, with a trailing backslash.
inline std::string ProgramDir() {
  std::string dir = CROSSHAIR_TEST_PROGRAM_DIR;
  if (!dir.empty() && dir[0] == '/') dir = "Z:" + dir;  // a host path, as Wine's Z: drive shows it
  for (char& c : dir) {
    if (c == '/') c = '\\';
  }
  if (dir.empty() || dir.back() != '\\') dir += '\\';
  return dir;
}

}  // namespace decl_test
