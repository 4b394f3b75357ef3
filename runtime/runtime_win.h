#pragma once
// Shared state and entry points between the run time's Win32 files. Internal: only
// runtime/*_win.cpp and the run time's own tests include it.
#include <windows.h>

#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

#include "forms/archive.h"
#include "runtime/abi.h"
#include "runtime/data_block.h"

namespace rt {

// Name of the run time's default window class, for tests and drivers that look for the
// program's windows.
inline constexpr char kDefaultWindowClass[] = "CrosshairForm";
inline constexpr char kOwnerWindowClass[] = "CrosshairOwner";

// The run time's private messages sent to every unit of a window it loads.
enum : UINT { kMsgAfterCreate = 0x806F, kMsgLayout = 0x8004, kMsgLoaded = 0x8076 };

// Event numbers of the window type.
enum : int32_t { kEventCreated = 0, kEventClose = 1, kEventDestroyed = 2, kEventMoved = 3,
                 kEventSized = 4, kEventCloseQuery = 12 };

// A cursor the run time made from image data (system cursors are shared and never
// destroyed).
struct CursorDeleter {
  void operator()(std::remove_pointer_t<HCURSOR>* cursor) const { DestroyCursor(cursor); }
};
using OwnedCursor = std::unique_ptr<std::remove_pointer_t<HCURSOR>, CursorDeleter>;

// The run time's view of one window of the archive.
struct WindowSlot {
  enum State { kListed, kLoading, kLoaded } state = kListed;
  forms::WindowTemplate* form = nullptr;      // lives in the run time's archive copy
  std::vector<forms::Unit> savedUnits;        // the unit list before the load
  HWND hwnd = nullptr;                        // unit 0's system window while not listed
  // Each unit's system window, by index, as its type made it. A type frees its unit
  // object when the system window goes, so the run time reaches an object only while
  // this window is alive.
  std::vector<HWND> unitWindows;
  // Cursors made from the units' mouse-pointer data while the window is loaded.
  std::vector<OwnedCursor> ownCursors;
};

struct RuntimeState {
  const DataBlockHeader* block = nullptr;
  HANDLE heap = nullptr;
  bool setUpDone = false;
  uint32_t runMode = 0;
  uint32_t reserved = 0;
  uint32_t unitCounter = 0;
  const uint8_t* constantsBegin = nullptr;
  const uint8_t* constantsEnd = nullptr;
  const LibraryRecord* const* libraries = nullptr;
  uint32_t libraryCount = 0;
  bool oleInitialised = false;
  HWND ownerWindow = nullptr;
  DWORD guiThread = 0;
  forms::Archive archive;
  std::vector<WindowSlot> windows;  // parallel to archive.windows
  std::vector<void (*)()> shutdownList;
  int holdEvents = 0;               // > 0 while a window's units are being created
  bool eventsStopped = false;
  bool shutdownBegun = false;
  bool loopStarted = false;
  int32_t quitCode = 0;
};

RuntimeState& State();

// The shut-down: runs once; later calls do nothing.
void Shutdown();

// Windows of the run time.
WindowSlot* FindSlotByNumber(uint32_t windowNumber);
WindowSlot* FindSlotByWindow(HWND hwnd);
bool AnyLoadedWindowAlive();
void DiscardWindows();
// Raises an event of a unit; true when a handler ran, whose 32-bit result is then the
// answer. Nothing runs while events are held back or stopped.
bool RaiseEvent(uint32_t windowNumber, uint32_t unitNumber, int32_t event, int32_t* answer = nullptr);
// The run time's procedure for windows of the window type (after DefWindowProcA).
LRESULT CALLBACK RuntimeWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// The run time's pre-translation of a message taken from the queue: true when it
// handled the message and it must not be dispatched.
bool PreTranslateMessage(const MSG& msg);

// The window type.
bool WindowClosesOnEscape(HWND hwnd);
int32_t WindowStartPosition(HWND hwnd);
void ReleaseWindowUnit(HWND hwnd);  // at the window's final message
// Fills the client area with the window's background colour; false when the window is
// not of the window type.
bool EraseWindowBackground(HWND hwnd, HDC dc);
// The shared default icons (loaded on first call; null when the program has none).
HICON DefaultIcon(bool large);
void ReleaseDefaultIcons();

}  // namespace rt
