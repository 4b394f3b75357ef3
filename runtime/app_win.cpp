// The run time's application object: set-up from the program data block, the shut-down
// list, the normal and the abnormal end, the error box, and the small services of the
// service table (heap, commands, exit, numbered routines, notifications).
#include <windows.h>
#include <ole2.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <span>
#include <stdexcept>
#include <string>

#include "runtime/declared.h"
#include "runtime/error_text.h"
#include "runtime/runtime_internal.h"
#include "runtime/runtime_win.h"
#include "runtime/services.h"

namespace rt {

RuntimeState& State() {
  static RuntimeState state;
  return state;
}

namespace {

struct LibraryBinding {
  LibraryLookUpHook bindAndLookUp = nullptr;
  LibraryReleaseHook release = nullptr;
  bool bindTried = false;  // the bind hook is asked once, at the first look-up
  bool available = false;  // it answered non-zero: released at shut-down
};
// Media, database and a third binding that nothing uses.
LibraryBinding g_bindings[kOptionalLibraryCount];
// The program's two hook routines, as it handed them to the run time.
LibraryLookUpHook g_programLookUp = nullptr;
LibraryReleaseHook g_programRelease = nullptr;

void InstallHooks(LibraryBinding& b) {
  if (b.bindAndLookUp == g_programLookUp && b.release == g_programRelease) return;  // already there
  b = {g_programLookUp, g_programRelease, false, false};
}

void ReleaseOptionalLibraries() {
  for (LibraryBinding& b : g_bindings) {
    if (b.available && b.release) b.release();
    b.available = false;
    b.bindTried = false;
  }
}

bool g_shutdownDone = false;
bool g_inErrorReport = false;

HANDLE Heap() {
  RuntimeState& s = State();
  if (!s.heap) s.heap = GetProcessHeap();
  return s.heap;
}

bool InConstants(const void* p) {
  const RuntimeState& s = State();
  const auto* b = static_cast<const uint8_t*>(p);
  return s.constantsBegin && b >= s.constantsBegin && b < s.constantsEnd;
}

void MakeProgramDirectoryCurrent() {
  // Long paths: grow the buffer until the name fits.
  std::string path(MAX_PATH, '\0');
  for (;;) {
    const DWORD n = GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return;
    if (n < path.size()) {
      path.resize(n);
      break;
    }
    if (path.size() >= 32768) return;
    path.resize(path.size() * 2);
  }
  const size_t slash = path.find_last_of("\\/");
  if (slash == std::string::npos) return;
  std::string directory = path.substr(0, slash);
  if (directory.size() == 2 && directory[1] == ':') directory += '\\';  // "C:" is not the root
  SetCurrentDirectoryA(directory.c_str());
}

HWND CreateOwnerWindow() {
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = DefWindowProcA;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = kOwnerWindowClass;
  if (!RegisterClassExA(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return nullptr;
  return CreateWindowExA(WS_EX_TOOLWINDOW, kOwnerWindowClass, "", WS_POPUP, 0, 0, 0, 0, nullptr,
                         nullptr, wc.hInstance, nullptr);
}

void NotifyLibraries(int32_t code, intptr_t arg1) {
  const RuntimeState& s = State();
  for (uint32_t i = 0; i < s.libraryCount; ++i) {
    const LibraryRecord* library = s.libraries[i];
    if (library && library->notify) library->notify(code, arg1, 0);
  }
}

// Reads the window-template archive into the run time's list of loaded windows. Any
// failure, memory that runs out on the way included, means that the archive could not be
// read; the error box comes after the unwinding has given back what the read had taken.
bool LoadArchive(const DataBlockHeader& block) {
  if (!block.archive) return false;
  RuntimeState& s = State();
  try {
    auto archive = forms::ReadArchive(std::span<const uint8_t>(block.archive, block.archiveLength),
                                      reinterpret_cast<uintptr_t>(block.handlerBase));
    if (!archive) return false;
    s.archive = std::move(*archive);
    s.windows.clear();
    s.windows.resize(s.archive.windows.size());
    for (size_t i = 0; i < s.windows.size(); ++i) s.windows[i].form = &s.archive.windows[i];
    return true;
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
  s.windows.clear();
  s.archive = {};
  return false;
}

void SetUp() {
  RuntimeState& s = State();
  if (s.setUpDone) return;
  s.setUpDone = true;
  s.heap = GetProcessHeap();
  const DataBlockHeader* block = s.block;
  if (block) {
    s.runMode = block->runMode;
    s.reserved = block->reserved;
    s.unitCounter = block->unitSerialBase + 1;
  }
  if (!s.oleInitialised) s.oleInitialised = SUCCEEDED(OleInitialize(nullptr));
  MakeProgramDirectoryCurrent();
  // 5. The program's hook routines into all three optional-library bindings.
  for (LibraryBinding& b : g_bindings) InstallHooks(b);
  s.ownerWindow = CreateOwnerWindow();
  s.guiThread = GetCurrentThreadId();
  if (!block) return;
  if (block->constantsLength != 0 && block->constants) {
    s.constantsBegin = block->constants;
    s.constantsEnd = block->constants + block->constantsLength;
  }
  if (block->declaredCount > 0)
    RegisterDeclaredFunctions(block->declaredCount, block->libraryFiles, block->functionNames);
  if (block->libraryCount > 0 && block->libraries) {
    s.libraries = block->libraries;
    s.libraryCount = block->libraryCount;
    NotifyLibraries(kNotifyLibraryStart, reinterpret_cast<intptr_t>(&NotifySystem));
  }
  if (block->archiveLength != 0 && !LoadArchive(*block)) RaiseRuntimeError(0, text::kArchiveUnreadable);
}

}  // namespace

void InstallLibraryHooks(LibraryLookUpHook bindAndLookUp, LibraryReleaseHook release) {
  g_programLookUp = bindAndLookUp;
  g_programRelease = release;
  // The application's initialisation gives the database binding its hooks at once; the
  // set-up gives them to all three.
  InstallHooks(g_bindings[kDatabaseLibrary]);
}

intptr_t LookUpOptionalFunction(int32_t binding, const char* name) {
  if (binding < 0 || binding >= kOptionalLibraryCount || !name) return 0;
  LibraryBinding& b = g_bindings[binding];
  if (!b.bindAndLookUp) return 0;
  if (!b.bindTried) {
    b.bindTried = true;
    b.available = b.bindAndLookUp(nullptr) != 0;
  }
  return b.available ? b.bindAndLookUp(name) : 0;
}

void Shutdown() {
  if (g_shutdownDone) return;
  g_shutdownDone = true;
  RuntimeState& s = State();
  s.eventsStopped = true;
  s.shutdownBegun = true;
  DiscardWindows();
  // Routines added while the list runs are not run; the list is taken first.
  std::vector<void (*)()> list;
  list.swap(s.shutdownList);
  for (auto routine : list) routine();
  if (s.libraries) NotifyLibraries(kNotifyLibraryEnd, 0);
  s.libraries = nullptr;
  s.libraryCount = 0;
  ReleaseDeclaredFunctions();
  ReleaseOptionalLibraries();
  ReleaseDefaultIcons();
  if (s.ownerWindow) {
    DestroyWindow(s.ownerWindow);
    s.ownerWindow = nullptr;
  }
  if (s.oleInitialised) {
    OleUninitialize();
    s.oleInitialised = false;
  }
}

void RaiseRuntimeError(int32_t number, const char* text) {
  RuntimeState& s = State();
  // An error raised while an error is being reported (by a routine that runs during the
  // box or the shut-down) ends the process at once.
  if (g_inErrorReport) ExitProcess(static_cast<UINT>(-1));
  g_inErrorReport = true;
  s.eventsStopped = true;
  const std::string message = BuildErrorBoxText(number, text ? std::string_view(text) : std::string_view());
  // A quit message waiting in the queue would close the box at once.
  MSG quit;
  PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
  MessageBoxA(nullptr, message.c_str(), text::kBoxCaption, MB_OK | MB_ICONERROR);
  if (s.runMode == 2 && IsDebuggerPresent()) DebugBreak();
  s.shutdownList.clear();
  Shutdown();
  ExitProcess(static_cast<UINT>(-1));
}

void ReportError(int32_t number) {
  const std::string text(ErrorTableText(number));
  RaiseRuntimeError(number, text.c_str());
}

void ReportErrorText(int32_t number, const char* text) { RaiseRuntimeError(number, text); }

void CallCommand(CommandRoutine command, CommandResult* result, int32_t count, const TypedArg* args) {
  if (result) *result = CommandResult{};
  if (command) command(result, count, args);
}

void* HeapAllocate(uint32_t size) {
  void* p = HeapAlloc(Heap(), HEAP_ZERO_MEMORY, size);
  if (!p) RaiseRuntimeError(0, text::kOutOfMemory);
  return p;
}

void* HeapReallocate(void* block, uint32_t size) {
  if (!block) return HeapAllocate(size);
  if (InConstants(block)) {
    // A constant is never resized in place: the caller gets a copy on the heap.
    const RuntimeState& s = State();
    const auto* from = static_cast<const uint8_t*>(block);
    void* copy = HeapAllocate(size);
    std::memcpy(copy, from, std::min<size_t>(size, static_cast<size_t>(s.constantsEnd - from)));
    return copy;
  }
  void* p = HeapReAlloc(Heap(), HEAP_ZERO_MEMORY, block, size);
  if (!p) RaiseRuntimeError(0, text::kOutOfMemory);
  return p;
}

void HeapRelease(void* block) {
  if (!block || InConstants(block)) return;
  HeapFree(Heap(), 0, block);
}

void ExitProgram(int32_t code) {
  Shutdown();
  ExitProcess(static_cast<UINT>(code));
}

intptr_t RunRoutine(int32_t routine, intptr_t arg) {
  RuntimeState& s = State();
  switch (routine) {
    case kRoutineAddShutdown: {
      auto fn = reinterpret_cast<void (*)()>(arg);
      if (fn && std::find(s.shutdownList.begin(), s.shutdownList.end(), fn) == s.shutdownList.end())
        s.shutdownList.push_back(fn);
      return 0;
    }
    case kRoutineSetUp: {
      // Set-up reads the program's data into containers: memory that runs out there (or a
      // size no container can take) is a run-time error like any other. The box comes
      // after the unwinding, which has given back what the set-up had taken so far.
      bool outOfMemory = false;
      try {
        SetUp();
      } catch (const std::bad_alloc&) {
        outOfMemory = true;
      } catch (const std::length_error&) {
        outOfMemory = true;
      }
      if (outOfMemory) RaiseRuntimeError(0, text::kOutOfMemory);
      return 0;
    }
    default:
      return 0;
  }
}

int32_t CoreNotify(int32_t, intptr_t, intptr_t) { return 0; }

int32_t NotifySystem(int32_t code, intptr_t arg1, intptr_t) {
  switch (code) {
    case kNotifyGetRunMode:
      return static_cast<int32_t>(State().runMode);
    case kNotifyRaiseEvent: {
      const auto* args = reinterpret_cast<const RaiseEventArgs*>(arg1);
      if (!args) return 0;
      return RaiseEvent(args->windowNumber, args->unitNumber, args->eventIndex) ? 1 : 0;
    }
    default:
      return 0;
  }
}

int RunApplication(const DataBlockHeader* block, int32_t (*startRoutine)(), bool endProcess) {
  RuntimeState& s = State();
  s.block = block;
  const int32_t result = startRoutine ? startRoutine() : 0;
  // A start routine that returns non-zero leaves the message loop to the application.
  if (result != 0) RunMessageLoop();
  Shutdown();
  const int32_t code = s.quitCode;
  if (endProcess) ExitProcess(static_cast<UINT>(code));
  return code;
}

}  // namespace rt
