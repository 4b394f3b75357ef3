// The run time in this process: windows loaded from a test archive, property reads and
// writes on real windows, the Esc key's pre-translation and the shared default icons.
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "runtime/runtime_internal.h"
#include "runtime/runtime_win.h"
#include "runtime/services.h"
#include "tests/win/programs/rt_program.h"

namespace {

constexpr uint32_t kWindowA = 0x52010001, kWindowB = 0x52010002, kWindowC = 0x52010003, kWindowD = 0x52010004;
constexpr uint32_t kWindowUnit = 0x06010000, kPlainUnit = 0x16000003, kKitUnit = 0x16000002;

const uint8_t kConstants[8] = {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'};

// A 32 x 32 monochrome cursor in the .cur file layout, hot spot (5, 9).
std::vector<uint8_t> CursorFile() {
  std::vector<uint8_t> d = {0, 0, 2, 0, 1, 0,                  // cursor file, one image
                            32, 32, 0, 0, 5, 0, 9, 0,          // size, hot spot
                            0x30, 0x01, 0, 0, 22, 0, 0, 0};    // 304 bytes at offset 22
  const uint8_t header[40] = {40, 0, 0, 0, 32, 0, 0, 0, 64, 0, 0, 0, 1, 0, 1, 0};
  d.insert(d.end(), header, header + 40);
  const uint8_t palette[8] = {0, 0, 0, 0, 255, 255, 255, 0};
  d.insert(d.end(), palette, palette + 8);
  d.insert(d.end(), 128, 0x00);  // colour bits
  d.insert(d.end(), 128, 0xF0);  // mask bits
  return d;
}

// One set-up per process, with three windows of the same shape and one whose units
// carry mouse pointers.
void SetUpOnce() {
  static std::unique_ptr<rttest::Program> program;
  if (program) return;
  forms::Archive model;
  const uint32_t all = forms::kFlagVisible | forms::kFlagDisabled | forms::kFlagTabStop;
  for (uint32_t number : {kWindowA, kWindowB, kWindowC}) {
    model.windows.push_back(rttest::MakeWindow(
        number, {rttest::MakeUnit(kWindowUnit, rttest::kWindowType, 50, 50, 377, 250, forms::kFlagVisible),
                 rttest::MakeUnit(kKitUnit, rttest::kKitType, 144, 96, 64, 64, all),
                 rttest::MakeUnit(kPlainUnit, rttest::kControlType, 0, 0, 48, 48, forms::kFlagVisible)}));
  }
  forms::Unit cross = rttest::MakeUnit(kPlainUnit, rttest::kControlType, 0, 0, 48, 48, forms::kFlagVisible);
  cross.head.mousePointer = {2, 0, 0, 0};  // the system's cross
  forms::Unit image = rttest::MakeUnit(kKitUnit, rttest::kKitType, 144, 96, 64, 64, 0);
  image.head.mousePointer = {0xFF, 0xFF, 0xFF, 0xFF};  // -1: an image follows
  const std::vector<uint8_t> file = CursorFile();
  image.head.mousePointer.insert(image.head.mousePointer.end(), file.begin(), file.end());
  model.windows.push_back(rttest::MakeWindow(
      kWindowD, {rttest::MakeUnit(kWindowUnit, rttest::kWindowType, 50, 50, 377, 250, forms::kFlagVisible), image,
                 cross}));
  program = std::make_unique<rttest::Program>(model);
  program->header.constants = kConstants;
  program->header.constantsLength = sizeof kConstants;
  rt::State().block = &program->header;
  rt::RunRoutine(rt::kRoutineSetUp, 0);
}

HWND Load(uint32_t number) {
  SetUpOnce();
  rt::LoadWindow(number);
  return static_cast<HWND>(rt::FindUnitSystemWindow(number, kWindowUnit));
}

int32_t Read(uint32_t window, uint32_t unit, int32_t property) {
  rt::CommandResult r{};
  rt::ReadProperty(window, unit, property, -1, &r);
  return static_cast<int32_t>(r.lo);
}

// Closes the window if a test left it open, so the next load starts from the form.
struct Closer {
  HWND hwnd;
  ~Closer() {
    if (IsWindow(hwnd)) DestroyWindow(hwnd);
  }
};

TEST(RuntimeWindow, OwnPropertiesStartAtTheirDefaults) {
  HWND hwnd = Load(kWindowA);
  ASSERT_TRUE(hwnd);
  Closer closer{hwnd};
  struct Case { int32_t property, value; } cases[] = {
      {9, 2}, {10, static_cast<int32_t>(0xFF000000)}, {12, 1}, {14, 0}, {15, 1}, {16, 0}, {17, 1},
      {18, 1}, {19, 1}, {21, 0}, {22, 1}, {23, 0}, {25, 0}, {26, 1}, {27, 0}, {28, 0}, {29, 0}, {30, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(Read(kWindowA, kWindowUnit, c.property), c.value) << c.property;
  for (int32_t text : {8, 24, 31}) {
    rt::CommandResult r{};
    rt::ReadProperty(kWindowA, kWindowUnit, text, -1, &r);
    ASSERT_EQ(r.type, rt::kArgText) << text;
    EXPECT_STREQ(reinterpret_cast<const char*>(r.lo), "") << text;
    rt::HeapRelease(reinterpret_cast<void*>(r.lo));
  }
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE)) & ~(WS_VISIBLE | WS_CLIPSIBLINGS), 0x02CA0000u);
}

TEST(RuntimeWindow, BackgroundIsButtonFaceUntilAColourIsWritten) {
  HWND hwnd = Load(kWindowA);
  ASSERT_TRUE(hwnd);
  Closer closer{hwnd};
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 400, 300);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc, bitmap);
  struct Case { uint32_t written; COLORREF expected; } cases[] = {
      {0xFF000000u, GetSysColor(COLOR_BTNFACE)},  // the default
      {0x000000FFu, RGB(255, 0, 0)},
      {0x00123456u, RGB(0x56, 0x34, 0x12)},
  };
  for (const Case& c : cases) {
    rt::WriteProperty(kWindowA, kWindowUnit, 10, -1, c.written, 0);
    SetPixel(dc, 3, 3, RGB(1, 2, 3));
    EXPECT_EQ(SendMessageA(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0), 1);
    EXPECT_EQ(GetPixel(dc, 3, 3), c.expected) << std::hex << c.written;
  }
  rt::WriteProperty(kWindowA, kWindowUnit, 10, -1, 0xFF000000u, 0);
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
}

TEST(RuntimeWindow, GeometryWritesAreLimitedStoredAndApplied) {
  HWND hwnd = Load(kWindowA);
  ASSERT_TRUE(hwnd);
  Closer closer{hwnd};
  struct Case { int32_t property, written, stored; } limits[] = {
      {0, -40000, -32627}, {1, 40000, 32627}, {2, -3, 0}, {3, 99999, 32627},
  };
  for (const Case& c : limits) {
    rt::WriteProperty(kWindowA, kWindowUnit, c.property, -1, static_cast<uint32_t>(c.written), 0);
    EXPECT_EQ(Read(kWindowA, kWindowUnit, c.property), c.stored) << c.property;
  }
  // In-range values reach the system window: outer size and screen place.
  const int32_t values[] = {10, 20, 300, 200};
  for (int32_t p = 3; p >= 0; --p) rt::WriteProperty(kWindowA, kWindowUnit, p, -1, values[p], 0);
  RECT r;
  GetWindowRect(hwnd, &r);
  EXPECT_EQ(r.left, 10);
  EXPECT_EQ(r.top, 20);
  EXPECT_EQ(r.right - r.left, 300);
  EXPECT_EQ(r.bottom - r.top, 200);
  // A control is placed in its window's client area.
  rt::WriteProperty(kWindowA, kPlainUnit, 0, -1, 5, 0);
  rt::WriteProperty(kWindowA, kPlainUnit, 1, -1, 6, 0);
  HWND plain = static_cast<HWND>(rt::FindUnitSystemWindow(kWindowA, kPlainUnit));
  GetWindowRect(plain, &r);
  MapWindowPoints(nullptr, hwnd, reinterpret_cast<POINT*>(&r), 2);
  EXPECT_EQ(r.left, 5);
  EXPECT_EQ(r.top, 6);
  EXPECT_EQ(r.right - r.left, 48);
}

TEST(RuntimeWindow, KitControlsStayHiddenAndOwnPropertiesArePacked) {
  HWND hwnd = Load(kWindowA);
  ASSERT_TRUE(hwnd);
  Closer closer{hwnd};
  HWND kit = static_cast<HWND>(rt::FindUnitSystemWindow(kWindowA, kKitUnit));
  ASSERT_TRUE(kit);
  for (uint32_t value : {1u, 0u, 1u}) {
    rt::WriteProperty(kWindowA, kKitUnit, 5, -1, value, 0);
    EXPECT_FALSE(IsWindowVisible(kit)) << value;
    EXPECT_EQ(Read(kWindowA, kKitUnit, 5), static_cast<int32_t>(value));
  }
  // Property 8 is a truth value, 9 a count: the type sees the packed value.
  struct Case { int32_t property; uint32_t written; int32_t seen; } cases[] = {
      {8, 7, 1}, {8, 0, 0}, {9, static_cast<uint32_t>(-5), 0}, {9, 12, 12},
  };
  for (const Case& c : cases) {
    rt::WriteProperty(kWindowA, kPlainUnit, c.property, -1, c.written, 0);
    EXPECT_EQ(Read(kWindowA, kPlainUnit, c.property), c.seen) << c.property << " " << c.written;
  }
  // The window's caption goes to its system window.
  rt::WriteProperty(kWindowA, kWindowUnit, 8, -1, static_cast<uint32_t>(reinterpret_cast<uintptr_t>("abc")), 0);
  char text[16] = {};
  GetWindowTextA(hwnd, text, sizeof text);
  EXPECT_STREQ(text, "abc");
}

// What the focused control answers to WM_GETDLGCODE in the Esc cases.
WNDPROC g_controlEarlierProc = nullptr;
LRESULT g_controlDialogCode = 0;
LRESULT CALLBACK DialogCodeProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_GETDLGCODE) return g_controlDialogCode;
  return CallWindowProcA(g_controlEarlierProc, h, m, w, l);
}

TEST(RuntimeWindow, EscapeWithoutModifiersClosesTheWindow) {
  // focus: -1 leaves the focus alone; otherwise the plain control has the focus and
  // answers WM_GETDLGCODE with this code.
  struct Case { const char* name; int modifier; bool toControl; bool closes; LRESULT focus = -1; } cases[] = {
      {"alone", 0, false, true},
      {"alone, to a control", 0, true, true},
      {"with Ctrl", VK_CONTROL, false, false},
      {"with Shift", VK_SHIFT, false, false},
      {"with Alt", VK_MENU, false, false},
      {"to a focused control that wants no key", 0, true, true, 0},
      {"to a focused control that wants every key", 0, true, false, DLGC_WANTALLKEYS},  // = DLGC_WANTMESSAGE
  };
  for (const Case& c : cases) {
    HWND hwnd = Load(kWindowB);
    ASSERT_TRUE(hwnd) << c.name;
    Closer closer{hwnd};
    if (c.focus >= 0) {
      HWND control = static_cast<HWND>(rt::FindUnitSystemWindow(kWindowB, kPlainUnit));
      g_controlDialogCode = c.focus;
      g_controlEarlierProc = reinterpret_cast<WNDPROC>(
          SetWindowLongPtrA(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&DialogCodeProc)));
      SetFocus(control);
      ASSERT_EQ(GetFocus(), control) << c.name;
    }
    BYTE keys[256] = {};
    if (c.modifier) keys[c.modifier] = 0x80;
    ASSERT_TRUE(SetKeyboardState(keys));
    MSG msg{};
    msg.hwnd = c.toControl ? static_cast<HWND>(rt::FindUnitSystemWindow(kWindowB, kPlainUnit)) : hwnd;
    msg.message = c.modifier == VK_MENU ? WM_SYSKEYDOWN : WM_KEYDOWN;
    msg.wParam = VK_ESCAPE;
    EXPECT_EQ(rt::PreTranslateMessage(msg), c.closes) << c.name;
    EXPECT_EQ(IsWindow(hwnd) == FALSE, c.closes) << c.name;
    // Another key is never taken.
    if (IsWindow(hwnd)) {
      msg.wParam = VK_RETURN;
      EXPECT_FALSE(rt::PreTranslateMessage(msg)) << c.name;
    }
  }
  BYTE none[256] = {};
  SetKeyboardState(none);
}

int g_helperMessages = 0;
LRESULT CALLBACK HelperProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_APP + 1) ++g_helperMessages;
  return DefWindowProcA(h, m, w, l);
}

TEST(RuntimeWindow, LoadingDispatchesWaitingMessagesButLeavesTheQuitMessage) {
  SetUpOnce();
  WNDCLASSA wc{};
  wc.lpfnWndProc = HelperProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "RtLoadHelper";
  RegisterClassA(&wc);
  HWND helper = CreateWindowExA(0, "RtLoadHelper", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(helper);
  PostMessageA(helper, WM_APP + 1, 0, 0);
  PostQuitMessage(5);
  PostMessageA(helper, WM_APP + 1, 0, 0);
  HWND hwnd = Load(kWindowA);
  Closer closer{hwnd};
  EXPECT_TRUE(hwnd);
  EXPECT_EQ(g_helperMessages, 2);
  MSG msg{};
  EXPECT_TRUE(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(msg.wParam, 5u);
  DestroyWindow(helper);
}

void CALLBACK QuitWithGuardCode(HWND, UINT, UINT_PTR, DWORD) { PostQuitMessage(99); }

TEST(RuntimeWindow, TheMessageLoopClosesOnEscapeAndEndsWithTheQuitCode) {
  HWND hwnd = Load(kWindowB);
  ASSERT_TRUE(hwnd);
  Closer closer{hwnd};
  BYTE none[256] = {};
  SetKeyboardState(none);
  // The key reaches the loop as any posted key would; the window closes, the end of its
  // destruction posts the quit message and the loop returns.
  PostMessageA(hwnd, WM_KEYDOWN, VK_ESCAPE, 1);
  rt::State().quitCode = -1;
  // Should the key not close the window, the loop still ends, with another code.
  const UINT_PTR guard = SetTimer(nullptr, 0, 15000, &QuitWithGuardCode);
  rt::RunMessageLoop();
  KillTimer(nullptr, guard);
  EXPECT_FALSE(IsWindow(hwnd));
  EXPECT_EQ(rt::State().quitCode, 0);
  // Leave this thread as other tests expect it: no loop, nothing waiting.
  rt::State().loopStarted = false;
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
  }
}

TEST(RuntimeWindow, WindowsShareTheDefaultIconsWhichOutliveEachWindow) {
  HWND b = Load(kWindowB), c = Load(kWindowC);
  ASSERT_TRUE(b && c);
  Closer closeB{b}, closeC{c};
  const auto icon = [](HWND h, WPARAM size) {
    return reinterpret_cast<HICON>(SendMessageA(h, WM_GETICON, size, 0));
  };
  HICON big = icon(b, ICON_BIG), small = icon(b, ICON_SMALL);
  EXPECT_TRUE(big);
  EXPECT_TRUE(small);
  EXPECT_NE(big, small);
  EXPECT_EQ(big, rt::DefaultIcon(true));
  EXPECT_EQ(small, rt::DefaultIcon(false));
  EXPECT_EQ(icon(c, ICON_BIG), big);
  EXPECT_EQ(icon(c, ICON_SMALL), small);
  DestroyWindow(b);
  ICONINFO info{};
  ASSERT_TRUE(GetIconInfo(big, &info));
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
  EXPECT_EQ(icon(c, ICON_BIG), big);
  const auto size = [](HICON h) {
    ICONINFO i{};
    GetIconInfo(h, &i);
    BITMAP bm{};
    GetObjectA(i.hbmColor ? i.hbmColor : i.hbmMask, sizeof bm, &bm);
    if (i.hbmColor) DeleteObject(i.hbmColor);
    if (i.hbmMask) DeleteObject(i.hbmMask);
    return bm.bmWidth;
  };
  EXPECT_EQ(size(big), 32);
  EXPECT_EQ(size(small), 16);
}

TEST(RuntimeWindow, DestroyedWindowPutsBackItsFormValuesAndCanBeLoadedAgain) {
  HWND first = Load(kWindowC);
  ASSERT_TRUE(first);
  rt::WriteProperty(kWindowC, kPlainUnit, 0, -1, 33, 0);
  EXPECT_EQ(Read(kWindowC, kPlainUnit, 0), 33);
  DestroyWindow(first);
  EXPECT_EQ(rt::FindUnitSystemWindow(kWindowC, kWindowUnit), nullptr);
  HWND second = Load(kWindowC);
  ASSERT_TRUE(second);
  Closer closer{second};
  EXPECT_EQ(Read(kWindowC, kPlainUnit, 0), 0);  // the form's value again
  // Loading a loaded window again makes no second system window.
  rt::LoadWindow(kWindowC);
  EXPECT_EQ(rt::FindUnitSystemWindow(kWindowC, kWindowUnit), second);
}

TEST(RuntimeWindow, UnitListIsSavedAndRestoredAroundALoad) {
  HWND first = Load(kWindowC);
  ASSERT_TRUE(first);
  // Writes during the window's life change the loaded units' values...
  rt::WriteProperty(kWindowC, kWindowUnit, 2, -1, 1920, 0);
  rt::WriteProperty(kWindowC, kKitUnit, 0, -1, 928, 0);
  rt::WriteProperty(kWindowC, kPlainUnit, 1, -1, 17, 0);
  EXPECT_EQ(Read(kWindowC, kWindowUnit, 2), 1920);
  EXPECT_EQ(Read(kWindowC, kKitUnit, 0), 928);
  DestroyWindow(first);
  // ...and the next load starts from the form's values again, every unit of it.
  HWND second = Load(kWindowC);
  ASSERT_TRUE(second);
  Closer closer{second};
  EXPECT_EQ(Read(kWindowC, kWindowUnit, 2), 377);
  EXPECT_EQ(Read(kWindowC, kKitUnit, 0), 144);
  EXPECT_EQ(Read(kWindowC, kKitUnit, 1), 96);
  EXPECT_EQ(Read(kWindowC, kPlainUnit, 1), 0);
  RECT r{};
  GetWindowRect(second, &r);
  EXPECT_EQ(r.right - r.left, 377);
  EXPECT_EQ(r.bottom - r.top, 250);
}

TEST(RuntimeWindow, UnitsShowTheMousePointersOfTheirData) {
  HWND hwnd = Load(kWindowD);
  ASSERT_TRUE(hwnd);
  Closer closer{hwnd};
  const auto cursorOver = [&hwnd](HWND unit) {
    SetCursor(nullptr);
    const LRESULT taken = SendMessageA(hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(unit), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    return taken ? GetCursor() : nullptr;
  };
  HWND cross = static_cast<HWND>(rt::FindUnitSystemWindow(kWindowD, kPlainUnit));
  HWND image = static_cast<HWND>(rt::FindUnitSystemWindow(kWindowD, kKitUnit));
  EXPECT_EQ(cursorOver(cross), LoadCursorA(nullptr, MAKEINTRESOURCEA(32515)));
  // What a pointer handle still is: whether it lives, is an icon, and its hot spot.
  struct PointerInfo {
    bool alive = false, icon = false;
    DWORD x = 0, y = 0;
  };
  const auto pointerInfo = [](HCURSOR c) {
    ICONINFO info{};
    if (!GetIconInfo(c, &info)) return PointerInfo{};
    if (info.hbmColor) DeleteObject(info.hbmColor);
    if (info.hbmMask) DeleteObject(info.hbmMask);
    return PointerInfo{true, info.fIcon != FALSE, info.xHotspot, info.yHotspot};
  };
  HCURSOR own = cursorOver(image);
  ASSERT_TRUE(own);
  PointerInfo info = pointerInfo(own);
  ASSERT_TRUE(info.alive);
  EXPECT_FALSE(info.icon);
  EXPECT_EQ(info.x, 5u);
  EXPECT_EQ(info.y, 9u);
  // A new pointer written to the unit replaces the cursor the run time made, which goes.
  const uint8_t ibeam[4] = {3, 0, 0, 0};
  rt::WriteProperty(kWindowD, kKitUnit, 7, -1, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(ibeam)), 4);
  EXPECT_EQ(cursorOver(image), LoadCursorA(nullptr, MAKEINTRESOURCEA(32513)));
  EXPECT_FALSE(pointerInfo(own).alive);
  // Kind 14 is the run time's own hand, made for the unit (the fingertip is its hot
  // spot) and destroyed when another pointer replaces it; the system's hand
  // identifier is no kind at all.
  const uint8_t hand[4] = {14, 0, 0, 0}, systemHand[4] = {0x89, 0x7F, 0, 0};
  rt::WriteProperty(kWindowD, kKitUnit, 7, -1, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(hand)), 4);
  HCURSOR runtimeHand = cursorOver(image);
  ASSERT_TRUE(runtimeHand);
  EXPECT_NE(runtimeHand, LoadCursorA(nullptr, MAKEINTRESOURCEA(32649)));
  info = pointerInfo(runtimeHand);
  ASSERT_TRUE(info.alive);
  EXPECT_FALSE(info.icon);
  EXPECT_EQ(info.x, 5u);
  EXPECT_EQ(info.y, 0u);
  rt::WriteProperty(kWindowD, kKitUnit, 7, -1, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(systemHand)), 4);
  EXPECT_EQ(cursorOver(image), nullptr);
  EXPECT_FALSE(pointerInfo(runtimeHand).alive);
  rt::WriteProperty(kWindowD, kKitUnit, 7, -1, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(ibeam)), 4);
  // The window itself has kind 0: the class's pointer (or none), not one of the units'.
  SetCursor(nullptr);
  SendMessageA(hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  EXPECT_NE(GetCursor(), own);
  EXPECT_NE(GetCursor(), LoadCursorA(nullptr, MAKEINTRESOURCEA(32515)));
  // The next load makes the image cursor afresh; closing the window destroys it.
  DestroyWindow(hwnd);
  hwnd = Load(kWindowD);
  ASSERT_TRUE(hwnd);
  closer.hwnd = hwnd;
  own = cursorOver(static_cast<HWND>(rt::FindUnitSystemWindow(kWindowD, kKitUnit)));
  ASSERT_TRUE(own);
  ASSERT_TRUE(pointerInfo(own).alive);
  DestroyWindow(hwnd);
  EXPECT_FALSE(pointerInfo(own).alive);
}

TEST(RuntimeServices, HeapBlocksAreZeroedAndConstantsAreNeverFreedOrResized) {
  SetUpOnce();
  auto* p = static_cast<uint8_t*>(rt::HeapAllocate(16));
  ASSERT_TRUE(p);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(p[i], 0) << i;
  p[0] = 42;
  p = static_cast<uint8_t*>(rt::HeapReallocate(p, 4096));
  ASSERT_TRUE(p);
  EXPECT_EQ(p[0], 42);
  EXPECT_EQ(p[4095], 0);
  rt::HeapRelease(p);
  rt::HeapRelease(nullptr);
  // A constant handed to the heap services stays where it is: releasing it does nothing,
  // resizing gives a copy of what lies between it and the end of the constants.
  const void* constant = kConstants + 5;
  rt::HeapRelease(const_cast<void*>(constant));
  auto* copy = static_cast<uint8_t*>(rt::HeapReallocate(const_cast<void*>(constant), 8));
  ASSERT_NE(copy, constant);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(copy), 3), "fgh");
  EXPECT_EQ(copy[3], 0);  // nothing read beyond the constants
  rt::HeapRelease(copy);
  EXPECT_EQ(kConstants[5], 'f');
}

void FillCommand(rt::CommandResult* result, int32_t count, const rt::TypedArg* args) {
  // Sees a zeroed result, then answers with its argument count and first value.
  if (result->lo == 0 && result->hi == 0 && result->type == 0) *result = {static_cast<uint32_t>(count), args[0].lo, 1};
}

TEST(RuntimeServices, CommandsStartFromAZeroedResult) {
  const rt::TypedArg args[2] = {{77, 0, rt::kArgInteger}, {0, 0, rt::kArgOmitted}};
  rt::CommandResult result{0xDEAD, 0xBEEF, 0xFFFF};
  rt::CallCommand(&FillCommand, &result, 2, args);
  EXPECT_EQ(result.lo, 2u);
  EXPECT_EQ(result.hi, 77u);
  EXPECT_EQ(result.type, 1u);
}

}  // namespace
