#pragma once
// The run time's table of declared system functions: one entry per function that the
// program declares, with its library file, its function name and two binding slots
// (the function's address and the library that supplied it). Entries are bound on
// their first call through the service routine rt_CallDeclaredService.
#include <cstdint>

namespace rt {

// Set-up: copies the texts of the program data block's two tables (count entries,
// indexed from 0) and leaves every entry unbound. Replaces a table made before.
void RegisterDeclaredFunctions(uint32_t count, const char* const* files, const char* const* names);

// Shut-down: releases every library that a binding loaded and drops the table.
void ReleaseDeclaredFunctions();

// Binds entry `index` if it is not bound yet and returns the function's address.
// A failure to bind raises a run-time error and does not return. Called by the
// service routine with the index it found in EAX.
extern "C" void* rt_BindDeclaredFunction(uint32_t index);

// For tests: the binding slots of an entry (null while unbound or out of range).
void* DeclaredFunctionAddress(uint32_t index);
void* DeclaredFunctionLibrary(uint32_t index);

}  // namespace rt
