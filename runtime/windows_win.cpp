// The run time's loaded windows: loading a window from its template, raising events,
// property reads and writes by window, unit and property number, the message loop and
// the end of a window.
#include <windows.h>

#include <cstring>
#include <span>
#include <string>

#include "runtime/error_text.h"
#include "runtime/mouse_pointer.h"
#include "runtime/runtime_internal.h"
#include "runtime/runtime_win.h"
#include "runtime/services.h"
#include "runtime/type_lookup.h"
#include "runtime/value_packing.h"
#include "runtime/window_layout.h"

namespace rt {

namespace {

// The unit's system window while it is alive, else null.
HWND SystemWindowOf(const WindowSlot& slot, size_t index) {
  // Past the end of the table (it is emptied when the window ends) there is no window, and a
  // handle kept after its window was destroyed also counts as none.
  if (index >= slot.unitWindows.size()) return nullptr;
  HWND hwnd = slot.unitWindows[index];
  return hwnd && IsWindow(hwnd) ? hwnd : nullptr;
}

// The unit's object, only while its system window is alive (its type frees it after).
UnitObject* ObjectOf(const WindowSlot& slot, size_t index) {
  if (!SystemWindowOf(slot, index)) return nullptr;
  // The slot holds the object pointer that LoadWindow stored when the unit was created.
  return reinterpret_cast<UnitObject*>(slot.form->units[index].head.objectSlot);
}

// The result tests false when no loaded library defines the type number.
TypeLookup LookUpType(uint32_t typeNumber) {
  const RuntimeState& s = State();
  return FindDataType(s.libraries, s.libraryCount, typeNumber);
}

// A type that cannot be found never counts as kit-drawn.
bool IsKitDrawn(const TypeLookup& type) { return type && (type.type->stateWord & kStateKitDrawn); }

uint32_t WindowNumberOf(const WindowSlot& slot) { return slot.form->number; }

// Takes and dispatches what waits in the queue, stopping at a quit message, which stays
// in the queue for the loop that is to end on it.
void DispatchWaitingMessages() {
  MSG msg;
  // The first peek only looks, so a quit message at the head is seen without being taken from the
  // queue.
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
    if (msg.message == WM_QUIT) return;
    if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) return;
    // The removing peek can return a different message than the one looked at, so a quit taken
    // here is posted again with the same exit code for RunMessageLoop to end on.
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

HCURSOR CursorOfSlot(uintptr_t slot) { return reinterpret_cast<HCURSOR>(slot); }

// Empties a unit's cursor slot; a cursor the run time made for it is destroyed.
void ReleaseCursorSlot(WindowSlot& slot, uintptr_t& cursorSlot) {
  // The slot is emptied before anything else, so the unit never keeps a handle that is about to be
  // destroyed. A system cursor is not in ownCursors and is only forgotten.
  HCURSOR cursor = CursorOfSlot(cursorSlot);
  cursorSlot = 0;
  if (!cursor) return;
  for (auto it = slot.ownCursors.begin(); it != slot.ownCursors.end(); ++it) {
    if (it->get() == cursor) {
      slot.ownCursors.erase(it);
      return;
    }
  }
}

HCURSOR CursorFromImage(std::span<const uint8_t> data, const CursorImage& image) {
  // CreateIconFromResourceEx takes the hot spot as two words in front of the image.
  std::vector<uint8_t> resource(4 + image.length);
  // The hot spot is written low byte first, x then y. For example, hotX 0x0110 gives bytes 0x10,
  // 0x01. The image bytes follow from image.offset.
  resource[0] = static_cast<uint8_t>(image.hotX);
  resource[1] = static_cast<uint8_t>(image.hotX >> 8);
  resource[2] = static_cast<uint8_t>(image.hotY);
  resource[3] = static_cast<uint8_t>(image.hotY >> 8);
  std::memcpy(resource.data() + 4, data.data() + image.offset, image.length);
  // FALSE asks for a cursor rather than an icon. 0x00030000 is the resource format version the
  // function documents.
  return CreateIconFromResourceEx(resource.data(), static_cast<DWORD>(resource.size()), FALSE,
                                  0x00030000, 0, 0, LR_DEFAULTCOLOR);
}

// Returns 0 when nothing could be made, and the unit then keeps the default cursor. An image that
// fails to convert falls through to the system id. A failed hand returns 0 without trying the
// system id.
uintptr_t MakeCursorSlot(WindowSlot& slot, const std::vector<uint8_t>& data) {
  const MousePointerChoice choice = ChooseMousePointer(data);
  if (choice.kind == MousePointerChoice::kImage) {
    if (HCURSOR own = CursorFromImage(data, choice.image)) {
      slot.ownCursors.emplace_back(own);
      return reinterpret_cast<uintptr_t>(own);
    }
  }
  if (choice.kind == MousePointerChoice::kRuntimeHand) {
    // The hand masks are built once, on first use, and are shared by every cursor made from them.
    static const HandPointer hand = RuntimeHandPointer();
    if (HCURSOR own = CreateCursor(GetModuleHandleA(nullptr), HandPointer::kHotX, HandPointer::kHotY,
                                   HandPointer::kSize, HandPointer::kSize, hand.andMask.data(), hand.xorMask.data())) {
      // Only cursors made here go into ownCursors. A shared system cursor loaded below is never
      // put there, so it is never destroyed.
      slot.ownCursors.emplace_back(own);
      return reinterpret_cast<uintptr_t>(own);
    }
    return 0;
  }
  if (choice.systemId != 0)
    return reinterpret_cast<uintptr_t>(LoadCursorA(nullptr, MAKEINTRESOURCEA(choice.systemId)));
  return 0;
}

// Puts the unit list back as it was before the load and forgets the system window.
void EndOfWindow(WindowSlot& slot) {
  // Clearing ownCursors destroys every cursor made for this window's units.
  slot.ownCursors.clear();
  // Restoring the snapshot drops every change made while the window was loaded, including object
  // pointers, cursor slots and geometry writes, so the template can be loaded again.
  slot.form->units = std::move(slot.savedUnits);
  slot.savedUnits.clear();
  slot.unitWindows.clear();
  // kListed makes FindSlotByWindow and the loaded checks ignore this slot from now on.
  slot.state = WindowSlot::kListed;
  slot.hwnd = nullptr;
}

// Callers go on as if this never comes back, for example straight after a null check.
[[noreturn]] void LoadFailed() { RaiseRuntimeError(0, text::kLoadFailed); }

// Visible value of a control: flag bit 0, but 0 for the kit's types and for the pages of
// a container that stand behind the first 0 entry of its child list.
bool ControlVisible(const forms::WindowTemplate& form, const forms::Unit& unit) {
  // Example: a container's child list {5, 0, 7} leaves unit 5 visible and unit 7 hidden. A unit
  // missing from the list, or under a parent that is not a container, stays visible.
  if (!(unit.head.flags & forms::kFlagVisible)) return false;
  if (IsKitDrawn(LookUpType(unit.head.typeNumber))) return false;
  if (unit.head.parent != 0) {
    const int p = forms::FindUnit(form, unit.head.parent);
    if (p >= 0) {
      const forms::Unit& parent = form.units[p];
      const TypeLookup parentType = LookUpType(parent.head.typeNumber);
      if (parentType && (parentType.type->stateWord & kStateContainer)) {
        bool behindZero = false;
        for (uint32_t child : parent.head.children) {
          if (child == 0) {
            behindZero = true;
            continue;
          }
          if (child == unit.number) return !behindZero;
        }
      }
    }
  }
  return true;
}

// Keeps State().holdEvents raised while it lives, and RaiseEvent drops every event while that
// count is above 0. release() ends the hold early and makes the destructor do nothing.
struct HoldEvents {
  HoldEvents() { ++State().holdEvents; }
  ~HoldEvents() { release(); }
  void release() {
    if (held) {
      --State().holdEvents;
      held = false;
    }
  }
  bool held = true;
};

}  // namespace

WindowSlot* FindSlotByNumber(uint32_t windowNumber) {
  RuntimeState& s = State();
  // Listed slots are found too, and the first slot with the number wins.
  if (!IsFindableNumber(windowNumber)) return nullptr;
  for (WindowSlot& slot : s.windows)
    if (slot.form->number == windowNumber) return &slot;
  return nullptr;
}

WindowSlot* FindSlotByWindow(HWND hwnd) {
  if (!hwnd) return nullptr;
  for (WindowSlot& slot : State().windows)
    if (slot.state != WindowSlot::kListed && slot.hwnd == hwnd) return &slot;
  return nullptr;
}

bool AnyLoadedWindowAlive() {
  for (const WindowSlot& slot : State().windows)
    if (slot.state != WindowSlot::kListed && slot.hwnd && IsWindow(slot.hwnd)) return true;
  return false;
}

void DiscardWindows() {
  RuntimeState& s = State();
  // Windows still alive keep running on DefWindowProcA-level behaviour; the run time no
  // longer knows them.
  s.windows.clear();  // with them the cursors they made
  // The archive's window list is emptied together with the live one.
  s.archive.windows.clear();
}

void* FindUnitSystemWindow(uint32_t window, uint32_t unit) {
  WindowSlot* slot = FindSlotByNumber(window);
  // Null for a window that is not loaded, a unit that is not in it, or a unit whose system window
  // is gone.
  if (!slot || slot->state == WindowSlot::kListed) return nullptr;
  const int index = forms::FindUnit(*slot->form, unit);
  if (index < 0) return nullptr;
  return SystemWindowOf(*slot, static_cast<size_t>(index));
}

bool RaiseEvent(uint32_t windowNumber, uint32_t unitNumber, int32_t event, int32_t* answer) {
  const RuntimeState& s = State();
  // The stop and hold checks come first, so a held event for an unknown window raises no error and
  // simply reports false.
  if (s.eventsStopped || s.shutdownBegun || s.holdEvents > 0) return false;
  WindowSlot* slot = FindSlotByNumber(windowNumber);
  if (!slot || slot->state == WindowSlot::kListed) RaiseRuntimeError(0, text::kEventWindowNotFound);
  const int index = forms::FindUnit(*slot->form, unitNumber);
  if (index < 0) RaiseRuntimeError(0, text::kEventUnitNotFound);
  if (!LookUpType(slot->form->units[index].head.typeNumber)) RaiseRuntimeError(0, text::kEventUnitInvalid);
  // Handlers are looked up by the unit's index in the list, not by its number.
  const HandlerRef handler = forms::FindHandler(*slot->form, index, static_cast<uint32_t>(event));
  if (!handler.present) return false;
  const int32_t result = reinterpret_cast<EventHandler>(handler.address)();
  // answer is written only when a handler ran, so callers preset the value they want by default.
  if (answer) *answer = result;
  return true;
}

void LoadWindow(uint32_t windowNumber) {
  RuntimeState& s = State();
  // 1. The window and its record 0.
  WindowSlot* slot = FindSlotByNumber(windowNumber);
  // A window needs a unit 0 that is not a menu item, because unit 0 becomes the system window.
  if (!slot || slot->form->units.empty() || slot->form->units[0].isMenuItem) LoadFailed();
  // A second load, including one made from a handler during loading, returns at once.
  if (slot->state != WindowSlot::kListed) return;  // loaded already: one system window per window
  forms::WindowTemplate& form = *slot->form;
  slot->savedUnits = form.units;
  // One handle per unit index. Menu items stay null.
  slot->unitWindows.assign(form.units.size(), nullptr);

  // 2. Events wait until every unit exists.
  HoldEvents hold;
  // Messages waiting from before are dispatched while events are already held, and only then does
  // the slot count as loading.
  DispatchWaitingMessages();
  slot->state = WindowSlot::kLoading;

  // 3. Unit 0, then the others from the last index down to 1.
  const size_t count = form.units.size();
  // Ids go in creation order, last index first, in steps of 10. With four units, index 3 gets 100,
  // index 2 gets 110 and index 1 gets 120. Menu items take no id.
  uint32_t nextControlId = 100;
  auto create = [&](size_t i) {
    forms::Unit& unit = form.units[i];
    const TypeLookup type = LookUpType(unit.head.typeNumber);
    if (!type || !type.type->interfaceRoutine) LoadFailed();
    auto routine = reinterpret_cast<CreateUnitRoutine>(type.type->interfaceRoutine(kOpCreateUnit));
    if (!routine) LoadFailed();
    CreateUnitArgs args{};
    args.ownData = unit.ownData.empty() ? nullptr : unit.ownData.data();
    args.ownDataLength = static_cast<uint32_t>(unit.ownData.size());
    if ((unit.head.flags & forms::kFlagDisabled) && !IsKitDrawn(type)) args.styleBits |= style::kDisabled;
    if (unit.head.flags & forms::kFlagTabStop) args.styleBits |= style::kTabStop;
    // Unit 0 is a top-level window with no owner. Every other unit is created under it, which is
    // why unit 0 must exist first.
    if (i == 0) {
      args.ownerOrParent = nullptr;
      args.menuOrControlId = 0;
    } else {
      args.ownerOrParent = slot->hwnd;
      args.menuOrControlId = nextControlId;
      nextControlId += 10;
    }
    args.left = unit.head.left;
    args.top = unit.head.top;
    args.width = unit.head.width;
    args.height = unit.head.height;
    args.windowNumber = windowNumber;
    args.unitNumber = unit.number;
    UnitObject* object = routine(&args);
    if (!object || !object->systemWindow) LoadFailed();
    // A type that destroyed the window while it made its unit has put the form's list
    // back (and `unit` with it): the load cannot go on.
    if (slot->state != WindowSlot::kLoading || i >= slot->unitWindows.size()) LoadFailed();
    form.units[i].head.objectSlot = reinterpret_cast<uintptr_t>(object);
    slot->unitWindows[i] = static_cast<HWND>(object->systemWindow);
    // From here on FindSlotByWindow can match this window.
    if (i == 0) slot->hwnd = slot->unitWindows[i];
  };
  create(0);
  // The loop visits count-1 down to 1 and skips index 0.
  for (size_t i = count; i-- > 1;) {
    // A window destroyed by one of its own units while they are created cannot be loaded.
    if (slot->state != WindowSlot::kLoading || !IsWindow(slot->hwnd)) LoadFailed();
    if (!form.units[i].isMenuItem) create(i);
  }
  if (slot->state != WindowSlot::kLoading || !IsWindow(slot->hwnd)) LoadFailed();

  HWND window = slot->hwnd;
  // 4. Parents.
  for (size_t i = 1; i < count; ++i) {
    const forms::Unit& unit = form.units[i];
    if (unit.isMenuItem) continue;
    HWND parent = window;
    if (unit.head.parent != 0) {
      const int p = forms::FindUnit(form, unit.head.parent);
      // p > 0 leaves out unit 0, because the main window is already the default parent.
      if (p > 0 && SystemWindowOf(*slot, p)) parent = SystemWindowOf(*slot, p);
    }
    SetParent(SystemWindowOf(*slot, i), parent);
  }
  // 5. Stacking order among siblings: each unit right below the nearest earlier one of
  // the same parent, the first of a parent on top.
  for (size_t i = 1; i < count; ++i) {
    const forms::Unit& unit = form.units[i];
    if (unit.isMenuItem) continue;
    HWND after = HWND_TOP;
    // For i == 1 the inner loop does not run, and the unit goes to the top.
    for (size_t j = i - 1; j >= 1; --j) {
      if (!form.units[j].isMenuItem && form.units[j].head.parent == unit.head.parent) {
        after = SystemWindowOf(*slot, j);
        break;
      }
    }
    SetWindowPos(SystemWindowOf(*slot, i), after, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
  }
  // 6. Mouse pointers.
  for (forms::Unit& unit : form.units)
    if (!unit.isMenuItem) unit.head.cursorSlot = MakeCursorSlot(*slot, unit.head.mousePointer);
  // 7. The units learn that all of them exist; then the window lays itself out.
  for (size_t i = count; i-- > 0;)
    if (HWND h = SystemWindowOf(*slot, i)) SendMessageA(h, kMsgAfterCreate, 0, 0);
  SendMessageA(window, kMsgLayout, 0, 0);
  // 8. Controls shown or hidden, in the order of creation.
  for (size_t i = count; i-- > 1;) {
    const forms::Unit& unit = form.units[i];
    if (unit.isMenuItem) continue;
    if (HWND h = SystemWindowOf(*slot, i)) ShowWindow(h, ControlVisible(form, unit) ? SW_SHOWNA : SW_HIDE);
  }
  // 9. From here on events reach their handlers.
  DispatchWaitingMessages();
  hold.release();

  // 10. Created, moved, size changed: each only while the window exists.
  const uint32_t windowUnit = form.units[0].number;
  for (int32_t event : {kEventCreated, kEventMoved, kEventSized}) {
    // A handler may end the window, so every event first checks that the window is alive and still
    // belongs to this slot.
    if (!IsWindow(window) || FindSlotByWindow(window) != slot) break;
    RaiseEvent(windowNumber, windowUnit, event);
  }
  // 11. First show.
  if (IsWindow(window) && FindSlotByWindow(window) == slot && (form.units[0].head.flags & forms::kFlagVisible)) {
    // In run mode 0 the window always opens normally. Values 2 and 3 minimise and maximise, and
    // any other value gives a plain show.
    const int32_t start = s.runMode == 0 ? 0 : WindowStartPosition(window);
    if (start == 2) {
      ShowWindow(window, SW_SHOWMINIMIZED);
    } else if (start == 3) {
      ShowWindow(window, SW_SHOWMAXIMIZED);  // the system maximises within the monitor's work area
    } else {
      ShowWindow(window, SW_SHOW);
    }
  }
  // 12. Last word to the units; the focus goes back where it was.
  if (IsWindow(window) && FindSlotByWindow(window) == slot) {
    // The focus is saved before the units hear kMsgLoaded and put back if one of them moved it.
    HWND focus = GetFocus();
    for (size_t i = form.units.size(); i-- > 0;)
      if (HWND h = SystemWindowOf(*slot, i)) SendMessageA(h, kMsgLoaded, 0, 0);
    if (GetFocus() != focus && focus && IsWindow(focus)) SetFocus(focus);
    // If the window ended during step 12, EndOfWindow has already set kListed, and that is kept.
    if (FindSlotByWindow(window) == slot) slot->state = WindowSlot::kLoaded;
  }
}

// ---- property reads and writes ----

namespace {

struct Target {
  WindowSlot* slot;
  forms::Unit* unit;
  size_t index;
};

// The unit pointer points into the form's list and is valid only until EndOfWindow puts the saved
// list back.
Target FindTarget(uint32_t window, uint32_t unit) {
  WindowSlot* slot = FindSlotByNumber(window);
  if (!slot || slot->state == WindowSlot::kListed) RaiseRuntimeError(0, text::kWindowNotLoaded);
  const int index = forms::FindUnit(*slot->form, unit);
  if (index < 0 || slot->form->units[index].isMenuItem) RaiseRuntimeError(0, text::kUnitNotFound);
  return {slot, &slot->form->units[index], static_cast<size_t>(index)};
}


// Width and height keep the other dimension from the current window rect.
void ApplyGeometry(HWND hwnd, int32_t property, int32_t value) {
  RECT r;
  if (!GetWindowRect(hwnd, &r)) return;
  if (property == kPropWidth || property == kPropHeight) {
    const int w = property == kPropWidth ? value : r.right - r.left;
    const int h = property == kPropHeight ? value : r.bottom - r.top;
    SetWindowPos(hwnd, nullptr, 0, 0, w, h, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return;
  }
  const LONG style = GetWindowLongA(hwnd, GWL_STYLE);
  HWND parent = GetParent(hwnd);
  // GetWindowRect gives screen coordinates, but MoveWindow wants parent-client coordinates for a
  // child. Example: screen rect (300,200)-(400,230) under a parent whose client origin is at
  // (250,150) becomes (50,50)-(150,80). Writing Left=50 then gives x 50, y 50 and size 100x30.
  if (parent && (style & WS_CHILD) && !(style & WS_POPUP))
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  const int x = property == kPropLeft ? value : r.left;
  const int y = property == kPropTop ? value : r.top;
  MoveWindow(hwnd, x, y, r.right - r.left, r.bottom - r.top, TRUE);
}

const PropertyDescriptor* Descriptor(const TypeLookup& type, int32_t property) {
  // The property number indexes the type's descriptor table directly. Negative or out-of-range
  // numbers, or a type with no table, give null.
  if (!type || property < 0 || static_cast<uint32_t>(property) >= type.type->propertyCount ||
      !type.type->properties)
    return nullptr;
  return &type.type->properties[property];
}

}  // namespace

// lo carries an integer or a pointer, and hi a byte length. The fourth argument is ignored.
void WriteProperty(uint32_t window, uint32_t unitNumber, int32_t property, int32_t, uint32_t lo, uint32_t hi) {
  Target t = FindTarget(window, unitNumber);
  forms::UnitHead& head = t.unit->head;
  const TypeLookup type = LookUpType(head.typeNumber);
  if (property >= kPropLeft && property <= kPropHeight) {
    const int32_t value = LimitGeometryValue(property, static_cast<int32_t>(lo));
    // field is indexed by the property number itself, so kPropLeft to kPropHeight must be 0 to 3
    // in this order.
    int32_t* field[] = {&head.left, &head.top, &head.width, &head.height};
    *field[property] = value;
    if (HWND h = SystemWindowOf(*t.slot, t.index)) ApplyGeometry(h, property, value);
    return;
  }
  if (property == kPropTag) {
    const char* text = reinterpret_cast<const char*>(static_cast<uintptr_t>(lo));
    // A null pointer writes an empty tag. The text is copied, so the caller keeps its buffer.
    head.tag = text ? text : "";
    return;
  }
  if (property == kPropVisible || property == kPropDisabled) {
    const bool on = lo != 0;
    const uint32_t bit = property == kPropVisible ? forms::kFlagVisible : forms::kFlagDisabled;
    // The flag is kept even when the unit has no live window.
    head.flags = on ? (head.flags | bit) : (head.flags & ~bit);
    HWND h = SystemWindowOf(*t.slot, t.index);
    if (!h) return;
    if (IsKitDrawn(type)) {
      ShowWindow(h, SW_HIDE);  // the kit draws the unit; its host window stays hidden
    } else if (property == kPropVisible) {
      ShowWindow(h, on ? SW_SHOW : SW_HIDE);
    } else {
      // The flag means disabled, so enabling takes its inverse.
      EnableWindow(h, !on);
    }
    return;
  }
  if (property == kPropMousePointer) {
    const auto* data = reinterpret_cast<const uint8_t*>(static_cast<uintptr_t>(lo));
    // A null pointer gives an empty pointer description, and hi is read as the byte count. The old
    // cursor is released before the new one is made.
    head.mousePointer.assign(data, data ? data + hi : data);
    ReleaseCursorSlot(*t.slot, head.cursorSlot);
    head.cursorSlot = MakeCursorSlot(*t.slot, head.mousePointer);
    return;
  }
  // The type's own properties.
  const PropertyDescriptor* descriptor = Descriptor(type, property);
  // An unknown property number reports the same error as an unknown unit. The type's own
  // properties also need a live window.
  if (!descriptor) RaiseRuntimeError(0, text::kUnitNotFound);
  if (!SystemWindowOf(*t.slot, t.index)) RaiseRuntimeError(0, text::kUnitWindowMissing);
  // The same lo is offered both as an integer and as an address with hi as length. PackValue takes
  // whichever the descriptor's value type needs, and a value it cannot pack drops the write
  // silently.
  WrittenValue written;
  written.integer = static_cast<int32_t>(lo);
  written.address = reinterpret_cast<const void*>(static_cast<uintptr_t>(lo));
  written.length = hi;
  const std::optional<PackedValue> packed = PackValue(descriptor->valueType, written);
  if (!packed) return;
  auto routine = reinterpret_cast<WritePropertyRoutine>(type.type->interfaceRoutine
                                                            ? type.type->interfaceRoutine(kOpWriteProperty)
                                                            : nullptr);
  // A type without a write routine ignores the write silently.
  if (routine) routine(ObjectOf(*t.slot, t.index), property, &*packed);
}

void ReadProperty(uint32_t window, uint32_t unitNumber, int32_t property, int32_t, CommandResult* value) {
  if (!value) return;
  *value = CommandResult{};
  Target t = FindTarget(window, unitNumber);
  const forms::UnitHead& head = t.unit->head;
  const TypeLookup type = LookUpType(head.typeNumber);
  // Integers go in the first field with 0 in the second and the kind kArgInteger.
  auto integer = [&](int32_t v) { *value = {static_cast<uint32_t>(v), 0, kArgInteger}; };
  switch (property) {
    case kPropLeft: return integer(head.left);
    case kPropTop: return integer(head.top);
    case kPropWidth: return integer(head.width);
    case kPropHeight: return integer(head.height);
    case kPropVisible: return integer((head.flags & forms::kFlagVisible) ? 1 : 0);
    case kPropDisabled: return integer((head.flags & forms::kFlagDisabled) ? 1 : 0);
    default: break;
  }
  if (property == kPropTag) {
    // The caller owns the copy and frees it with the heap service.
    auto* copy = static_cast<char*>(HeapAllocate(static_cast<uint32_t>(head.tag.size() + 1)));
    std::memcpy(copy, head.tag.c_str(), head.tag.size() + 1);
    *value = {static_cast<uint32_t>(reinterpret_cast<uintptr_t>(copy)), 0, kArgText};
    return;
  }
  if (property == kPropMousePointer) return;
  const PropertyDescriptor* descriptor = Descriptor(type, property);
  if (!descriptor) RaiseRuntimeError(0, text::kUnitNotFound);
  if (!SystemWindowOf(*t.slot, t.index)) RaiseRuntimeError(0, text::kUnitWindowMissing);
  auto routine = reinterpret_cast<ReadPropertyRoutine>(type.type->interfaceRoutine
                                                           ? type.type->interfaceRoutine(kOpReadProperty)
                                                           : nullptr);
  if (!routine) return;
  PackedValue read{};
  read.valueType = descriptor->valueType;
  // Preset to an empty string, so a routine that sets no text yields "".
  read.text = "";
  routine(ObjectOf(*t.slot, t.index), property, &read);
  switch (descriptor->valueType) {
    case kValText:
    case kValText2: {
      const char* text = read.text ? read.text : "";
      const size_t n = std::strlen(text);
      auto* copy = static_cast<char*>(HeapAllocate(static_cast<uint32_t>(n + 1)));
      std::memcpy(copy, text, n + 1);
      *value = {static_cast<uint32_t>(reinterpret_cast<uintptr_t>(copy)), 0, kArgText};
      return;
    }
    // Byte values are passed on as the pointer and length the type's routine gave, without a copy,
    // and with kind 0.
    case kValPicture: case kValMusic: case kValMousePointer: case kValIcon: case kValBytes:
      *value = {static_cast<uint32_t>(reinterpret_cast<uintptr_t>(read.bytes)), read.length, 0};
      return;
    default:
      return integer(read.integer);
  }
}

// ---- the window's messages ----

LRESULT CALLBACK RuntimeWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto raise = [hwnd](int32_t event) {
    // Window events always go to unit 0's number, and only while the slot is loading or loaded.
    if (WindowSlot* slot = FindSlotByWindow(hwnd)) RaiseEvent(WindowNumberOf(*slot), slot->form->units[0].number, event);
  };
  switch (message) {
    case WM_MOVE:
      raise(kEventMoved);
      break;
    case WM_SIZE:
      raise(kEventSized);
      break;
    case WM_CLOSE: {
      // A handler of either event answers 0 to refuse the close; nothing is destroyed then.
      for (int32_t event : {kEventCloseQuery, kEventClose}) {
        WindowSlot* slot = FindSlotByWindow(hwnd);
        int32_t answer = 1;
        if (slot && RaiseEvent(WindowNumberOf(*slot), slot->form->units[0].number, event, &answer) && answer == 0)
          return 0;
      }
      // Returning without DefWindowProcA keeps the default handling from destroying the window a
      // second time.
      DestroyWindow(hwnd);
      return 0;
    }
    case WM_DESTROY:
      // This runs while the slot still matches, before WM_NCDESTROY ends it.
      raise(kEventDestroyed);
      break;
    case WM_ERASEBKGND:
      // Returning 1 tells the system the background is already erased.
      if (EraseWindowBackground(hwnd, reinterpret_cast<HDC>(wParam))) return 1;
      break;
    case WM_SETCURSOR:
      // Only the main window of a slot matches, and wParam names the window under the pointer. A
      // unit with a non-zero cursor slot gets its own cursor, and the rest fall to the default
      // handling.
      if (LOWORD(lParam) == HTCLIENT) {
        if (WindowSlot* slot = FindSlotByWindow(hwnd)) {
          for (size_t i = 0; i < slot->form->units.size(); ++i) {
            const forms::Unit& unit = slot->form->units[i];
            if (unit.head.cursorSlot && SystemWindowOf(*slot, i) == reinterpret_cast<HWND>(wParam)) {
              SetCursor(CursorOfSlot(unit.head.cursorSlot));
              return TRUE;
            }
          }
        }
      }
      break;
    case WM_NCDESTROY: {
      // EndOfWindow runs before the alive check, so the ending window is no longer counted even
      // though IsWindow still accepts it here.
      ReleaseWindowUnit(hwnd);
      if (WindowSlot* slot = FindSlotByWindow(hwnd)) {
        EndOfWindow(*slot);
        const RuntimeState& s = State();
        // Before the loop starts, no quit is posted; RunMessageLoop's own check at its start
        // covers that case.
        if (s.loopStarted && !AnyLoadedWindowAlive()) PostQuitMessage(0);
      }
      break;
    }
    default:
      break;
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

// ---- the message loop ----

bool PreTranslateMessage(const MSG& msg) {
  // The modifier states are read at the time this message is handled.
  const KeyDown key{msg.message, static_cast<uint32_t>(msg.wParam), GetKeyState(VK_CONTROL) < 0,
                    GetKeyState(VK_SHIFT) < 0, GetKeyState(VK_MENU) < 0};
  if (!IsPlainEscape(key) || !msg.hwnd) return false;
  for (const WindowSlot& slot : State().windows) {
    if (slot.state == WindowSlot::kListed || !slot.hwnd) continue;
    // The first loaded window that is the target or contains it decides, even when it does not
    // close on Escape.
    if (msg.hwnd != slot.hwnd && !IsChild(slot.hwnd, msg.hwnd)) continue;
    if (!WindowClosesOnEscape(slot.hwnd)) return false;
    // A control that wants the key for itself keeps it.
    HWND focus = GetFocus();
    if (focus && focus != slot.hwnd && IsChild(slot.hwnd, focus)) {
      MSG copy = msg;
      // The control gets a copy of the message in lParam, as a dialog would give it.
      const LRESULT code = SendMessageA(focus, WM_GETDLGCODE, msg.wParam, reinterpret_cast<LPARAM>(&copy));
      if (code & (DLGC_WANTALLKEYS | DLGC_WANTMESSAGE)) return false;
    }
    // Closing goes through WM_CLOSE, so the close-query and close handlers can still refuse it.
    // Returning true keeps the key from being dispatched.
    SendMessageA(slot.hwnd, WM_CLOSE, 0, 0);
    return true;
  }
  return false;
}

void RunMessageLoop() {
  RuntimeState& s = State();
  // The flag is set before the check, so the window that ends last during the loop posts the quit.
  s.loopStarted = true;
  if (!AnyLoadedWindowAlive()) return;
  MSG msg;
  for (;;) {
    const BOOL got = GetMessageA(&msg, nullptr, 0, 0);
    // 0 means WM_QUIT, whose code becomes the run's quit code. -1 is an error and ends the loop
    // leaving quitCode as it was.
    if (got == 0) {
      s.quitCode = static_cast<int32_t>(msg.wParam);
      return;
    }
    if (got == -1) return;
    if (PreTranslateMessage(msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

}  // namespace rt
