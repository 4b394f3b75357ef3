// Child program for the run time's life-cycle tests: one window of the window type with
// a plain test control and a kit-drawn test control. The mode (first argument) picks
// what goes wrong, if anything; everything the run time does to the program's routines
// is written to the file named by RT_LOG.
#include <windows.h>
#include <objbase.h>

#include <cstring>
#include <memory>
#include <string>

#include "runtime/runtime_internal.h"
#include "runtime/runtime_win.h"
#include "tests/win/programs/rt_program.h"

namespace {

constexpr uint32_t kWindow = 0x52010001;
constexpr uint32_t kWindowUnit = 0x06010000;
constexpr uint32_t kMenuItem = 0x26000001;  // a menu item: never created, has no type
std::string g_mode;
std::unique_ptr<rttest::Program> g_program;

int32_t OnCreated() {
  HWND window = static_cast<HWND>(rt::FindUnitSystemWindow(kWindow, kWindowUnit));
  rttest::Log("event 0 visible %d", IsWindowVisible(window) ? 1 : 0);
  if (g_mode.rfind("show-", 0) == 0) {
    // "show-R-P": the start position P (property 18) written before the first show.
    rt::WriteProperty(kWindow, kWindowUnit, 18, -1, static_cast<uint32_t>(g_mode[7] - '0'), 0);
  }
  if (g_mode == "error") rt::ReportError(6);
  if (g_mode == "error-after-quit") {
    // A quit message already waiting must not close the error box before it is seen.
    PostQuitMessage(0);
    rt::ReportError(6);
  }
  if (g_mode == "destroy") DestroyWindow(window);
  if (g_mode == "exit") rt::ExitProgram(7);
  if (g_mode == "write-no-window") {
    // The control's type frees its object with its window; the run time must not reach
    // it, and a write of the type's own property finds no window.
    DestroyWindow(GetDlgItem(window, 100));
    rt::WriteProperty(kWindow, 0x16000003, 0, -1, 9, 0);
    rttest::Log("geometry write stored");
    rt::WriteProperty(kWindow, 0x16000003, 8, -1, 1, 0);
  }
  // Events raised for what the window does not hold, or for a unit without a type.
  struct { const char* mode; uint32_t window, unit; } bad[] = {
      {"event-window", 0x52010077, kWindowUnit},
      {"event-unit", kWindow, 0x16000077},
      {"event-type", kWindow, kMenuItem},
  };
  for (const auto& b : bad) {
    if (g_mode != b.mode) continue;
    rt::RaiseEventArgs args{b.window, b.unit, 0, 0, nullptr};
    rt::NotifySystem(rt::kNotifyRaiseEvent, reinterpret_cast<intptr_t>(&args), 0);
  }
  return 0;
}
// The close events answer 0 to refuse the close: in the refusing modes, the first
// close request only.
int g_refusals = 0;
int32_t CloseAnswer(const char* refusingMode) {
  if (g_mode == refusingMode && g_refusals == 0) {
    ++g_refusals;
    rttest::Log("refused");
    return 0;
  }
  return 1;
}
int32_t OnClose() {
  rttest::Log("event 1");
  return CloseAnswer("refuse-1");
}
int32_t OnDestroyed() {
  rttest::Log("event 2");
  return 0;
}
int32_t OnMoved() {
  rttest::Log("event 3");
  return 0;
}
int32_t OnSized() {
  rttest::Log("event 4");
  return 0;
}
int32_t OnCloseQuery() {
  rttest::Log("event 12");
  return CloseAnswer("refuse-12");
}
void OnShutdown() { rttest::Log("shutdown"); }

// Hooks that write down each call. In mode "hooks-available" the bind hook answers 1
// and "RemovePlayer" is found; in mode "hooks" nothing is available.
intptr_t RecordingHook(const char* name) {
  rttest::Log("hook %s", name ? name : "(bind)");
  if (g_mode != "hooks-available") return 0;
  return !name ? 1 : std::strcmp(name, "RemovePlayer") == 0 ? 0x1234 : 0;
}
void RecordingRelease() { rttest::Log("release"); }

void LookUp(const char* when) {
  for (auto [binding, name] : {std::pair{rt::kMediaLibrary, "RemovePlayer"}, {rt::kDatabaseLibrary, "OpenDatabase"},
                               {rt::kThirdLibrary, "RemovePlayer"}}) {
    const intptr_t found = rt::LookUpOptionalFunction(binding, name);
    rttest::Log("%s %d %s %d", when, int(binding), name, int(found));
  }
}

int32_t Start() {
  const bool hooks = g_mode.rfind("hooks", 0) == 0;
  if (hooks) LookUp("before");
  rt::RunRoutine(rt::kRoutineSetUp, 0);
  if (hooks) {
    LookUp("after");
    LookUp("again");
  }
  // The set-up made the program's directory current and initialised OLE on this thread.
  char module[MAX_PATH] = {}, current[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, module, MAX_PATH);
  *std::strrchr(module, '\\') = 0;
  GetCurrentDirectoryA(MAX_PATH, current);
  const HRESULT ole = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  if (SUCCEEDED(ole)) CoUninitialize();
  rttest::Log("set-up done cwd-is-program-dir %d ole-already %d", lstrcmpiA(module, current) == 0 ? 1 : 0,
              ole == S_FALSE ? 1 : 0);
  rt::RunRoutine(rt::kRoutineAddShutdown, reinterpret_cast<intptr_t>(&OnShutdown));
  rt::RunRoutine(rt::kRoutineAddShutdown, reinterpret_cast<intptr_t>(&OnShutdown));  // kept once
  if (g_mode == "write-unloaded") rt::WriteProperty(kWindow, kWindowUnit, 0, -1, 5, 0);
  rt::LoadWindow(g_mode == "unknown" ? 0x52010009 : kWindow);
  rttest::Log("load returned");
  if (g_mode == "focus") {
    HWND window = static_cast<HWND>(rt::FindUnitSystemWindow(kWindow, kWindowUnit));
    rttest::Log("focus after load on the window %d", GetFocus() == window ? 1 : 0);
    DestroyWindow(window);
  }
  if (g_mode.rfind("show-", 0) == 0) {
    HWND window = static_cast<HWND>(rt::FindUnitSystemWindow(kWindow, kWindowUnit));
    rttest::Log("first show visible %d minimised %d maximised %d", IsWindowVisible(window) ? 1 : 0,
                IsIconic(window) ? 1 : 0, IsZoomed(window) ? 1 : 0);
    DestroyWindow(window);
  }
  if (g_mode == "shutdown") {
    // The default icons outlive the window and go with the run time's shut-down, which
    // the application exit then finds already done.
    HWND window = static_cast<HWND>(rt::FindUnitSystemWindow(kWindow, kWindowUnit));
    const HICON icons[2] = {reinterpret_cast<HICON>(SendMessageA(window, WM_GETICON, ICON_BIG, 0)),
                            reinterpret_cast<HICON>(SendMessageA(window, WM_GETICON, ICON_SMALL, 0))};
    HWND owner = rt::State().ownerWindow;  // this process's; other programs may have theirs
    const auto valid = [](HICON icon) {
      ICONINFO info{};
      if (!icon || !GetIconInfo(icon, &info)) return 0;
      DeleteObject(info.hbmColor);
      DeleteObject(info.hbmMask);
      return 1;
    };
    DestroyWindow(window);
    rttest::Log("after close icons %d %d owner %d", valid(icons[0]), valid(icons[1]), IsWindow(owner) ? 1 : 0);
    rt::Shutdown();
    rttest::Log("after shut-down icons %d %d owner %d", valid(icons[0]), valid(icons[1]), IsWindow(owner) ? 1 : 0);
    return 0;
  }
  rt::RunMessageLoop();
  rttest::Log("loop returned");
  if (g_mode == "destroy") {
    // A quit message posted for the window that went before the loop would wait here.
    MSG quit;
    rttest::Log("quit waiting %d", PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) ? 1 : 0);
  }
  return 0;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  g_mode = __argc > 1 ? __argv[1] : "normal";
  if (g_mode.rfind("hooks", 0) == 0) rt::InstallLibraryHooks(&RecordingHook, &RecordingRelease);
  rttest::g_destroyWindowInCreate = g_mode == "destroy-in-create";
  rttest::g_focusOnLoaded = g_mode == "focus";
  forms::Unit window = rttest::MakeUnit(kWindowUnit, rttest::kWindowType, 50, 50, 377, 250, forms::kFlagVisible);
  rttest::Bind(window, 0, &OnCreated);
  rttest::Bind(window, 1, &OnClose);
  rttest::Bind(window, 2, &OnDestroyed);
  rttest::Bind(window, 3, &OnMoved);
  rttest::Bind(window, 4, &OnSized);
  rttest::Bind(window, 12, &OnCloseQuery);
  forms::Unit extraUnit;
  const uint32_t all = forms::kFlagVisible | forms::kFlagDisabled | forms::kFlagTabStop;
  // A unit whose type number finds no type: the load fails after the window exists.
  if (g_mode == "no-type")
    extraUnit = rttest::MakeUnit(0x16000009, 0x00020009, 0, 0, 10, 10, 0);
  forms::Unit menuItem;
  menuItem.number = kMenuItem;
  menuItem.isMenuItem = true;
  menuItem.rawBody = {0, 0, 0, 0};
  forms::Archive model;
  model.windows.push_back(rttest::MakeWindow(
      kWindow, {window, rttest::MakeUnit(0x16000002, rttest::kKitType, 144, 96, 64, 64, all),
                rttest::MakeUnit(0x16000003, rttest::kControlType, 0, 0, 48, 48, all), menuItem}));
  if (extraUnit.number) model.windows[0].units.push_back(extraUnit);
  // A unit list without the window's record 0.
  if (g_mode == "no-units") model.windows[0].units.clear();
  g_program = std::make_unique<rttest::Program>(model, g_mode == "badarchive" ? 3 : 0);
  // "show-R-P" runs in run mode R.
  if (g_mode.rfind("show-", 0) == 0) g_program->header.runMode = static_cast<uint32_t>(g_mode[5] - '0');
  return rt::RunApplication(&g_program->header, &Start);
}
