#pragma once
// The program data block: the program's read-only description of itself that the run
// time takes in at set-up (run mode, handler base, constants, the window-template
// archive, support libraries, declared functions), and the service table through which
// the program's code calls the run time. All names here have C linkage so that the
// assembly parts (the block's header, the handler base, the declared-call stub) can
// refer to them.
#include <cstdint>

#include "runtime/data_block.h"
#include "runtime/services.h"

extern "C" {

// The block's header; it lies in overlay/archive_win.S right before the archive, so
// that the archive's length is worked out by the assembler.
extern const rt::DataBlockHeader kProgramDataBlock;

// The service table: thirteen run-time routines, by slot.
extern const rt::ServiceTable kServiceTable;

// The constant block, 77 bytes, packed: the start message (GBK, NUL-terminated) at 0,
// then the doubles 2.0 at 61 and 32.0 at 69, unaligned.
extern const uint8_t kConstantBlock[77];

// The window-template archive as embedded, and its length.
extern const uint8_t overlay_WindowArchive[];
extern const uint32_t overlay_WindowArchiveLength;

// The handler base: event-handler offsets of the archive count from here.
extern const uint8_t overlay_HandlerBase[];

// The parts the header points at.
extern const rt::LibraryRecord* const overlay_SupportLibraries[2];
extern const char* const overlay_DeclaredLibraryFiles[2];
extern const char* const overlay_DeclaredFunctionNames[2];
}

namespace overlay {

constexpr uint32_t kConstantBlockLength = 77;
constexpr uint32_t kStartMessageAt = 0;   // the start message
constexpr uint32_t kTwoAt = 61;           // 2.0
constexpr uint32_t kThirtyTwoAt = 69;     // 32.0

// Offset of the created handler from the handler base.
constexpr uint32_t kCreatedHandlerOffset = 0x2F;

// Reads an 8-byte double of the constant block in place, whatever its alignment.
inline double ConstantDouble(uint32_t at) {
  double value;
  __builtin_memcpy(&value, kConstantBlock + at, sizeof value);
  return value;
}

}  // namespace overlay
