// The window-handle command with nothing it could name: the run-time error without
// number, in the box, and exit code -1.
#include <gtest/gtest.h>

#include "tests/win/support/child_process.h"

namespace {

TEST(WindowHandleCommand, WindowNotLoadedEndsInTheErrorBox) {
  for (const char* kind : {"unit", "integer", "none"}) {
    SCOPED_TRACE(kind);
    wintest::ChildProcess child;
    ASSERT_TRUE(child.Start(wintest::ProgramDir() + "decl_window_handle.exe", kind, wintest::ProgramDir()));
    HWND box = wintest::WaitForBoxOf(child.id(), [&] { return child.Running(); });
    ASSERT_NE(box, nullptr) << "no error box; exit code " << child.WaitForExit(0);
    EXPECT_EQ(wintest::WindowText(box), "错误");
    EXPECT_EQ(wintest::BoxText(box), "运行时出错!\r\n\r\n错误信息：指定窗口或窗口组件不存在或尚未载入\r\n");
    wintest::PressButton(box, IDOK);
    EXPECT_EQ(child.WaitForExit(), static_cast<DWORD>(-1));
  }
}

}  // namespace
