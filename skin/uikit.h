#pragma once
// The UI kit's entry points as the program data block names them.
#include <cstdint>

#include "runtime/abi.h"

namespace uikit {

// Notify routine of the kit's support-library record (code 1 at start, 6 at the end).
int32_t ProcessNotifyLib(int32_t code, intptr_t arg1, intptr_t arg2);

// Interface routines of the kit's two data types used by the program.
void* WindowExInterface(int32_t operation);   // type 0x00020001 "窗口EX" / "WindowEx"
void* PictureExInterface(int32_t operation);  // type 0x00020004 "图片框EX" / "PictureEx"

}  // namespace uikit
