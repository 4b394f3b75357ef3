#pragma once
// Owning holders for the GDI handles the kit's controls make, and the 32-bit
// premultiplied drawing surfaces built from them.
#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <cstdint>
#include <memory>

#include "skin/gdiplus_win.h"

namespace uikit {

struct DeleteDcDeleter {
  void operator()(HDC dc) const { DeleteDC(dc); }
};
struct GdiObjectDeleter {
  void operator()(void* obj) const { DeleteObject(static_cast<HGDIOBJ>(obj)); }
};
using MemoryDc = std::unique_ptr<std::remove_pointer_t<HDC>, DeleteDcDeleter>;
using Bitmap = std::unique_ptr<std::remove_pointer_t<HBITMAP>, GdiObjectDeleter>;
using Region = std::unique_ptr<std::remove_pointer_t<HRGN>, GdiObjectDeleter>;
using Brush = std::unique_ptr<std::remove_pointer_t<HBRUSH>, GdiObjectDeleter>;

// A window's DC for as long as it is in scope.
class WindowDc {
 public:
  explicit WindowDc(HWND window) : window_(window), dc_(GetDC(window)) {}
  ~WindowDc() {
    if (dc_) ReleaseDC(window_, dc_);
  }
  WindowDc(const WindowDc&) = delete;
  WindowDc& operator=(const WindowDc&) = delete;
  HDC get() const { return dc_; }

 private:
  HWND window_;
  HDC dc_;
};

// A 32-bit DIB section with premultiplied BGRA pixels, selected into a memory DC of its
// own, with a GDI+ bitmap and graphics over the same pixels so that GDI+ draws with
// exact alpha and AlphaBlend reads what it drew. Rows run top-down.
class Surface {
 public:
  static std::unique_ptr<Surface> Create(int32_t width, int32_t height);
  ~Surface();
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;

  HDC dc() const { return dc_.get(); }
  Gdiplus::GpGraphics* graphics() const { return graphics_; }
  int32_t width() const { return width_; }
  int32_t height() const { return height_; }
  const uint32_t* bits() const { return bits_; }
  // Pixel at (x, y), y counted from the top; 0xAARRGGBB premultiplied.
  uint32_t Pixel(int32_t x, int32_t y) const { return bits_[size_t(y) * size_t(width_) + size_t(x)]; }

 private:
  Surface() = default;
  MemoryDc dc_;
  Bitmap bitmap_;
  HGDIOBJ previous_ = nullptr;
  uint32_t* bits_ = nullptr;
  Gdiplus::GpBitmap* gpBitmap_ = nullptr;
  Gdiplus::GpGraphics* graphics_ = nullptr;
  int32_t width_ = 0, height_ = 0;
};

// A 32-bit DIB section of the given size; rows bottom-up for a positive height.
HBITMAP CreateDib32(HDC dc, int32_t width, int32_t height, bool bottomUp, void** bits);

// AlphaBlend from the system directory's msimg32, bound by name once; null when it
// cannot be had.
using AlphaBlendFn = BOOL(WINAPI*)(HDC, int, int, int, int, HDC, int, int, int, int, BLENDFUNCTION);
AlphaBlendFn AlphaBlendEntry();

}  // namespace uikit
