// A DLL of the tests' own for declared functions. It stands in for user32 where a test
// must see the calls themselves: each exported function notes its call in a log that
// the test reads back, then forwards to the real function. Loading it leaves a marker
// file beside the DLL, so a test can tell which copy of it a program has loaded.
#include <windows.h>

#include <cstring>

namespace {

char g_log[1024];
int g_logLength = 0;

// Appends one call, as "F<handle>;" or "P<handle>,<insert after>,<x>,<y>,<cx>,<cy>,<flags>;".
void Note(const char* text) {
  const int length = lstrlenA(text);
  if (g_logLength + length < static_cast<int>(sizeof g_log)) {
    std::memcpy(g_log + g_logLength, text, length);
    g_logLength += length;
  }
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    char path[MAX_PATH + 8];
    const DWORD n = GetModuleFileNameA(instance, path, MAX_PATH);
    if (n > 0 && n < MAX_PATH) {
      std::strcpy(path + n, ".loaded");
      HANDLE f = CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
      if (f != INVALID_HANDLE_VALUE) CloseHandle(f);
    }
  }
  return TRUE;
}

extern "C" __declspec(dllexport) BOOL WINAPI ProbeSetForegroundWindow(HWND window) {
  char text[32];
  wsprintfA(text, "F%lu;", static_cast<unsigned long>(reinterpret_cast<UINT_PTR>(window)));
  Note(text);
  return SetForegroundWindow(window);
}

extern "C" __declspec(dllexport) BOOL WINAPI ProbeSetWindowPos(HWND window, HWND insertAfter, int x, int y, int cx,
                                                                int cy, UINT flags) {
  char text[128];
  wsprintfA(text, "P%lu,%ld,%d,%d,%d,%d,%u;", static_cast<unsigned long>(reinterpret_cast<UINT_PTR>(window)),
            static_cast<long>(reinterpret_cast<INT_PTR>(insertAfter)), x, y, cx, cy, flags);
  Note(text);
  return SetWindowPos(window, insertAfter, x, y, cx, cy, flags);
}

// Returns its argument plus one; lets a test see a declared function's result.
extern "C" __declspec(dllexport) int WINAPI ProbeIncrement(int value) { return value + 1; }

// The calls noted so far, in order.
extern "C" __declspec(dllexport) const char* WINAPI ProbeLog() {
  g_log[g_logLength] = '\0';
  return g_log;
}

extern "C" __declspec(dllexport) void WINAPI ProbeClearLog() { g_logLength = 0; }

#if defined(__x86_64__)
// Win64 callers take the arguments away themselves, so no C function can leave the
// stack unbalanced as a mis-declared stdcall one does on i686. This one breaks the
// convention on purpose, returning with RSP 8 bytes higher, so that the 64-bit checked
// call's stack check has something to catch.
asm(".text\n"
    ".globl ProbeUnbalancedReturn\n"
    "ProbeUnbalancedReturn:\n"
    "  popq %rax\n"
    "  addq $8, %rsp\n"
    "  jmpq *%rax\n"
    ".section .drectve\n"
    ".ascii \" -export:ProbeUnbalancedReturn\"\n"
    ".text\n");
#endif
