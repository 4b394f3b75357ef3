// The core library's four commands: message box, screen width, screen height and
// window handle. Each fills the 12-byte result record from its typed arguments.
#include <windows.h>

#include <cstdio>
#include <string>

#include "runtime/runtime_internal.h"
#include "runtime/services.h"

namespace rt {
namespace {

const TypedArg* ArgAt(int32_t count, const TypedArg* args, int32_t position) {
  return args && position < count ? &args[position] : nullptr;
}

// A text argument as it stands; an integer in signed decimal; anything else empty.
std::string ArgText(const TypedArg* arg) {
  if (!arg) return {};
  if (arg->type == kArgText) return arg->lo ? reinterpret_cast<const char*>(static_cast<uintptr_t>(arg->lo)) : "";
  if (arg->type == kArgInteger) return std::to_string(static_cast<int32_t>(arg->lo));
  return {};
}

int32_t ArgInteger(const TypedArg* arg) {
  return arg && arg->type == kArgInteger ? static_cast<int32_t>(arg->lo) : 0;
}

// The box's owner: the window that a unit reference names, or a handle given as an
// integer. Anything else, an omitted argument among it, leaves the box without owner.
HWND ArgOwner(const TypedArg* arg) {
  if (!arg) return nullptr;
  if (arg->type == kArgUnitRef) {
    HWND unit = static_cast<HWND>(FindUnitSystemWindow(arg->lo, arg->hi));
    return unit ? GetAncestor(unit, GA_ROOT) : nullptr;
  }
  if (arg->type == kArgInteger) return reinterpret_cast<HWND>(static_cast<uintptr_t>(arg->lo));
  return nullptr;
}

int32_t ButtonNumber(int pressed) {
  switch (pressed) {
    case IDOK: return 0;
    case IDCANCEL: return 1;
    case IDABORT: return 2;
    case IDRETRY: return 3;
    case IDIGNORE: return 4;
    case IDYES: return 5;
    case IDNO: return 6;
    default: return 0;
  }
}

void SetInteger(CommandResult* result, uint32_t value) {
  if (!result) return;
  result->lo = value;
  result->hi = 0;
  result->type = kArgInteger;
}

}  // namespace

void CommandMessageBox(CommandResult* result, int32_t count, const TypedArg* args) {
  const std::string text = ArgText(ArgAt(count, args, 0));
  const uint32_t buttons = static_cast<uint32_t>(ArgInteger(ArgAt(count, args, 1)));
  const TypedArg* captionArg = ArgAt(count, args, 2);
  const std::string caption = captionArg && captionArg->type != kArgOmitted ? ArgText(captionArg) : "信息：";
  const HWND owner = ArgOwner(ArgAt(count, args, 3));

  // Task-modal unless the caller asks for a system-modal box; never both.
  const UINT modality = (buttons & MB_SYSTEMMODAL) ? MB_SYSTEMMODAL : MB_TASKMODAL;
  const UINT style = (buttons & ~static_cast<UINT>(MB_MODEMASK)) | modality;
  int pressed = MessageBoxA(owner, text.c_str(), caption.c_str(), style);
  // A box with OK alone has nothing to cancel: Windows answers Esc and the close box with
  // OK there, while Wine answers them with Cancel. The program sees OK's 0 on both.
  if ((style & MB_TYPEMASK) == MB_OK && pressed == IDCANCEL) pressed = IDOK;
  SetInteger(result, static_cast<uint32_t>(ButtonNumber(pressed)));
}

void CommandScreenWidth(CommandResult* result, int32_t, const TypedArg*) {
  SetInteger(result, static_cast<uint32_t>(GetSystemMetrics(SM_CXSCREEN)));
}

void CommandScreenHeight(CommandResult* result, int32_t, const TypedArg*) {
  SetInteger(result, static_cast<uint32_t>(GetSystemMetrics(SM_CYSCREEN)));
}

void CommandWindowHandle(CommandResult* result, int32_t count, const TypedArg* args) {
  const TypedArg* arg = ArgAt(count, args, 0);
  HWND window = arg && arg->type == kArgUnitRef ? static_cast<HWND>(FindUnitSystemWindow(arg->lo, arg->hi)) : nullptr;
  if (!window || !IsWindow(window)) RaiseRuntimeError(0, "指定窗口或窗口组件不存在或尚未载入");
  SetInteger(result, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(window)));
}

}  // namespace rt
