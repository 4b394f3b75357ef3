#pragma once
// Layout of the program data block: the program's read-only description of itself
// that the run time takes in at set-up. Pure declarations, no Win32.
//
// Every "address" of the block is a pointer here; on i686 a pointer is 32 bits and the
// records have their fixed sizes (checked below). The host build uses the same
// declarations with 64-bit pointers for the pure code's tests.
#include <cstddef>
#include <cstdint>

namespace rt {

struct CommandResult;
struct TypedArg;
struct LibraryRecord;

// A library's notify routine and the run time's notification entry: (code, arg1, arg2).
using NotifyRoutine = int32_t (*)(int32_t code, intptr_t arg1, intptr_t arg2);
// A data type's interface routine: operation number -> the routine for it, or null.
using InterfaceRoutine = void* (*)(int32_t operation);
// A run-time command routine: fills the 12-byte result from count typed arguments.
using CommandRoutine = void (*)(CommandResult* result, int32_t count, const TypedArg* args);

// Interface operations the run time asks a data type for.
enum : int32_t { kOpCreateUnit = 1, kOpWriteProperty = 4, kOpReadProperty = 6 };

// Value type codes of property descriptors.
enum : int16_t {
  kValInteger = 1001,
  kValBool = 1003,
  kValText = 1005,
  kValCount = 1006,        // non-negative integer
  kValPicture = 1009,
  kValIcon = 1010,
  kValMousePointer = 1011,
  kValMusic = 1012,
  kValColour = 1014,
  kValText2 = 1016,
  kValColour2 = 1017,
  kValBytes = 1024,
};

struct PropertyDescriptor {  // 20 bytes
  uint32_t zero0 = 0, zero4 = 0, zero8 = 0;
  int16_t valueType = 0;  // offset 12
  uint16_t flags = 0;     // offset 14
  uint32_t zero16 = 0;
};

// State-word bit: the kit draws the type's units inside its window's scene; the run
// time keeps their system windows hidden.
constexpr uint32_t kStateKitDrawn = 0x8000;
// State-word bit of a container type (tab pages).
constexpr uint32_t kStateContainer = 0x100;

struct DataTypeRecord {  // 56 bytes
  const char* name;                    // 0
  const char* englishName;             // 4
  uint32_t zero8 = 0, zero12 = 0, zero16 = 0;
  uint32_t stateWord = 0;              // 20
  uint32_t zero24 = 0, zero28 = 0, zero32 = 0;
  uint32_t propertyCount = 0;          // 36
  const PropertyDescriptor* properties = nullptr;  // 40
  InterfaceRoutine interfaceRoutine = nullptr;     // 44
  uint32_t zero48 = 0, zero52 = 0;
};

struct LibraryRecord {  // 144 bytes
  uint32_t formatTag;                  // 0: 20000101
  const char* identifier;              // 4
  uint32_t majorVersion;               // 8
  uint32_t minorVersion;               // 12
  uint32_t build;                      // 16
  uint32_t words20[4];                 // 20..35
  const char* name;                    // 36
  uint32_t words40[11];                // 40..83
  uint32_t dataTypeCount;              // 84
  const DataTypeRecord* dataTypes;     // 88
  uint32_t words92[2];                 // 92..99
  uint32_t commandCount;               // 100
  uint32_t word104;                    // 104
  const CommandRoutine* commands;      // 108
  uint32_t words112[2];                // 112..119
  NotifyRoutine notify;                // 120
  uint32_t words124[5];                // 124..143
};

struct DataBlockHeader {  // 52 bytes
  uint32_t runMode;                        // 0
  uint32_t reserved;                       // 4
  uint32_t unitSerialBase;                 // 8
  const void* handlerBase;                 // 12
  const uint8_t* constants;                // 16
  uint32_t constantsLength;                // 20
  const uint8_t* archive;                  // 24
  uint32_t archiveLength;                  // 28
  uint32_t libraryCount;                   // 32
  const LibraryRecord* const* libraries;   // 36
  uint32_t declaredCount;                  // 40
  const char* const* libraryFiles;         // 44
  const char* const* functionNames;        // 48
};

#if defined(__i386__)
static_assert(sizeof(DataBlockHeader) == 52);
static_assert(sizeof(LibraryRecord) == 144);
static_assert(offsetof(LibraryRecord, name) == 36);
static_assert(offsetof(LibraryRecord, dataTypeCount) == 84);
static_assert(offsetof(LibraryRecord, dataTypes) == 88);
static_assert(offsetof(LibraryRecord, commandCount) == 100);
static_assert(offsetof(LibraryRecord, commands) == 108);
static_assert(offsetof(LibraryRecord, notify) == 120);
static_assert(sizeof(DataTypeRecord) == 56);
static_assert(offsetof(DataTypeRecord, stateWord) == 20);
static_assert(offsetof(DataTypeRecord, propertyCount) == 36);
static_assert(offsetof(DataTypeRecord, properties) == 40);
static_assert(offsetof(DataTypeRecord, interfaceRoutine) == 44);
#endif
static_assert(sizeof(PropertyDescriptor) == 20);

}  // namespace rt
