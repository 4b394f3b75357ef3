#pragma once
// What a unit's mouse-pointer data asks for: nothing, one of the system's pointers, or a
// cursor image carried in the data. Pure; the data is a byte span and nothing outside
// it is read.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace rt {

// A cursor image in the .cur file layout, reduced to what creating the cursor needs: the
// hot spot of its first image and where that image's bytes lie within the data.
struct CursorImage {
  uint16_t hotX = 0, hotY = 0;
  size_t offset = 0, length = 0;  // within the span that was parsed
};

// Parses a .cur (or .ico) file held in `data`. False when the header is not one, there
// is no image, or the first image's bytes do not lie inside the data.
bool ParseCursorImage(std::span<const uint8_t> data, CursorImage& out);

struct MousePointerChoice {
  enum Kind { kNone, kSystem, kImage, kRuntimeHand } kind = kNone;
  uint32_t systemId = 0;  // kSystem: the system's cursor identifier (IDC_*)
  CursorImage image;      // kImage: offsets within the whole mouse-pointer data
  // Data longer than 10 bytes whose kind is not -1 is first tried as a cursor image; if
  // that image cannot be made, `systemId` (possibly 0) is what to fall back to.
  bool imageFirst = false;
};

// The system cursor identifier of pointer kind 1..13, or a kind that already is such an
// identifier; 0 for any other kind (14 is the run time's own hand, not the system's).
uint32_t SystemPointerId(int32_t kind);

// The run time's own hand pointer (kind 14): a 32 x 32 monochrome cursor, rows top-down,
// 4 bytes a row, most significant bit leftmost; AND 1 is transparent, AND 0 with XOR 0
// black and with XOR 1 white.
struct HandPointer {
  static constexpr int kSize = 32;
  static constexpr int kHotX = 5, kHotY = 0;
  std::array<uint8_t, kSize * kSize / 8> andMask{}, xorMask{};
};
HandPointer RuntimeHandPointer();

MousePointerChoice ChooseMousePointer(std::span<const uint8_t> data);

}  // namespace rt
