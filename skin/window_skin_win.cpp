// The window-skin control: takes its start window over (no caption, no frame, per-pixel
// alpha) and composes every picture of the window in its own scene.
#include "skin/kit_controls_win.h"

#include <shellapi.h>
#include <windowsx.h>

#include <algorithm>

namespace uikit {

const char kTakenOverProperty[] = "UikitWindowSkin";
const char kCursorProperty[] = "uikit默认光标指针";
const char kPressedCursorProperty[] = "uikit默认按下光标指针";

namespace {

const std::vector<uint8_t>& BuiltInSkin() {
  static const std::vector<uint8_t> container = BuiltInWindowSkinContainer();
  return container;
}

int32_t Clamp255(int32_t v) { return std::clamp(v, 0, 255); }

}  // namespace

WindowSkin* WindowSkin::Of(HWND window) {
  return window ? static_cast<WindowSkin*>(GetPropA(window, kTakenOverProperty)) : nullptr;
}

WindowSkin::WindowSkin(HWND window, const WindowExData& data) : window_(window), data_(data) {
  KitObjectCreated();
}

WindowSkin::~WindowSkin() {
  for (Element* e : children_) e->Detach();
  children_.clear();
  skinLayer_.reset();
  if (sceneGraphics_) gdip::GdipDeleteGraphics(sceneGraphics_);
  if (sceneDc_ && sceneDcInitial_) SelectObject(sceneDc_.get(), sceneDcInitial_);
  sceneBitmap_.reset();
  sceneDc_.reset();
  KitObjectDestroyed();
}

WindowSkin* WindowSkin::TakeOver(HWND window, const WindowExData& data) {
  // A window already taken over keeps its first control; a second one lies inside it.
  if (!IsWindow(window) || Of(window)) return nullptr;
  std::unique_ptr<WindowSkin> skin(new WindowSkin(window, data));
  skin->PrepareSkin();

  Rect wr = WindowRectOf(window);
  skin->clearBrush_.reset(CreateSolidBrush(RGB(0, 0, 0)));
  skin->sceneDc_.reset(CreateCompatibleDC(nullptr));
  if (!skin->clearBrush_ || !skin->sceneDc_ || !skin->MakeScene(wr.width(), wr.height(), nullptr, nullptr))
    return nullptr;

  skin->skinVisible_ = data.Int(kWxSkinVisible) != 0;
  skin->skinOpacity_ = Clamp255(data.Int(kWxSkinOpacity));
  skin->constantAlpha_ = Clamp255(data.Int(kWxConstantAlpha));
  if (skin->skinVisible_) {
    skin->skinShown_ = true;
    skin->SetRegion();
  }

  // The class's redraw-on-size styles would repaint the whole window on every size change.
  DWORD classStyle = GetClassLongA(window, GCL_STYLE);
  if (classStyle & (CS_HREDRAW | CS_VREDRAW)) SetClassLongA(window, GCL_STYLE, CS_DBLCLKS);

  skin->LayOut();

  SetWindowLongA(window, GWL_STYLE, GetWindowLongA(window, GWL_STYLE) ^ WS_CAPTION);
  if (data.Int(kWxLayered) != 0)
    SetWindowLongA(window, GWL_EXSTYLE, GetWindowLongA(window, GWL_EXSTYLE) | WS_EX_LAYERED);

  WindowSkin* s = skin.release();
  SetPropA(window, kTakenOverProperty, s);
  s->earlier_ = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Procedure)));
  SetWindowPos(window, nullptr, 0, 0, 0, 0,
               SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE | SWP_NOCOPYBITS | SWP_FRAMECHANGED);
  if (s->skinVisible_) s->FullComposite();
  return s;
}

bool WindowSkin::PrepareSkin() {
  const int32_t borderType = data_.Int(kWxBorderType);
  std::vector<uint8_t> frame;
  if (BorderTypeUsesSkin(borderType)) {
    int32_t index = data_.Int(kWxFrameSkinIndex);
    if (index < 0) index = 1;
    std::span<const uint8_t> chosen = data_.Bytes(kWxFrameSkin);
    if (index >= 1) {
      // The lists hold skin containers back to back; a missing entry leaves the field's skin.
      auto list = SplitContainers(data_.Bytes(index < 500 ? kWxSkinList1 : kWxSkinList2));
      size_t at = size_t(index < 500 ? index - 1 : index - 500);
      if (at < list.size()) chosen = list[at];
    }
    if (SelectsBuiltInSkin(chosen)) {
      frameSkin_.Load(BuiltInSkin());
    } else {
      frameSkin_.Load(chosen);
    }
    std::array<int32_t, 19> values{};
    for (int n = 1; n <= 19; ++n) values[size_t(n - 1)] = frameSkin_.IntegerAt(n);
    metrics_ = MetricsFromIntegers(values);
  } else {
    metrics_ = FixedMetrics(borderType);
    frameSkin_.Load(BuiltInSkin());
  }
  titleHeight_ = TitleBarHeight(metrics_, data_.Int(kWxTitleRule));

  // Pointers first: the window's kit controls without pointers of their own take these.
  // No pointer data means the system's standard arrow, plain and pressed alike.
  SetCursorProperties();
  titleFont_ = LoadFont(data_.Bytes(kWxTitleFont), uint32_t(data_.Int(kWxTitleColour)));

  // Caption buttons: minimise, maximise/restore, close, each a skin container of its own.
  for (std::span<const uint8_t> piece : SplitContainers(data_.Bytes(kWxCaptionButtons))) {
    SkinMaterial m;
    m.Load(piece);
    captionButtons_.push_back(std::move(m));
  }
  return true;
}

bool WindowSkin::MakeScene(int32_t width, int32_t height, Bitmap* previousBitmap,
                           Gdiplus::GpGraphics** previousGraphics) {
  // A window of no area still gets a 1 x 1 scene, so the DC always holds a bitmap.
  const int32_t w = std::max(1, width), h = std::max(1, height);
  void* bits = nullptr;
  Bitmap bitmap(CreateDib32(sceneDc_.get(), w, h, true, &bits));
  if (!bitmap || !bits) return false;
  HGDIOBJ old = SelectObject(sceneDc_.get(), bitmap.get());
  if (!sceneDcInitial_) sceneDcInitial_ = old;
  Gdiplus::GpGraphics* graphics = nullptr;
  if (gdip::GdipCreateFromHDC(sceneDc_.get(), &graphics) != Gdiplus::Ok) graphics = nullptr;

  if (previousBitmap) {
    *previousBitmap = std::move(sceneBitmap_);
    *previousGraphics = sceneGraphics_;
  } else if (sceneGraphics_) {
    gdip::GdipDeleteGraphics(sceneGraphics_);
  }
  sceneBitmap_ = std::move(bitmap);
  sceneGraphics_ = graphics;
  sceneBits_ = static_cast<uint32_t*>(bits);
  sceneWidth_ = w;
  sceneHeight_ = h;
  width_ = width;
  height_ = height;
  return true;
}

void WindowSkin::LayOut() {
  content_ = ContentRect(metrics_, titleHeight_, width_, height_);

  TrackingInputs in = TrackingInputsFromOwnData(data_, metrics_);
  in.screenWidth = GetSystemMetrics(SM_CXSCREEN);
  in.screenHeight = GetSystemMetrics(SM_CYSCREEN);
  APPBARDATA bar{};
  bar.cbSize = sizeof(bar);
  // A failed query means there is no task bar: the area is then the whole screen.
  if (SHAppBarMessage(ABM_GETTASKBARPOS, &bar) != 0) {
    in.taskBar = TaskBar{bar.uEdge, Rect{bar.rc.left, bar.rc.top, bar.rc.right, bar.rc.bottom}};
  }
  limits_ = ComputeTrackingLimits(in);

  // A new size needs a new layer, if one is kept at all.
  skinLayer_.reset();
  KeepSkinLayer();
}

void WindowSkin::KeepSkinLayer() {
  // The layer is a whole-window picture: keep it only while a composite can show it
  // (shown and not fully transparent). This program's skin has opacity 0, so it never
  // costs the window-sized bitmap.
  if (skinOpacity_ <= 0 || !skinShown_) {
    skinLayer_.reset();
    return;
  }
  if (skinLayer_) return;
  skinLayer_ = Surface::Create(width_, height_);
  DrawSkinLayer();
}

void WindowSkin::DrawSkinLayer() {
  if (!skinLayer_) return;
  Gdiplus::GpGraphics* g = skinLayer_->graphics();
  gdip::GdipGraphicsClear(g, 0);
  // Title band in the first colour, body in the second, then the frame skin's lines.
  auto fill = [&](uint32_t argb, int32_t x, int32_t y, int32_t w, int32_t h) {
    if (w < 1 || h < 1) return;
    Gdiplus::GpSolidFill* brush = nullptr;
    if (gdip::GdipCreateSolidFill(argb, &brush) != Gdiplus::Ok) return;
    gdip::GdipFillRectangleI(g, brush, x, y, w, h);
    gdip::GdipDeleteBrush(brush);
  };
  const int32_t band = std::clamp(titleHeight_, 0, height_);
  fill(uint32_t(data_.Int(kWxColour1)), 0, 0, width_, band);
  fill(uint32_t(data_.Int(kWxColour2)), 0, band, width_, height_ - band);
  frameSkin_.DrawState(g, 1, 0, 0, 0, width_, height_);

  // Caption buttons from the right edge of the title band, close first.
  const int32_t flags[3] = {data_.Int(kWxButtonFlag1), data_.Int(kWxButtonFlag2), data_.Int(kWxButtonFlag3)};
  const int32_t size = metrics_[14] > 0 ? metrics_[14] : 30;
  int32_t x = width_ - metrics_[17];
  for (int i = 2; i >= 0; --i) {
    if (flags[i] == 0 || size_t(i) >= captionButtons_.size()) continue;
    x -= size;
    captionButtons_[size_t(i)].DrawState(g, 1, 0, x, 0, size, size);
  }
  gdip::GdipFlush(g, Gdiplus::FlushIntentionSync);
}

void WindowSkin::SetRegion() {
  const int32_t r = metrics_.cornerRadius();
  HRGN region = r == 0 ? CreateRectRgn(0, 0, width_, height_) : CreateRoundRectRgn(0, 0, width_ + 1, height_ + 1, r, r);
  if (region && !SetWindowRgn(window_, region, TRUE)) DeleteObject(region);
}

void WindowSkin::AddChild(Element* e) { children_.push_back(e); }

void WindowSkin::RemoveChild(Element* e) {
  children_.erase(std::remove(children_.begin(), children_.end(), e), children_.end());
  if (hover_ == e) hover_ = nullptr;
  if (focus_ == e) focus_ = nullptr;
}

void WindowSkin::ComposeInto(const Rect& wanted) {
  const Rect area = Intersect(wanted, WholeWindow());
  if (IsEmpty(area) || !sceneBits_) return;
  AlphaBlendFn blend = AlphaBlendEntry();
  HDC dc = sceneDc_.get();

  Region areaRegion(CreateRectRgn(area.left, area.top, area.right, area.bottom));
  if (!areaRegion) return;
  FillRgn(dc, areaRegion.get(), clearBrush_.get());
  if (!blend) return;

  SelectClipRgn(dc, areaRegion.get());
  if (skinOpacity_ > 0 && skinLayer_) {
    blend(dc, area.left, area.top, area.width(), area.height(), skinLayer_->dc(), area.left, area.top,
          area.width(), area.height(), BLENDFUNCTION{AC_SRC_OVER, 0, BYTE(skinOpacity_), AC_SRC_ALPHA});
  }

  const Rect childArea = Intersect(area, content_);
  if (!IsEmpty(childArea)) {
    Region clip(CreateRectRgn(childArea.left, childArea.top, childArea.right, childArea.bottom));
    SelectClipRgn(dc, clip.get());
    for (Element* e : children_) {
      const Surface* s = e->surface();
      const int32_t opacity = Clamp255(e->opacity);
      if (!e->visible || !s || opacity == 0) continue;
      Rect part = Intersect(Intersect(e->rect, WholeWindow()), Rect{e->rect.left, e->rect.top,
                                                                    e->rect.left + s->width(),
                                                                    e->rect.top + s->height()});
      part = Intersect(part, area);
      if (IsEmpty(part)) continue;
      blend(dc, part.left, part.top, part.width(), part.height(), s->dc(), part.left - e->rect.left,
            part.top - e->rect.top, part.width(), part.height(),
            BLENDFUNCTION{AC_SRC_OVER, 0, BYTE(opacity), AC_SRC_ALPHA});
    }
  }
  SelectClipRgn(dc, nullptr);
  GdiFlush();
}

void WindowSkin::Push() {
  if (width_ < 1 || height_ < 1) return;
  if (layered()) {
    WindowDc screen(window_);
    SIZE size{width_, height_};
    POINT origin{0, 0};
    BLENDFUNCTION bf{AC_SRC_OVER, 0, BYTE(constantAlpha_), AC_SRC_ALPHA};
    UpdateLayeredWindow(window_, screen.get(), nullptr, &size, sceneDc_.get(), &origin, 0, &bf, ULW_ALPHA);
  } else {
    InvalidateRect(window_, nullptr, FALSE);
    UpdateWindow(window_);
  }
}

void WindowSkin::FullComposite() {
  if (resizing_ || !skinShown_) return;
  ComposeInto(WholeWindow());
  Push();
}

void WindowSkin::RecomposeAreas(std::initializer_list<Rect> areas) {
  if (resizing_ || !skinShown_) return;
  for (const Rect& a : areas) ComposeInto(a);
  Push();
}

void WindowSkin::FirstShow() {
  if (loadedMark_) return;
  if (!skinShown_) SetRegion();
  skinShown_ = true;
  KeepSkinLayer();
  FullComposite();
}

HCURSOR WindowSkin::DefaultCursor(bool pressed) const {
  return static_cast<HCURSOR>(GetPropA(window_, pressed ? kPressedCursorProperty : kCursorProperty));
}

void WindowSkin::SetCursorProperties() {
  // The kit reads no pointer data of its own format: empty or not, the standard arrow
  // serves for both. Shared system cursors need no destroying.
  HCURSOR arrow = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
  SetPropA(window_, kCursorProperty, arrow);
  SetPropA(window_, kPressedCursorProperty, arrow);
}

LRESULT WindowSkin::OnSize(WPARAM wParam, LPARAM lParam) {
  if (wParam == SIZE_MINIMIZED) return CallEarlier(WM_SIZE, wParam, lParam);
  const int32_t w = LOWORD(lParam), h = HIWORD(lParam);
  Bitmap previousBitmap;
  Gdiplus::GpGraphics* previousGraphics = nullptr;
  if (!MakeScene(w, h, &previousBitmap, &previousGraphics)) return CallEarlier(WM_SIZE, wParam, lParam);

  resizing_ = true;
  LRESULT result = CallEarlier(WM_SIZE, wParam, lParam);
  resizing_ = false;

  LayOut();
  FullComposite();
  if (previousGraphics) gdip::GdipDeleteGraphics(previousGraphics);
  previousBitmap.reset();
  SetRegion();
  return result;
}

Element* WindowSkin::ElementAt(POINT p) const {
  if (p.x < content_.left || p.x >= content_.right || p.y < content_.top || p.y >= content_.bottom) return nullptr;
  // Windows gives a layered window the pointer only where its scene shows something and
  // lets it pass through elsewhere. Wine delivers those moves and clicks as well; they
  // reach no control here, as they would not on Windows.
  if (layered() && !ShowsAt(p)) return nullptr;
  for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
    const Rect& r = (*it)->rect;
    if ((*it)->visible && p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom) return *it;
  }
  return nullptr;
}

bool WindowSkin::ShowsAt(POINT p) const {
  const int32_t w = std::min(width_, sceneWidth_), h = std::min(height_, sceneHeight_);
  if (!sceneBits_ || p.x < 0 || p.y < 0 || p.x >= w || p.y >= h) return false;
  return (ScenePixel(p.x, p.y) >> 24) != 0;
}

void WindowSkin::RouteMouse(UINT message, WPARAM wParam, LPARAM lParam) {
  POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  Element* e = ElementAt(p);
  if (e != hover_) {
    if (hover_) hover_->OnMouseLeave();
    hover_ = e;
  }
  if (message == WM_MOUSEMOVE) TrackLeave(e != nullptr);
  if (!e) return;
  const bool press = message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_LBUTTONDBLCLK ||
                     message == WM_RBUTTONDBLCLK;
  if (press && focus_ != e) {
    if (focus_) focus_->OnFocus(false);
    focus_ = e;
    e->OnFocus(true);
  }
  e->OnMouse(message, wParam, POINT{p.x - e->rect.left, p.y - e->rect.top});
}

// A leave is told only to the control that was under the pointer, so the system watches
// for one only while there is such a control. Elsewhere the window is transparent: on
// Windows the pointer passes through it there, while Wine delivers the moves and polls
// for the leave, several times a second, as long as the pointer rests on the window,
// which covers the screen.
void WindowSkin::TrackLeave(bool wanted) {
  if (wanted == watchingLeave_) return;
  TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE | TME_HOVER | (wanted ? 0u : DWORD(TME_CANCEL)), window_,
                        HOVER_DEFAULT};
  if (TrackMouseEvent(&track) || !wanted) watchingLeave_ = wanted;
}

LRESULT WindowSkin::CallEarlier(UINT message, WPARAM wParam, LPARAM lParam) {
  return earlier_ ? CallWindowProcA(earlier_, window_, message, wParam, lParam)
                  : DefWindowProcA(window_, message, wParam, lParam);
}

LRESULT CALLBACK WindowSkin::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  WindowSkin* skin = Of(window);
  if (!skin) return DefWindowProcA(window, message, wParam, lParam);
  return skin->Handle(message, wParam, lParam);
}

LRESULT WindowSkin::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCCALCSIZE:
      // The proposed rectangle stays: the client area is the whole window.
      if (wParam) return 1;
      return CallEarlier(message, wParam, lParam);
    case WM_NCPAINT:
      return 0;
    case WM_NCACTIVATE:
      return 1;
    case WM_NCHITTEST:
      return HTCLIENT;
    case 0x00AE:  // the system's caption redraw request
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(window_, &ps);
      if (dc) BitBlt(dc, 0, 0, width_, height_, sceneDc_.get(), 0, 0, SRCCOPY);
      EndPaint(window_, &ps);
      return 0;
    }
    case WM_SIZE:
      return OnSize(wParam, lParam);
    case WM_GETMINMAXINFO: {
      auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
      if (info) {
        auto pt = [](const Point& p) { return POINT{p.x, p.y}; };
        info->ptReserved = pt(limits_.reserved);
        info->ptMaxSize = pt(limits_.maxSize);
        info->ptMaxPosition = pt(limits_.maxPosition);
        info->ptMinTrackSize = pt(limits_.minTrackSize);
        info->ptMaxTrackSize = pt(limits_.maxTrackSize);
      }
      return CallEarlier(message, wParam, lParam);
    }
    case WM_SHOWWINDOW:
      if (wParam) FirstShow();
      return CallEarlier(message, wParam, lParam);
    case kMsgUnitsLoaded:
      FirstShow();
      loadedMark_ = true;
      return CallEarlier(message, wParam, lParam);
    case kMsgRecomposeChild:
      if (lParam == kRecomposeChildMark) {
        for (Element* e : children_) {
          if (e->number() == uint32_t(wParam)) {
            RecomposeChild(e);
            break;
          }
        }
        return 0;
      }
      return CallEarlier(message, wParam, lParam);
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
      RouteMouse(message, wParam, lParam);
      return CallEarlier(message, wParam, lParam);
    case WM_MOUSEHOVER:
      // Only confirms what watchingLeave_ notes; one posted before a cancel must not
      // mark a watch that no longer runs.
      return CallEarlier(message, wParam, lParam);
    case WM_MOUSELEAVE:
      watchingLeave_ = false;
      if (hover_) {
        hover_->OnMouseLeave();
        hover_ = nullptr;
      }
      return CallEarlier(message, wParam, lParam);
    case WM_MOUSEWHEEL:
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
    case WM_IME_COMPOSITION:
      if (focus_) focus_->OnKey(message, wParam, lParam);
      return CallEarlier(message, wParam, lParam);
    case WM_ACTIVATE:
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      // The skin layer has no handler for these events of its own.
      if (!earlier_) return 0;
      if (message == WM_KILLFOCUS && focus_) focus_->OnFocus(false);
      return CallEarlier(message, wParam, lParam);
    case WM_DESTROY:
      skinShown_ = false;
      KeepSkinLayer();
      return CallEarlier(message, wParam, lParam);
    case WM_NCDESTROY: {
      HWND window = window_;
      WNDPROC earlier = earlier_;
      RemovePropA(window, kTakenOverProperty);
      RemovePropA(window, kCursorProperty);
      RemovePropA(window, kPressedCursorProperty);
      delete this;
      LRESULT result = earlier ? CallWindowProcA(earlier, window, message, wParam, lParam)
                               : DefWindowProcA(window, message, wParam, lParam);
      if (earlier) SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(earlier));
      return result;
    }
    default:
      return CallEarlier(message, wParam, lParam);
  }
}

}  // namespace uikit
