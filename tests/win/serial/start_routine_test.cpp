// The program's start routine itself, run by a child on the program's data block: by the
// time the start message shows it has set up the run time, put the floating-point state
// back to its defaults whatever the process left there (the x87 unit, and MXCSR in the
// 64-bit build, whose arithmetic is SSE), and registered its shut-down routine once; the
// window's close ends it with code 0 after the shut-down list has run.
#include <gtest/gtest.h>
#include <windows.h>

#include "tests/win/runtime_test_support.h"

namespace {

using rttest::Child;
using rttest::Count;
using rttest::IndexOf;

TEST(StartRoutine, ResetsTheFloatingPointStateAndRegistersItsShutDownBeforeTheStartWindow) {
  Child child("start_routine.exe", "", "start_routine");
  ASSERT_TRUE(child.started());
  // Round to nearest, extended precision, every exception masked; the divide-by-zero flag
  // that the child raised before the start routine is gone.
  ASSERT_TRUE(child.WaitForLine("at the start message: x87 control 037F divide-by-zero 0"))
      << "log:\n" << ::testing::PrintToString(child.Lines());
#if defined(__x86_64__)
  // Round to nearest, every exception masked, and the planted flag gone here too.
  EXPECT_EQ(Count(child.Lines(), "at the start message: mxcsr control 1F80 divide-by-zero 0"), 1)
      << ::testing::PrintToString(child.Lines());
#endif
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
