// Where the run time places and how it styles a window, and the limits of geometry writes.
#include <gtest/gtest.h>

#include "runtime/window_layout.h"

namespace {

using rt::CentreOnScreen;
using rt::ComputeWindowStyles;
using rt::LimitGeometryValue;
using rt::Point;
using rt::WindowShape;

TEST(RuntimeLayout, CentresAWindowOnScreensOfEverySize) {
  struct Case { int32_t sw, sh; Point expected; } cases[] = {
      {1920, 1080, {771, 415}}, {1366, 768, {494, 259}}, {1365, 767, {494, 258}},
      {1280, 1024, {451, 387}}, {2560, 1440, {1091, 595}},
      {300, 200, {-38, -25}},  // truncation toward zero, not -39
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CentreOnScreen(c.sw, c.sh, 377, 250), c.expected) << c.sw << "x" << c.sh;
  }
  // Extreme sizes do not overflow.
  EXPECT_EQ(CentreOnScreen(INT32_MIN, INT32_MAX, INT32_MAX, INT32_MIN), (Point{INT32_MIN + 1, INT32_MAX}));
}

TEST(RuntimeLayout, DefaultWindowPropertiesGiveTheStartWindowsStyle) {
  const rt::WindowStyles s = ComputeWindowStyles(WindowShape{}, 0);
  EXPECT_EQ(s.style, 0x02CA0000u);
  EXPECT_EQ(s.exStyle, 0u);
}

TEST(RuntimeLayout, BorderStylesAndBoxesSetTheirBits) {
  struct Case { int32_t border; bool captionEmpty, controlBox, maxBox, minBox; int32_t start;
                uint32_t head; uint32_t style, ex; } cases[] = {
      {0, true, true, false, true, 1, 0, 0x02020000, 0},             // no border: no caption
      {1, true, true, false, true, 1, 0, 0x02CE0000, 0},             // resizable
      {3, true, true, false, false, 1, 0, 0x02CC0000, 0x80},         // resizable tool frame
      {4, true, true, false, false, 1, 0, 0x02C80000, 0x80},         // fixed tool frame
      {5, true, true, true, true, 1, 0, 0x02CF0000, 0x200},          // client edge, both boxes
      {6, true, true, false, false, 1, 0, 0x02C80000, 0x200},
      {2, true, false, false, false, 1, 0, 0x02400000, 0},           // no control box, no caption
      {2, false, false, false, false, 1, 0, 0x02C00000, 0},          // caption text gives a caption
      {2, true, true, false, true, 2, 0, 0x22CA0000, 0},             // minimised start
      {2, true, true, false, true, 3, 0, 0x02CA0000, 0},             // maximised needs a sizing frame
      {1, true, true, false, true, 3, 0, 0x03CE0000, 0},
      {2, true, true, false, true, 1, 0x08010000, 0x0ACB0000, 0},    // head's disabled + tab stop
  };
  for (const Case& c : cases) {
    WindowShape shape{c.border, c.captionEmpty, c.controlBox, c.maxBox, c.minBox, c.start};
    const rt::WindowStyles s = ComputeWindowStyles(shape, c.head);
    EXPECT_EQ(s.style, c.style) << "border " << c.border << " start " << c.start;
    EXPECT_EQ(s.exStyle, c.ex) << "border " << c.border;
  }
}

TEST(RuntimeLayout, GeometryWritesAreLimited) {
  struct Case { int32_t property, value, stored; } cases[] = {
      {0, 0, 0}, {0, -32627, -32627}, {0, -32628, -32627}, {0, 32628, 32627}, {0, INT32_MIN, -32627},
      {1, 32767, 32627}, {1, -40000, -32627}, {1, 123, 123},
      {2, -1, 0}, {2, 0, 0}, {2, 32627, 32627}, {2, 32628, 32627}, {2, INT32_MAX, 32627},
      {3, -32627, 0}, {3, 1920, 1920},
      {4, -5, -5}, {8, 99999, 99999},  // not geometry: unchanged
  };
  for (const Case& c : cases)
    EXPECT_EQ(LimitGeometryValue(c.property, c.value), c.stored) << c.property << " " << c.value;
}

TEST(RuntimeLayout, OnlyPlainEscapeAsksToClose) {
  struct Case { uint32_t message, key; bool ctrl, shift, alt, closes; } cases[] = {
      {0x100, 0x1B, false, false, false, true},   // WM_KEYDOWN Esc
      {0x104, 0x1B, false, false, false, true},   // WM_SYSKEYDOWN Esc
      {0x100, 0x1B, true, false, false, false},
      {0x100, 0x1B, false, true, false, false},
      {0x104, 0x1B, false, false, true, false},
      {0x101, 0x1B, false, false, false, false},  // key up
      {0x102, 0x1B, false, false, false, false},  // WM_CHAR
      {0x100, 0x0D, false, false, false, false},  // Enter
  };
  for (const Case& c : cases)
    EXPECT_EQ(rt::IsPlainEscape({c.message, c.key, c.ctrl, c.shift, c.alt}), c.closes)
        << std::hex << c.message << " " << c.key << " " << c.ctrl << c.shift << c.alt;
}

}  // namespace
