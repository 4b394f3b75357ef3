#pragma once
// The topmost switch: puts a window into the topmost band of the Z order or takes it
// out, through the program's declared system functions.
#include <windows.h>

#include <cstdint>

namespace overlay {

// Flag non-zero: ask for the window to become the foreground window, then make it
// topmost. Flag 0: make it not topmost, with no foreground request. Position and
// size stay as they are; the results of the system calls are not examined.
void SetTopmost(HWND window, int32_t flag);

// Asks the system to make the window the foreground window; the result is not examined.
void BringToForeground(HWND window);

}  // namespace overlay
