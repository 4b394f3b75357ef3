#pragma once
// What passes between the program's code, the run time and the kit's data types.
// Pure declarations, no Win32: window handles travel as void*.
#include <cstdint>

#include "runtime/data_block.h"

namespace rt {

// Typed argument of a run-time command: a 64-bit value as two halves, and its tag.
struct TypedArg {
  uint32_t lo;
  uint32_t hi;
  uint32_t type;
};
enum : uint32_t {
  kArgOmitted = 0,
  kArgText = 0x80000004,     // lo points at NUL-terminated 8-bit text
  kArgInteger = 0x80000301,  // 32-bit signed in lo
  kArgUnitRef = 0x00010001,  // lo window number, hi unit number
};

// The 12-byte result record of a command: all zero unless the command sets it.
struct CommandResult {
  uint32_t lo;
  uint32_t hi;
  uint32_t type;
};

// A value written to or read from a property, packed by the property's value type.
struct PackedValue {
  int16_t valueType;     // the descriptor's code
  int32_t integer;       // integers, truth values (0/1), colours
  const char* text;      // texts; never null after packing
  const uint8_t* bytes;  // byte data
  uint32_t length;
};

// What the run time hands a data type's create operation.
struct CreateUnitArgs {
  const uint8_t* ownData;  // the type's own property data, or null
  uint32_t ownDataLength;
  uint32_t styleBits;      // WS_DISABLED / WS_TABSTOP from the head's flags; never WS_VISIBLE
  void* ownerOrParent;     // window: owner (or null); control: the window's system window
  uint32_t menuOrControlId;
  int32_t left, top, width, height;
  uint32_t windowNumber;
  uint32_t unitNumber;
  uint32_t topLevelMode;   // 0 while the program runs
  uint32_t designMode;     // 0 while the program runs
};

// The object a type returns for a unit. The type owns it and frees it when the unit's
// system window is destroyed; the run time only keeps the pointer while it lives.
struct UnitObject {
  void* systemWindow;  // HWND
};

using CreateUnitRoutine = UnitObject* (*)(const CreateUnitArgs* args);

// Every event handler has this one type: no arguments, a 32-bit answer. The run time
// reads the answer of the close events (12 and 1), where 0 refuses the close; the other
// events' answers count for nothing, but every handler gives one.
using EventHandler = int32_t (*)();
using WritePropertyRoutine = void (*)(UnitObject* unit, int32_t property, const PackedValue* value);
using ReadPropertyRoutine = void (*)(UnitObject* unit, int32_t property, PackedValue* value);

// Codes of the run time's notification entry that libraries use.
enum : int32_t {
  kNotifyLibraryStart = 1,   // to a library: the program starts (arg1: the notification entry)
  kNotifyLibraryEnd = 6,     // to a library: the program ends
  kNotifyGetRunMode = 2030,  // to the run time: returns the run mode
  kNotifyRaiseEvent = 2100,  // to the run time: arg1 points at a RaiseEventArgs; returns 1 if a handler ran
};

struct RaiseEventArgs {
  uint32_t windowNumber;
  uint32_t unitNumber;
  int32_t eventIndex;
  int32_t argCount;
  const TypedArg* args;
};

}  // namespace rt
