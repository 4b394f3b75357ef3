// Own data of the two kit controls, read and then laid out as the controls lay it out:
// every value the readers hand over may be any 32-bit number, and no sum, difference or
// negation in the layout may overflow (the build traps on it).
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "skin/layout.h"
#include "skin/own_data.h"
#include "skin/skin_container.h"

namespace {

int32_t I32At(std::span<const uint8_t> b, size_t at) {
  if (b.size() < at + 4) return 0;
  return int32_t(uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 |
                 uint32_t(b[at + 3]) << 24);
}

void LayOutWindow(const uikit::WindowExData& data, std::span<const uint8_t> tail) {
  using namespace uikit;
  const int32_t borderType = data.Int(kWxBorderType);
  SkinMetrics m;
  if (BorderTypeUsesSkin(borderType)) {
    Bytes chosen = data.Bytes(kWxFrameSkin);
    const int32_t index = data.Int(kWxFrameSkinIndex) < 0 ? 1 : data.Int(kWxFrameSkinIndex);
    if (index >= 1) {
      auto list = SplitContainers(data.Bytes(index < 500 ? kWxSkinList1 : kWxSkinList2));
      const size_t at = size_t(index < 500 ? index - 1 : index - 500);
      if (at < list.size()) chosen = list[at];
    }
    const SkinContainer c = ParseSkinContainer(SelectsBuiltInSkin(chosen) ? Bytes() : chosen);
    std::array<int32_t, 19> values{};
    for (size_t n = 0; n < values.size() && n < c.integers.size(); ++n) values[n] = c.integers[n];
    m = SelectsBuiltInSkin(chosen) ? BuiltInWindowMetrics() : MetricsFromIntegers(values);
  } else {
    m = FixedMetrics(borderType);
  }
  const int32_t title = TitleBarHeight(m, data.Int(kWxTitleRule));
  // Window and screen sizes, and the task bar, come from the bytes behind the own data.
  (void)ContentRect(m, title, I32At(tail, 0), I32At(tail, 4));
  TrackingInputs in = TrackingInputsFromOwnData(data, m);
  in.screenWidth = I32At(tail, 8);
  in.screenHeight = I32At(tail, 12);
  if (tail.size() >= 36)
    in.taskBar = TaskBar{uint32_t(I32At(tail, 16)),
                         Rect{I32At(tail, 20), I32At(tail, 24), I32At(tail, 28), I32At(tail, 32)}};
  (void)ComputeTrackingLimits(in);
}

void LayOutPicture(const uikit::PictureExData& data, std::span<const uint8_t> tail) {
  using namespace uikit;
  const Rect host{I32At(tail, 0), I32At(tail, 4), I32At(tail, 8), I32At(tail, 12)};
  const Rect window{I32At(tail, 16), I32At(tail, 20), I32At(tail, 24), I32At(tail, 28)};
  const Rect element = ElementRectFromHost(host, window);
  Insets insets;
  const SkinContainer c = ParseSkinContainer(data.skin);
  if (!c.states.empty()) insets = c.states[0].content;
  const int32_t cw = Saturate(int64_t(element.width()) - insets.left - insets.right);
  const int32_t ch = Saturate(int64_t(element.height()) - insets.top - insets.bottom);
  const FitSize fit = ComputeFitSize(I32At(tail, 32), I32At(tail, 36), cw, ch);
  (void)FitOrigin(fit, insets.left, insets.top, cw, ch);
  (void)Intersect(element, window);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  const uikit::WindowExData window = uikit::ReadWindowExOwnData(bytes);
  if (window.bytesRead > size) std::abort();
  LayOutWindow(window, bytes.subspan(window.bytesRead));
  const uikit::PictureExData picture = uikit::ReadPictureExOwnData(bytes);
  if (picture.bytesRead > size) std::abort();
  LayOutPicture(picture, bytes.subspan(picture.bytesRead));
  return 0;
}
