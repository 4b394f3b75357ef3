#include "overlay/topmost_win.h"

#include "overlay/declared_call.h"

namespace overlay {
namespace {

uint32_t HandleWord(HWND window) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(window)); }

void SetZOrder(HWND window, HWND insertAfter) {
  // Only the Z order changes: the four zeros are ignored under SWP_NOSIZE | SWP_NOMOVE.
  const uint32_t args[] = {HandleWord(window), HandleWord(insertAfter), 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE};
  overlay_CallDeclared(kDeclaredSetWindowPos, 7, args);
}

}  // namespace

void BringToForeground(HWND window) {
  const uint32_t args[] = {HandleWord(window)};
  overlay_CallDeclared(kDeclaredSetForegroundWindow, 1, args);
}

void SetTopmost(HWND window, int32_t flag) {
  if (flag != 0) {
    BringToForeground(window);
    SetZOrder(window, HWND_TOPMOST);
  } else {
    SetZOrder(window, HWND_NOTOPMOST);
  }
}

}  // namespace overlay
