#pragma once
// The run time's services as the program's code reaches them: the thirteen slots of the
// service table in the program data block, and the core library's routines that the
// block names. Pure declarations; the routines are Win32 code in runtime/*_win.cpp.
#include <cstdint>

#include "runtime/abi.h"

namespace rt {

struct ServiceTable {
  void (*reportError)(int32_t number);                                                  // 0, never returns
  void (*callDeclared)();                                                               // 1, see below
  void (*callCommandAlt)(CommandRoutine, CommandResult*, int32_t, const TypedArg*);    // 2
  void (*callCommand)(CommandRoutine, CommandResult*, int32_t, const TypedArg*);       // 3
  void (*readProperty)(uint32_t window, uint32_t unit, int32_t property, int32_t index,
                       CommandResult* value);                                           // 4
  void (*writeProperty)(uint32_t window, uint32_t unit, int32_t property, int32_t index,
                        uint32_t lo, uint32_t hi);                                      // 5
  void* (*heapAlloc)(uint32_t size);                                                    // 6
  void* (*heapRealloc)(void* block, uint32_t size);                                     // 7
  void (*heapFree)(void* block);                                                        // 8
  void (*exitProgram)(int32_t code);                                                    // 9, never returns
  void (*runMessageLoop)();                                                             // 10
  void (*loadWindow)(uint32_t windowNumber);                                            // 11
  intptr_t (*runRoutine)(int32_t routine, intptr_t arg);                                // 12
};
static_assert(sizeof(ServiceTable) == 13 * sizeof(void*));

// Numbered run-time routines of slot 12.
enum : int32_t {
  kRoutineAddShutdown = 3,  // arg: a void (*)() routine
  kRoutineSetUp = 6,        // arg unused: take in the data block given to RunApplication
};

// Slot 1, the service for declared functions, is not a C routine: the caller pushes the
// function's arguments (the last first), puts the entry index in EAX and calls it. It
// binds the entry on its first call and jumps to the function with the caller's
// arguments and return address untouched, so the function returns straight to the
// caller. The caller checks the stack depth itself (overlay/declared_call_win.S).

// The service routines, for the table in the program data block.
void ReportError(int32_t number);
void ReportErrorText(int32_t number, const char* text);  // run-time errors with a text of their own
extern "C" void rt_CallDeclaredService();
void CallCommand(CommandRoutine command, CommandResult* result, int32_t count, const TypedArg* args);
void ReadProperty(uint32_t window, uint32_t unit, int32_t property, int32_t index, CommandResult* value);
void WriteProperty(uint32_t window, uint32_t unit, int32_t property, int32_t index, uint32_t lo, uint32_t hi);
void* HeapAllocate(uint32_t size);
void* HeapReallocate(void* block, uint32_t size);
void HeapRelease(void* block);
void ExitProgram(int32_t code);
void RunMessageLoop();
void LoadWindow(uint32_t windowNumber);
intptr_t RunRoutine(int32_t routine, intptr_t arg);

// Optional-library hooks. The program gives the run time one routine that serves as
// bind hook (called with a null name) and as look-up hook (called with an export name),
// returning 0 for "not available", and one release hook. Handing them over puts them
// into the database binding; the set-up puts them into all three bindings.
using LibraryLookUpHook = intptr_t (*)(const char* name);
using LibraryReleaseHook = void (*)();
void InstallLibraryHooks(LibraryLookUpHook bindAndLookUp, LibraryReleaseHook release);
enum : int32_t { kMediaLibrary = 0, kDatabaseLibrary = 1, kThirdLibrary = 2, kOptionalLibraryCount = 3 };
// An export of an optional library, or 0. The binding's bind hook is asked once, at the
// first look-up; a binding without hooks, or whose bind hook answered 0, finds nothing.
// The release hook runs at shut-down only for a binding whose bind hook answered non-zero.
intptr_t LookUpOptionalFunction(int32_t binding, const char* name);

// The core library's notify routine and the run time's notification entry.
int32_t CoreNotify(int32_t code, intptr_t arg1, intptr_t arg2);
int32_t NotifySystem(int32_t code, intptr_t arg1, intptr_t arg2);

// The core library's window type "窗口".
void* WindowTypeInterface(int32_t operation);

// The core library's four commands, in the order of its command table.
void CommandMessageBox(CommandResult* result, int32_t count, const TypedArg* args);
void CommandScreenWidth(CommandResult* result, int32_t count, const TypedArg* args);
void CommandScreenHeight(CommandResult* result, int32_t count, const TypedArg* args);
void CommandWindowHandle(CommandResult* result, int32_t count, const TypedArg* args);

// The run time's application object: keeps the data block for the set-up, calls the
// start routine, and ends the process with the quit message's code. Returns only in
// tests that pass endProcess = false.
int RunApplication(const DataBlockHeader* block, int32_t (*startRoutine)(), bool endProcess = true);

}  // namespace rt
