#pragma once
// The kit's two controls as the program uses them: the window-skin control, which takes
// its start window over and composes the window's whole picture (the scene), and the
// picture control, one element drawn into that scene.
#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "runtime/abi.h"
#include "skin/kit_handles_win.h"
#include "skin/layout.h"
#include "skin/own_data.h"
#include "skin/skin_material_win.h"

namespace uikit {

// Private messages of the run time to each unit after loading, and the kit's own
// request to recompose one control.
constexpr UINT kMsgUnitsLoaded = 0x806F;
constexpr UINT kMsgRecomposeChild = 0x3124;
constexpr LPARAM kRecomposeChildMark = 0x3125;

// Marks a window that a window-skin control has taken over; holds the control.
extern const char kTakenOverProperty[];
// The window's default pointers, plain and pressed, for the kit controls on it.
extern const char kCursorProperty[];
extern const char kPressedCursorProperty[];

// ---- kit-wide state -----------------------------------------------------------------

// Counts live kit objects so that the kit's end can wait for the last one before GDI+
// is shut down.
void KitObjectCreated();
void KitObjectDestroyed();
// The run time's notification entry (kept at the kit's start), or null.
rt::NotifyRoutine KitNotifyEntry();

class WindowSkin;

// What the window-skin control knows of a control drawn inside its scene.
class Element {
 public:
  virtual ~Element() = default;
  // Rectangle in the start window's coordinates.
  Rect rect;
  bool visible = true;
  bool disabled = false;
  int32_t opacity = 255;
  // Its picture, the size of `rect`; null when it has none.
  virtual const Surface* surface() const = 0;
  // The number the kit's recompose request names (the host window's control id).
  virtual uint32_t number() const = 0;
  // Input routed from the start window; point in the element's own coordinates.
  virtual void OnMouse(UINT message, WPARAM wParam, POINT point) = 0;
  virtual void OnMouseLeave() = 0;
  virtual void OnKey(UINT message, WPARAM wParam, LPARAM lParam) = 0;
  virtual void OnFocus(bool gained) = 0;
  // The start window's control is going away before the element.
  virtual void Detach() = 0;
};

// ---- window-skin control --------------------------------------------------------------

class WindowSkin {
 public:
  // Reads the own data, prepares the skin and takes `window` over. Null when the
  // window is already taken over (the control then lies inside the first one) or the
  // scene cannot be made.
  static WindowSkin* TakeOver(HWND window, const WindowExData& data);
  // The control that has taken `window` over, or null.
  static WindowSkin* Of(HWND window);
  ~WindowSkin();  // only the window's last message ends the control

  HWND window() const { return window_; }
  const WindowExData& data() const { return data_; }
  int32_t width() const { return width_; }
  int32_t height() const { return height_; }
  Rect contentRect() const { return content_; }
  const TrackingLimits& trackingLimits() const { return limits_; }
  bool skinShown() const { return skinShown_; }
  bool layered() const { return data_.Int(kWxLayered) != 0; }

  // The scene's pixels, bottom-up rows as the DIB holds them, and one pixel by
  // top-down coordinates (premultiplied 0xAARRGGBB).
  const uint32_t* sceneBits() const { return sceneBits_; }
  uint32_t ScenePixel(int32_t x, int32_t y) const {
    return sceneBits_[size_t(sceneHeight_ - 1 - y) * size_t(sceneWidth_) + size_t(x)];
  }
  // The skin layer's picture; null while the layer cannot be seen.
  const Surface* skinLayer() const { return skinLayer_.get(); }

  void AddChild(Element* e);
  void RemoveChild(Element* e);
  // Recompose one area of the scene (a child's place) and push.
  void RecomposeAreas(std::initializer_list<Rect> areas);
  void RecomposeChild(Element* e) { RecomposeAreas({e->rect}); }
  void FullComposite();
  // Window properties of the default element cursors, or null.
  HCURSOR DefaultCursor(bool pressed) const;
  // The title font, made from fields 16 and 17 while the skin is prepared.
  const LoadedFont& titleFont() const { return titleFont_; }
  bool visible() const { return true; }
  bool disabled() const { return (data_.Int(kWxDisabled) & 1) != 0; }

 private:
  WindowSkin(HWND window, const WindowExData& data);
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT CallEarlier(UINT message, WPARAM wParam, LPARAM lParam);

  bool PrepareSkin();
  void SetCursorProperties();
  bool MakeScene(int32_t width, int32_t height, Bitmap* previousBitmap, Gdiplus::GpGraphics** previousGraphics);
  Rect WholeWindow() const { return Rect{0, 0, width_, height_}; }
  void LayOut();
  void DrawSkinLayer();
  void KeepSkinLayer();
  void SetRegion();
  void ComposeInto(const Rect& area);
  void Push();
  void FirstShow();
  LRESULT OnSize(WPARAM wParam, LPARAM lParam);
  Element* ElementAt(POINT p) const;
  bool ShowsAt(POINT p) const;  // the scene's pixel there is not fully transparent
  void RouteMouse(UINT message, WPARAM wParam, LPARAM lParam);
  void TrackLeave(bool wanted);

  HWND window_;
  WNDPROC earlier_ = nullptr;
  WindowExData data_;
  SkinMetrics metrics_;
  int32_t titleHeight_ = 0;
  Rect content_;
  TrackingLimits limits_;
  int32_t width_ = 0, height_ = 0;
  int32_t skinOpacity_ = 0, constantAlpha_ = 255;
  bool skinVisible_ = false, skinShown_ = false, resizing_ = false, loadedMark_ = false;
  bool watchingLeave_ = false;  // the pointer is inside, on a control, and the system watches for its leave

  SkinMaterial frameSkin_;
  std::vector<SkinMaterial> captionButtons_;
  LoadedFont titleFont_;

  MemoryDc sceneDc_;
  Bitmap sceneBitmap_;
  HGDIOBJ sceneDcInitial_ = nullptr;
  uint32_t* sceneBits_ = nullptr;
  int32_t sceneWidth_ = 0, sceneHeight_ = 0;  // the DIB's size (at least 1 x 1)
  Gdiplus::GpGraphics* sceneGraphics_ = nullptr;
  Brush clearBrush_;
  std::unique_ptr<Surface> skinLayer_;

  std::vector<Element*> children_;
  Element* hover_ = nullptr;
  Element* focus_ = nullptr;
};

// ---- picture control ------------------------------------------------------------------

class PictureControl final : public Element {
 public:
  // Creates the host window and everything the control draws with; null on failure.
  static PictureControl* Create(const rt::CreateUnitArgs& args);
  static PictureControl* OfHost(HWND host);

  rt::UnitObject* unit() { return &unit_; }
  HWND host() const { return host_; }
  const PictureExData& data() const { return data_; }
  const Surface* surface() const override { return surface_.get(); }
  uint32_t number() const override { return controlId_; }
  int32_t imageWidth() const { return imageWidth_; }
  int32_t imageHeight() const { return imageHeight_; }
  int32_t frameCount() const { return data_.frameCount; }
  const std::vector<uint32_t>& frameDelays() const { return delays_; }
  Insets contentInsets() const { return insets_; }
  FitSize fitSize() const { return fit_; }
  int drawCount() const { return drawCount_; }
  HCURSOR cursor(bool pressed) const { return pressed ? pressedCursor_ : normalCursor_; }

  void WriteProperty(int32_t property, const rt::PackedValue& value);
  void ReadProperty(int32_t property, rt::PackedValue* value);

  void OnMouse(UINT message, WPARAM wParam, POINT point) override;
  void OnMouseLeave() override;
  void OnKey(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnFocus(bool gained) override;
  void Detach() override { skin_ = nullptr; }

 private:
  PictureControl() = default;
  ~PictureControl() override;
  static LRESULT CALLBACK HostProcedure(HWND host, UINT message, WPARAM wParam, LPARAM lParam);

  void LoadSkin();
  void LoadImage();
  void TakeCursors();
  void UpdateElementState();
  void ComputeLayout();
  bool MakeSurface();
  void Draw(bool recompose);
  void DrawImage(Gdiplus::GpGraphics* g);
  void DrawImageClipped(Gdiplus::GpGraphics* g);
  void OnHostMoved();
  // Animation: steps through the frames while animate is set and there are two or more.
  void UpdateAnimation();
  void AnimationStep();
  void RaiseEvent(int32_t index, std::initializer_list<int32_t> args);

  rt::UnitObject unit_{};
  HWND host_ = nullptr;
  HWND startWindow_ = nullptr;
  uint32_t controlId_ = 0;
  uint32_t windowNumber_ = 0, unitNumber_ = 0;
  PictureExData data_;
  WindowSkin* skin_ = nullptr;

  SkinMaterial skinMaterial_;
  Insets insets_;
  // The decoded image and what it was decoded from (GDI+ may read the stream lazily).
  HGLOBAL imageBlock_ = nullptr;
  IStream* imageStream_ = nullptr;
  Gdiplus::GpImage* image_ = nullptr;
  int32_t imageWidth_ = 0, imageHeight_ = 0;
  std::vector<uint32_t> delays_;
  HCURSOR normalCursor_ = nullptr, pressedCursor_ = nullptr;
  bool pressed_ = false;

  int32_t contentLeft_ = 0, contentTop_ = 0, contentWidth_ = 0, contentHeight_ = 0;
  FitSize fit_;
  std::unique_ptr<Surface> surface_;
  int drawCount_ = 0;
  bool timerRunning_ = false;
  bool ready_ = false;  // set up: host moves from here on move the element
};

// Registers the kit's window classes once; false when registration fails.
bool RegisterKitClass(const char* name, WNDPROC procedure);

// A window's rectangle in screen coordinates.
inline Rect WindowRectOf(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  return Rect{r.left, r.top, r.right, r.bottom};
}

}  // namespace uikit
