#pragma once
// What the run time's own parts (commands, kit glue) need from its core without going
// through the service table. Win32 handles travel as void* so pure files may include it.
#include <cstdint>

namespace rt {

// The system window (HWND) of unit `unit` of the loaded window `window`, or null when
// the window is not loaded or the unit has no system window.
void* FindUnitSystemWindow(uint32_t window, uint32_t unit);

// Ends the program with the run-time error box: `number` (0: no number line) and
// `text` (null or empty: no text line). Never returns.
[[noreturn]] void RaiseRuntimeError(int32_t number, const char* text);

}  // namespace rt
