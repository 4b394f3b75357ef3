#pragma once
// Starting a run-time child program and watching it from the test: its log file, its
// windows, its error box and its exit code.
#include <windows.h>

#include <fstream>
#include <string>
#include <vector>

namespace rttest {

inline std::string ProgramPath(const char* name) {
  return std::string(CROSSHAIR_TEST_PROGRAM_DIR) + "/" + name;
}

// Polls `ready` until it holds or the time limit passes.
template <typename F>
bool WaitFor(F ready, int milliseconds = 20000) {
  // <chrono> does not build with a GBK execution character set; the tick count does.
  const ULONGLONG until = GetTickCount64() + static_cast<ULONGLONG>(milliseconds);
  for (;;) {
    if (ready()) return true;
    if (GetTickCount64() > until) return false;
    Sleep(20);
  }
}

inline std::vector<std::string> ReadLines(const std::string& path) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

inline int Count(const std::vector<std::string>& lines, const std::string& line) {
  int n = 0;
  for (const auto& l : lines) n += l == line;
  return n;
}

inline int IndexOf(const std::vector<std::string>& lines, const std::string& line) {
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i] == line) return static_cast<int>(i);
  return -1;
}

// A child program with its own log file; killed if the test leaves it running.
class Child {
 public:
  Child(const char* program, const std::string& mode, const std::string& tag) {
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    log_ = std::string(temp) + "rt_" + tag + "_" + std::to_string(GetCurrentProcessId()) + ".log";
    DeleteFileA(log_.c_str());
    SetEnvironmentVariableA("RT_LOG", log_.c_str());
    std::string command = "\"" + ProgramPath(program) + "\" " + mode;
    STARTUPINFOA si{};
    si.cb = sizeof si;
    // Started elsewhere than its own directory, so that its set-up has to move there.
    started_ = CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, temp, &si, &pi_) != 0;
  }
  ~Child() {
    if (started_) {
      if (WaitForSingleObject(pi_.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(pi_.hProcess, 99);
      CloseHandle(pi_.hProcess);
      CloseHandle(pi_.hThread);
    }
    DeleteFileA(log_.c_str());
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  bool started() const { return started_; }
  DWORD pid() const { return pi_.dwProcessId; }
  std::vector<std::string> Lines() const { return ReadLines(log_); }
  bool WaitForLine(const std::string& line) {
    return WaitFor([&] { return IndexOf(Lines(), line) >= 0; });
  }
  // The exit code, or STILL_ACTIVE when it did not end in time.
  DWORD WaitForExit(DWORD milliseconds = 20000) {
    DWORD code = STILL_ACTIVE;
    if (WaitForSingleObject(pi_.hProcess, milliseconds) == WAIT_OBJECT_0) GetExitCodeProcess(pi_.hProcess, &code);
    return code;
  }
  // The child's first top-level window of the class, or null.
  HWND FindTopLevel(const char* className) const {
    Search s{pid(), className, nullptr};
    EnumWindows(&Visit, reinterpret_cast<LPARAM>(&s));
    return s.found;
  }
  HWND WaitForTopLevel(const char* className) {
    HWND found = nullptr;
    WaitFor([&] { return (found = FindTopLevel(className)) != nullptr; });
    return found;
  }

 private:
  struct Search {
    DWORD pid;
    const char* cls;
    HWND found;
  };
  static BOOL CALLBACK Visit(HWND h, LPARAM p) {
    auto* s = reinterpret_cast<Search*>(p);
    DWORD owner = 0;
    GetWindowThreadProcessId(h, &owner);
    char cls[64] = {};
    GetClassNameA(h, cls, sizeof cls);
    if (owner == s->pid && std::string(cls) == s->cls) {
      s->found = h;
      return FALSE;
    }
    return TRUE;
  }

  std::string log_;
  PROCESS_INFORMATION pi_{};
  bool started_ = false;
};

inline std::string WindowText(HWND h) {
  char text[1024] = {};
  GetWindowTextA(h, text, sizeof text);
  return text;
}

inline std::string BoxText(HWND box) {
  char text[1024] = {};
  GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
  return text;
}

}  // namespace rttest
