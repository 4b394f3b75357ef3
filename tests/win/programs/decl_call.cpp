// decl_call FILE FUNCTION [ARG...]
// Declares one system function (FILE, FUNCTION) in a data block of its own, runs the
// run time's set-up and calls the function once through the program's checked call
// with the arguments given: a decimal number, or "buf" for the address of a zeroed
// scratch buffer. Ends with the function's result as the exit code. A binding failure
// or an unbalanced stack ends in the run-time error box and exit code -1 instead.
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "overlay/declared_call.h"
#include "overlay/program_data.h"
#include "runtime/services.h"

namespace {

const char* g_files[1];
const char* g_names[1];
std::vector<uint32_t> g_args;
char g_scratch[1024];

rt::DataBlockHeader g_block{};

int32_t Start() {
  kServiceTable.runRoutine(rt::kRoutineSetUp, 0);
  const uint32_t result = overlay_CallDeclared(0, static_cast<uint32_t>(g_args.size()), g_args.data());
  kServiceTable.exitProgram(static_cast<int32_t>(result));
  return 0;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  if (__argc < 3) return 2;
  g_files[0] = __argv[1];
  g_names[0] = __argv[2];
  for (int i = 3; i < __argc; ++i) {
    g_args.push_back(std::strcmp(__argv[i], "buf") == 0
                         ? static_cast<uint32_t>(reinterpret_cast<uintptr_t>(g_scratch))
                         : static_cast<uint32_t>(std::strtoll(__argv[i], nullptr, 10)));
  }
  g_block.runMode = 3;
  g_block.declaredCount = 1;
  g_block.libraryFiles = g_files;
  g_block.functionNames = g_names;
  return rt::RunApplication(&g_block, Start);
}
