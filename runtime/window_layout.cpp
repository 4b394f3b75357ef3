/*
 * Computes, without Win32 calls, the numbers behind a run-time window: style bits from its shape,
 * a centred position, clamped geometry writes and whether a key message is a plain Esc.
 */
#include "runtime/window_layout.h"

namespace rt {

WindowStyles ComputeWindowStyles(const WindowShape& shape, uint32_t headStyleBits) {
  uint32_t s = headStyleBits | style::kClipChildren;
  uint32_t ex = 0;
  // Border style 0 adds no caption, frame or edge bits; otherwise the caption appears when there
  // is caption text or a control box.
  if (shape.borderStyle != 0) {
    if (!shape.captionEmpty || shape.controlBox) s |= style::kCaption;
    if (shape.controlBox) s |= style::kSysMenu;
    s |= style::kDlgFrame;
    switch (shape.borderStyle) {
      case 1: case 3: case 5: s |= style::kThickFrame; break;
      default: break;
    }
    if (shape.borderStyle == 3 || shape.borderStyle == 4) ex |= style::kExToolWindow;
    if (shape.borderStyle == 5 || shape.borderStyle == 6) ex |= style::kExClientEdge;
  }
  if (shape.maximizeBox) s |= style::kMaximizeBox;
  if (shape.minimizeBox) s |= style::kMinimizeBox;
  if (shape.startPosition == 2) s |= style::kMinimize;
  // A maximised start needs the thick frame, so only border styles 1, 3 and 5 start maximised.
  if (shape.startPosition == 3 && (s & style::kThickFrame)) s |= style::kMaximize;
  return {s, ex};
}

Point CentreOnScreen(int32_t screenWidth, int32_t screenHeight, int32_t width, int32_t height) {
  // 64-bit differences: no overflow for any pair of 32-bit sizes; C++ division truncates
  // toward zero.
  const int64_t x = (static_cast<int64_t>(screenWidth) - width) / 2;
  const int64_t y = (static_cast<int64_t>(screenHeight) - height) / 2;
  // Both halves always lie within the int32 range, so the narrowing loses nothing.
  return {static_cast<int32_t>(x), static_cast<int32_t>(y)};
}

int32_t LimitGeometryValue(int32_t property, int32_t value) {
  int32_t low;
  switch (property) {
    case kPropLeft: case kPropTop: low = -kCoordinateLimit; break;
    case kPropWidth: case kPropHeight: low = 0; break;
    default: return value;
  }
  // E.g. a width of -5 becomes 0 and a left of 40000 becomes 32627.
  if (value < low) return low;
  if (value > kCoordinateLimit) return kCoordinateLimit;
  return value;
}

bool IsPlainEscape(const KeyDown& key) {
  if (key.message != 0x0100 && key.message != 0x0104) return false;
  if (key.virtualKey != 0x1B) return false;
  return !key.control && !key.shift && !key.alt;
}

}  // namespace rt
