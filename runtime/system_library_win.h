#pragma once
// The one way the program and its kit load a system library at run time: the declared
// functions' libraries, GDI+ and msimg32 all come through here, so a DLL of the same
// name planted beside the program cannot stand in for any of them.
#include <windows.h>

namespace rt {

// A name with a drive (one that holds ':') is loaded as given. A bare name that the
// system directory holds is loaded from there alone; only a name the system directory
// does not hold goes through the standard search. Null when the library cannot be loaded.
HMODULE LoadSystemLibrary(const char* file);

}  // namespace rt
