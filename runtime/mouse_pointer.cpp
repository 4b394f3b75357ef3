#include "runtime/mouse_pointer.h"

namespace rt {

namespace {
// IDC_* values: arrow, cross, I-beam, wait, help, application starting, no, size-all,
// size NE-SW, size N-S, size NW-SE, size W-E, up arrow, hand.
constexpr uint32_t kSystemPointers[14] = {32512, 32515, 32513, 32514, 32651, 32650, 32648,
                                          32646, 32643, 32645, 32642, 32644, 32516, 32649};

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

uint32_t SystemPointerId(int32_t kind) {
  if (kind >= 1 && kind <= 14) return kSystemPointers[kind - 1];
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
  if (choice.systemId != 0) choice.kind = MousePointerChoice::kSystem;
  return choice;
}

}  // namespace rt
