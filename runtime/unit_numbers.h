#pragma once
// Window and unit numbers, and event-handler references, as the run time reads them
// from the window-template archive. Pure, constexpr.
#include <cstdint>

namespace rt {

// A window or unit number can be looked up only when its serial part (bits 0-23) and
// its kind part (bits 24-27) are both non-zero. Bits 28-31 do not take part.
constexpr bool IsFindableNumber(uint32_t number) {
  return (number & 0x00FFFFFFu) != 0 && (number & 0x0F000000u) != 0;
}

// A unit number with bits 28-31 == 2 and bits 24-27 == 6 names a menu item, whose
// record has a layout of its own.
constexpr bool IsMenuItemNumber(uint32_t number) {
  return (number >> 28) == 2 && ((number >> 24) & 0xF) == 6;
}

// The handler offset that stands for "no handler".
constexpr uint32_t kNoHandlerOffset = 0xFFFFFFFFu;

// A handler reference: the handler base plus an offset, or nothing.
struct HandlerRef {
  bool present = false;
  uintptr_t address = 0;  // meaningful only when present

  friend constexpr bool operator==(const HandlerRef&, const HandlerRef&) = default;
};

// Turns a stored handler offset into the handler it designates. The sum wraps like the
// 32-bit address arithmetic of the target; no offset other than the "none" marker is
// refused, since the handler code's extent is not known here.
constexpr HandlerRef ResolveHandler(uintptr_t handlerBase, uint32_t offset) {
  if (offset == kNoHandlerOffset) return {};
  return {true, static_cast<uintptr_t>(handlerBase + offset)};
}

}  // namespace rt
