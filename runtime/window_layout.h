#pragma once
// Arithmetic of the run time's windows: where a window is created, what style its
// properties give it, and the limits of geometry writes. Pure: the Win32 style bits are
// spelled out here so the code also builds and runs on the host.
#include <cstdint>

namespace rt {

// Win32 style bits used below (same values as in the Windows headers).
namespace style {
constexpr uint32_t kMinimize = 0x20000000, kMaximize = 0x01000000, kClipChildren = 0x02000000,
                   kCaption = 0x00C00000, kDlgFrame = 0x00400000, kSysMenu = 0x00080000,
                   kThickFrame = 0x00040000, kMinimizeBox = 0x00020000, kMaximizeBox = 0x00010000,
                   kDisabled = 0x08000000, kTabStop = 0x00010000, kPopup = 0x80000000;
constexpr uint32_t kExToolWindow = 0x00000080, kExClientEdge = 0x00000200;
}  // namespace style

// The window type's own properties that shape its system window.
struct WindowShape {
  int32_t borderStyle = 2;    // 0 none, 1 resizable, 2 fixed, 3/4 tool frames, 5/6 client edge
  bool captionEmpty = true;
  bool controlBox = true;
  bool maximizeBox = false;
  bool minimizeBox = true;
  int32_t startPosition = 1;  // 0 as placed, 1 centred, 2 minimised, 3 maximised
};

struct WindowStyles {
  uint32_t style;
  uint32_t exStyle;
};

// The style and extended style of a window of the given shape, on top of the style bits
// taken from its head's flags. Never WS_VISIBLE: windows are created hidden.
WindowStyles ComputeWindowStyles(const WindowShape& shape, uint32_t headStyleBits);

struct Point {
  int32_t x, y;
  friend constexpr bool operator==(const Point&, const Point&) = default;
};

// Top-left corner that centres a window of the given outer size on a screen of the given
// size. Each half is truncated toward zero, so a window larger than the screen gets
// (300 - 377) / 2 = -38, not -39.
Point CentreOnScreen(int32_t screenWidth, int32_t screenHeight, int32_t width, int32_t height);

// Geometry property numbers shared by every unit type.
enum : int32_t { kPropLeft = 0, kPropTop = 1, kPropWidth = 2, kPropHeight = 3, kPropTag = 4,
                 kPropVisible = 5, kPropDisabled = 6, kPropMousePointer = 7 };

constexpr int32_t kCoordinateLimit = 32627;

// The value a write of property 0..3 stores: left and top within -32627..32627, width
// and height within 0..32627. Other property numbers pass the value unchanged.
int32_t LimitGeometryValue(int32_t property, int32_t value);

// Keyboard state of a key-down message, for the Esc decision.
struct KeyDown {
  uint32_t message;     // WM_KEYDOWN 0x100 or WM_SYSKEYDOWN 0x104 (anything else: no)
  uint32_t virtualKey;  // VK_ESCAPE 0x1B
  bool control, shift, alt;
};

// Whether a key message is the plain Esc key that asks a window to close: a key-down of
// VK_ESCAPE with neither Ctrl, Shift nor Alt held.
bool IsPlainEscape(const KeyDown& key);

}  // namespace rt
