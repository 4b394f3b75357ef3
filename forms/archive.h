#pragma once
// The window-template archive: the program's description of its windows and their
// units, as stored in the program image, and the in-memory model the run time works on.
// Pure code: no Win32, input is a byte span, nothing is read outside it.
//
// Layout (little-endian):
//   u32 window-table length L (a multiple of 8), L/8 window numbers, L/8 window slots,
//   then one window record per window:
//     u32 carried value, u32 handler-set number, counted text name, counted text comment,
//     u32 unit count n, u32 unit-list length, unit list:
//       n unit numbers, n record offsets (from the first byte after the offsets),
//       records: u32 body length, body = common head + the type's own property data.
//   A counted text is a u32 count and the bytes; a zero-ended text ends with a NUL.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "runtime/unit_numbers.h"

namespace forms {

// One event binding of a unit: the event index, the offset as stored, and the handler
// it designates (handler base + offset, or none for 0xFFFFFFFF).
struct EventBinding {
  uint32_t event = 0;
  uint32_t offset = rt::kNoHandlerOffset;
  rt::HandlerRef handler;
};

// Flag bits of a unit's common head.
enum : uint32_t { kFlagVisible = 1, kFlagDisabled = 2, kFlagTabStop = 4 };

// The common head of a unit record. Plain values: the run time takes a copy of the
// whole unit list at each load, writes left/top/width/height and the two slots into the
// live list, and puts the copy back when the window is destroyed.
struct UnitHead {
  uint32_t typeNumber = 0;
  uint32_t eventSource = 0;    // 0, or the unit whose bindings this unit uses
  std::string name;            // GBK bytes, no terminator
  std::string comment;
  uintptr_t objectSlot = 0;    // stored as 0; the run time's unit object while loaded
  int32_t left = 0, top = 0, width = 0, height = 0;
  uintptr_t cursorSlot = 0;    // stored as 0; the run time's cursor while loaded
  uint32_t parent = 0;         // 0, or the unit number of the containing unit
  std::vector<uint32_t> children;
  std::vector<uint8_t> mousePointer;  // the mouse-pointer data, as stored
  std::string tag;
  uint32_t flags = 0;
  uint32_t tabOrder = 0;
  std::vector<EventBinding> events;
};

struct Unit {
  uint32_t number = 0;
  uint32_t recordOffset = 0;   // as read; the writer lays records out afresh
  // Menu items have a record layout of their own, which this reader does not parse:
  // their body is kept whole in rawBody and head/ownData stay empty.
  bool isMenuItem = false;
  UnitHead head;
  std::vector<uint8_t> ownData;  // the type's own property data (rest of the body)
  std::vector<uint8_t> rawBody;  // menu items only
};

struct WindowTemplate {
  uint32_t number = 0;
  uint32_t storedSlot = 0;      // the window slot as stored; never used by the reader
  uint32_t carriedValue = 0;
  uint32_t handlerSetNumber = 0;
  std::string name;
  std::string comment;
  std::vector<Unit> units;      // index 0 is the window's own unit
};

struct Archive {
  std::vector<WindowTemplate> windows;
  size_t endOffset = 0;  // the byte after the last window record; bytes behind it are ignored
};

// Reads an archive. Returns nothing when it cannot be read: it ends inside a field or
// text, a count or length does not fit in what holds it, a record offset lies
// outside the unit list, or a unit list's records together are longer than the list
// has room for (records shared by several units, or overlapping). An empty span gives an archive without windows.
std::optional<Archive> ReadArchive(std::span<const uint8_t> bytes, uintptr_t handlerBase);

// The first window of that number, or null; numbers that fail rt::IsFindableNumber are
// never found. (Not named FindWindow: windows.h makes that a macro.)
const WindowTemplate* FindWindowTemplate(const Archive& archive, uint32_t windowNumber);
WindowTemplate* FindWindowTemplate(Archive& archive, uint32_t windowNumber);

// Index of the first unit of that number in the window's list, or -1; numbers that fail
// rt::IsFindableNumber are never found.
int FindUnit(const WindowTemplate& window, uint32_t unitNumber);

// The index of the unit whose event bindings apply to unit `index`: follows the
// event-source references while the named unit exists (and is no menu item) and has
// the same type number. A cycle stops at the last unit reached before it repeats.
// -1 when `index` is out of range or names a menu item.
int EventSourceUnit(const WindowTemplate& window, int index);

// The handler bound to `event` for unit `index` (after following event sources): the
// first binding of that event index. None when the unit or binding is missing or the
// binding's offset is 0xFFFFFFFF.
rt::HandlerRef FindHandler(const WindowTemplate& window, int index, uint32_t event);

}  // namespace forms
