/*
 * Owning holders for GDI+ objects, a COM stream, a global memory block and a file handle, each a
 * std::unique_ptr with a deleter that calls the matching release function. A holder releases its
 * object on every path out of a scope, including early returns after a failed call. A null pointer
 * is never passed to any deleter, so a holder may be built from the null a failed creation leaves
 * behind. Bitmap and Image share one type, so a bitmap can be handed wherever an image is drawn.
 */
#pragma once
// Owning holders for the GDI+ objects and handles that skin materials and fonts
// make: one deleter per kind, so every path out of a function releases them.
#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <memory>

#include "skin/gdiplus_win.h"

namespace uikit::gp {

struct ImageDeleter { void operator()(Gdiplus::GpImage* p) const { gdip::GdipDisposeImage(p); } };
struct GraphicsDeleter { void operator()(Gdiplus::GpGraphics* p) const { gdip::GdipDeleteGraphics(p); } };
struct CachedBitmapDeleter {
  void operator()(Gdiplus::GpCachedBitmap* p) const { gdip::GdipDeleteCachedBitmap(p); }
};
struct BrushDeleter { void operator()(Gdiplus::GpBrush* p) const { gdip::GdipDeleteBrush(p); } };
struct PenDeleter { void operator()(Gdiplus::GpPen* p) const { gdip::GdipDeletePen(p); } };
struct PathDeleter { void operator()(Gdiplus::GpPath* p) const { gdip::GdipDeletePath(p); } };
struct FontDeleter { void operator()(Gdiplus::GpFont* p) const { gdip::GdipDeleteFont(p); } };
struct FontFamilyDeleter {
  void operator()(Gdiplus::GpFontFamily* p) const { gdip::GdipDeleteFontFamily(p); }
};
// Gives up the holder's one COM reference rather than destroying the stream, so other references
// stay valid.
struct StreamDeleter { void operator()(IStream* p) const { p->Release(); } };
struct GlobalDeleter { void operator()(void* p) const { GlobalFree(static_cast<HGLOBAL>(p)); } };
// CreateFileW reports failure with INVALID_HANDLE_VALUE rather than null, so a holder given that
// value directly must not close it.
struct FileDeleter {
  void operator()(void* p) const {
    if (p != INVALID_HANDLE_VALUE) CloseHandle(p);
  }
};

using Image = std::unique_ptr<Gdiplus::GpImage, ImageDeleter>;
using Bitmap = std::unique_ptr<Gdiplus::GpImage, ImageDeleter>;  // a GpBitmap held as its image
using Graphics = std::unique_ptr<Gdiplus::GpGraphics, GraphicsDeleter>;
using CachedBitmap = std::unique_ptr<Gdiplus::GpCachedBitmap, CachedBitmapDeleter>;
using Brush = std::unique_ptr<Gdiplus::GpBrush, BrushDeleter>;
using Pen = std::unique_ptr<Gdiplus::GpPen, PenDeleter>;
using Path = std::unique_ptr<Gdiplus::GpPath, PathDeleter>;
using Font = std::unique_ptr<Gdiplus::GpFont, FontDeleter>;
using FontFamily = std::unique_ptr<Gdiplus::GpFontFamily, FontFamilyDeleter>;
using Stream = std::unique_ptr<IStream, StreamDeleter>;
using Global = std::unique_ptr<void, GlobalDeleter>;
using File = std::unique_ptr<void, FileDeleter>;

}  // namespace uikit::gp
