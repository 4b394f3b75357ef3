// The UI kit's entry points: the library's notify routine and the interface routines of
// its two data types, which create units and read and write their own properties.
#include "skin/kit_controls_win.h"

#include <cstring>
#include <string>

#include "skin/uikit.h"

namespace uikit {

namespace {

// The runtime's notify routine, taken from arg1 at library start and dropped again at library end.
rt::NotifyRoutine g_notify = nullptr;
ULONG_PTR g_gdiplusToken = 0;
bool g_gdiplusStarted = false;
// Set when library end arrives while kit objects are still alive; KitObjectDestroyed then ends
// GDI+ once the count reaches zero.
bool g_endRequested = false;
// Live kit objects, raised by KitObjectCreated and lowered by KitObjectDestroyed.
int g_liveObjects = 0;

// Shuts GDI+ down only if startup succeeded, and clears any pending end request either way.
void EndGdiplus() {
  if (g_gdiplusStarted) {
    gdip::GdiplusShutdown(g_gdiplusToken);
    g_gdiplusStarted = false;
  }
  g_endRequested = false;
}

// The window-skin control's unit: its hidden host window and a copy of its own data for
// property reads. The control proper lives on the start window (WindowSkin).
struct WindowExUnit {
  rt::UnitObject unit{};
  HWND host = nullptr;
  WindowExData data;
  std::string textOut;  // a text field handed out by a read, with its NUL
};

const char kWindowExClass[] = "WindowEx";

LRESULT CALLBACK WindowExHostProcedure(HWND host, UINT message, WPARAM wParam, LPARAM lParam) {
  // The unit pointer given as the creation parameter is kept in GWLP_USERDATA, which is where
  // WindowExUnitOf looks it up later.
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTA*>(lParam);
    SetWindowLongPtrA(host, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  } else if (message == WM_NCDESTROY) {
    auto* unit = reinterpret_cast<WindowExUnit*>(GetWindowLongPtrA(host, GWLP_USERDATA));
    // Cleared before the delete, so any later lookup through this host finds null instead of a
    // freed unit.
    SetWindowLongPtrA(host, GWLP_USERDATA, 0);
    RemovePropA(host, "dwWinFormID");
    RemovePropA(host, "dwUnitID");
    // Until creation has finished (the unit has its system window), the creator owns it.
    if (unit && unit->unit.systemWindow) {
      delete unit;
      KitObjectDestroyed();
    }
  }
  return DefWindowProcA(host, message, wParam, lParam);
}

rt::UnitObject* CreateWindowExUnit(const rt::CreateUnitArgs* args) {
  // Registration is attempted on every creation; RegisterKitClass reports success when the class
  // already exists.
  if (!args || !RegisterKitClass(kWindowExClass, &WindowExHostProcedure)) return nullptr;
  HWND parent = static_cast<HWND>(args->ownerOrParent);
  auto* u = new WindowExUnit();
  // WS_VISIBLE is removed, so the host never shows itself; it is always a child window that clips
  // its siblings.
  const DWORD style = (args->styleBits & ~WS_VISIBLE) | WS_CHILD | WS_CLIPSIBLINGS;
  u->host = CreateWindowExA(0, kWindowExClass, "", style, args->left, args->top, args->width, args->height, parent,
                            reinterpret_cast<HMENU>(uintptr_t(args->menuOrControlId)), GetModuleHandleA(nullptr), u);
  if (!u->host) {
    delete u;
    return nullptr;
  }
  // Counted only once the host exists, which matches the WM_NCDESTROY branch: it deletes and
  // uncounts only after systemWindow is set on the next line.
  KitObjectCreated();
  u->unit.systemWindow = u->host;
  SetPropA(u->host, "dwWinFormID", reinterpret_cast<HANDLE>(uintptr_t(args->windowNumber)));
  SetPropA(u->host, "dwUnitID", reinterpret_cast<HANDLE>(uintptr_t(args->unitNumber)));

  std::span<const uint8_t> own;
  // Without own data the span stays empty, and the reader works from that.
  if (args->ownData && args->ownDataLength > 0) own = {args->ownData, args->ownDataLength};
  u->data = ReadWindowExOwnData(own);
  // A window already taken over keeps its first control; this one becomes a part of it.
  const bool taken = WindowSkin::Of(parent) != nullptr;
  // For example, the first WindowEx on a start window gets 0 and takes the window over; a second
  // one on the same window gets 1 and leaves the skin alone.
  u->data.fields[kWxSubComponent].integer = taken ? 1 : 0;
  if (!taken) WindowSkin::TakeOver(parent, u->data);
  return &u->unit;
}

WindowExUnit* WindowExUnitOf(rt::UnitObject* unit) {
  HWND host = unit ? static_cast<HWND>(unit->systemWindow) : nullptr;
  return host && IsWindow(host) ? reinterpret_cast<WindowExUnit*>(GetWindowLongPtrA(host, GWLP_USERDATA)) : nullptr;
}

void WriteWindowExProperty(rt::UnitObject* unit, int32_t property, const rt::PackedValue* value) {
  WindowExUnit* u = WindowExUnitOf(unit);
  // Properties count from 8: property 8 is field 0, and anything below 8 or at 8 +
  // kWindowExFieldCount and above is ignored.
  const int field = property - 8;
  if (!u || !value || field < 0 || field >= kWindowExFieldCount) return;
  // Kept for reading back; the program never writes them and the look does not follow.
  FieldValue& f = u->data.fields[size_t(field)];
  switch (WindowExFieldKind(field)) {
    case FieldKind::kI32:
    case FieldKind::kI16:
      f.integer = value->integer;
      break;
    case FieldKind::kText:
      f.bytes.clear();
      // The text is stored without its terminating NUL, and a null text leaves the field empty.
      if (value->text) f.bytes.assign(value->text, value->text + std::strlen(value->text));
      break;
    case FieldKind::kBytes:
      f.bytes.clear();
      if (value->bytes && value->length) f.bytes.assign(value->bytes, value->bytes + value->length);
      break;
  }
}

void ReadWindowExProperty(rt::UnitObject* unit, int32_t property, rt::PackedValue* value) {
  WindowExUnit* u = WindowExUnitOf(unit);
  const int field = property - 8;
  if (!value) return;
  // Every output is reset first, so a missing unit or an out-of-range property reads as 0, empty
  // text and no bytes; valueType is then left unchanged.
  value->integer = 0;
  value->text = "";
  value->bytes = nullptr;
  value->length = 0;
  if (!u || field < 0 || field >= kWindowExFieldCount) return;
  const FieldValue& f = u->data.fields[size_t(field)];
  switch (WindowExFieldKind(field)) {
    case FieldKind::kI32:
      value->valueType = rt::kValInteger;
      value->integer = f.integer;
      break;
    case FieldKind::kI16:
      // Two-byte fields are handed out as bools.
      value->valueType = rt::kValBool;
      value->integer = f.integer;
      break;
    case FieldKind::kText:
      value->valueType = rt::kValText;
      // The copy in textOut keeps the returned pointer valid until the next text read on this
      // unit; length counts the characters but not the NUL.
      u->textOut.assign(f.bytes.begin(), f.bytes.end());
      value->text = u->textOut.c_str();
      value->length = uint32_t(u->textOut.size());
      break;
    case FieldKind::kBytes:
      value->valueType = rt::kValBytes;
      // An empty byte field is reported as a null pointer with length 0.
      value->bytes = f.bytes.empty() ? nullptr : f.bytes.data();
      value->length = uint32_t(f.bytes.size());
      break;
  }
}

rt::UnitObject* CreatePictureUnit(const rt::CreateUnitArgs* args) {
  if (!args) return nullptr;
  PictureControl* p = PictureControl::Create(*args);
  // The unit handed back is the one the picture control holds; a failed Create yields null.
  return p ? p->unit() : nullptr;
}

PictureControl* PictureOf(rt::UnitObject* unit) {
  return unit ? PictureControl::OfHost(static_cast<HWND>(unit->systemWindow)) : nullptr;
}

void WritePictureProperty(rt::UnitObject* unit, int32_t property, const rt::PackedValue* value) {
  if (PictureControl* p = PictureOf(unit); p && value) p->WriteProperty(property, *value);
}

void ReadPictureProperty(rt::UnitObject* unit, int32_t property, rt::PackedValue* value) {
  if (!value) return;
  if (PictureControl* p = PictureOf(unit)) {
    p->ReadProperty(property, value);
  } else {
    *value = rt::PackedValue{0, 0, "", nullptr, 0};
  }
}

}  // namespace

void KitObjectCreated() { ++g_liveObjects; }

void KitObjectDestroyed() {
  // The last object to go after an end request is the one that shuts GDI+ down.
  if (--g_liveObjects == 0 && g_endRequested) EndGdiplus();
}

rt::NotifyRoutine KitNotifyEntry() { return g_notify; }

bool RegisterKitClass(const char* name, WNDPROC procedure) {
  WNDCLASSEXA existing{};
  existing.cbSize = sizeof(existing);
  HINSTANCE instance = GetModuleHandleA(nullptr);
  // True without registering when this module already has a class of that name.
  if (GetClassInfoExA(instance, name, &existing)) return true;
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = procedure;
  wc.hInstance = instance;
  // Only the arrow cursor and the procedure are set: no background brush and no class styles.
  wc.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
  wc.lpszClassName = name;
  return RegisterClassExA(&wc) != 0;
}

int32_t ProcessNotifyLib(int32_t code, intptr_t arg1, intptr_t /*arg2*/) {
  switch (code) {
    case rt::kNotifyLibraryStart:
      g_notify = reinterpret_cast<rt::NotifyRoutine>(arg1);
      // A new start cancels an end that was still waiting for live objects.
      g_endRequested = false;
      if (!g_gdiplusStarted) {
        Gdiplus::GdiplusStartupInput input;
        // On failure g_gdiplusStarted stays false, so EndGdiplus skips the shutdown and the next
        // start tries again.
        g_gdiplusStarted = gdip::GdiplusStartup(&g_gdiplusToken, &input, nullptr) == Gdiplus::Ok;
      }
      return 0;
    case rt::kNotifyLibraryEnd:
      g_notify = nullptr;
      // GDI+ goes only after the last kit object: images and surfaces need it until then.
      if (g_liveObjects == 0) {
        EndGdiplus();
      } else {
        g_endRequested = true;
      }
      return 0;
    default:
      return 0;
  }
}

// Returns the create, write or read routine for the operation code as a plain pointer, and null
// for any other code.
void* WindowExInterface(int32_t operation) {
  switch (operation) {
    case rt::kOpCreateUnit: return reinterpret_cast<void*>(static_cast<rt::CreateUnitRoutine>(&CreateWindowExUnit));
    case rt::kOpWriteProperty:
      return reinterpret_cast<void*>(static_cast<rt::WritePropertyRoutine>(&WriteWindowExProperty));
    case rt::kOpReadProperty:
      return reinterpret_cast<void*>(static_cast<rt::ReadPropertyRoutine>(&ReadWindowExProperty));
    default: return nullptr;
  }
}

// Same table as WindowExInterface, pointing at the picture control's routines.
void* PictureExInterface(int32_t operation) {
  switch (operation) {
    case rt::kOpCreateUnit: return reinterpret_cast<void*>(static_cast<rt::CreateUnitRoutine>(&CreatePictureUnit));
    case rt::kOpWriteProperty:
      return reinterpret_cast<void*>(static_cast<rt::WritePropertyRoutine>(&WritePictureProperty));
    case rt::kOpReadProperty:
      return reinterpret_cast<void*>(static_cast<rt::ReadPropertyRoutine>(&ReadPictureProperty));
    default: return nullptr;
  }
}

}  // namespace uikit
