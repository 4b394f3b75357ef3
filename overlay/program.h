#pragma once
// The program's routines of its life: the start routine that the run time calls once,
// the created handler of the start window, and the optional-library hooks.
#include <cstdint>

namespace overlay {

// Number of the program's only window.
constexpr uint32_t kStartWindow = 0x52010001;

// The whole life of the program: the run time's set-up, the initialisers, the load of
// the start window, the message loop. Returns 0; every failure ends the process inside
// the run time instead.
int32_t StartRoutine();

// Bind and look-up hook of the optional libraries (media, database): none is available.
intptr_t OptionalLibraryHook(const char* name);
// Release hook of the optional libraries: nothing to release.
void OptionalLibraryRelease();

}  // namespace overlay

// The start window's created handler: shows the start message, lays the window out
// over the screen with the crosshair at its centre and makes it topmost.
// It is an event handler like any other (rt::EventHandler); its answer counts for nothing.
extern "C" int32_t overlay_OnStartWindowCreated();
