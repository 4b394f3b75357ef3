// The run time's declared system functions: the table copied from the program data
// block at set-up, the binding of an entry on its first call, and the release of the
// libraries at shut-down.
#include <windows.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "runtime/declared.h"
#include "runtime/runtime_internal.h"
#include "runtime/system_library_win.h"

namespace rt {
namespace {

struct DeclaredEntry {
  std::string file;
  std::string function;
  void* address = nullptr;
  HMODULE library = nullptr;  // the reference this entry holds, released at shut-down
};

std::vector<DeclaredEntry>& Table() {
  static std::vector<DeclaredEntry> table;
  return table;
}

// "#n" names the export with ordinal n; anything else is looked up by name.
FARPROC LookUpFunction(HMODULE module, const std::string& function) {
  if (function.size() > 1 && function[0] == '#') {
    uint32_t ordinal = 0;
    bool digits = true;
    for (size_t i = 1; i < function.size() && digits; ++i) {
      const char c = function[i];
      digits = c >= '0' && c <= '9' && ordinal <= 0xFFFF;
      ordinal = ordinal * 10 + static_cast<uint32_t>(c - '0');
    }
    // Ordinals are 16-bit; a larger number would be taken for a name pointer.
    if (digits && ordinal >= 1 && ordinal <= 0xFFFF) {
      return GetProcAddress(module, MAKEINTRESOURCEA(ordinal));
    }
  }
  return GetProcAddress(module, function.c_str());
}

[[noreturn]] void RaiseBindingError(const std::string& file, const std::string& function) {
  const std::string text = "无法找到指定DLL库文件“" + file + "”中的输出命令“" + function + "”";
  RaiseRuntimeError(0, text.c_str());
}

}  // namespace

void RegisterDeclaredFunctions(uint32_t count, const char* const* files, const char* const* names) {
  ReleaseDeclaredFunctions();
  std::vector<DeclaredEntry>& table = Table();
  table.resize(count);
  for (uint32_t i = 0; i < count; ++i) {
    table[i].file = files && files[i] ? files[i] : "";
    table[i].function = names && names[i] ? names[i] : "";
  }
}

void ReleaseDeclaredFunctions() {
  std::vector<DeclaredEntry>& table = Table();
  for (DeclaredEntry& entry : table) {
    if (entry.library) FreeLibrary(entry.library);
    entry.library = nullptr;
    entry.address = nullptr;
  }
  table.clear();
}

extern "C" void* rt_BindDeclaredFunction(uint32_t index) {
  std::vector<DeclaredEntry>& table = Table();
  if (index >= table.size()) RaiseBindingError("", "");  // no such entry: nothing to call
  DeclaredEntry& entry = table[index];
  if (entry.address) return entry.address;

  HMODULE module = LoadSystemLibrary(entry.file.c_str());
  FARPROC function = module ? LookUpFunction(module, entry.function) : nullptr;
  if (!function) {
    if (module) FreeLibrary(module);
    RaiseBindingError(entry.file, entry.function);
  }
  entry.address = reinterpret_cast<void*>(function);
  entry.library = module;
  return entry.address;
}

void* DeclaredFunctionAddress(uint32_t index) {
  const std::vector<DeclaredEntry>& table = Table();
  return index < table.size() ? table[index].address : nullptr;
}

void* DeclaredFunctionLibrary(uint32_t index) {
  const std::vector<DeclaredEntry>& table = Table();
  return index < table.size() ? static_cast<void*>(table[index].library) : nullptr;
}

}  // namespace rt
