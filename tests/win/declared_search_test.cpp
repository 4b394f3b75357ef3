// Where a declared function's library is loaded from. A bare name is taken from the
// system directory first: a DLL of the same name planted beside the program is loaded
// only when the system directory has none. The probe DLL leaves a marker file beside
// whichever copy of it is loaded. The whole program with system DLLs planted beside it
// is tests/e2e/test_system_libraries.py.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/win/support/child_process.h"

namespace {

using wintest::ChildProcess;

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::string SystemDir() {
  char dir[MAX_PATH] = {};
  GetSystemDirectoryA(dir, MAX_PATH);
  return std::string(dir) + "\\";
}

// A folder of its own for one test, with a copy of the child program; removed with
// everything in it.
class PlantFolder {
 public:
  PlantFolder() {
    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    path_ = std::string(temp) + "decl_plant_" + std::to_string(GetCurrentProcessId()) + "_" +
            std::to_string(GetTickCount64()) + "\\";
    CreateDirectoryA(path_.c_str(), nullptr);
    Copy(wintest::ProgramDir() + "decl_call.exe", path_ + "decl_call.exe");
  }
  ~PlantFolder() {
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((path_ + "*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
      do {
        DeleteFileA((path_ + found.cFileName).c_str());
      } while (FindNextFileA(search, &found));
      FindClose(search);
    }
    RemoveDirectoryA(path_.c_str());
  }
  const std::string& path() const { return path_; }
  static void Copy(const std::string& from, const std::string& to) {
    ASSERT_TRUE(CopyFileA(from.c_str(), to.c_str(), FALSE)) << from << " -> " << to;
  }

 private:
  std::string path_;
};

// A copy of the probe DLL in the system directory for the length of one test.
class SystemCopy {
 public:
  explicit SystemCopy(const std::string& name) : path_(SystemDir() + name) {
    PlantFolder::Copy(wintest::ProgramDir() + "decl_probe.dll", path_);
  }
  ~SystemCopy() {
    DeleteFileA(path_.c_str());
    DeleteFileA((path_ + ".loaded").c_str());
  }

 private:
  std::string path_;
};

TEST(DeclaredSearch, SystemDirectoryComesBeforeTheProgramsOwn) {
  const std::string name = "decl_probe_sys_" + std::to_string(GetCurrentProcessId()) + ".dll";
  struct {
    bool inSystem;
    bool besideProgram;
    const char* loadedFrom;  // "system", "program"
  } const cases[] = {
      {true, true, "system"},
      {true, false, "system"},
      {false, true, "program"},  // not a system library: the standard search finds it
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.loadedFrom);
    PlantFolder folder;
    if (c.besideProgram) PlantFolder::Copy(wintest::ProgramDir() + "decl_probe.dll", folder.path() + name);
    std::unique_ptr<SystemCopy> system = c.inSystem ? std::make_unique<SystemCopy>(name) : nullptr;
    ChildProcess child;
    ASSERT_TRUE(child.Start(folder.path() + "decl_call.exe", name + " ProbeIncrement 1", folder.path()));
    EXPECT_EQ(child.WaitForExit(), 2u);
    EXPECT_EQ(Exists(SystemDir() + name + ".loaded"), std::string(c.loadedFrom) == "system");
    EXPECT_EQ(Exists(folder.path() + name + ".loaded"), std::string(c.loadedFrom) == "program");
  }
}

TEST(DeclaredSearch, NameWithADriveIsLoadedAsGiven) {
  PlantFolder folder;
  const std::string name = "decl_probe_path.dll";
  PlantFolder::Copy(wintest::ProgramDir() + "decl_probe.dll", folder.path() + name);
  ChildProcess child;
  // Run from the test programs' folder, so only the full path can find this copy.
  ASSERT_TRUE(child.Start(wintest::ProgramDir() + "decl_call.exe", "\"" + folder.path() + name + "\" ProbeIncrement 6",
                          wintest::ProgramDir()));
  EXPECT_EQ(child.WaitForExit(), 7u);
  EXPECT_TRUE(Exists(folder.path() + name + ".loaded"));
}

}  // namespace
