// The core library's window type: its default properties, the system window it makes,
// the run time's default window class and the shared default icons.
#include <windows.h>

#include <string>

#include "runtime/runtime_win.h"
#include "runtime/services.h"
#include "runtime/window_layout.h"

namespace rt {

namespace {

constexpr int kOwnPropertyCount = 32;
constexpr char kUnitProperty[] = "CrosshairFormUnit";

// A unit of the window type. Owned by the type: made by the create operation, freed when
// its system window receives its last message.
struct WindowUnit {
  UnitObject object{};  // first member: the run time holds the UnitObject*
  int32_t values[kOwnPropertyCount] = {};
  std::string texts[kOwnPropertyCount];
};

enum : int32_t {
  kCaption = 8, kBorderStyle = 9, kBackColour = 10, kBackPictureMode = 12, kMusicMode = 14,
  kControlBox = 15, kMaximizeBox = 16, kMinimizeBox = 17, kStartPosition = 18, kMovable = 19,
  kEnterMovesFocus = 21, kEscCloses = 22, kF1Help = 23, kHelpFile = 24, kHelpTopic = 25,
  kShowInTaskbar = 26, kDragAnywhere = 27, kShape = 28, kTopmost = 29, kAlwaysActive = 30,
  kClassName = 31,
};

bool IsTextProperty(int32_t p) { return p == kCaption || p == kHelpFile || p == kClassName; }

void SetDefaults(WindowUnit& unit) {
  int32_t* v = unit.values;
  v[kBorderStyle] = 2;
  v[kBackColour] = static_cast<int32_t>(0xFF000000u);  // the system's button-face colour
  v[kBackPictureMode] = 1;
  v[kControlBox] = 1;
  v[kMinimizeBox] = 1;
  v[kStartPosition] = 1;
  v[kMovable] = 1;
  v[kEscCloses] = 1;
  v[kShowInTaskbar] = 1;
}

WindowUnit* UnitOf(HWND hwnd) { return static_cast<WindowUnit*>(GetPropA(hwnd, kUnitProperty)); }

bool RegisterDefaultClass() {
  static bool registered = false;
  if (registered) return true;
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof wc;
  wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = DefWindowProcA;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));  // IDC_ARROW
  wc.hbrBackground = nullptr;
  wc.lpszClassName = kDefaultWindowClass;
  registered = RegisterClassExA(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
  return registered;
}

HICON g_icons[2] = {};
bool g_iconsLoaded = false;

void ApplyIcons(HWND hwnd) {
  SendMessageA(hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(DefaultIcon(true)));
  SendMessageA(hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(DefaultIcon(false)));
}

UnitObject* CreateWindowUnit(const CreateUnitArgs* args) {
  if (!args || !RegisterDefaultClass()) return nullptr;
  auto* unit = new WindowUnit;
  // Own property data of this type carries nothing the run time reads: every own
  // property starts at its default.
  SetDefaults(*unit);
  const int32_t* v = unit->values;
  WindowShape shape;
  shape.borderStyle = v[kBorderStyle];
  shape.captionEmpty = unit->texts[kCaption].empty();
  shape.controlBox = v[kControlBox] != 0;
  shape.maximizeBox = v[kMaximizeBox] != 0;
  shape.minimizeBox = v[kMinimizeBox] != 0;
  shape.startPosition = v[kStartPosition];
  WindowStyles styles = ComputeWindowStyles(shape, args->styleBits);

  const RuntimeState& s = State();
  HWND owner = static_cast<HWND>(args->ownerOrParent);
  if (!owner && s.runMode != 0 && v[kShowInTaskbar] == 0) owner = s.ownerWindow;
  if (owner) styles.style |= WS_POPUP;

  int32_t x = args->left, y = args->top;
  if (shape.startPosition == 1) {
    const Point p = CentreOnScreen(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
                                   args->width, args->height);
    x = p.x;
    y = p.y;
  }
  const std::string& className = unit->texts[kClassName];
  HWND hwnd = CreateWindowExA(styles.exStyle, className.empty() ? kDefaultWindowClass : className.c_str(),
                              unit->texts[kCaption].c_str(), styles.style, x, y, args->width, args->height,
                              owner, nullptr, GetModuleHandleA(nullptr), nullptr);
  if (!hwnd) {
    delete unit;
    return nullptr;
  }
  unit->object.systemWindow = hwnd;
  SetPropA(hwnd, kUnitProperty, unit);
  // The run time sees the window's messages from here on; controls that take the window
  // over later subclass on top of this procedure and call it as the earlier one.
  SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RuntimeWindowProc));

  RECT r;
  if (GetWindowRect(hwnd, &r) && (r.right - r.left != args->width || r.bottom - r.top != args->height))
    MoveWindow(hwnd, x, y, args->width, args->height, TRUE);
  ApplyIcons(hwnd);
  SendMessageA(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
  if (v[kTopmost]) SetWindowPos(hwnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  if (!v[kMovable]) DeleteMenu(GetSystemMenu(hwnd, FALSE), SC_MOVE, MF_BYCOMMAND);
  return &unit->object;
}

void WriteWindowProperty(UnitObject* object, int32_t property, const PackedValue* value) {
  if (!object || !value || property < kCaption || property >= kOwnPropertyCount) return;
  auto* unit = reinterpret_cast<WindowUnit*>(object);
  HWND hwnd = static_cast<HWND>(unit->object.systemWindow);
  if (IsTextProperty(property)) {
    unit->texts[property] = value->text ? value->text : "";
    if (property == kCaption) SetWindowTextA(hwnd, unit->texts[property].c_str());
    return;
  }
  unit->values[property] = value->integer;
  switch (property) {
    case kTopmost:
      SetWindowPos(hwnd, value->integer ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
      break;
    case 20:  // icon: this run time carries no icon data of its own, so the defaults again
      ApplyIcons(hwnd);
      break;
    default:
      break;
  }
}

void ReadWindowProperty(UnitObject* object, int32_t property, PackedValue* value) {
  if (!object || !value || property < kCaption || property >= kOwnPropertyCount) return;
  auto* unit = reinterpret_cast<WindowUnit*>(object);
  if (IsTextProperty(property)) {
    value->text = unit->texts[property].c_str();
    return;
  }
  value->integer = unit->values[property];
}

}  // namespace

void* WindowTypeInterface(int32_t operation) {
  switch (operation) {
    case kOpCreateUnit: return reinterpret_cast<void*>(&CreateWindowUnit);
    case kOpWriteProperty: return reinterpret_cast<void*>(&WriteWindowProperty);
    case kOpReadProperty: return reinterpret_cast<void*>(&ReadWindowProperty);
    default: return nullptr;
  }
}

bool WindowClosesOnEscape(HWND hwnd) {
  const WindowUnit* unit = UnitOf(hwnd);
  return unit && unit->values[kEscCloses] == 1;
}

int32_t WindowStartPosition(HWND hwnd) {
  const WindowUnit* unit = UnitOf(hwnd);
  return unit ? unit->values[kStartPosition] : 0;
}

bool EraseWindowBackground(HWND hwnd, HDC dc) {
  const WindowUnit* unit = UnitOf(hwnd);
  if (!unit || !dc) return false;
  RECT client;
  GetClientRect(hwnd, &client);
  const auto colour = static_cast<uint32_t>(unit->values[kBackColour]);
  // The top byte set means "the system's button-face colour"; otherwise the low three
  // bytes are the colour (red in the lowest), as a COLORREF.
  if (colour == 0xFF000000u) {
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
  } else {
    HBRUSH brush = CreateSolidBrush(colour & 0x00FFFFFFu);
    if (!brush) return false;
    FillRect(dc, &client, brush);
    DeleteObject(brush);
  }
  return true;
}

void ReleaseWindowUnit(HWND hwnd) {
  delete static_cast<WindowUnit*>(RemovePropA(hwnd, kUnitProperty));
}

HICON DefaultIcon(bool large) {
  if (!g_iconsLoaded) {
    g_iconsLoaded = true;
    HINSTANCE module = GetModuleHandleA(nullptr);
    g_icons[0] = static_cast<HICON>(LoadImageA(module, "DEFAULT_ICON", IMAGE_ICON, 32, 32, LR_DEFAULTCOLOR));
    g_icons[1] = static_cast<HICON>(LoadImageA(module, "DEFAULT_ICON", IMAGE_ICON, 16, 16, LR_DEFAULTCOLOR));
  }
  return g_icons[large ? 0 : 1];
}

void ReleaseDefaultIcons() {
  for (HICON& icon : g_icons) {
    if (icon) DestroyIcon(icon);
    icon = nullptr;
  }
}

}  // namespace rt
