// The program's start routine itself, run by a child on the program's data block: by the
// time the start message shows it has set up the run time, put the x87 unit back to its
// defaults whatever the process left there, and registered its shut-down routine once;
// the window's close ends it with code 0 after the shut-down list has run.
#include <gtest/gtest.h>
#include <windows.h>

#include "tests/win/runtime_test_support.h"

namespace {

using rttest::Child;
using rttest::Count;
using rttest::IndexOf;

TEST(StartRoutine, ResetsTheX87UnitAndRegistersItsShutDownBeforeTheStartWindow) {
  Child child("start_routine.exe", "", "start_routine");
  ASSERT_TRUE(child.started());
  // Round to nearest, extended precision, every exception masked, no flag raised but
  // the precision flag, which Wine's own x87 code may raise on i686.
  ASSERT_TRUE(child.WaitForLine("at the start message: x87 control 037F exceptions but precision 00"))
      << "log:\n" << ::testing::PrintToString(child.Lines());
  EXPECT_EQ(Count(child.Lines(), "at the start message: set up 1 shut-down routines 1"), 1);

  HWND window = nullptr;
  ASSERT_TRUE(rttest::WaitFor([&] {
    window = wintest::FindTopLevel(child.pid(), "CrosshairForm", true);
    return window != nullptr;
  })) << "the start window was not shown";
  PostMessageA(window, WM_CLOSE, 0, 0);
  EXPECT_EQ(child.WaitForExit(), 0u);
  // The shut-down ran the list and emptied it.
  EXPECT_GE(IndexOf(child.Lines(), "returned 0 shut-down routines left 0"), 0)
      << ::testing::PrintToString(child.Lines());
}

}  // namespace
