#include "runtime/mouse_pointer.h"

#include <iterator>

namespace rt {

namespace {
// IDC_* values of kinds 1 to 13: arrow, cross, I-beam, wait, help, application starting,
// no, size-all, size NE-SW, size N-S, size NW-SE, size W-E, up arrow. Kind 14, the hand,
// is the run time's own pointer, so the system's hand identifier is no kind of ours.
constexpr uint32_t kSystemPointers[13] = {32512, 32515, 32513, 32514, 32651, 32650, 32648,
                                          32646, 32643, 32645, 32642, 32644, 32516};
constexpr int32_t kHandKind = 14;

// The run time's hand: 'X' black, '.' white, ' ' transparent; hot spot at the tip of
// the pointing finger.
constexpr const char* kHandPicture[] = {
    "     XX",
    "    X..X",
    "    X..X",
    "    X..X",
    "    X..X",
    "    X..XXX",
    "    X..X..XXX",
    "    X..X..X..XX",
    "    X..X..X..X.X",
    "XXX X..X..X..X..X",
    "X..XX........X..X",
    "X...X...........X",
    " X..............X",
    "  X.............X",
    "  X.............X",
    "   X...........X",
    "   X...........X",
    "    X.........X",
    "    X.........X",
    "    XXXXXXXXXXX",
};

uint32_t U16(std::span<const uint8_t> d, size_t at) { return d[at] | (d[at + 1] << 8); }
uint32_t U32(std::span<const uint8_t> d, size_t at) {
  return d[at] | (d[at + 1] << 8) | (d[at + 2] << 16) | (static_cast<uint32_t>(d[at + 3]) << 24);
}
}  // namespace

bool ParseCursorImage(std::span<const uint8_t> data, CursorImage& out) {
  constexpr size_t kHeader = 6, kEntry = 16;
  if (data.size() < kHeader + kEntry) return false;
  const uint32_t reserved = U16(data, 0), type = U16(data, 2), count = U16(data, 4);
  if (reserved != 0 || (type != 1 && type != 2) || count == 0) return false;
  const uint32_t length = U32(data, kHeader + 8), offset = U32(data, kHeader + 12);
  // Compare without adding, so a huge offset or length cannot wrap around.
  if (length == 0 || offset > data.size() || length > data.size() - offset) return false;
  out.hotX = static_cast<uint16_t>(U16(data, kHeader + 4));
  out.hotY = static_cast<uint16_t>(U16(data, kHeader + 6));
  out.offset = offset;
  out.length = length;
  return true;
}

HandPointer RuntimeHandPointer() {
  HandPointer hand;
  hand.andMask.fill(0xFF);  // transparent everywhere but the picture
  hand.xorMask.fill(0);
  for (size_t y = 0; y < std::size(kHandPicture); ++y) {
    for (size_t x = 0; kHandPicture[y][x] != 0; ++x) {
      const char c = kHandPicture[y][x];
      if (c == ' ') continue;
      const size_t byte = y * (HandPointer::kSize / 8) + x / 8;
      const uint8_t bit = static_cast<uint8_t>(0x80 >> (x % 8));
      hand.andMask[byte] &= static_cast<uint8_t>(~bit);
      if (c == '.') hand.xorMask[byte] |= bit;
    }
  }
  return hand;
}

uint32_t SystemPointerId(int32_t kind) {
  if (kind >= 1 && kind <= 13) return kSystemPointers[kind - 1];
  for (uint32_t id : kSystemPointers)
    if (static_cast<uint32_t>(kind) == id) return id;
  return 0;
}

MousePointerChoice ChooseMousePointer(std::span<const uint8_t> data) {
  MousePointerChoice choice;
  if (data.empty()) return choice;
  const int32_t kind = data.size() >= 4 ? static_cast<int32_t>(U32(data, 0)) : data[0];
  if (kind == -1) {
    CursorImage image;
    if (ParseCursorImage(data.subspan(4), image)) {
      image.offset += 4;
      choice.kind = MousePointerChoice::kImage;
      choice.image = image;
    }
    return choice;
  }
  choice.systemId = SystemPointerId(kind);
  if (data.size() > 10) {
    CursorImage image;
    if (ParseCursorImage(data, image)) {
      choice.kind = MousePointerChoice::kImage;
      choice.image = image;
      choice.imageFirst = true;
      return choice;
    }
  }
  if (kind == kHandKind) {
    choice.kind = MousePointerChoice::kRuntimeHand;
  } else if (choice.systemId != 0) {
    choice.kind = MousePointerChoice::kSystem;
  }
  return choice;
}

}  // namespace rt
