#pragma once
// A small program data block for the run time's tests: the core library with its window
// type, a test library with two control types that record what the run time does to
// them, and a window-template archive written from a model. Used by the rt_*.exe child
// programs and by in-process Wine tests.
#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "forms/archive.h"
#include "forms/archive_writer.h"
#include "runtime/data_block.h"
#include "runtime/services.h"

namespace rttest {

// Appends one line to the file named by RT_LOG (nothing when it is not set).
inline void Log(const char* format, ...) {
  char path[MAX_PATH];
  if (!GetEnvironmentVariableA("RT_LOG", path, sizeof path)) return;
  char line[512];
  va_list args;
  va_start(args, format);
  vsnprintf(line, sizeof line, format, args);
  va_end(args);
  if (FILE* f = std::fopen(path, "a")) {
    std::fprintf(f, "%s\n", line);
    std::fclose(f);
  }
}

constexpr uint32_t kControlType = 0x00020001;  // test library, type 1: a plain child window
constexpr uint32_t kKitType = 0x00020002;      // test library, type 2: state word 0x8000
constexpr uint32_t kWindowType = 0x00010001;
constexpr char kControlClass[] = "RtTestControl";

// A unit of a test control type.
struct ControlUnit {
  rt::UnitObject object{};
  uint32_t unitNumber = 0;
  int32_t value8 = 0;
};

// Set by a test: every control takes the focus at the run time's last word after loading.
inline bool g_focusOnLoaded = false;

inline LRESULT CALLBACK ControlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* unit = reinterpret_cast<ControlUnit*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  if (unit && (message == 0x806F || message == 0x8004 || message == 0x8076))
    Log("unit %08X msg %04X", unit->unitNumber, message);
  if (message == 0x8076 && g_focusOnLoaded) SetFocus(hwnd);
  if (message == WM_NCDESTROY && unit) {
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
    delete unit;
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

// The window procedure in place before a test control took the window over.
inline WNDPROC g_earlierWindowProc = nullptr;

// Sits on top of the run time's procedure, as a skin control would, and records the
// window's private messages and shows.
inline LRESULT CALLBACK WindowWatchProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == 0x806F || message == 0x8004 || message == 0x8076) Log("window msg %04X", message);
  if (message == WM_SHOWWINDOW) Log("window show %u", static_cast<unsigned>(wParam));
  WNDPROC earlier = g_earlierWindowProc;
  if (message == WM_NCDESTROY) {
    LRESULT r = CallWindowProcA(earlier, hwnd, message, wParam, lParam);
    SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(earlier));
    return r;
  }
  return CallWindowProcA(earlier, hwnd, message, wParam, lParam);
}

// Set by a test: the first control destroys its window while it is being created.
inline bool g_destroyWindowInCreate = false;

inline rt::UnitObject* CreateControl(const rt::CreateUnitArgs* a) {
  static bool registered = false;
  if (!registered) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = ControlProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = kControlClass;
    RegisterClassA(&wc);
    registered = true;
  }
  HWND parent = static_cast<HWND>(a->ownerOrParent);
  Log("create unit %08X id %u style %08X parent-is-window %d at %d,%d %dx%d", a->unitNumber,
      a->menuOrControlId, a->styleBits, parent && GetWindow(parent, GW_OWNER) == nullptr && IsWindow(parent) ? 1 : 0,
      a->left, a->top, a->width, a->height);
  // Creation sets off a move of the window and an explicit event: both must be held back.
  if (!g_earlierWindowProc) {
    g_earlierWindowProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(parent, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WindowWatchProc)));
    RECT r;
    GetWindowRect(parent, &r);
    SetWindowPos(parent, nullptr, r.left + 1, r.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowPos(parent, nullptr, r.left, r.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    rt::RaiseEventArgs raise{a->windowNumber, 0x06010000, 3, 0, nullptr};
    Log("notify during creation %d", rt::NotifySystem(rt::kNotifyRaiseEvent, reinterpret_cast<intptr_t>(&raise), 0));
  }
  if (g_destroyWindowInCreate) {
    g_destroyWindowInCreate = false;
    DestroyWindow(parent);
  }
  auto* unit = new ControlUnit;
  unit->unitNumber = a->unitNumber;
  HWND hwnd = CreateWindowExA(0, kControlClass, "", a->styleBits | WS_CHILD | WS_CLIPSIBLINGS, a->left, a->top,
                              a->width, a->height, parent, reinterpret_cast<HMENU>(static_cast<uintptr_t>(a->menuOrControlId)),
                              GetModuleHandleA(nullptr), nullptr);
  if (!hwnd) {
    delete unit;
    return nullptr;
  }
  SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(unit));
  unit->object.systemWindow = hwnd;
  return &unit->object;
}

inline void WriteControl(rt::UnitObject* object, int32_t property, const rt::PackedValue* value) {
  auto* unit = reinterpret_cast<ControlUnit*>(object);
  Log("write unit %08X property %d type %d value %d", unit->unitNumber, property, value->valueType, value->integer);
  unit->value8 = value->integer;
}

inline void ReadControl(rt::UnitObject* object, int32_t, rt::PackedValue* value) {
  value->integer = reinterpret_cast<ControlUnit*>(object)->value8;
}

inline void* ControlInterface(int32_t operation) {
  switch (operation) {
    case rt::kOpCreateUnit: return reinterpret_cast<void*>(&CreateControl);
    case rt::kOpWriteProperty: return reinterpret_cast<void*>(&WriteControl);
    case rt::kOpReadProperty: return reinterpret_cast<void*>(&ReadControl);
    default: return nullptr;
  }
}

// Code 1 brings the run time's notification entry, which answers the run mode.
inline int32_t TestLibraryNotify(int32_t code, intptr_t entry, intptr_t) {
  if (code == rt::kNotifyLibraryStart && entry)
    Log("library notify %d run mode %d", code, reinterpret_cast<rt::NotifyRoutine>(entry)(rt::kNotifyGetRunMode, 0, 0));
  else
    Log("library notify %d", code);
  return 0;
}

// Handler bound to a unit event: the handler base is 0, so the stored offset is the
// routine's own address.
inline uint32_t Offset(rt::EventHandler handler) {
  return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(handler));
}

inline forms::Unit MakeUnit(uint32_t number, uint32_t type, int32_t left, int32_t top, int32_t width,
                            int32_t height, uint32_t flags) {
  forms::Unit u;
  u.number = number;
  u.head.typeNumber = type;
  u.head.left = left;
  u.head.top = top;
  u.head.width = width;
  u.head.height = height;
  u.head.flags = flags;
  u.head.mousePointer = {0, 0, 0, 0};
  return u;
}

// A handler's 32-bit result is its answer (0 refuses a close).
inline void Bind(forms::Unit& unit, uint32_t event, rt::EventHandler handler) {
  forms::EventBinding b;
  b.event = event;
  b.offset = Offset(handler);
  unit.head.events.push_back(b);
}

// The whole test program: libraries, types, descriptors and the archive bytes, kept
// alive for the process.
struct Program {
  std::vector<rt::PropertyDescriptor> windowProperties, controlProperties;
  rt::DataTypeRecord coreTypes[1]{};
  rt::DataTypeRecord testTypes[2]{};
  rt::LibraryRecord core{}, test{}, silent{};
  // The list also holds an empty entry and a library without notify routine: the run
  // time skips both at start and at the end.
  const rt::LibraryRecord* libraries[4]{};
  std::vector<uint8_t> archive;
  rt::DataBlockHeader header{};

  explicit Program(const forms::Archive& model, int archiveCut = 0) {
    auto descriptor = [](int16_t type, uint16_t flags) {
      rt::PropertyDescriptor d;
      d.valueType = type;
      d.flags = flags;
      return d;
    };
    const int16_t common[8] = {1001, 1001, 1001, 1001, 1005, 1003, 1003, 1011};
    const int16_t windowOwn[24] = {1005, 1006, 1017, 1009, 1006, 1012, 1006, 1003, 1003, 1003, 1006, 1003,
                                   1010, 1003, 1003, 1003, 1016, 1001, 1003, 1003, 1006, 1003, 1003, 1005};
    for (int16_t c : common) windowProperties.push_back(descriptor(c, 0xE000));
    for (int16_t c : windowOwn) windowProperties.push_back(descriptor(c, 0x8000));
    for (int16_t c : common) controlProperties.push_back(descriptor(c, 0xE000));
    controlProperties.push_back(descriptor(1003, 0));  // 8: a truth value
    controlProperties.push_back(descriptor(1006, 0));  // 9: a count

    coreTypes[0].name = "\xB4\xB0\xBF\xDA";  // 窗口
    coreTypes[0].englishName = "window";
    coreTypes[0].stateWord = 0x800000D0;
    coreTypes[0].propertyCount = static_cast<uint32_t>(windowProperties.size());
    coreTypes[0].properties = windowProperties.data();
    coreTypes[0].interfaceRoutine = &rt::WindowTypeInterface;
    for (int i = 0; i < 2; ++i) {
      testTypes[i].name = i == 0 ? "RtControl" : "RtKitControl";
      testTypes[i].englishName = testTypes[i].name;
      testTypes[i].stateWord = i == 0 ? 0x40 : 0x8040;
      testTypes[i].propertyCount = static_cast<uint32_t>(controlProperties.size());
      testTypes[i].properties = controlProperties.data();
      testTypes[i].interfaceRoutine = &ControlInterface;
    }
    core.formatTag = 20000101;
    core.name = "core";
    core.dataTypeCount = 1;
    core.dataTypes = coreTypes;
    core.notify = &rt::CoreNotify;
    test.formatTag = 20000101;
    test.name = "test";
    test.dataTypeCount = 2;
    test.dataTypes = testTypes;
    test.notify = &TestLibraryNotify;
    silent.formatTag = 20000101;
    silent.name = "silent";
    libraries[0] = &core;
    libraries[1] = &test;
    libraries[2] = nullptr;
    libraries[3] = &silent;

    archive = forms::WriteArchive(model);
    header.runMode = 3;
    header.unitSerialBase = 0x19D68;
    header.handlerBase = nullptr;
    header.archive = archive.data();
    header.archiveLength = static_cast<uint32_t>(archive.size()) - static_cast<uint32_t>(archiveCut);
    header.libraryCount = 4;
    header.libraries = libraries;
  }
};

inline forms::WindowTemplate MakeWindow(uint32_t number, std::vector<forms::Unit> units) {
  forms::WindowTemplate w;
  w.number = number;
  w.units = std::move(units);
  return w;
}

}  // namespace rttest
