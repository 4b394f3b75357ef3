// A DLL of the tests' own for declared functions. It stands in for user32 where a test
// must see the calls themselves: each exported function notes its call in a log that
// the test reads back, then forwards to the real function. Loading it leaves a marker
// file beside the DLL, so a test can tell which copy of it a program has loaded.
#include <windows.h>

#include <cstring>

namespace {

char g_log[256];
int g_logLength = 0;

void Note(char c) {
  if (g_logLength < static_cast<int>(sizeof g_log) - 1) g_log[g_logLength++] = c;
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
  Note('F');
  return SetForegroundWindow(window);
}

extern "C" __declspec(dllexport) BOOL WINAPI ProbeSetWindowPos(HWND window, HWND insertAfter, int x, int y, int cx,
                                                                int cy, UINT flags) {
  Note('P');
  return SetWindowPos(window, insertAfter, x, y, cx, cy, flags);
}

// Returns its argument plus one; lets a test see a declared function's result.
extern "C" __declspec(dllexport) int WINAPI ProbeIncrement(int value) { return value + 1; }

// The calls noted so far, in order: 'F' foreground request, 'P' SetWindowPos.
extern "C" __declspec(dllexport) const char* WINAPI ProbeLog() {
  g_log[g_logLength] = '\0';
  return g_log;
}

extern "C" __declspec(dllexport) void WINAPI ProbeClearLog() { g_logLength = 0; }
