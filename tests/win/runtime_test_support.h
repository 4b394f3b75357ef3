#pragma once
// Starting a run-time child program and watching it from the test: its log file, its
// windows, its error box and its exit code.
#include <windows.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/win/support/child_process.h"

namespace rttest {

using wintest::BoxText;
using wintest::WaitFor;
using wintest::WindowText;

inline std::string ProgramPath(const char* name) { return wintest::ProgramDir() + name; }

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

// A child program with its own log file (named to it through RT_LOG); killed if the
// test leaves it running.
class Child {
 public:
  Child(const char* program, const std::string& mode, const std::string& tag)
      : log_(tag), started_(Start(program, mode)) {}
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  bool started() const { return started_; }
  DWORD pid() const { return process_.id(); }
  std::vector<std::string> Lines() const { return ReadLines(log_.path); }
  bool WaitForLine(const std::string& line) {
    return WaitFor([&] { return IndexOf(Lines(), line) >= 0; });
  }
  // The exit code, or STILL_ACTIVE when it did not end in time.
  DWORD WaitForExit(DWORD milliseconds = 20000) { return process_.WaitForExit(milliseconds); }
  // The child's first top-level window of the class, or null.
  HWND FindTopLevel(const char* className) const { return wintest::FindTopLevel(pid(), className); }
  HWND WaitForTopLevel(const char* className) {
    HWND found = nullptr;
    WaitFor([&] { return (found = FindTopLevel(className)) != nullptr; });
    return found;
  }

 private:
  // The log file, removed again once the child (declared after it) has been ended.
  struct LogFile {
    explicit LogFile(const std::string& tag) {
      char temp[MAX_PATH];
      GetTempPathA(MAX_PATH, temp);
      path = std::string(temp) + "rt_" + tag + "_" + std::to_string(GetCurrentProcessId()) + ".log";
      DeleteFileA(path.c_str());
    }
    ~LogFile() { DeleteFileA(path.c_str()); }
    std::string path;
  };

  bool Start(const char* program, const std::string& mode) {
    SetEnvironmentVariableA("RT_LOG", log_.path.c_str());
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    // Started elsewhere than its own directory, so that its set-up has to move there.
    return process_.Start(ProgramPath(program), mode, temp);
  }

  LogFile log_;
  wintest::ChildProcess process_;
  bool started_;
};

}  // namespace rttest
