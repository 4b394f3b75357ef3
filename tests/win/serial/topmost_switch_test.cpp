// The topmost switch against real windows. Its two declared functions are bound to the
// tests' probe DLL, which notes each call with its arguments and forwards it to user32,
// so the order of the calls is seen as it happens and their effect on the window too.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "overlay/declared_call.h"
#include "overlay/topmost_win.h"
#include "runtime/declared.h"

namespace {

// The probe DLL serves as the file of both declared entries, and GetModuleHandleA on this name
// shows whether binding has loaded it yet.
const char kProbe[] = "decl_probe.dll";

class TopmostSwitch : public testing::Test {
 protected:
  void SetUp() override {
    const char* const files[] = {kProbe, kProbe};
    const char* const names[] = {"ProbeSetWindowPos", "ProbeSetForegroundWindow"};
    // Entry 0 is the SetWindowPos probe and entry 1 the SetForegroundWindow probe; the binding
    // test checks DeclaredFunctionAddress against exactly this order.
    rt::RegisterDeclaredFunctions(2, files, names);

    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "TopmostSwitchTest";
    RegisterClassA(&wc);
    window_ = CreateWindowExA(0, wc.lpszClassName, "topmost", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 120, 300, 200,
                              nullptr, nullptr, wc.hInstance, nullptr);
    // other_ exists to hold the foreground before each SetTopmost, so that a foreground request on
    // window_ shows as a change.
    other_ = CreateWindowExA(0, wc.lpszClassName, "other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 60, 200, 100,
                             nullptr, nullptr, wc.hInstance, nullptr);
    ASSERT_NE(window_, nullptr);
    ASSERT_NE(other_, nullptr);
    // Creation and activation messages are delivered before any test reads a window's style,
    // rectangle or foreground state.
    Pump();
  }

  void TearDown() override {
    if (window_) DestroyWindow(window_);
    if (other_) DestroyWindow(other_);
    rt::ReleaseDeclaredFunctions();
  }

  static void Pump() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  }

  // The calls the probe has seen since the last look, and a fresh start.
  static std::string TakeLog() {
    HMODULE probe = GetModuleHandleA(kProbe);
    // With nothing bound the probe is not loaded, and this text can never equal an expected log,
    // so a missing binding shows as a mismatch.
    if (!probe) return "(probe not loaded)";
    auto log = reinterpret_cast<const char*(WINAPI*)()>(GetProcAddress(probe, "ProbeLog"));
    auto clear = reinterpret_cast<void(WINAPI*)()>(GetProcAddress(probe, "ProbeClearLog"));
    std::string text = log();
    // The text is copied into the string before the clear call, so the returned log is complete
    // whatever clearing does to the probe's own storage.
    clear();
    return text;
  }

  bool IsTopmost() const { return (GetWindowLongA(window_, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; }

  RECT Rect() const {
    RECT r{};
    GetWindowRect(window_, &r);
    return r;
  }

  static std::string Describe(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
  }

  // Printed as an unsigned decimal, the form the probe log uses for handles in the expected
  // strings.
  std::string HandleText() const { return std::to_string(reinterpret_cast<uintptr_t>(window_)); }

  HWND window_ = nullptr;
  HWND other_ = nullptr;
};

TEST_F(TopmostSwitch, AnyNonZeroFlagAsksForTheForegroundFirstThenMakesTopmost) {
  // 1, a negative value, 2 and both int32 extremes all count as non-zero, so each must take the
  // same path as 1.
  for (int32_t flag : {1, -1, 2, INT32_MIN, INT32_MAX}) {
    SCOPED_TRACE(flag);
    // Each round starts from the same state (not topmost, other_ in front, empty log), so the log
    // holds only the calls of this round's SetTopmost.
    SetWindowPos(window_, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE);
    SetForegroundWindow(other_);
    Pump();
    TakeLog();
    ASSERT_FALSE(IsTopmost());
    const RECT before = Rect();

    overlay::SetTopmost(window_, flag);
    Pump();

    // The foreground request, then SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, 3).
    EXPECT_EQ(TakeLog(), "F" + HandleText() + ";P" + HandleText() + ",-1,0,0,0,0,3;");
    EXPECT_TRUE(IsTopmost());
    // Flags 3 are SWP_NOSIZE (1) | SWP_NOMOVE (2), so only the z-order may change and the
    // rectangle must stay as it was.
    EXPECT_EQ(Describe(Rect()), Describe(before));
    EXPECT_EQ(GetForegroundWindow(), window_);
  }
}

TEST_F(TopmostSwitch, FlagZeroClearsTopmostWithoutForegroundRequest) {
  SetWindowPos(window_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE);
  SetForegroundWindow(other_);
  Pump();
  ASSERT_TRUE(IsTopmost());
  const RECT before = Rect();
  TakeLog();

  overlay::SetTopmost(window_, 0);
  Pump();

  // -2 is HWND_NOTOPMOST, and no F entry appears because flag 0 makes no foreground request.
  EXPECT_EQ(TakeLog(), "P" + HandleText() + ",-2,0,0,0,0,3;");
  EXPECT_FALSE(IsTopmost());
  EXPECT_EQ(Describe(Rect()), Describe(before));
}

TEST_F(TopmostSwitch, BindsEachEntryOnceAndLoadsNoLibraryOnLaterCalls) {
  // Before the first SetTopmost both entries are still unbound: binding happens on first use, not
  // at registration.
  EXPECT_EQ(rt::DeclaredFunctionAddress(0), nullptr);
  EXPECT_EQ(rt::DeclaredFunctionAddress(1), nullptr);
  EXPECT_EQ(GetModuleHandleA(kProbe), nullptr) << "an unbound table must not have loaded anything";

  overlay::SetTopmost(window_, 1);
  HMODULE probe = GetModuleHandleA(kProbe);
  ASSERT_NE(probe, nullptr);
  void* const setWindowPos = rt::DeclaredFunctionAddress(0);
  void* const setForeground = rt::DeclaredFunctionAddress(1);
  EXPECT_EQ(setWindowPos, reinterpret_cast<void*>(GetProcAddress(probe, "ProbeSetWindowPos")));
  EXPECT_EQ(setForeground, reinterpret_cast<void*>(GetProcAddress(probe, "ProbeSetForegroundWindow")));
  EXPECT_EQ(rt::DeclaredFunctionLibrary(0), probe);
  EXPECT_EQ(rt::DeclaredFunctionLibrary(1), probe);

  overlay::SetTopmost(window_, 1);
  overlay::SetTopmost(window_, 0);
  // The second and third calls find the entries already bound and keep the same addresses.
  EXPECT_EQ(rt::DeclaredFunctionAddress(0), setWindowPos);
  EXPECT_EQ(rt::DeclaredFunctionAddress(1), setForeground);

  // One load per entry and none after: the two releases at shut-down unload the DLL.
  rt::ReleaseDeclaredFunctions();
  EXPECT_EQ(GetModuleHandleA(kProbe), nullptr);
}

TEST_F(TopmostSwitch, HandleThatNamesNoWindowGoesOnWithoutError) {
  DestroyWindow(other_);
  HWND gone = other_;
  // Clearing other_ stops TearDown from destroying the already destroyed window a second time.
  other_ = nullptr;
  for (HWND handle : {static_cast<HWND>(nullptr), gone}) {
    for (int32_t flag : {1, 0}) {
      overlay::SetTopmost(handle, flag);  // both system calls fail; nothing is reported
    }
  }
  // The null handle is logged as 0; for each handle, flag 1 gives F then P with -1 and flag 0
  // gives P with -2, even though the calls fail.
  EXPECT_EQ(TakeLog(), "F0;P0,-1,0,0,0,0,3;P0,-2,0,0,0,0,3;F" + std::to_string(reinterpret_cast<uintptr_t>(gone)) +
                           ";P" + std::to_string(reinterpret_cast<uintptr_t>(gone)) + ",-1,0,0,0,0,3;P" +
                           std::to_string(reinterpret_cast<uintptr_t>(gone)) + ",-2,0,0,0,0,3;");
}

}  // namespace
