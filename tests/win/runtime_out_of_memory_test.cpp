// Memory that runs out while the run time's set-up reads the window-template archive,
// for real, in a child program: the archive's error box, then exit code -1, never an
// uncaught exception.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "forms/archive.h"
#include "runtime/runtime_win.h"
#include "tests/win/runtime_test_support.h"

namespace {

using rttest::Child;
using rttest::Count;

constexpr char kProgram[] = "rt_out_of_memory.exe";

struct BoxChild {
  std::string className, text;
  LONG id;
  LONG style;
};

BOOL CALLBACK CollectChild(HWND child, LPARAM param) {
  reinterpret_cast<std::vector<BoxChild>*>(param)->push_back(
      {wintest::ClassName(child), wintest::WindowText(child), GetWindowLongA(child, GWL_ID),
       GetWindowLongA(child, GWL_STYLE)});
  return TRUE;
}

TEST(RuntimeOutOfMemory, TheSameArchiveReadsWhenMemoryIsThere) {
  Child child(kProgram, "plain", "oom_plain");
  ASSERT_TRUE(child.started());
  EXPECT_EQ(child.WaitForExit(60000), 0u);
  const std::vector<std::string> lines = child.Lines();
  EXPECT_EQ(Count(lines, "set-up begins"), 1);
  EXPECT_EQ(Count(lines, "set-up done windows 1 units " +
                             std::to_string(2 * (size_t(64) << 20) / sizeof(forms::Unit))), 1);
}

TEST(RuntimeOutOfMemory, InTheArchiveReadShowsTheArchiveErrorAndEndsWithMinusOne) {
  // A token that no other process's command line carries: the child finds itself by it.
  const std::string token = "oom-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(GetTickCount64());
  Child child(kProgram, "exhausted " + token, "oom");
  ASSERT_TRUE(child.started());
  HWND box = child.WaitForTopLevel("#32770");
  ASSERT_TRUE(box) << "no box; exit code " << child.WaitForExit(0);
  ASSERT_TRUE(rttest::WaitFor([&] { return IsWindowVisible(box) != FALSE; }));
  EXPECT_EQ(rttest::WindowText(box), "错误");
  EXPECT_EQ(rttest::BoxText(box), "运行时出错!\r\n\r\n错误信息：载入窗口模板数据段出错!\r\n");
  EXPECT_EQ(GetWindow(box, GW_OWNER), nullptr);
  // One button, OK; and an icon.
  std::vector<BoxChild> children;
  EnumChildWindows(box, CollectChild, reinterpret_cast<LPARAM>(&children));
  std::vector<LONG> buttons;
  int icons = 0;
  for (const BoxChild& c : children) {
    if (c.className == "Button" && (c.style & WS_VISIBLE)) buttons.push_back(c.id);
    if (c.className == "Static" && (c.style & SS_TYPEMASK) == SS_ICON) ++icons;
  }
  EXPECT_EQ(buttons, std::vector<LONG>{IDOK});
  EXPECT_EQ(icons, 1);
  // The set-up never returned, and the window was never made.
  EXPECT_EQ(child.FindTopLevel(rt::kDefaultWindowClass), nullptr);
  PostMessageA(box, WM_COMMAND, IDOK, 0);
  EXPECT_EQ(child.WaitForExit(), 0xFFFFFFFFu);
  const std::vector<std::string> lines = child.Lines();
  EXPECT_EQ(Count(lines, "memory limited yes"), 1);
  EXPECT_EQ(Count(lines, "set-up begins"), 1);
  EXPECT_EQ(Count(lines, "library notify 6"), 1);  // the run time shut down on the way out
  for (const std::string& line : lines) EXPECT_EQ(line.rfind("set-up done", 0), std::string::npos);
}

}  // namespace
