/*
 * Builds 32-bit DIB sections and wraps one in a Surface. The Surface's memory DC, GDI+ bitmap and
 * GDI+ graphics all address the same pixel memory. AlphaBlend is bound lazily by name.
 */
#include "skin/kit_handles_win.h"

#include "runtime/system_library_win.h"

namespace uikit {

HBITMAP CreateDib32(HDC dc, int32_t width, int32_t height, bool bottomUp, void** bits) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  // A negative height makes the rows run top-down.
  info.bmiHeader.biHeight = bottomUp ? height : -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  // For example, 10 x 5 pixels gives 200 bytes.
  info.bmiHeader.biSizeImage = DWORD(width) * DWORD(height) * 4;
  *bits = nullptr;
  return CreateDIBSection(dc, &info, DIB_RGB_COLORS, bits, nullptr, 0);
}

std::unique_ptr<Surface> Surface::Create(int32_t width, int32_t height) {
  if (width < 1 || height < 1) return nullptr;
  std::unique_ptr<Surface> s(new Surface());
  s->width_ = width;
  s->height_ = height;
  s->dc_.reset(CreateCompatibleDC(nullptr));
  if (!s->dc_) return nullptr;
  void* bits = nullptr;
  // The GDI+ bitmap below is built over these same bits with a stride of width * 4.
  s->bitmap_.reset(CreateDib32(s->dc_.get(), width, height, false, &bits));
  if (!s->bitmap_ || !bits) return nullptr;
  s->bits_ = static_cast<uint32_t*>(bits);
  s->previous_ = SelectObject(s->dc_.get(), s->bitmap_.get());
  if (gdip::GdipCreateBitmapFromScan0(width, height, width * 4, PixelFormat32bppPARGB,
                                      static_cast<BYTE*>(bits), &s->gpBitmap_) != Gdiplus::Ok) {
    // The handles are nulled so the destructor skips them. Early returns leave the DC and DIB to
    // their holders.
    s->gpBitmap_ = nullptr;
    return nullptr;
  }
  if (gdip::GdipGetImageGraphicsContext(s->gpBitmap_, &s->graphics_) != Gdiplus::Ok) {
    s->graphics_ = nullptr;
    return nullptr;
  }
  return s;
}

Surface::~Surface() {
  // Graphics go before the bitmap they draw into. The previous object is reselected before the
  // members delete the DIB and DC, since GDI cannot delete a bitmap still selected into a DC.
  if (graphics_) gdip::GdipDeleteGraphics(graphics_);
  if (gpBitmap_) gdip::GdipDisposeImage(gpBitmap_);
  if (dc_ && previous_) SelectObject(dc_.get(), previous_);
}

AlphaBlendFn AlphaBlendEntry() {
  // Bound once and kept for the process's life: the kit composes until the last window goes.
  static AlphaBlendFn entry = [] {
    HMODULE module = rt::LoadSystemLibrary("msimg32.dll");
    if (!module) return AlphaBlendFn(nullptr);
    auto blend = reinterpret_cast<AlphaBlendFn>(reinterpret_cast<void*>(GetProcAddress(module, "AlphaBlend")));
    // The module is freed only when the lookup fails. A null result is cached too, so a failed
    // load is not retried.
    if (!blend) FreeLibrary(module);
    return blend;
  }();
  return entry;
}

}  // namespace uikit
