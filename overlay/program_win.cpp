// The start routine and the program's other routines of its life. The program keeps no
// state of its own; everything it asks of the run time goes through the service table.
#include "overlay/program.h"

#include "overlay/program_data.h"
#include "runtime/services.h"

namespace overlay {
namespace {

void InitialiseGlobals() {}  // the program has no global variables

void ShutdownRoutine() {}  // nothing to put away at a normal end

void InitialisationBody() {}

int32_t InitialisationRoutine() {
  InitialisationBody();
  return 0;
}

// Floating-point state to its defaults (round to nearest, extended precision, every
// exception masked) and string operations running forward, whatever the process
// start-up left behind.
void ResetProcessorState() {
  asm volatile("fninit\n\tcld" ::: "memory", "cc");
#if defined(__x86_64__)
  // The 64-bit build does its real arithmetic on SSE, so MXCSR gets its defaults as well:
  // round to nearest, every exception masked, no flag raised.
  const uint32_t kMxcsrDefault = 0x1F80;
  asm volatile("ldmxcsr %0" ::"m"(kMxcsrDefault) : "memory");
#endif
}

}  // namespace

int32_t StartRoutine() {
  kServiceTable.runRoutine(rt::kRoutineSetUp, 0);
  ResetProcessorState();
  InitialiseGlobals();
  kServiceTable.runRoutine(rt::kRoutineAddShutdown, reinterpret_cast<intptr_t>(&ShutdownRoutine));
  InitialisationRoutine();
  kServiceTable.loadWindow(kStartWindow);
  kServiceTable.runMessageLoop();
  return 0;
}

intptr_t OptionalLibraryHook(const char*) { return 0; }

void OptionalLibraryRelease() {}

}  // namespace overlay
