// Child program that runs out of memory inside the run time's set-up, for real: it puts
// a limit on its own data memory (the system's per-process limit, set through prlimit on
// this very process) at what it uses now plus 64 MB, then hands the set-up a valid
// archive of many units, whose unit list needs twice that. The allocation fails in the
// archive reader, and the set-up must end in the run time's error box and exit code -1.
// The second argument is a token that tells this process from any other in the list of
// Linux processes. With the argument "plain" no limit is set and the same archive reads as usual.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "runtime/runtime_internal.h"
#include "runtime/runtime_win.h"
#include "tests/win/programs/rt_program.h"

namespace {

constexpr uint32_t kWindow = 0x52010001;
constexpr size_t kHeadroom = size_t(64) << 20;
std::unique_ptr<rttest::Program> g_program;
std::vector<uint8_t> g_archive;

// The Linux process behind this one, found by the token in its command line: under Wine
// each Windows process is a Linux process, listed in /proc (on drive Z:) with its pid.
unsigned long LinuxPid(const std::string& token) {
  WIN32_FIND_DATAA entry;
  HANDLE find = FindFirstFileA("Z:\\proc\\*", &entry);
  if (find == INVALID_HANDLE_VALUE) return 0;
  unsigned long found = 0;
  do {
    const unsigned long pid = std::strtoul(entry.cFileName, nullptr, 10);
    if (!pid) continue;
    const std::string path = std::string("Z:\\proc\\") + entry.cFileName + "\\cmdline";
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) continue;
    std::string line(4096, '\0');
    line.resize(std::fread(line.data(), 1, line.size(), f));
    std::fclose(f);
    for (char& c : line)
      if (c == 0) c = ' ';
    if (line.find(token) == std::string::npos) continue;
    // Wine names the process after its program (the name is cut to 15 characters); a
    // wrapper that started it may carry the same command line.
    const std::string commPath = std::string("Z:\\proc\\") + entry.cFileName + "\\comm";
    if (FILE* comm = std::fopen(commPath.c_str(), "r")) {
      char name[32] = {};
      std::fgets(name, sizeof name, comm);
      std::fclose(comm);
      if (std::strncmp(name, "rt_out_of_memor", 15) == 0) found = pid;
    }
  } while (!found && FindNextFileA(find, &entry));
  FindClose(find);
  return found;
}

// Limits this process's data memory to what it uses now plus `headroom`, with prlimit
// (a Unix program, which Wine starts as such).
bool LimitDataMemory(const std::string& token, unsigned long long headroom) {
  const unsigned long pid = LinuxPid(token);
  if (!pid) return false;
  const std::string statusPath = "Z:\\proc\\" + std::to_string(pid) + "\\status";
  FILE* status = std::fopen(statusPath.c_str(), "r");
  if (!status) return false;
  unsigned long long dataKb = 0;
  char line[256];
  while (std::fgets(line, sizeof line, status)) std::sscanf(line, "VmData: %llu kB", &dataKb);
  std::fclose(status);
  if (!dataKb) return false;
  char command[256];
  std::snprintf(command, sizeof command, "Z:\\usr\\bin\\prlimit --pid %lu --data=%llu", pid,
                dataKb * 1024 + headroom);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  if (!CreateProcessA(nullptr, command, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info))
    return false;
  // The handle of a Unix program tells nothing of its end: poll until the system reports
  // the limit in force, with a time limit.
  CloseHandle(info.hProcess);
  CloseHandle(info.hThread);
  char expected[64];
  std::snprintf(expected, sizeof expected, "%llu", dataKb * 1024 + headroom);
  const std::string limitsPath = "Z:\\proc\\" + std::to_string(pid) + "\\limits";
  bool set = false;
  for (const ULONGLONG deadline = GetTickCount64() + 20000; !set && GetTickCount64() < deadline;) {
    if (FILE* limits = std::fopen(limitsPath.c_str(), "r")) {
      while (std::fgets(line, sizeof line, limits))
        if (std::strncmp(line, "Max data size", 13) == 0 && std::strstr(line, expected)) set = true;
      std::fclose(limits);
    }
    if (!set) Sleep(20);  // polling interval
  }
  return set;
}

// One window whose `count` units are menu items sharing nothing: a unit list of 8 bytes a
// unit and then one empty record per unit, so the reader's list of units is what needs
// the large block.
std::vector<uint8_t> ManyUnitsArchive(uint32_t count) {
  std::vector<uint8_t> b;
  b.reserve(size_t(count) * 12 + 64);
  auto put = [&b](uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  put(8), put(kWindow), put(0);
  put(0), put(0), put(0), put(0);
  put(count);
  put(count * 12);
  for (uint32_t i = 0; i < count; ++i) put(0x26000001 + i);
  for (uint32_t i = 0; i < count; ++i) put(4 * i);
  for (uint32_t i = 0; i < count; ++i) put(0);
  return b;
}

int32_t Start() {
  rttest::Log("set-up begins");
  rt::RunRoutine(rt::kRoutineSetUp, 0);
  rttest::Log("set-up done windows %u units %u", static_cast<unsigned>(rt::State().archive.windows.size()),
              static_cast<unsigned>(rt::State().archive.windows.empty() ? 0 : rt::State().archive.windows[0].units.size()));
  return 0;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  const std::string mode = __argc > 1 ? __argv[1] : "exhausted";
  forms::Archive model;
  model.windows.push_back(rttest::MakeWindow(
      kWindow, {rttest::MakeUnit(0x06010000, rttest::kWindowType, 50, 50, 377, 250, forms::kFlagVisible)}));
  g_program = std::make_unique<rttest::Program>(model);
  // Twice as many units as the headroom could hold, counted in the reader's own unit type.
  g_archive = ManyUnitsArchive(static_cast<uint32_t>(2 * kHeadroom / sizeof(forms::Unit)));
  g_program->header.archive = g_archive.data();
  g_program->header.archiveLength = static_cast<uint32_t>(g_archive.size());
  if (mode == "exhausted")
    rttest::Log("memory limited %s", LimitDataMemory(__argc > 2 ? __argv[2] : "", kHeadroom) ? "yes" : "no");
  return rt::RunApplication(&g_program->header, &Start);
}
