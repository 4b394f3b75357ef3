// The run time's program life, seen from outside: a child program is started, its
// windows are found and closed, its error box is read, its log and exit code checked.
#include <gtest/gtest.h>
#include <windows.h>

#include <ostream>
#include <string>
#include <vector>

#include "runtime/runtime_win.h"
#include "runtime/window_layout.h"
#include "tests/win/runtime_test_support.h"

namespace {

using rttest::Child;
using rttest::Count;
using rttest::IndexOf;

constexpr char kProgram[] = "rt_life.exe";

// A test's name from the child's mode: gtest names take no '-'.
template <typename Case>
std::string ModeTestName(const testing::TestParamInfo<Case>& info) {
  std::string name = info.param.mode;
  for (char& ch : name)
    if (ch == '-') ch = '_';
  return name;
}

TEST(RuntimeLife, LoadingHoldsEventsBackThenRaisesCreatedMovedSizedAndShowsOnce) {
  Child child(kProgram, "normal", "load");
  ASSERT_TRUE(child.started());
  ASSERT_TRUE(child.WaitForLine("load returned"));
  const std::vector<std::string> lines = child.Lines();
  // Up to the first show the order is fixed: creation from the last unit down, with
  // control ids 100 and 110; the events that creation sets off reach no handler; the
  // private messages from the last unit down to the window; created, moved, sized; one
  // show.
  const std::vector<std::string> expected = {
      "library notify 1 run mode 3",
      "set-up done cwd-is-program-dir 1 ole-already 1",
      "create unit 16000003 id 100 style 08010000 parent-is-window 1 at 0,0 48x48",
      "notify during creation 0",
      "create unit 16000002 id 110 style 00010000 parent-is-window 1 at 144,96 64x64",
      "unit 16000003 msg 806F",
      "unit 16000002 msg 806F",
      "window msg 806F",
      "window msg 8004",
      "event 0 visible 0",
      "event 3",
      "event 4",
      "window show 1",
  };
  ASSERT_GE(lines.size(), expected.size());
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + expected.size()), expected);
  EXPECT_EQ(Count(lines, "window show 1"), 1);
  EXPECT_EQ(Count(lines, "event 0 visible 0"), 1);
  // After the show: the last word to every unit, last index first, then the load returns.
  const int a = IndexOf(lines, "unit 16000003 msg 8076"), b = IndexOf(lines, "unit 16000002 msg 8076"),
            c = IndexOf(lines, "window msg 8076"), end = IndexOf(lines, "load returned");
  EXPECT_TRUE(a > 0 && a < b && b < c && c < end) << a << " " << b << " " << c << " " << end;

  // The hidden owner window: an invisible tool window without title.
  HWND owner = child.FindTopLevel(rt::kOwnerWindowClass);
  ASSERT_TRUE(owner);
  EXPECT_FALSE(IsWindowVisible(owner));
  EXPECT_TRUE(GetWindowLongA(owner, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
  EXPECT_EQ(rttest::WindowText(owner), "");

  HWND window = child.FindTopLevel(rt::kDefaultWindowClass);
  ASSERT_TRUE(window);
  // The system adds WS_CLIPSIBLINGS to every top-level window.
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE)) & ~WS_CLIPSIBLINGS, 0x02CA0000u | WS_VISIBLE);
  EXPECT_EQ(GetWindowLongA(window, GWL_EXSTYLE) & ~WS_EX_WINDOWEDGE, 0);
  EXPECT_EQ(GetWindow(window, GW_OWNER), nullptr);
  EXPECT_EQ(rttest::WindowText(window), "");
  RECT r;
  GetWindowRect(window, &r);
  const rt::Point centre = rt::CentreOnScreen(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), 377, 250);
  EXPECT_EQ(r.left, centre.x);
  EXPECT_EQ(r.top, centre.y);
  EXPECT_EQ(r.right - r.left, 377);
  EXPECT_EQ(r.bottom - r.top, 250);
  // The plain control is shown (flag bit 0) and disabled (bit 1); the kit-drawn one stays
  // hidden whatever its flags say.
  HWND plain = GetDlgItem(window, 100), kit = GetDlgItem(window, 110);
  ASSERT_TRUE(plain && kit);
  EXPECT_TRUE(IsWindowVisible(plain));
  EXPECT_FALSE(IsWindowEnabled(plain));
  EXPECT_FALSE(IsWindowVisible(kit));
  EXPECT_TRUE(IsWindowEnabled(kit));
  // The kit's control was created last and lies above the other.
  EXPECT_EQ(GetWindow(window, GW_CHILD), kit);
  PostMessageA(window, WM_CLOSE, 0, 0);
  EXPECT_EQ(child.WaitForExit(), 0u);
}

struct CloseCase {
  const char* name;
  UINT message;
  WPARAM wParam;
};

void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.name; }

class RuntimeClose : public testing::TestWithParam<CloseCase> {};

TEST_P(RuntimeClose, EndsWithCodeZeroAndRunsTheShutDownRoutineOnce) {
  Child child(kProgram, "normal", GetParam().name);
  ASSERT_TRUE(child.started());
  ASSERT_TRUE(child.WaitForLine("load returned"));
  HWND window = child.FindTopLevel(rt::kDefaultWindowClass);
  ASSERT_TRUE(window);
  PostMessageA(window, GetParam().message, GetParam().wParam, 0);
  EXPECT_EQ(child.WaitForExit(), 0u);
  const std::vector<std::string> lines = child.Lines();
  // Added twice, run once; after the close events and the loop's end; libraries told last.
  EXPECT_EQ(Count(lines, "shutdown"), 1);
  const int q = IndexOf(lines, "event 12"), c = IndexOf(lines, "event 1"), d = IndexOf(lines, "event 2"),
            loop = IndexOf(lines, "loop returned"), s = IndexOf(lines, "shutdown"),
            n = IndexOf(lines, "library notify 6");
  EXPECT_TRUE(q > 0 && q < c && c < d && d < loop && loop < s && s < n)
      << q << " " << c << " " << d << " " << loop << " " << s << " " << n;
  EXPECT_EQ(Count(lines, "library notify 6"), 1);
}

INSTANTIATE_TEST_SUITE_P(Ways, RuntimeClose,
                         testing::Values(CloseCase{"WmClose", WM_CLOSE, 0},
                                         CloseCase{"AltF4", WM_SYSCOMMAND, SC_CLOSE}),
                         [](const auto& info) { return std::string(info.param.name); });

// A handler of event 12 or of event 1 that answers 0 refuses the close: the window and
// its controls stay, event 2 is not raised, and the next close request closes it.
TEST(RuntimeClose, AHandlerAnsweringZeroRefusesTheClose) {
  struct Case {
    const char* mode;
    std::vector<std::string> firstClose;
  } cases[] = {{"refuse-12", {"event 12", "refused"}}, {"refuse-1", {"event 12", "event 1", "refused"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    Child child(kProgram, c.mode, c.mode);
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(child.WaitForLine("load returned"));
    HWND window = child.FindTopLevel(rt::kDefaultWindowClass);
    ASSERT_TRUE(window);
    HWND control = GetWindow(window, GW_CHILD);
    // Sent, so it has been handled when the call returns.
    SendMessageA(window, WM_CLOSE, 0, 0);
    EXPECT_TRUE(IsWindow(window));
    EXPECT_TRUE(control && IsWindow(control));
    std::vector<std::string> lines = child.Lines();
    const int from = IndexOf(lines, "load returned");
    ASSERT_GE(from, 0);
    std::vector<std::string> after;
    for (size_t i = size_t(from) + 1; i < lines.size(); ++i)
      if (lines[i].rfind("event 3", 0) != 0 && lines[i].rfind("event 4", 0) != 0) after.push_back(lines[i]);
    EXPECT_EQ(after, c.firstClose);
    PostMessageA(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(child.WaitForExit(), 0u);
    lines = child.Lines();
    EXPECT_EQ(Count(lines, "event 2"), 1);
    EXPECT_EQ(Count(lines, "refused"), 1);
  }
}

// The program's hook routines: handed over before the start routine they serve the
// database binding alone; the set-up installs them into all three. Each bind hook is
// asked once, at its binding's first look-up; a binding whose bind hook answers 0 finds
// nothing and is never released, one that answers non-zero is released at shut-down.
TEST(RuntimeLife, OptionalLibraryHooks) {
  struct Case {
    const char* mode;
    std::vector<std::string> log;
  } cases[] = {
      {"hooks",
       {"before 0 RemovePlayer 0", "hook (bind)", "before 1 OpenDatabase 0", "before 2 RemovePlayer 0",
        "hook (bind)", "after 0 RemovePlayer 0", "after 1 OpenDatabase 0", "hook (bind)", "after 2 RemovePlayer 0",
        "again 0 RemovePlayer 0", "again 1 OpenDatabase 0", "again 2 RemovePlayer 0"}},
      {"hooks-available",
       {"before 0 RemovePlayer 0", "hook (bind)", "hook OpenDatabase", "before 1 OpenDatabase 0",
        "before 2 RemovePlayer 0", "hook (bind)", "hook RemovePlayer", "after 0 RemovePlayer 4660",
        "hook OpenDatabase", "after 1 OpenDatabase 0", "hook (bind)", "hook RemovePlayer", "after 2 RemovePlayer 4660",
        "hook RemovePlayer", "again 0 RemovePlayer 4660", "hook OpenDatabase", "again 1 OpenDatabase 0",
        "hook RemovePlayer", "again 2 RemovePlayer 4660"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    Child child(kProgram, c.mode, c.mode);
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(child.WaitForLine("load returned"));
    HWND window = child.FindTopLevel(rt::kDefaultWindowClass);
    ASSERT_TRUE(window);
    PostMessageA(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(child.WaitForExit(), 0u);
    const std::vector<std::string> lines = child.Lines();
    std::vector<std::string> hookLines;
    for (const std::string& l : lines)
      if (l.rfind("hook", 0) == 0 || l.rfind("before", 0) == 0 || l.rfind("after ", 0) == 0 ||
          l.rfind("again", 0) == 0)
        hookLines.push_back(l);
    EXPECT_EQ(hookLines, c.log);
    const bool available = std::string(c.mode) == "hooks-available";
    // Released once per binding that became available (all three), after the shut-down list.
    EXPECT_EQ(Count(lines, "release"), available ? 3 : 0);
    if (available) {
      EXPECT_GT(IndexOf(lines, "release"), IndexOf(lines, "shutdown"));
    }
  }
}

struct ErrorCase {
  const char* mode;
  std::string text;
  bool windowExists;
};

void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.mode; }

class RuntimeError : public testing::TestWithParam<ErrorCase> {};

TEST_P(RuntimeError, ShowsTheBoxThenEndsWithMinusOneWithoutTheShutDownRoutine) {
  const ErrorCase& c = GetParam();
  Child child(kProgram, c.mode, c.mode);
  ASSERT_TRUE(child.started());
  HWND box = child.WaitForTopLevel("#32770");
  ASSERT_TRUE(box);
  // The box exists before its texts are set; it is shown once they are.
  ASSERT_TRUE(rttest::WaitFor([&] { return IsWindowVisible(box) != FALSE; }));
  EXPECT_EQ(rttest::WindowText(box), "错误");
  EXPECT_EQ(rttest::BoxText(box), c.text);
  EXPECT_EQ(GetWindow(box, GW_OWNER), nullptr);
  EXPECT_TRUE(wintest::BoxShowsIcon(box));
  EXPECT_EQ(wintest::BoxButtons(box), std::vector<int>{IDOK});
  // An error in the created handler comes while the window is still hidden.
  HWND window = child.FindTopLevel(rt::kDefaultWindowClass);
  EXPECT_EQ(window != nullptr, c.windowExists);
  if (window) {
    EXPECT_FALSE(IsWindowVisible(window));
  }
  PostMessageA(box, WM_COMMAND, IDOK, 0);
  EXPECT_EQ(child.WaitForExit(), 0xFFFFFFFFu);
  const std::vector<std::string> lines = child.Lines();
  EXPECT_EQ(Count(lines, "shutdown"), 0);
  EXPECT_EQ(Count(lines, "library notify 6"), 1);
  EXPECT_EQ(Count(lines, "load returned"), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, RuntimeError,
    testing::Values(
        ErrorCase{"error", "运行时出错!\r\n\r\n错误代码：6\r\n\r\n错误信息：调用DLL命令后发现堆栈错误\r\n", true},
        ErrorCase{"error-after-quit", "运行时出错!\r\n\r\n错误代码：6\r\n\r\n错误信息：调用DLL命令后发现堆栈错误\r\n", true},
        ErrorCase{"badarchive", "运行时出错!\r\n\r\n错误信息：载入窗口模板数据段出错!\r\n", false},
        ErrorCase{"unknown", "运行时出错!\r\n\r\n错误信息：载入启动窗口失败\r\n", false},
        ErrorCase{"no-type", "运行时出错!\r\n\r\n错误信息：载入启动窗口失败\r\n", true},
        ErrorCase{"no-units", "运行时出错!\r\n\r\n错误信息：载入启动窗口失败\r\n", false},
        ErrorCase{"destroy-in-create", "运行时出错!\r\n\r\n错误信息：载入启动窗口失败\r\n", false},
        ErrorCase{"write-unloaded", "运行时出错!\r\n\r\n错误信息：未载入欲访问窗口组件所在的窗口\r\n", false},
        ErrorCase{"write-no-window", "运行时出错!\r\n\r\n错误信息：指定窗口尚未载入\r\n", true},
        ErrorCase{"event-window", "运行时出错!\r\n\r\n错误信息：未找到引发事件的窗口\r\n", true},
        ErrorCase{"event-unit", "运行时出错!\r\n\r\n错误信息：未找到引发事件的窗口组件\r\n", true},
        ErrorCase{"event-type", "运行时出错!\r\n\r\n错误信息：引发事件的窗口组件无效\r\n", true}),
    ModeTestName<ErrorCase>);

TEST(RuntimeLife, AWindowDestroyedBeforeTheLoopPostsNoQuitAndTheLoopReturnsAtOnce) {
  Child child(kProgram, "destroy", "destroy");
  ASSERT_TRUE(child.started());
  EXPECT_EQ(child.WaitForExit(), 0u);
  const std::vector<std::string> lines = child.Lines();
  const int created = IndexOf(lines, "event 0 visible 0"), destroyed = IndexOf(lines, "event 2"),
            load = IndexOf(lines, "load returned"), loop = IndexOf(lines, "loop returned");
  EXPECT_TRUE(created >= 0 && created < destroyed && destroyed < load && load < loop)
      << created << " " << destroyed << " " << load << " " << loop;
  // Neither moved nor sized is raised on a window that is gone, and it is never shown.
  EXPECT_EQ(Count(lines, "event 3"), 0);
  EXPECT_EQ(Count(lines, "window show 1"), 0);
  EXPECT_EQ(Count(lines, "shutdown"), 1);
  // The loop returned because no window was left, not on a quit posted before it ran.
  EXPECT_EQ(Count(lines, "quit waiting 0"), 1);
  EXPECT_EQ(Count(lines, "quit waiting 1"), 0);
}

TEST(RuntimeLife, ShutDownRunsOnceAndReleasesTheDefaultIconsAndTheOwnerWindow) {
  Child child(kProgram, "shutdown", "shutdown");
  ASSERT_TRUE(child.started());
  EXPECT_EQ(child.WaitForExit(), 0u);
  const std::vector<std::string> lines = child.Lines();
  const int closed = IndexOf(lines, "after close icons 1 1 owner 1"),
            routine = IndexOf(lines, "shutdown"), notified = IndexOf(lines, "library notify 6"),
            released = IndexOf(lines, "after shut-down icons 0 0 owner 0");
  EXPECT_TRUE(closed >= 0 && closed < routine && routine < notified && notified < released)
      << closed << " " << routine << " " << notified << " " << released;
  // The application exit's shut-down finds nothing left to do.
  EXPECT_EQ(Count(lines, "shutdown"), 1);
  EXPECT_EQ(Count(lines, "library notify 6"), 1);
}

TEST(RuntimeLife, TheExitServiceEndsWithItsCodeAfterTheShutDown) {
  Child child(kProgram, "exit", "exit");
  ASSERT_TRUE(child.started());
  EXPECT_EQ(child.WaitForExit(), 7u);
  const std::vector<std::string> lines = child.Lines();
  EXPECT_EQ(Count(lines, "shutdown"), 1);
  EXPECT_EQ(Count(lines, "library notify 6"), 1);
  EXPECT_EQ(Count(lines, "load returned"), 0);
}

// The first show follows the start position written before it (2 minimised, 3
// maximised) in the run modes that honour it; run mode 0 shows the window as it is. The
// kit-side libraries learn the run mode at start.
struct FirstShowCase {
  const char* mode;  // show-<run mode>-<start position>
  const char* shown;
};

void PrintTo(const FirstShowCase& c, std::ostream* os) { *os << c.mode; }

class RuntimeFirstShow : public testing::TestWithParam<FirstShowCase> {};

TEST_P(RuntimeFirstShow, StartPositionByRunMode) {
  const FirstShowCase& c = GetParam();
  Child child(kProgram, c.mode, c.mode);
  ASSERT_TRUE(child.started());
  EXPECT_EQ(child.WaitForExit(), 0u);
  const std::vector<std::string> lines = child.Lines();
  EXPECT_EQ(Count(lines, std::string("library notify 1 run mode ") + c.mode[5]), 1) << testing::PrintToString(lines);
  EXPECT_EQ(Count(lines, c.shown), 1) << testing::PrintToString(lines);
}

INSTANTIATE_TEST_SUITE_P(
    Table, RuntimeFirstShow,
    testing::Values(FirstShowCase{"show-3-2", "first show visible 1 minimised 1 maximised 0"},
                    FirstShowCase{"show-3-3", "first show visible 1 minimised 0 maximised 1"},
                    FirstShowCase{"show-2-2", "first show visible 1 minimised 1 maximised 0"},
                    FirstShowCase{"show-2-3", "first show visible 1 minimised 0 maximised 1"},
                    FirstShowCase{"show-0-2", "first show visible 1 minimised 0 maximised 0"},
                    FirstShowCase{"show-0-3", "first show visible 1 minimised 0 maximised 0"}),
    ModeTestName<FirstShowCase>);

// The units' last word after loading may move the focus (here every control takes it);
// the load gives it back to the window that had it after the first show.
TEST(RuntimeLife, FocusTakenAtTheLastWordGoesBackToTheWindow) {
  Child child(kProgram, "focus", "focus");
  ASSERT_TRUE(child.started());
  EXPECT_EQ(child.WaitForExit(), 0u);
  const std::vector<std::string> lines = child.Lines();
  EXPECT_EQ(Count(lines, "focus after load on the window 1"), 1) << testing::PrintToString(lines);
}

}  // namespace
