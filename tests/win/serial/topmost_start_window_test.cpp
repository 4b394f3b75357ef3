// The program itself: the created handler shows the start message while the start
// window is still hidden, and once the box is closed the window covers the screen from
// (0, 0), topmost and in the foreground, with the crosshair picture centred on the screen.
#include <gtest/gtest.h>
#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <string>

#include "tests/win/support/child_process.h"

namespace {

TEST(StartWindow, StartMessageThenFullScreenTopmostWithTheCrosshairCentred) {
  wintest::ChildProcess program;
  const std::string path = wintest::WindowsPath(CROSSHAIR_PROGRAM_PATH);
  ASSERT_TRUE(program.Start(path, "", path.substr(0, path.find_last_of('\\'))));

  HWND box = wintest::WaitForBoxOf(program.id(), [&] { return program.Running(); });
  ASSERT_NE(box, nullptr) << "no start message; exit code " << program.WaitForExit(0);
  EXPECT_EQ(wintest::WindowText(box), "信息：");
  EXPECT_EQ(wintest::BoxText(box), "本程序有墨舟制作开发\r\n使用方法：\r\n请使用全屏窗口化进行游戏！");
  EXPECT_EQ(GetWindow(box, GW_OWNER), nullptr);

  // While the box shows, the start window exists but nothing of it can be seen.
  HWND window = wintest::FindTopLevel(program.id(), "CrosshairForm");
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(IsWindowVisible(window));

  PostMessageA(box, WM_KEYDOWN, VK_RETURN, 0);
  ASSERT_TRUE(wintest::WaitFor([&] { return IsWindowVisible(window) != 0; })) << "the start window was not shown";

  EXPECT_NE(GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
  EXPECT_EQ(GetForegroundWindow(), window);
  // The window covers the screen from (0, 0), each dimension held to the largest
  // tracking size: the screen less the task bar's band, plus 2.
  const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
  const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
  int areaWidth = screenWidth, areaHeight = screenHeight;
  APPBARDATA bar{};
  bar.cbSize = sizeof bar;
  if (SHAppBarMessage(ABM_GETTASKBARPOS, &bar)) {
    const RECT& b = bar.rc;
    switch (bar.uEdge) {
      case ABE_LEFT: areaWidth = screenWidth - b.right; areaHeight = b.bottom; break;
      case ABE_TOP: areaWidth = b.right; areaHeight = screenHeight - b.bottom; break;
      case ABE_RIGHT: areaWidth = b.left; areaHeight = b.bottom; break;
      case ABE_BOTTOM: areaWidth = b.right; areaHeight = b.top; break;
      default: break;
    }
  }
  RECT rect{};
  GetWindowRect(window, &rect);
  EXPECT_EQ(rect.left, 0);
  EXPECT_EQ(rect.top, 0);
  EXPECT_EQ(rect.right, std::min(screenWidth, areaWidth + 2));
  EXPECT_EQ(rect.bottom, std::min(screenHeight, areaHeight + 2));

  // The crosshair's 64-pixel picture centred on the screen, the half pixel dropped.
  HWND picture = FindWindowExA(window, nullptr, "PictureEx", nullptr);
  ASSERT_NE(picture, nullptr);
  RECT pictureRect{};
  GetWindowRect(picture, &pictureRect);
  MapWindowPoints(HWND_DESKTOP, window, reinterpret_cast<POINT*>(&pictureRect), 2);
  EXPECT_EQ(pictureRect.left, (screenWidth - 64) / 2);
  EXPECT_EQ(pictureRect.top, (screenHeight - 64) / 2);
  EXPECT_EQ(pictureRect.right - pictureRect.left, 64);
  EXPECT_EQ(pictureRect.bottom - pictureRect.top, 64);

  PostMessageA(window, WM_CLOSE, 0, 0);
  EXPECT_EQ(program.WaitForExit(), 0u);
}

}  // namespace
