// LoadFont: a font container read into a GDI+ font with its brushes. Fonts of
// the same family, size and style are shared through a counted list.
#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "skin/skin_material_handles_win.h"
#include "skin/skin_material_win.h"

namespace uikit {

using namespace Gdiplus;
// One GDI+ font and its family, shared by the LoadedFont objects that asked for the same resolved
// family name, size and style. `count` is the number of holders, and the entry is erased when it
// reaches 0.
struct SharedFont {
  std::wstring familyName;
  int32_t size = 0;
  int32_t style = 0;
  gp::FontFamily family;
  gp::Font font;
  int count = 0;
};

namespace {

// Entries are held through unique_ptr, so the SharedFont pointers handed out stay valid when the
// vector grows or other entries are erased.
std::vector<std::unique_ptr<SharedFont>>& Fonts() {
  static auto* fonts = new std::vector<std::unique_ptr<SharedFont>>();  // outlives static destructors
  return *fonts;
}

FontFailureReporter g_reporter = nullptr;

// With no reporter set, the failure text goes to an error message box that has no owner window.
void ReportFailure(const wchar_t* text) {
  if (g_reporter) {
    g_reporter(text);
  } else {
    MessageBoxW(nullptr, text, L"", MB_OK | MB_ICONERROR);
  }
}

// Converts with the active ANSI code page. The first call only measures and the second fills.
// Empty input or a failed measure gives an empty string.
std::wstring FromAnsi(const std::string& bytes) {
  if (bytes.empty()) return {};
  int n = MultiByteToWideChar(CP_ACP, 0, bytes.data(), int(bytes.size()), nullptr, 0);
  if (n <= 0) return {};
  std::wstring out(size_t(n), L'\0');
  MultiByteToWideChar(CP_ACP, 0, bytes.data(), int(bytes.size()), out.data(), n);
  return out;
}

// `chosen` is written only on success, so it always names the family actually made. An empty name
// or a failed lookup returns a null family, which lets the caller try the next name.
gp::FontFamily TryFamily(const std::wstring& name, std::wstring& chosen) {
  if (name.empty()) return nullptr;
  GpFontFamily* family = nullptr;
  if (gdip::GdipCreateFontFamilyFromName(name.c_str(), nullptr, &family) != Ok || !family) return nullptr;
  chosen = name;
  return gp::FontFamily(family);
}

// The kit's three built-in fonts.
FontSpec BuiltinSpec(int which) {
  // Every value other than 3 gets the first face. Size 12 and text alpha 254 are the same for
  // every value.
  FontSpec f;
  f.builtin = which;
  f.face = which == 3 ? u"\u5FAE\u8F6F\u96C5\u9ED1" : u"\u5B8B\u4F53";  // 微软雅黑 / 宋体
  f.size = 12;
  f.style = which == 2 ? 1 : 0;  // the second one is bold
  f.textAlpha = 254;
  return f;
}

// Sharing is keyed on the name that resolved, not the one asked for. Two different missing faces
// that both fall back to the same family therefore share one entry.
SharedFont* AcquireFont(const std::wstring& face, int32_t size, int32_t style) {
  std::wstring chosen;
  gp::FontFamily family = TryFamily(face, chosen);
  // No message callback is installed, so after the face come the kit's fallbacks.
  for (const wchar_t* fallback : {L"\u5B8B\u4F53", L"\u5FAE\u8F6F\u96C5\u9ED1", L"\u65B0\u7D30\u660E\u9AD4"}) {
    if (family) break;
    family = TryFamily(fallback, chosen);
  }
  if (!family) {
    ReportFailure(L"\u5B57\u4F53\u65CF\u521B\u5EFA\u5931\u8D25");  // 字体族创建失败
    return nullptr;
  }
  for (auto& f : Fonts()) {
    if (f->familyName == chosen && f->size == size && f->style == style) {
      ++f->count;
      return f.get();
    }
  }
  GpFont* font = nullptr;
  // If GDI+ cannot make the font, null comes back without a report and nothing is added to the
  // list.
  if (gdip::GdipCreateFont(family.get(), REAL(size), style, UnitPixel, &font) != Ok || !font) return nullptr;
  auto entry = std::make_unique<SharedFont>();
  entry->familyName = chosen;
  entry->size = size;
  entry->style = style;
  entry->family = std::move(family);
  entry->font.reset(font);
  entry->count = 1;
  Fonts().push_back(std::move(entry));
  return Fonts().back().get();
}

// Null is ignored. When the last holder goes, erasing the entry destroys its font and family
// together.
void ReleaseFont(SharedFont* font) {
  if (!font || --font->count > 0) return;
  auto& fonts = Fonts();
  fonts.erase(std::remove_if(fonts.begin(), fonts.end(), [&](auto& f) { return f.get() == font; }),
              fonts.end());
}

GpBrush* SolidBrush(uint32_t argb) {
  GpSolidFill* brush = nullptr;
  return gdip::GdipCreateSolidFill(argb, &brush) == Ok ? brush : nullptr;
}

}  // namespace

LoadedFont::~LoadedFont() { Reset(); }

// Moving empties the source, so its destructor releases neither the font nor the brushes.
LoadedFont::LoadedFont(LoadedFont&& other) noexcept
    : shared_(std::exchange(other.shared_, nullptr)),
      textBrush_(std::exchange(other.textBrush_, nullptr)),
      effectBrush_(std::exchange(other.effectBrush_, nullptr)),
      spec_(std::move(other.spec_)) {}

// Reset comes first, so this object's own font and brushes are let go before it takes the other's.
// The self check stops a self-move from releasing what it is about to keep.
LoadedFont& LoadedFont::operator=(LoadedFont&& other) noexcept {
  if (this != &other) {
    Reset();
    shared_ = std::exchange(other.shared_, nullptr);
    textBrush_ = std::exchange(other.textBrush_, nullptr);
    effectBrush_ = std::exchange(other.effectBrush_, nullptr);
    spec_ = std::move(other.spec_);
  }
  return *this;
}

void LoadedFont::Reset() {
  if (textBrush_) gdip::GdipDeleteBrush(textBrush_);
  if (effectBrush_) gdip::GdipDeleteBrush(effectBrush_);
  textBrush_ = effectBrush_ = nullptr;
  ReleaseFont(shared_);
  shared_ = nullptr;
}

GpFont* LoadedFont::font() const { return shared_ ? shared_->font.get() : nullptr; }

GpFontFamily* LoadedFont::family() const { return shared_ ? shared_->family.get() : nullptr; }

// A static empty string keeps the returned reference valid when no font is held.
const std::wstring& LoadedFont::familyName() const {
  static const std::wstring none;
  return shared_ ? shared_->familyName : none;
}

LoadedFont LoadFont(std::span<const uint8_t> value, uint32_t textColorRef) {
  LoadedFont out;
  FontSpec spec = ParseFontContainer(value);
  // A non-zero builtin number replaces the parsed spec wholesale.
  if (spec.builtin != 0) spec = BuiltinSpec(spec.builtin);
  const std::wstring face =
      spec.faceIsAnsi ? FromAnsi(spec.faceAnsi) : std::wstring(spec.face.begin(), spec.face.end());
  out.shared_ = AcquireFont(face, spec.size, spec.style);
  // The text alpha is passed as parsed, while the effect alpha is clamped (300 gives 255, -5 gives
  // 0). Any brush or font that fails stays null, and the rest is still returned.
  out.textBrush_ = SolidBrush(ColorRefToArgb(textColorRef, uint32_t(spec.textAlpha)));
  if (spec.effectMode == 6 || spec.effectMode == 7) {
    out.effectBrush_ = SolidBrush(ColorRefToArgb(spec.effectColour, uint32_t(std::clamp(spec.effectAlpha, 0, 255))));
  }
  // The spec is moved only at the end because the steps above still read it.
  out.spec_ = std::move(spec);
  return out;
}

// Counts distinct shared fonts, not the holders of each.
size_t SharedFontCount() { return Fonts().size(); }

void SetFontFailureReporter(FontFailureReporter reporter) { g_reporter = reporter; }

}  // namespace uikit
