#pragma once
// The program's call of a declared system function, with the stack check around it.
#include <cstdint>

// Calls entry `index` of the declared-function table through the run time's service
// (slot 1 of the service table) with `argc` 32-bit arguments, argv[0] first, and
// returns the function's EAX. When the call leaves the stack deeper or shallower than
// it found it (a function of another calling convention or argument count), the
// stack is put back and run-time error 6 is reported through slot 0: no return.
extern "C" uint32_t overlay_CallDeclared(uint32_t index, uint32_t argc, const uint32_t* argv);

namespace overlay {

// The program's declared system functions, by their index in the table.
enum : uint32_t {
  kDeclaredSetWindowPos = 0,         // user32 SetWindowPos
  kDeclaredSetForegroundWindow = 1,  // user32 SetForegroundWindow
};

}  // namespace overlay
