// Child program that runs the program's own start routine on the program's data block,
// as the program's entry does, after leaving the x87 unit as a careless start-up might:
// rounding toward zero and a divide-by-zero flag raised. A hook on the thread writes to
// the file named by RT_LOG what the routine has done by the time its start message shows
// (the x87 control and status words, the set-up, the shut-down list), then closes the
// message. The test closes the window.
#include <windows.h>

#include <cstdint>

#include "overlay/program.h"
#include "overlay/program_data.h"
#include "runtime/runtime_internal.h"
#include "runtime/runtime_win.h"
#include "runtime/services.h"
#include "tests/win/programs/rt_program.h"

namespace {

void LeaveTheX87UnitDirty() {
  const uint16_t chopExtendedAllMasked = 0x0F7F;
  asm volatile("fldcw %0" ::"m"(chopExtendedAllMasked));
  // 1 / 0 with the exception masked: only the sticky flag is left behind.
  volatile long double zero = 0.0L;
  volatile long double infinite = 1.0L / zero;
  (void)infinite;
}

bool g_boxSeen = false;

LRESULT CALLBACK WatchTheStartMessage(int code, WPARAM wParam, LPARAM lParam) {
  HWND w = reinterpret_cast<HWND>(wParam);
  char cls[16] = {};
  if (code == HCBT_ACTIVATE && !g_boxSeen && GetClassNameA(w, cls, sizeof cls) && lstrcmpA(cls, "#32770") == 0) {
    g_boxSeen = true;
    uint16_t control = 0, status = 0;
    asm volatile("fnstcw %0\n\tfnstsw %1" : "=m"(control), "=m"(status));
    const rt::RuntimeState& s = rt::State();
    // Under 32-bit Wine, x87 code that is not the program's runs between the reset and
    // the box and may raise the precision flag (0x20); every other flag, the zero-divide
    // flag left above among them, is the reset's to clear.
    rttest::Log("at the start message: x87 control %04X exceptions but precision %02X", control, status & 0x1F);
    rttest::Log("at the start message: set up %d shut-down routines %u", s.setUpDone ? 1 : 0,
                static_cast<unsigned>(s.shutdownList.size()));
    PostMessageA(w, WM_COMMAND, IDOK, 0);
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  rt::InstallLibraryHooks(overlay::OptionalLibraryHook, overlay::OptionalLibraryRelease);
  HHOOK hook = SetWindowsHookExA(WH_CBT, WatchTheStartMessage, nullptr, GetCurrentThreadId());
  LeaveTheX87UnitDirty();
  const int code = rt::RunApplication(&kProgramDataBlock, overlay::StartRoutine, false);
  UnhookWindowsHookEx(hook);
  rttest::Log("returned %d shut-down routines left %u", code, static_cast<unsigned>(rt::State().shutdownList.size()));
  return code;
}
