// Process entry: hands the program data block and the start routine to the run time.
#include <windows.h>

#include "overlay/program.h"
#include "overlay/program_data.h"
#include "runtime/services.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  // The optional-library hooks are in place before the start routine runs.
  rt::InstallLibraryHooks(overlay::OptionalLibraryHook, overlay::OptionalLibraryRelease);
  return rt::RunApplication(&kProgramDataBlock, overlay::StartRoutine);
}
