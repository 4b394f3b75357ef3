// A window-skin control without the layered style reaches the screen through WM_PAINT:
// the window shows the scene's colours, black where the scene is cleared.
#include "tests/win/kit_test_support.h"

namespace {

using namespace kit_test;

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new KitEnvironment);

COLORREF SceneColour(uint32_t px) { return RGB((px >> 16) & 0xFF, (px >> 8) & 0xFF, px & 0xFF); }

TEST(KitPaint, NotLayeredWindowPaintsTheSceneThroughWmPaint) {
  auto fields = ProgramWindowExFields();
  fields[uikit::kWxLayered].integer = 0;
  KitWindow k(EncodeWindowEx(fields, 65343), ProgramPictureData());
  ASSERT_NE(k.skin(), nullptr);
  EXPECT_FALSE(k.skin()->layered());
  EXPECT_EQ(GetWindowLongA(k.hwnd(), GWL_EXSTYLE) & WS_EX_LAYERED, 0);

  // A bar pixel of the crosshair and a cleared pixel beside the control.
  const uikit::PictureControl* p = k.picture();
  POINT bar{-1, -1};
  for (int y = 0; y < 64 && bar.x < 0; ++y)
    for (int x = 0; x < 64; ++x)
      if (Alpha(p->surface()->Pixel(x, y)) == 255) {
        bar = POINT{p->rect.left + x, p->rect.top + y};
        break;
      }
  ASSERT_GE(bar.x, 0);
  const COLORREF barColour = SceneColour(k.skin()->ScenePixel(bar.x, bar.y));

  ShowWindow(k.hwnd(), SW_SHOWNA);
  HDC dc = GetDC(k.hwnd());
  const bool painted = PumpUntil([&] { return GetPixel(dc, bar.x, bar.y) == barColour; });
  EXPECT_TRUE(painted) << std::hex << GetPixel(dc, bar.x, bar.y) << " want " << barColour;
  // Cleared pixels show black: the title band, the body and the control's open centre.
  for (POINT q : {POINT{100, 10}, POINT{30, 200}, POINT{p->rect.left + 32, p->rect.top + 31}})
    EXPECT_EQ(GetPixel(dc, q.x, q.y), RGB(0, 0, 0)) << q.x << "," << q.y;
  ReleaseDC(k.hwnd(), dc);
}

}  // namespace
