// The kit controls' own-data readers over arbitrary bytes: they stop at the first field
// that does not fit, so what they report as read must lie inside the data.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "skin/own_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);

  const uikit::WindowExData window = uikit::ReadWindowExOwnData(bytes);
  if (window.bytesRead > size || window.fieldsRead > uikit::kWindowExFieldCount) std::abort();

  const uikit::PictureExData picture = uikit::ReadPictureExOwnData(bytes);
  if (picture.bytesRead > size || picture.fieldsRead > 12) std::abort();
  if (picture.image.size() + picture.skin.size() + picture.cursorMaterial.size() > size) std::abort();
  return 0;
}
