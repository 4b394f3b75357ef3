// decl_window_handle KIND
// Runs the run time's set-up with a data block that loads no window, then asks for a
// window handle through the command call of the service table, with the argument
// KIND: "unit" (a unit reference to the start window's number), "integer", "none".
// The command finds no window and ends the program in the run-time error box.
#include <windows.h>

#include <cstdlib>
#include <cstring>

#include "overlay/program_data.h"
#include "runtime/services.h"

namespace {

const char* g_kind = "";
rt::DataBlockHeader g_block{};

int32_t Start() {
  kServiceTable.runRoutine(rt::kRoutineSetUp, 0);
  rt::TypedArg arg{0x52010001, 0x06010000, rt::kArgUnitRef};
  if (std::strcmp(g_kind, "integer") == 0) arg = {0x52010001, 0, rt::kArgInteger};
  const int32_t count = std::strcmp(g_kind, "none") == 0 ? 0 : 1;
  rt::CommandResult result{};
  kServiceTable.callCommand(rt::CommandWindowHandle, &result, count, &arg);
  kServiceTable.exitProgram(static_cast<int32_t>(result.lo));
  return 0;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  if (__argc > 1) g_kind = __argv[1];
  g_block.runMode = 3;
  return rt::RunApplication(&g_block, Start);
}
