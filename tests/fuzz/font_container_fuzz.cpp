// The font container reader over arbitrary bytes: no read outside the value,
// and the values it gives keep their limits.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "skin/skin_container.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const uikit::FontSpec f = uikit::ParseFontContainer(uikit::Bytes(data, size));
  if (f.builtin == 0) {
    if (f.size < 1 || f.textAlpha < 0 || f.textAlpha > 254) std::abort();
    if (f.valueCount < 0 || f.valueCount > 7) std::abort();
    if (f.faceIsAnsi && (f.faceAnsi.empty() || f.faceAnsi.size() > size)) std::abort();
  }
  std::u16string units;
  (void)uikit::DecodeUnicodeEx(uikit::Bytes(data, size), units);
  (void)uikit::ColorRefToArgb(f.effectColour, uint32_t(f.effectAlpha));
  return 0;
}
