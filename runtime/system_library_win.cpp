// Loading a system library from the system directory.
#include "runtime/system_library_win.h"

#include <cstring>
#include <string>

namespace rt {

// The full path does this on every Windows: the LOAD_LIBRARY_SEARCH_* flags are refused
// by Windows 7 without its loader update, after which the standard search would look in
// the program's folder first. With a full path, LOAD_WITH_ALTERED_SEARCH_PATH has the
// library's own imports looked up from the system directory too, not from the program's.
HMODULE LoadSystemLibrary(const char* file) {
  if (!file) return nullptr;
  if (std::strchr(file, ':')) return LoadLibraryA(file);
  char dir[MAX_PATH] = {};
  const UINT length = GetSystemDirectoryA(dir, MAX_PATH);
  if (length > 0 && length < MAX_PATH) {
    const std::string path = std::string(dir, length) + "\\" + file;
    // A library the system directory holds comes from there or not at all: should that
    // copy fail to load, the standard search would take one beside the program instead.
    if (GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES) {
      return LoadLibraryExA(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    }
    const DWORD error = GetLastError();
    if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND) return nullptr;
  }
  return LoadLibraryA(file);
}

}  // namespace rt
