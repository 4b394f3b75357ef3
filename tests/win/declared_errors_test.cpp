// Declared system functions in a child program that runs with the real run time:
// binding failures and calls that leave the stack unbalanced end in the run-time error
// box and exit code -1; a balanced call returns the function's result.
#include <gtest/gtest.h>

#include "tests/win/support/child_process.h"

namespace {

using wintest::ChildProcess;

constexpr DWORD kErrorExit = static_cast<DWORD>(-1);

const char kStackError[] = "运行时出错!\r\n\r\n错误代码：6\r\n\r\n错误信息：调用DLL命令后发现堆栈错误\r\n";

struct ErrorCase {
  const char* args;  // declared library file, function name, then the call's arguments
  std::string box;
};

const ErrorCase kBindingCases[] = {
    {"user32.dll NoSuchFunction 0",
     "运行时出错!\r\n\r\n错误信息：无法找到指定DLL库文件“user32.dll”中的输出命令“NoSuchFunction”\r\n"},
    {"decl_no_such_library.dll SetWindowPos 0",
     "运行时出错!\r\n\r\n错误信息：无法找到指定DLL库文件“decl_no_such_library.dll”中的输出命令“SetWindowPos”\r\n"},
    // Ordinals are 16-bit: a larger number names no export.
    {"decl_probe.dll #65538 0",
     "运行时出错!\r\n\r\n错误信息：无法找到指定DLL库文件“decl_probe.dll”中的输出命令“#65538”\r\n"},
};

void ExpectErrorBoxThenMinusOne(const ErrorCase& c) {
  SCOPED_TRACE(c.args);
  ChildProcess child;
  ASSERT_TRUE(child.Start(wintest::ProgramDir() + "decl_call.exe", c.args, wintest::ProgramDir()));
  HWND box = wintest::WaitForBoxOf(child.id(), [&] { return child.Running(); });
  ASSERT_NE(box, nullptr) << "no error box; exit code " << child.WaitForExit(0);
  EXPECT_EQ(wintest::WindowText(box), "错误");
  EXPECT_EQ(wintest::BoxText(box), c.box);
  EXPECT_EQ(GetWindow(box, GW_OWNER), nullptr);
  EXPECT_TRUE(wintest::BoxShowsIcon(box));
  EXPECT_EQ(wintest::BoxButtons(box), std::vector<int>{IDOK});
  wintest::PressButton(box, IDOK);
  EXPECT_EQ(child.WaitForExit(), kErrorExit);
}

TEST(DeclaredErrors, BindingFailuresEndInTheErrorBoxAndExitCodeMinusOne) {
  for (const ErrorCase& c : kBindingCases) ExpectErrorBoxThenMinusOne(c);
}

TEST(DeclaredErrors, MisDeclaredCallsEndInErrorSixAndExitCodeMinusOne) {
#if defined(__i386__)
  const ErrorCase cases[] = {
      // One argument too many for a stdcall function: the stack is left 4 bytes deeper.
      {"user32.dll SetForegroundWindow 0 0", kStackError},
      // None where one is taken: the function takes 4 bytes of the caller's away.
      {"user32.dll SetForegroundWindow", kStackError},
      // A cdecl function leaves its arguments for the caller to remove.
      {"user32.dll wsprintfA buf buf", kStackError},
  };
  for (const ErrorCase& c : cases) ExpectErrorBoxThenMinusOne(c);
#else
  GTEST_SKIP() << "32-bit only: a Win64 caller removes the arguments itself, so a call with too "
                  "many or too few arguments, or of a cdecl function, leaves the stack as it was";
#endif
}

TEST(DeclaredErrors, CalleeThatMovesTheStackPointerEndsInErrorSix) {
#if defined(__x86_64__)
  // The probe DLL's convention breaker returns with RSP 8 bytes higher.
  ExpectErrorBoxThenMinusOne({"decl_probe.dll ProbeUnbalancedReturn 1 2 3 4 5", kStackError});
#else
  GTEST_SKIP() << "64-bit only: on i686 the mis-declared calls show the stack check";
#endif
}

TEST(DeclaredErrors, BalancedCallReturnsTheFunctionsResult) {
  struct {
    const char* args;
    DWORD exitCode;
  } const cases[] = {
      {"decl_probe.dll ProbeIncrement 41", 42},
      {"decl_probe.dll ProbeIncrement -8", static_cast<DWORD>(-7)},
      {"user32.dll GetSystemMetrics 0", static_cast<DWORD>(GetSystemMetrics(SM_CXSCREEN))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    ChildProcess child;
    ASSERT_TRUE(child.Start(wintest::ProgramDir() + "decl_call.exe", c.args, wintest::ProgramDir()))
        << "CreateProcess error " << child.startError();
    const DWORD code = child.WaitForExit();
    EXPECT_EQ(code, c.exitCode);
    if (code == STILL_ACTIVE) {
      HWND box = wintest::FindBoxOf(child.id());
      ADD_FAILURE() << "still running; box: " << (box ? wintest::BoxText(box) : "none");
    }
  }
}

}  // namespace
