// Child program that runs the program's own start routine on the program's data block,
// as the program's entry does, after leaving the floating-point state as a careless
// start-up might: rounding toward zero and a divide-by-zero flag raised, on the x87 unit
// and, in the 64-bit build, in MXCSR too. A hook on the thread writes to the file named by
// RT_LOG what the routine has done by the time its start message shows (the control
// words and the planted flag, the set-up, the shut-down list), then closes the message.
// The test closes the window.
#include <windows.h>

#include <cstdint>

#include "overlay/program.h"
#include "overlay/program_data.h"
#include "runtime/runtime_internal.h"
#include "runtime/runtime_win.h"
#include "runtime/services.h"
#include "tests/win/programs/rt_program.h"

namespace {

constexpr uint16_t kX87DivideByZero = 0x04;
constexpr uint32_t kMxcsrDivideByZero = 0x04;

void LeaveTheFloatingPointStateDirty() {
  const uint16_t chopExtendedAllMasked = 0x0F7F;
  asm volatile("fldcw %0" ::"m"(chopExtendedAllMasked));
  // 1 / 0 with the exception masked: only the sticky flag is left behind. long double is
  // the x87 unit's own format in both builds, so this divides there.
  volatile long double zero = 0.0L;
  volatile long double infinite = 1.0L / zero;
  (void)infinite;
#if defined(__x86_64__)
  // Rounding toward zero, every exception masked, the divide-by-zero flag raised.
  const uint32_t chopAllMaskedDivideByZero = 0x7F80 | kMxcsrDivideByZero;
  asm volatile("ldmxcsr %0" ::"m"(chopAllMaskedDivideByZero));
#endif
}

bool g_boxSeen = false;

LRESULT CALLBACK WatchTheStartMessage(int code, WPARAM wParam, LPARAM lParam) {
  HWND w = reinterpret_cast<HWND>(wParam);
  char cls[16] = {};
  if (code == HCBT_ACTIVATE && !g_boxSeen && GetClassNameA(w, cls, sizeof cls) && lstrcmpA(cls, "#32770") == 0) {
    g_boxSeen = true;
    // Only the control words and the flag planted before the start routine tell what it
    // did: any flag that arithmetic after it may raise (the precision flag, which 32-bit
    // Wine's own code raises on the x87 unit during activation) says nothing either way.
    uint16_t control = 0, status = 0;
    asm volatile("fnstcw %0\n\tfnstsw %1" : "=m"(control), "=m"(status));
    const rt::RuntimeState& s = rt::State();
    rttest::Log("at the start message: x87 control %04X divide-by-zero %d", control,
                (status & kX87DivideByZero) ? 1 : 0);
#if defined(__x86_64__)
    uint32_t mxcsr = 0;
    asm volatile("stmxcsr %0" : "=m"(mxcsr));
    rttest::Log("at the start message: mxcsr control %04X divide-by-zero %d", mxcsr & ~0x3Fu,
                (mxcsr & kMxcsrDivideByZero) ? 1 : 0);
#endif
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
  LeaveTheFloatingPointStateDirty();
  const int code = rt::RunApplication(&kProgramDataBlock, overlay::StartRoutine, false);
  UnhookWindowsHookEx(hook);
  rttest::Log("returned %d shut-down routines left %u", code, static_cast<unsigned>(rt::State().shutdownList.size()));
  return code;
}
