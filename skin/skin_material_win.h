#pragma once
// A loaded skin container (skin material), the process-wide image cache that
// its image states share, and the font container's loader. GDI+ flat API; GDI+
// must have been started (GdiplusStartup) before any of this is used.
#include <windows.h>
#include <objidl.h>  // IStream and PROPID, left out by WIN32_LEAN_AND_MEAN
#include <gdiplus.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "skin/skin_container.h"

namespace uikit {

using Gdiplus::GpBrush;
using Gdiplus::GpCachedBitmap;
using Gdiplus::GpFont;
using Gdiplus::GpFontFamily;
using Gdiplus::GpGraphics;
using Gdiplus::GpImage;

struct CachedImage;  // an image cache entry

class SkinMaterial {
 public:
  SkinMaterial();
  ~SkinMaterial();  // Release (which clears)
  SkinMaterial(SkinMaterial&& other) noexcept;
  SkinMaterial& operator=(SkinMaterial&& other) noexcept;
  SkinMaterial(const SkinMaterial&) = delete;
  SkinMaterial& operator=(const SkinMaterial&) = delete;

  // 1, or 0 when the value was taken as one raw image.
  int Load(std::span<const uint8_t> value);
  // Gives every image back to the cache and empties the states and integers.
  void Clear();
  // Frees the material's own storage; images still held are given back first,
  // so a Release without Clear leaks nothing.
  void Release();
  // A new material with the same states and integers; images are shared through
  // the cache's use counts, cached renderings are made afresh by each copy.
  SkinMaterial Copy() const;

  // Draws state b + 4c (the last of its group while disabled) into (x, y, width, height).
  void DrawState(GpGraphics* g, int32_t b, int32_t c, int32_t x, int32_t y, int32_t width,
                 int32_t height);
  void SetDisabled(int32_t flag);
  bool Disabled() const { return disabled_; }

  int StateCount() const;
  // Width (which == 0) or height of state n; 0 when n is out of range or it has no size.
  int32_t StateImageSize(int n, int which) const;
  Insets StateInsets(int n) const;
  int32_t IntegerAt(int n) const;
  // The state's kind (0 when n is out of range), and whether it holds a decoded image.
  int32_t StateKind(int n) const;
  bool StateHasImage(int n) const;

 private:
  struct State;
  std::vector<State> states_;
  std::vector<int32_t> integers_;
  bool disabled_ = false;
};

// Number of live image cache entries (for leak checks).
size_t ImageCacheSize();
// Use count of the cache entry with this key, 0 when there is none.
int ImageCacheUseCount(uint32_t key);

// A font read from a font container, with its brushes. Owns its share of the
// process-wide font list and its brushes.
class LoadedFont {
 public:
  LoadedFont() = default;
  ~LoadedFont();
  LoadedFont(LoadedFont&& other) noexcept;
  LoadedFont& operator=(LoadedFont&& other) noexcept;
  LoadedFont(const LoadedFont&) = delete;
  LoadedFont& operator=(const LoadedFont&) = delete;

  GpFont* font() const;              // null when no family could be created
  GpFontFamily* family() const;
  const std::wstring& familyName() const;  // the family actually made (after fallbacks)
  GpBrush* textBrush() const { return textBrush_; }
  GpBrush* effectBrush() const { return effectBrush_; }  // only for effect modes 6 and 7
  const FontSpec& spec() const { return spec_; }

 private:
  friend LoadedFont LoadFont(std::span<const uint8_t> value, uint32_t textColorRef);
  void Reset();
  struct SharedFont* shared_ = nullptr;
  GpBrush* textBrush_ = nullptr;
  GpBrush* effectBrush_ = nullptr;
  FontSpec spec_;
};

LoadedFont LoadFont(std::span<const uint8_t> value, uint32_t textColorRef);

// Number of distinct fonts in the shared font list (for leak checks).
size_t SharedFontCount();

// Shown when no font family can be created; a message box by default. Tests
// replace it; pass null to restore the box.
using FontFailureReporter = void (*)(const wchar_t* text);
void SetFontFailureReporter(FontFailureReporter reporter);

}  // namespace uikit
