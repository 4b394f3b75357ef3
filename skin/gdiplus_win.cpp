#include "skin/gdiplus_win.h"

#include "runtime/system_library_win.h"

namespace uikit::gdip {

namespace {

template <typename Pointer>
bool BindOne(HMODULE module, const char* name, Pointer* slot) {
  *slot = reinterpret_cast<Pointer>(reinterpret_cast<void*>(GetProcAddress(module, name)));
  return *slot != nullptr;
}

}  // namespace

const Functions* Bound() {
  // Bound once: the library stays loaded for the process's life, as the kit draws until
  // its last window goes.
  static const Functions* const bound = []() -> const Functions* {
    static Functions table;
    HMODULE module = rt::LoadSystemLibrary("gdiplus.dll");
    if (!module) return nullptr;
    bool complete = BindOne(module, "GdiplusStartup", &table.GdiplusStartup);
    complete = BindOne(module, "GdiplusShutdown", &table.GdiplusShutdown) && complete;
#define UIKIT_GDIPLUS_BIND(name) complete = BindOne(module, #name, &table.name) && complete;
    UIKIT_GDIPLUS_FUNCTIONS(UIKIT_GDIPLUS_BIND)
#undef UIKIT_GDIPLUS_BIND
    if (!complete) {
      FreeLibrary(module);
      return nullptr;
    }
    return &table;
  }();
  return bound;
}

}  // namespace uikit::gdip
