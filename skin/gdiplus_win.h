#pragma once
// The GDI+ flat functions the kit calls, bound at run time from the system directory's
// gdiplus.dll rather than imported: the loader would take an imported gdiplus.dll from
// the program's folder first, since it is not one of the libraries that Windows always
// takes from the system directory.
//
// Call them as gdip::GdipX(...), with the arguments of the <gdiplus.h> declaration.
// When gdiplus.dll cannot be loaded, or lacks one of the functions, nothing is bound and
// every call returns GdiplusNotInitialized, as a call before GdiplusStartup would.
#include <windows.h>
#include <objidl.h>  // IStream and PROPID, left out by WIN32_LEAN_AND_MEAN
#include <gdiplus.h>

#include <utility>

namespace uikit::gdip {

// Every GDI+ function the kit uses. A call of one not listed here fails to link, as the
// program does not link gdiplus.
#define UIKIT_GDIPLUS_FUNCTIONS(X)                                                                              \
  X(GdipAddPathArc) X(GdipAddPathArcI) X(GdipAddPathEllipse) X(GdipClosePathFigure)                            \
  X(GdipCreateBitmapFromScan0) X(GdipCreateCachedBitmap) X(GdipCreateFont) X(GdipCreateFontFamilyFromName)     \
  X(GdipCreateFromHDC) X(GdipCreateHatchBrush) X(GdipCreateLineBrushFromRectI) X(GdipCreatePath)               \
  X(GdipCreatePen1) X(GdipCreateSolidFill) X(GdipCreateTexture) X(GdipDeleteBrush) X(GdipDeleteCachedBitmap)   \
  X(GdipDeleteFont) X(GdipDeleteFontFamily) X(GdipDeleteGraphics) X(GdipDeletePath) X(GdipDeletePen)           \
  X(GdipDisposeImage) X(GdipDrawCachedBitmap) X(GdipDrawImageRectI) X(GdipDrawImageRectRectI) X(GdipDrawPath)  \
  X(GdipDrawRectangleI) X(GdipFillPath) X(GdipFillRectangleI) X(GdipFlush) X(GdipGetImageGraphicsContext)      \
  X(GdipGetImageHeight) X(GdipGetImageWidth) X(GdipGetPropertyItem) X(GdipGetPropertyItemSize)                 \
  X(GdipGraphicsClear) X(GdipImageGetFrameCount) X(GdipImageSelectActiveFrame) X(GdipLoadImageFromStream)      \
  X(GdipResetPath) X(GdipSetPenColor) X(GdipSetSmoothingMode)

// The bound functions. The pointer types come from the header's declarations, so they
// carry its calling convention (stdcall on i686).
struct Functions {
  decltype(&Gdiplus::GdiplusStartup) GdiplusStartup;
  decltype(&Gdiplus::GdiplusShutdown) GdiplusShutdown;
#define UIKIT_GDIPLUS_POINTER(name) decltype(&Gdiplus::DllExports::name) name;
  UIKIT_GDIPLUS_FUNCTIONS(UIKIT_GDIPLUS_POINTER)
#undef UIKIT_GDIPLUS_POINTER
};

// The functions, bound on the first call for the process's life; null when gdiplus.dll
// cannot be loaded or lacks one of them.
const Functions* Bound();

inline Gdiplus::GpStatus GdiplusStartup(ULONG_PTR* token, const Gdiplus::GdiplusStartupInput* input,
                                        Gdiplus::GdiplusStartupOutput* output) {
  const Functions* f = Bound();
  return f ? f->GdiplusStartup(token, input, output) : Gdiplus::GdiplusNotInitialized;
}

inline void GdiplusShutdown(ULONG_PTR token) {
  if (const Functions* f = Bound()) f->GdiplusShutdown(token);
}

#define UIKIT_GDIPLUS_CALL(name)                                                        \
  template <typename... Args>                                                           \
  Gdiplus::GpStatus name(Args&&... args) {                                              \
    const Functions* f = Bound();                                                       \
    return f ? f->name(std::forward<Args>(args)...) : Gdiplus::GdiplusNotInitialized;   \
  }
UIKIT_GDIPLUS_FUNCTIONS(UIKIT_GDIPLUS_CALL)
#undef UIKIT_GDIPLUS_CALL

}  // namespace uikit::gdip
