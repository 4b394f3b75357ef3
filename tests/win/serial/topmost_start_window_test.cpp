// The program itself: the created handler shows the start message while the start
// window is still hidden, and once the box is closed the window covers the screen from
// (0, 0), topmost and in the foreground, with the crosshair picture centred on the screen.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "overlay/centring.h"
#include "tests/win/programs/decl_child.h"

namespace {

struct WindowSearch {
  DWORD processId;
  const char* className;
  HWND found;
};

BOOL CALLBACK MatchTopLevel(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<WindowSearch*>(param);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner != search->processId || decl_test::ClassName(window) != search->className) return TRUE;
  search->found = window;
  return FALSE;
}

HWND FindTopLevel(DWORD processId, const char* className) {
  WindowSearch search{processId, className, nullptr};
  EnumWindows(MatchTopLevel, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

template <typename Ready>
bool WaitUntil(Ready ready, DWORD milliseconds = 20000) {
  const ULONGLONG deadline = GetTickCount64() + milliseconds;
  while (!ready()) {
    if (GetTickCount64() > deadline) return false;
    Sleep(20);  // polling interval
  }
  return true;
}

std::string ProgramPath() {
  std::string path = CROSSHAIR_PROGRAM_PATH;
  if (!path.empty() && path[0] == '/') path = "Z:" + path;
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return path;
}

TEST(StartWindow, StartMessageThenFullScreenTopmostWithTheCrosshairCentred) {
  decl_test::ChildProcess program;
  const std::string path = ProgramPath();
  ASSERT_TRUE(program.Start(path, "", path.substr(0, path.find_last_of('\\'))));

  HWND box = decl_test::WaitForBoxOf(program.id(), [&] { return program.Running(); });
  ASSERT_NE(box, nullptr) << "no start message; exit code " << program.WaitForExit(0);
  EXPECT_EQ(decl_test::WindowText(box), "信息：");
  EXPECT_EQ(decl_test::BoxText(box), "本程序有墨舟制作开发\r\n使用方法：\r\n请使用全屏窗口化进行游戏！");
  EXPECT_EQ(GetWindow(box, GW_OWNER), nullptr);

  // While the box shows, the start window exists but nothing of it can be seen.
  HWND window = FindTopLevel(program.id(), "CrosshairForm");
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(IsWindowVisible(window));

  PostMessageA(box, WM_KEYDOWN, VK_RETURN, 0);
  ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(window) != 0; })) << "the start window was not shown";

  EXPECT_NE(GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
  EXPECT_EQ(GetForegroundWindow(), window);
  RECT rect{};
  GetWindowRect(window, &rect);
  EXPECT_EQ(rect.left, 0);
  EXPECT_EQ(rect.top, 0);
  const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
  const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
  // The window-skin control may hold the size back by the task bar's band, never more.
  EXPECT_LE(rect.right, screenWidth + 2);
  EXPECT_GE(rect.right, screenWidth / 2);
  EXPECT_LE(rect.bottom, screenHeight + 2);
  EXPECT_GE(rect.bottom, screenHeight / 2);

  HWND picture = FindWindowExA(window, nullptr, "PictureEx", nullptr);
  ASSERT_NE(picture, nullptr);
  RECT pictureRect{};
  GetWindowRect(picture, &pictureRect);
  MapWindowPoints(HWND_DESKTOP, window, reinterpret_cast<POINT*>(&pictureRect), 2);
  EXPECT_EQ(pictureRect.left, overlay::CentredCoordinate(screenWidth, 2.0, 32.0));
  EXPECT_EQ(pictureRect.top, overlay::CentredCoordinate(screenHeight, 2.0, 32.0));
  EXPECT_EQ(pictureRect.right - pictureRect.left, 64);
  EXPECT_EQ(pictureRect.bottom - pictureRect.top, 64);

  PostMessageA(window, WM_CLOSE, 0, 0);
  EXPECT_EQ(program.WaitForExit(), 0u);
}

}  // namespace
