// The core library's message-box and screen commands, called as the program calls them,
// with real boxes: a watcher thread reads each box while it shows and closes it the way
// a user would (a button, Enter, Esc, the close box).
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "runtime/services.h"
#include "tests/win/support/child_process.h"

namespace {

// Ways the watcher dismisses a box: clicking a given button, posting an Enter or Esc key-down, or
// posting the system close command.
enum class Close { kButton, kEnter, kEscape, kCloseBox };

// What the watcher records about the box while it shows; found stays false when no box appeared,
// so each test asserts it before reading the other fields.
struct Seen {
  bool found = false;
  std::string caption;
  std::string text;
  HWND owner = nullptr;
  bool topmost = false;
  // Whether the fixture's window was enabled while the box showed; false means the box disabled
  // it.
  bool ourWindowEnabled = true;
};

// Packs a text argument by putting the string's address into the 32-bit first word, so the string
// must stay alive until the command returns.
rt::TypedArg Text(const char* text) {
  return {static_cast<uint32_t>(reinterpret_cast<uintptr_t>(text)), 0, rt::kArgText};
}
// Stores the value's bits in the first word; a negative value keeps its two's-complement bits,
// e.g. -12 becomes 0xFFFFFFF4, which the caption case expects to be shown as "-12".
rt::TypedArg Integer(int32_t value) { return {static_cast<uint32_t>(value), 0, rt::kArgInteger}; }
// An argument slot marked as omitted; FewerArgumentsCountAsOmitted shows a missing trailing
// argument gives the same default caption and no owner.
constexpr rt::TypedArg kOmitted{0, 0, rt::kArgOmitted};

// Each test gets a fresh visible top-level window. It serves as an owner handle and shows whether
// a box disables the thread's windows.
class MessageBoxCommand : public testing::Test {
 protected:
  void SetUp() override {
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "MessageBoxCommandTest";
    // After the first test the class already exists and registration returns 0. That result goes
    // unchecked, and only window creation is asserted.
    RegisterClassA(&wc);
    window_ = CreateWindowExA(0, wc.lpszClassName, "ours", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 200, 100, nullptr,
                              nullptr, wc.hInstance, nullptr);
    // A fatal failure in SetUp skips the test body.
    ASSERT_NE(window_, nullptr);
  }
  void TearDown() override { DestroyWindow(window_); }

  // Runs the command on this thread while a watcher reads the box and closes it.
  rt::CommandResult Run(int32_t count, const rt::TypedArg* args, Close how, int button, Seen* seen) {
    // The watcher starts before the command because the command blocks this thread inside the
    // box's modal loop until the box closes.
    std::thread watcher([&] {
      // The predicate accepts any box of this process; a null result leaves seen->found false,
      // which every test asserts.
      HWND box = wintest::WaitForBoxOf(GetCurrentProcessId(), [] { return true; });
      if (!box) return;
      seen->found = true;
      seen->caption = wintest::WindowText(box);
      seen->text = wintest::BoxText(box);
      seen->owner = GetWindow(box, GW_OWNER);
      seen->topmost = (GetWindowLongA(box, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
      // Read while the box is still up, because the window is enabled again once the box closes.
      seen->ourWindowEnabled = IsWindowEnabled(window_) != 0;
      // Enter and Esc are posted to the box as key-downs rather than clicks, so the box's own
      // default and cancel handling picks the button it reports.
      switch (how) {
        case Close::kButton: wintest::PressButton(box, button); break;
        case Close::kEnter: PostMessageA(box, WM_KEYDOWN, VK_RETURN, 0); break;
        case Close::kEscape: PostMessageA(box, WM_KEYDOWN, VK_ESCAPE, 0); break;
        case Close::kCloseBox: PostMessageA(box, WM_SYSCOMMAND, SC_CLOSE, 0); break;
      }
    });
    // Zero-initialised so lo and hi stay 0 unless the command writes them.
    rt::CommandResult result{};
    rt::CommandMessageBox(&result, count, args);
    // Joined after the command returns, so the seen fields are complete and the references the
    // lambda captured are still valid.
    watcher.join();
    return result;
  }

  HWND window_ = nullptr;
};

// Four caption forms: an omitted caption gives the default, text passes through unchanged even
// when empty, and an integer is shown in decimal.
TEST_F(MessageBoxCommand, ShowsTheTextUnchangedWithTheCaptionGiven) {
  // The text mixes CRLF line breaks with non-ASCII characters; the box must show the same bytes
  // the program passed.
  const char text[] = "本程序有墨舟制作开发\r\n使用方法：\r\n请使用全屏窗口化进行游戏！";
  struct {
    rt::TypedArg caption;
    std::string expected;
  } const cases[] = {
      {kOmitted, "信息："},
      {Text("标题"), "标题"},
      {Text(""), ""},
      {Integer(-12), "-12"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    // Argument order: text, button-and-style flags, caption, owner.
    const rt::TypedArg args[] = {Text(text), Integer(0), c.caption, kOmitted};
    Seen seen;
    Run(4, args, Close::kButton, IDOK, &seen);
    ASSERT_TRUE(seen.found);
    EXPECT_EQ(seen.text, text);
    EXPECT_EQ(seen.caption, c.expected);
  }
}

// The result's low word numbers the button: OK 0, Cancel 1, Abort 2, Retry 3, Ignore 4, Yes 5, No
// 6. So Retry gives 3 in both abort-retry-ignore and retry-cancel boxes, and Esc or the close box
// give Cancel's 1 where a Cancel button exists.
TEST_F(MessageBoxCommand, MapsThePressedButton) {
  struct {
    uint32_t buttons;
    Close how;
    int button;
    uint32_t expected;
  } const cases[] = {
      {MB_OK, Close::kButton, IDOK, 0},
      {MB_OK, Close::kEnter, 0, 0},
      {MB_OKCANCEL, Close::kButton, IDCANCEL, 1},
      {MB_OKCANCEL, Close::kEscape, 0, 1},
      {MB_OKCANCEL, Close::kCloseBox, 0, 1},
      {MB_ABORTRETRYIGNORE, Close::kButton, IDABORT, 2},
      {MB_ABORTRETRYIGNORE, Close::kButton, IDRETRY, 3},
      {MB_ABORTRETRYIGNORE, Close::kButton, IDIGNORE, 4},
      {MB_YESNOCANCEL, Close::kButton, IDYES, 5},
      {MB_YESNOCANCEL, Close::kButton, IDNO, 6},
      {MB_YESNOCANCEL, Close::kEscape, 0, 1},
      {MB_RETRYCANCEL, Close::kButton, IDRETRY, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("buttons " + std::to_string(c.buttons) + ", close " + std::to_string(static_cast<int>(c.how)) +
                 ", button " + std::to_string(c.button));
    const rt::TypedArg args[] = {Text("?"), Integer(static_cast<int32_t>(c.buttons)), kOmitted, kOmitted};
    Seen seen;
    const rt::CommandResult result = Run(4, args, c.how, c.button, &seen);
    ASSERT_TRUE(seen.found);
    EXPECT_EQ(result.lo, c.expected);
    // The high word stays 0 in every case.
    EXPECT_EQ(result.hi, 0u);
  }
}

TEST_F(MessageBoxCommand, OkOnlyBoxGoesOnHoweverItIsClosed) {
  // The start message's box: whatever closes it, the command returns OK's 0. A box with
  // OK alone reports Esc and the close box as OK, never as a cancel.
  for (Close how : {Close::kButton, Close::kEnter, Close::kEscape, Close::kCloseBox}) {
    SCOPED_TRACE(static_cast<int>(how));
    const rt::TypedArg args[] = {Text("?"), Integer(0), kOmitted, kOmitted};
    Seen seen;
    // IDOK matters only for the kButton case; the other ways of closing ignore the button id.
    const rt::CommandResult result = Run(4, args, how, IDOK, &seen);
    ASSERT_TRUE(seen.found);
    EXPECT_EQ(result.lo, 0u);
    EXPECT_EQ(result.hi, 0u);
  }
}

// Only an integer counts as an owner handle; an omitted owner, a unit reference and a text give no
// owner. Without MB_SYSTEMMODAL the box disables the fixture window. With it, alone or together
// with MB_TASKMODAL, the box is topmost and the window stays enabled.
TEST_F(MessageBoxCommand, TaskModalWithoutOwnerUnlessAskedOtherwise) {
  struct {
    const char* name;
    uint32_t buttons;
    rt::TypedArg owner;
    bool expectOwner;
    bool expectTopmost;         // system-modal boxes stay above everything
    bool expectWindowEnabled;   // task-modal boxes disable the thread's windows
  } const cases[] = {
      {"omitted owner", 0, kOmitted, false, false, false},
      {"owner of a window not loaded", 0, {0x52010001, 0x06010000, rt::kArgUnitRef}, false, false, false},
      {"text is no owner", 0, Text("x"), false, false, false},
      {"system-modal", MB_SYSTEMMODAL, kOmitted, false, true, true},
      {"both modes asked", MB_SYSTEMMODAL | MB_TASKMODAL, kOmitted, false, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const rt::TypedArg args[] = {Text("?"), Integer(static_cast<int32_t>(c.buttons)), kOmitted, c.owner};
    Seen seen;
    Run(4, args, Close::kButton, IDOK, &seen);
    ASSERT_TRUE(seen.found);
    EXPECT_EQ(seen.owner != nullptr, c.expectOwner);
    EXPECT_EQ(seen.topmost, c.expectTopmost);
    EXPECT_EQ(seen.ourWindowEnabled, c.expectWindowEnabled);
    EXPECT_TRUE(IsWindowEnabled(window_)) << "the window must be enabled again after the box";
  }
}

// The fixture window's handle is passed as a 32-bit integer; the box is owned by that window and
// disables it while it shows.
TEST_F(MessageBoxCommand, IntegerOwnerIsTakenAsAWindowHandle) {
  const rt::TypedArg args[] = {Text("?"), Integer(0), kOmitted,
                               Integer(static_cast<int32_t>(reinterpret_cast<uintptr_t>(window_)))};
  Seen seen;
  Run(4, args, Close::kButton, IDOK, &seen);
  ASSERT_TRUE(seen.found);
  EXPECT_EQ(seen.owner, window_);
  EXPECT_FALSE(seen.ourWindowEnabled);
}

// With a count of 1, the flags, caption and owner are all absent: the box shows OK, the default
// caption and no owner, and returns 0.
TEST_F(MessageBoxCommand, FewerArgumentsCountAsOmitted) {
  const rt::TypedArg args[] = {Text("nur Text")};
  Seen seen;
  const rt::CommandResult result = Run(1, args, Close::kButton, IDOK, &seen);
  ASSERT_TRUE(seen.found);
  EXPECT_EQ(seen.text, "nur Text");
  EXPECT_EQ(seen.caption, "信息：");
  EXPECT_EQ(seen.owner, nullptr);
  EXPECT_EQ(result.lo, 0u);
}

// With no arguments, each command returns the metric's value in the low word, positive, with a
// zero high word.
TEST(ScreenCommands, AskTheSystemForThePrimaryScreen) {
  struct {
    rt::CommandRoutine command;
    int metric;
  } const cases[] = {{rt::CommandScreenWidth, SM_CXSCREEN}, {rt::CommandScreenHeight, SM_CYSCREEN}};
  for (const auto& c : cases) {
    rt::CommandResult result{};
    rt::CallCommand(c.command, &result, 0, nullptr);
    EXPECT_EQ(static_cast<int32_t>(result.lo), GetSystemMetrics(c.metric));
    EXPECT_GT(static_cast<int32_t>(result.lo), 0);
    EXPECT_EQ(result.hi, 0u);
  }
}

// EnumDisplayMonitors callback whose LPARAM carries the vector to fill. A monitor whose info
// cannot be read is skipped, and returning TRUE continues the enumeration.
BOOL CALLBACK CollectMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM list) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (GetMonitorInfoA(monitor, &info)) reinterpret_cast<std::vector<MONITORINFO>*>(list)->push_back(info);
  return TRUE;
}

// With a second monitor larger than the primary, the desktop that spans both (the
// virtual screen) is larger than the primary screen: the screen commands must give the
// primary monitor's size. A one-monitor desk cannot tell the two apart, so the case needs
// the two-monitor session of e2e.test_two_monitors, which names the primary's size in
// CROSSHAIR_TWO_MONITORS_PRIMARY ("1366x768"). Once that is set, a desk that is not what
// the session asked for is a failure, never a skip.
TEST(ScreenCommands, GiveThePrimaryMonitorBesideALargerOne) {
  std::vector<MONITORINFO> monitors;
  ASSERT_TRUE(EnumDisplayMonitors(nullptr, nullptr, CollectMonitor, reinterpret_cast<LPARAM>(&monitors)));
  const MONITORINFO* primary = nullptr;
  for (const MONITORINFO& m : monitors)
    if (m.dwFlags & MONITORINFOF_PRIMARY) primary = &m;
  const int virtualWidth = GetSystemMetrics(SM_CXVIRTUALSCREEN);
  const int virtualHeight = GetSystemMetrics(SM_CYVIRTUALSCREEN);
  // The premise holds when there are at least two monitors, one of them primary, and the virtual
  // screen differs from the primary in width or height. For example, a 1366x768 primary beside a
  // larger monitor spans more than 1366 across.
  const bool premise = monitors.size() >= 2 && primary &&
                       (primary->rcMonitor.right - primary->rcMonitor.left != virtualWidth ||
                        primary->rcMonitor.bottom - primary->rcMonitor.top != virtualHeight);

  const char* asked = std::getenv("CROSSHAIR_TWO_MONITORS_PRIMARY");
  // A skip is allowed only when the variable is unset and the desk lacks the premise; once the
  // variable is set, any mismatch below fails.
  if (!asked && !premise)
    GTEST_SKIP() << "needs a second monitor beside a smaller primary (this desk has " << monitors.size()
                 << "); e2e.test_two_monitors runs this case on a two-screen Xvfb";

  int askedWidth = 0, askedHeight = 0;
  if (asked) {
    // The value must parse as two integers around an x, e.g. "1366x768" gives 1366 and 768.
    ASSERT_EQ(std::sscanf(asked, "%dx%d", &askedWidth, &askedHeight), 2) << asked;
  }
  // Exactly two monitors, counted both by enumeration and by SM_CMONITORS.
  ASSERT_EQ(monitors.size(), 2u) << "the session asked for two monitors";
  ASSERT_EQ(GetSystemMetrics(SM_CMONITORS), 2);
  ASSERT_NE(primary, nullptr) << "no monitor is marked primary";
  const int width = primary->rcMonitor.right - primary->rcMonitor.left;
  const int height = primary->rcMonitor.bottom - primary->rcMonitor.top;
  if (asked) {
    ASSERT_EQ(width, askedWidth) << "the primary monitor's width";
    ASSERT_EQ(height, askedHeight) << "the primary monitor's height";
  }
  // Checked after the monitor count and sizes, so a desk set up wrongly reports those causes
  // first.
  ASSERT_TRUE(premise) << "the virtual screen " << virtualWidth << " x " << virtualHeight
                       << " is the primary monitor's size: nothing tells the two apart";

  struct {
    const char* name;
    rt::CommandRoutine command;
    int expected;
  } const cases[] = {{"width", rt::CommandScreenWidth, width}, {"height", rt::CommandScreenHeight, height}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    rt::CommandResult result{};
    rt::CallCommand(c.command, &result, 0, nullptr);
    EXPECT_EQ(static_cast<int32_t>(result.lo), c.expected);
    EXPECT_EQ(result.hi, 0u);
  }
}

}  // namespace
