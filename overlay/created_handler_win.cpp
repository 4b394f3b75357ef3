// The start window's created handler. It runs once, inside the load of the start
// window and before the window is shown, and reaches the run time only through the
// service table.
#include <windows.h>

#include <span>

#include "overlay/centring.h"
#include "overlay/program.h"
#include "overlay/program_data.h"
#include "overlay/topmost_win.h"
#include "runtime/services.h"

namespace {

constexpr uint32_t kWindowUnit = 0x06010000;   // the start window's own properties
constexpr uint32_t kPictureUnit = 0x16013dc2;  // the crosshair picture control
enum : int32_t { kLeft = 0, kTop = 1, kWidth = 2, kHeight = 3 };

uint32_t AddressWord(const void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }

uint32_t RunCommand(rt::CommandRoutine command, int32_t count, const rt::TypedArg* args) {
  rt::CommandResult result{};
  kServiceTable.callCommand(command, &result, count, args);
  return result.lo;
}

int32_t ScreenWidth() { return static_cast<int32_t>(RunCommand(rt::CommandScreenWidth, 0, nullptr)); }
int32_t ScreenHeight() { return static_cast<int32_t>(RunCommand(rt::CommandScreenHeight, 0, nullptr)); }

void WriteInteger(uint32_t unit, int32_t property, int32_t value) {
  kServiceTable.writeProperty(overlay::kStartWindow, unit, property, -1, static_cast<uint32_t>(value), 0);
}

}  // namespace

extern "C" int32_t overlay_OnStartWindowCreated() {
  const std::span<const uint8_t> constants(kConstantBlock, overlay::kConstantBlockLength);

  // The start message; the layout waits until the user has closed it, however.
  const rt::TypedArg box[4] = {
      {AddressWord(constants.data() + overlay::kStartMessageAt), 0, rt::kArgText},
      {0, 0, rt::kArgInteger},  // buttons: OK alone
      {0, 0, rt::kArgOmitted},  // caption
      {0, 0, rt::kArgOmitted},  // owner
  };
  RunCommand(rt::CommandMessageBox, 4, box);

  // The window over the whole screen. The screen is asked afresh for every value, so a
  // resolution changed while the box showed is the one used.
  WriteInteger(kWindowUnit, kWidth, ScreenWidth());
  WriteInteger(kWindowUnit, kHeight, ScreenHeight());
  WriteInteger(kWindowUnit, kLeft, 0);
  WriteInteger(kWindowUnit, kTop, 0);

  // The crosshair at the centre of the screen.
  // 2.0 and 32.0 (half the control's 64 pixels), read in place from the constant block.
  const double divisor = overlay::ReadDoubleAt(constants, overlay::kTwoAt);
  const double halfSize = overlay::ReadDoubleAt(constants, overlay::kThirtyTwoAt);
  WriteInteger(kPictureUnit, kLeft, overlay::CentredCoordinate(ScreenWidth(), divisor, halfSize));
  WriteInteger(kPictureUnit, kTop, overlay::CentredCoordinate(ScreenHeight(), divisor, halfSize));

  const rt::TypedArg windowRef[1] = {{overlay::kStartWindow, kWindowUnit, rt::kArgUnitRef}};
  HWND window = reinterpret_cast<HWND>(static_cast<uintptr_t>(RunCommand(rt::CommandWindowHandle, 1, windowRef)));
  overlay::SetTopmost(window, 1);
  return 0;
}
