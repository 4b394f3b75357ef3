// A unit's mouse-pointer data over arbitrary bytes: a cursor image that is chosen must
// lie inside the data.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "runtime/mouse_pointer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  const rt::MousePointerChoice choice = rt::ChooseMousePointer(bytes);
  if (choice.kind == rt::MousePointerChoice::kImage || choice.imageFirst) {
    if (choice.image.offset > size || choice.image.length > size - choice.image.offset) std::abort();
  }
  rt::CursorImage image;
  if (rt::ParseCursorImage(bytes, image)) {
    if (image.offset > size || image.length > size - image.offset) std::abort();
  }
  return 0;
}
