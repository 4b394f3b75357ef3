// The kit on the program's own start window, in this process: the run time sets up from
// the program's data block and loads the start window from the archive it carries. The
// created handler's start message shows while the window is still hidden at its form
// size; the takeover and the host windows are checked there, on the handler's thread,
// and again once the handler has laid the window out over the screen.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "overlay/program.h"
#include "overlay/program_data.h"
#include "runtime/runtime_internal.h"
#include "runtime/runtime_win.h"
#include "runtime/services.h"
#include "skin/kit_controls_win.h"
#include "skin/uikit.h"

namespace {

constexpr uint32_t kSkinUnit = 0x16013DC1;
constexpr uint32_t kPictureUnit = 0x16013DC2;

std::string ClassOf(HWND w) {
  char name[64] = {};
  GetClassNameA(w, name, sizeof name);
  return name;
}

// The system adds WS_CLIPSIBLINGS to every top-level window.
uint32_t StyleWithoutClipSiblings(HWND w) { return uint32_t(GetWindowLongA(w, GWL_STYLE)) & ~uint32_t(WS_CLIPSIBLINGS); }

struct HostView {
  HWND hwnd = nullptr;
  std::string cls;
  HWND parent = nullptr;
  bool visible = true;
  uint32_t style = 0;
  int textLength = -1;
  uintptr_t formProp = 0, unitProp = 0;
  RECT place{};  // relative to the start window's top-left corner
};

HostView ViewHost(HWND window, int id) {
  HostView v;
  v.hwnd = GetDlgItem(window, id);
  if (!v.hwnd) return v;
  v.cls = ClassOf(v.hwnd);
  v.parent = GetParent(v.hwnd);
  v.visible = IsWindowVisible(v.hwnd) != 0;
  v.style = uint32_t(GetWindowLongA(v.hwnd, GWL_STYLE));
  v.textLength = GetWindowTextLengthA(v.hwnd);
  v.formProp = uintptr_t(GetPropA(v.hwnd, "dwWinFormID"));
  v.unitProp = uintptr_t(GetPropA(v.hwnd, "dwUnitID"));
  RECT r{}, wr{};
  GetWindowRect(v.hwnd, &r);
  GetWindowRect(window, &wr);
  v.place = RECT{r.left - wr.left, r.top - wr.top, r.right - wr.left, r.bottom - wr.top};
  return v;
}

// What the start window was made with, and what it looked like while the start message
// showed.
struct Observed {
  HWND window = nullptr;
  uint32_t createdStyle = 0, createdExStyle = 0xFFFFFFFF;
  bool boxSeen = false;
  uint32_t style = 0, exStyle = 0;
  bool visible = true;
  RECT windowRect{}, clientRect{};
  bool skinTookOver = false;
  int skinWidth = 0, skinHeight = 0;
  HostView hosts[2];
  void* unitWindows[2] = {};
};
Observed g_seen;

LRESULT CALLBACK WatchCreationAndBox(int code, WPARAM wParam, LPARAM lParam) {
  HWND w = reinterpret_cast<HWND>(wParam);
  if (code == HCBT_CREATEWND && !g_seen.window && ClassOf(w) == rt::kDefaultWindowClass) {
    const CREATESTRUCTA* cs = reinterpret_cast<CBT_CREATEWNDA*>(lParam)->lpcs;
    g_seen.window = w;
    g_seen.createdStyle = uint32_t(cs->style);
    g_seen.createdExStyle = uint32_t(cs->dwExStyle);
  }
  if (code == HCBT_ACTIVATE && !g_seen.boxSeen && ClassOf(w) == "#32770" && g_seen.window) {
    g_seen.boxSeen = true;
    HWND s = g_seen.window;
    g_seen.style = StyleWithoutClipSiblings(s);
    g_seen.exStyle = uint32_t(GetWindowLongA(s, GWL_EXSTYLE));
    g_seen.visible = IsWindowVisible(s) != 0;
    GetWindowRect(s, &g_seen.windowRect);
    GetClientRect(s, &g_seen.clientRect);
    if (const uikit::WindowSkin* skin = uikit::WindowSkin::Of(s)) {
      g_seen.skinTookOver = true;
      g_seen.skinWidth = skin->width();
      g_seen.skinHeight = skin->height();
    }
    g_seen.hosts[0] = ViewHost(s, 100);
    g_seen.hosts[1] = ViewHost(s, 110);
    g_seen.unitWindows[0] = rt::FindUnitSystemWindow(overlay::kStartWindow, kSkinUnit);
    g_seen.unitWindows[1] = rt::FindUnitSystemWindow(overlay::kStartWindow, kPictureUnit);
    PostMessageA(w, WM_COMMAND, IDOK, 0);  // close the start message
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST(ProgramStartWindow, KitTakesOverTheFormsWindowAndItsHostsCarryTheirIdentity) {
  HHOOK hook = SetWindowsHookExA(WH_CBT, WatchCreationAndBox, nullptr, GetCurrentThreadId());
  ASSERT_NE(hook, nullptr);
  rt::State().block = &kProgramDataBlock;
  kServiceTable.runRoutine(rt::kRoutineSetUp, 0);
  kServiceTable.loadWindow(overlay::kStartWindow);
  UnhookWindowsHookEx(hook);

  ASSERT_NE(g_seen.window, nullptr) << "the start window was not made";
  EXPECT_EQ(static_cast<HWND>(rt::FindUnitSystemWindow(overlay::kStartWindow, 0x06010000)), g_seen.window);
  // The run time makes the form's window with its caption, frame and system menu; the
  // kit takes all three away and makes the window layered. (The system adds
  // WS_EX_WINDOWEDGE to a window with a caption.)
  EXPECT_EQ(g_seen.createdStyle, 0x02CA0000u);
  EXPECT_EQ(g_seen.createdExStyle & ~uint32_t(WS_EX_WINDOWEDGE), 0u);
  ASSERT_TRUE(g_seen.boxSeen) << "no start message";
  // The task-modal start message disables the thread's windows while it shows.
  EXPECT_EQ(g_seen.style, 0x020A0000u | WS_DISABLED);
  EXPECT_EQ(g_seen.exStyle, uint32_t(WS_EX_LAYERED));
  EXPECT_FALSE(g_seen.visible);
  EXPECT_TRUE(g_seen.skinTookOver);
  EXPECT_EQ(g_seen.windowRect.right - g_seen.windowRect.left, 377);
  EXPECT_EQ(g_seen.windowRect.bottom - g_seen.windowRect.top, 250);
  EXPECT_EQ(g_seen.clientRect.right, 377);
  EXPECT_EQ(g_seen.clientRect.bottom, 250);
  EXPECT_EQ(g_seen.skinWidth, 377);
  EXPECT_EQ(g_seen.skinHeight, 250);

  struct Case {
    const char* cls;
    int id;
    uint32_t unit;
    RECT place;
  };
  const Case cases[] = {{"WindowEx", 100, kSkinUnit, {0, 0, 48, 48}},
                        {"PictureEx", 110, kPictureUnit, {144, 96, 208, 160}}};
  for (int i = 0; i < 2; ++i) {
    const Case& c = cases[i];
    const HostView& h = g_seen.hosts[i];
    SCOPED_TRACE(c.cls);
    ASSERT_NE(h.hwnd, nullptr) << "no control of id " << c.id;
    EXPECT_EQ(static_cast<HWND>(g_seen.unitWindows[i]), h.hwnd);
    EXPECT_EQ(h.cls, c.cls);
    EXPECT_EQ(h.parent, g_seen.window);
    EXPECT_FALSE(h.visible);
    EXPECT_EQ(h.style, uint32_t(WS_CHILD | WS_CLIPSIBLINGS));
    EXPECT_EQ(h.textLength, 0);
    EXPECT_EQ(h.formProp, uintptr_t(0x52010001));
    EXPECT_EQ(h.unitProp, uintptr_t(c.unit));
    EXPECT_EQ(h.place.left, c.place.left);
    EXPECT_EQ(h.place.top, c.place.top);
    EXPECT_EQ(h.place.right, c.place.right);
    EXPECT_EQ(h.place.bottom, c.place.bottom);
  }

  // After the handler's layout and the show: still frameless and layered, now topmost,
  // and the hosts still hidden.
  HWND s = g_seen.window;
  ASSERT_TRUE(IsWindow(s));
  EXPECT_EQ(StyleWithoutClipSiblings(s), 0x020A0000u | WS_VISIBLE);
  EXPECT_EQ(uint32_t(GetWindowLongA(s, GWL_EXSTYLE)), uint32_t(WS_EX_LAYERED | WS_EX_TOPMOST));
  EXPECT_NE(uikit::WindowSkin::Of(s), nullptr);
  for (int id : {100, 110}) EXPECT_FALSE(IsWindowVisible(GetDlgItem(s, id))) << id;

  DestroyWindow(s);
  rt::Shutdown();
}

}  // namespace
