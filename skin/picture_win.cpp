// The picture control: an image with alpha drawn over its skin into a surface of its
// own, which the window-skin control blends into the start window's scene.
#include "skin/kit_controls_win.h"

#include <windowsx.h>

#include <algorithm>
#include <cstring>

namespace uikit {

namespace {

// Class name of the hidden host windows. RegisterKitClass is called on each Create, and
// HostProcedure handles the messages of every window of this class.
const char kHostClass[] = "PictureEx";
// {6AEDBD6D-3FB5-418A-83A6-7F45229DC872}: frames along the time dimension.
const GUID kFrameDimensionTime = {0x6AEDBD6D, 0x3FB5, 0x418A, {0x83, 0xA6, 0x7F, 0x45, 0x22, 0x9D, 0xC8, 0x72}};
constexpr PROPID kFrameDelayTag = 0x5100;
// Timer id on the host window. HostProcedure steps the animation only for WM_TIMER with this id,
// and UpdateAnimation and the destructor kill it.
constexpr UINT_PTR kAnimationTimer = 1;

// Event numbers of the control in the run time (none has a handler in this program).
enum : int32_t {
  // These numbers go out as the event index in RaiseEventArgs, so renumbering them changes which
  // event the run time receives.
  kEventLeftDown = 0,
  kEventLeftUp = 1,
  kEventDoubleClick = 2,
  kEventRightDown = 3,
  kEventRightUp = 4,
  kEventMouseMove = 5,
  kEventFocusGained = 6,
  kEventFocusLost = 7,
  kEventKeyDown = 8,
  kEventKeyUp = 9,
  kEventCharacter = 10,
  kEventWheel = 11,
  kEventMouseLeave = 12,
};

}  // namespace

// Reads back the pointer HostProcedure stored at WM_NCCREATE. Gives null for a null host, and for
// a host whose WM_NCDESTROY has already cleared the slot.
PictureControl* PictureControl::OfHost(HWND host) {
  return host ? reinterpret_cast<PictureControl*>(GetWindowLongPtrA(host, GWLP_USERDATA)) : nullptr;
}

// Steps in order: register the class, build the hidden host, read own data, load skin, cursors and
// image, join the parent's window skin, lay out, make the surface, then mark ready, draw and start
// any animation. Returns null when class registration or host creation fails.
PictureControl* PictureControl::Create(const rt::CreateUnitArgs& args) {
  HWND parent = static_cast<HWND>(args.ownerOrParent);
  if (!RegisterKitClass(kHostClass, &HostProcedure)) return nullptr;

  // KitObjectCreated pairs with KitObjectDestroyed in the destructor, so the delete after a failed
  // host creation also keeps the count balanced.
  auto* p = new PictureControl();
  KitObjectCreated();
  p->startWindow_ = parent;
  p->controlId_ = args.menuOrControlId;
  p->windowNumber_ = args.windowNumber;
  p->unitNumber_ = args.unitNumber;

  // The host window carries place, size and identity; it is never shown.
  const DWORD style = (args.styleBits & ~WS_VISIBLE) | WS_CHILD | WS_CLIPSIBLINGS;
  // Passing p as the create parameter lets HostProcedure link the object at WM_NCCREATE. WM_MOVE
  // and WM_SIZE sent during creation reach OnHostMoved, which returns at once because ready_ is
  // still false.
  p->host_ = CreateWindowExA(0, kHostClass, "", style, args.left, args.top, args.width, args.height, parent,
                             reinterpret_cast<HMENU>(uintptr_t(args.menuOrControlId)), GetModuleHandleA(nullptr), p);
  if (!p->host_) {
    // No host window exists, so no WM_NCDESTROY will free the object; Create frees it here.
    delete p;
    return nullptr;
  }
  // RaiseEvent reads these two properties back to name the window and unit to the run time.
  // WM_NCDESTROY removes them.
  SetPropA(p->host_, "dwWinFormID", reinterpret_cast<HANDLE>(uintptr_t(args.windowNumber)));
  SetPropA(p->host_, "dwUnitID", reinterpret_cast<HANDLE>(uintptr_t(args.unitNumber)));
  p->unit_.systemWindow = p->host_;

  // With no data the span stays empty, and every field keeps its 0 or empty default.
  std::span<const uint8_t> own;
  if (args.ownData && args.ownDataLength > 0) own = {args.ownData, args.ownDataLength};
  p->data_ = ReadPictureExOwnData(own);
  // Only a header carries a tab page, so this property exists only when a header was read.
  if (p->data_.hasHeader)
    SetPropA(p->host_, "归属子夹", reinterpret_cast<HANDLE>(uintptr_t(p->data_.tabPage)));

  // Order matters here. LoadSkin sets insets_ and LoadImage sets the image size and frame count,
  // and ComputeLayout and UpdateAnimation below both read those values.
  p->LoadSkin();
  p->TakeCursors();
  p->LoadImage();

  // skin_ is null when the parent has no window skin. The control then follows only its own
  // visible and disabled fields, and Draw sends no recompose message.
  p->skin_ = WindowSkin::Of(parent);
  // rect must be set before ComputeLayout and MakeSurface, because both size themselves from it.
  p->rect = ElementRectFromHost(WindowRectOf(p->host_), WindowRectOf(parent));
  p->UpdateElementState();
  if (p->skin_) p->skin_->AddChild(p);

  p->ComputeLayout();
  p->MakeSurface();
  // From this point WM_MOVE and WM_SIZE re-lay the control, and WM_NCDESTROY deletes it instead of
  // leaving it to Create.
  p->ready_ = true;
  p->Draw(true);
  p->UpdateAnimation();
  return p;
}

PictureControl::~PictureControl() {
  // timerRunning_ records whether SetTimer succeeded, so only a live timer is killed.
  if (timerRunning_ && host_) KillTimer(host_, kAnimationTimer);
  if (skin_) skin_->RemoveChild(this);
  // Released in reverse of their creation: the surface, then the image before the stream it was
  // loaded from, then the stream before the block behind it.
  surface_.reset();
  if (image_) gdip::GdipDisposeImage(image_);
  if (imageStream_) imageStream_->Release();
  if (imageBlock_) GlobalFree(imageBlock_);
  KitObjectDestroyed();
}

void PictureControl::LoadSkin() {
  // A shared skin of the window-skin control would come from a positive (or, as 6, a
  // negative) skin source; this kit's window-skin control offers none, which falls back
  // to the control's own skin field.
  skinMaterial_.Load(data_.skin);
  if (data_.pictureDisabled) skinMaterial_.SetDisabled(1);
  // The insets of state 1 bound the content area. Any caller of LoadSkin must run ComputeLayout
  // again afterwards, as WriteProperty does.
  insets_ = skinMaterial_.StateInsets(1);
}

// Frees any earlier image and resets size, delays and frame count, with the current frame set to
// 1. An empty or undecodable image leaves image_ null and frameCount 0, which skips image drawing
// and stops animation.
void PictureControl::LoadImage() {
  if (image_) gdip::GdipDisposeImage(image_);
  if (imageStream_) imageStream_->Release();
  if (imageBlock_) GlobalFree(imageBlock_);
  image_ = nullptr;
  imageStream_ = nullptr;
  imageBlock_ = nullptr;
  imageWidth_ = imageHeight_ = 0;
  delays_.clear();
  data_.frameCount = 0;
  data_.currentFrame = 1;
  if (data_.image.empty()) return;

  // GDI+ loads from an IStream, so the bytes are copied into a moveable global block wrapped by
  // CreateStreamOnHGlobal. FALSE keeps the block owned by the control, which frees it itself
  // later.
  imageBlock_ = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, data_.image.size());
  if (!imageBlock_) return;
  if (void* dst = GlobalLock(imageBlock_)) {
    std::memcpy(dst, data_.image.data(), data_.image.size());
    GlobalUnlock(imageBlock_);
  }
  if (FAILED(CreateStreamOnHGlobal(imageBlock_, FALSE, &imageStream_))) imageStream_ = nullptr;
  // On any failure all three handles are dropped together, so they stay consistent with a null
  // image_.
  if (!imageStream_ || gdip::GdipLoadImageFromStream(imageStream_, &image_) != Gdiplus::Ok || !image_) {
    image_ = nullptr;
    if (imageStream_) imageStream_->Release();
    imageStream_ = nullptr;
    GlobalFree(imageBlock_);
    imageBlock_ = nullptr;
    return;
  }
  UINT w = 0, h = 0;
  gdip::GdipGetImageWidth(image_, &w);
  gdip::GdipGetImageHeight(image_, &h);
  imageWidth_ = int32_t(w);
  imageHeight_ = int32_t(h);
  UINT frames = 0;
  // An image with no time dimension counts as a single frame.
  if (gdip::GdipImageGetFrameCount(image_, &kFrameDimensionTime, &frames) != Gdiplus::Ok) frames = 1;
  data_.frameCount = int32_t(frames);

  // The delay property holds 4-byte values; count is length / 4. The loop also stops at the end of
  // the buffer, so it never reads past the returned data. For example, a length of 12 gives three
  // delays.
  UINT size = 0;
  if (gdip::GdipGetPropertyItemSize(image_, kFrameDelayTag, &size) == Gdiplus::Ok && size >= sizeof(Gdiplus::PropertyItem)) {
    std::vector<uint8_t> buffer(size);
    auto* item = reinterpret_cast<Gdiplus::PropertyItem*>(buffer.data());
    if (gdip::GdipGetPropertyItem(image_, kFrameDelayTag, size, item) == Gdiplus::Ok && item->value) {
      const size_t count = item->length / 4;
      const auto* values = static_cast<const uint8_t*>(item->value);
      const uint8_t* end = buffer.data() + buffer.size();
      for (size_t i = 0; i < count && values + 4 * (i + 1) <= end; ++i) {
        uint32_t v;
        std::memcpy(&v, values + 4 * i, 4);
        delays_.push_back(v);
      }
    }
  }
}

void PictureControl::TakeCursors() {
  // The cursor material's own format is not used by this kit: the window's default
  // element cursors serve, and the arrow for any the window lacks.
  HCURSOR arrow = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
  // A cursor handle stored as a start-window property is used when present. A missing start window
  // or property gives the arrow.
  auto prop = [&](const char* name) {
    HANDLE h = startWindow_ ? GetPropA(startWindow_, name) : nullptr;
    return h ? static_cast<HCURSOR>(h) : arrow;
  };
  normalCursor_ = prop("uikit默认光标指针");
  pressedCursor_ = prop("uikit默认按下光标指针");
}

// The control is visible only when both it and the window skin are visible, and disabled when
// either one is. Opacity is held to 0..255, so 300 becomes 255 and -5 becomes 0.
void PictureControl::UpdateElementState() {
  const bool outerVisible = skin_ ? skin_->visible() : true;
  const bool outerDisabled = skin_ ? skin_->disabled() : false;
  visible = data_.pictureVisible != 0 && outerVisible;
  disabled = data_.pictureDisabled != 0 || outerDisabled;
  opacity = std::clamp(data_.opacity, 0, 255);
}

// The content area is the element rectangle less the skin insets, in surface coordinates. For
// example, 100x80 with insets of 4 on every side gives 92x72 at (4,4). Oversized insets give zero
// or negative sizes, and Draw then skips the image.
void PictureControl::ComputeLayout() {
  contentLeft_ = insets_.left;
  contentTop_ = insets_.top;
  contentWidth_ = Saturate(int64_t(rect.width()) - insets_.left - insets_.right);
  contentHeight_ = Saturate(int64_t(rect.height()) - insets_.top - insets_.bottom);
  fit_ = image_ ? ComputeFitSize(imageWidth_, imageHeight_, contentWidth_, contentHeight_) : FitSize{};
}

// The surface covers the whole element rectangle and is rebuilt on every size change. On failure
// surface_ is null, and Draw then only sends the recompose message.
bool PictureControl::MakeSurface() {
  surface_ = Surface::Create(rect.width(), rect.height());
  if (!surface_) return false;
  gdip::GdipSetSmoothingMode(surface_->graphics(), Gdiplus::SmoothingModeHighQuality);
  return true;
}

// Mode 0 crops: it draws the image's top-left, content-sized part at its own scale. Mode 1
// stretches the whole image over the content area. Any other mode draws the fit size centred in
// the content area.
void PictureControl::DrawImage(Gdiplus::GpGraphics* g) {
  switch (data_.drawMode) {
    case 0:
      gdip::GdipDrawImageRectRectI(g, image_, contentLeft_, contentTop_, contentWidth_, contentHeight_, 0, 0,
                                   contentWidth_, contentHeight_, Gdiplus::UnitPixel, nullptr, nullptr, nullptr);
      break;
    case 1:
      gdip::GdipDrawImageRectI(g, image_, contentLeft_, contentTop_, contentWidth_, contentHeight_);
      break;
    default: {
      Point at = FitOrigin(fit_, contentLeft_, contentTop_, contentWidth_, contentHeight_);
      gdip::GdipDrawImageRectI(g, image_, at.x, at.y, fit_.width, fit_.height);
      break;
    }
  }
}

// For rounded corners, the image is drawn into a transparent temporary bitmap the size of the
// surface. That bitmap then fills a rounded path as a texture brush, so only pixels inside the
// path reach the surface. x, y, dw and dh are the drawn bounds the path follows.
void PictureControl::DrawImageClipped(Gdiplus::GpGraphics* g) {
  const int32_t w = surface_->width(), h = surface_->height();
  Gdiplus::GpBitmap* temp = nullptr;
  if (gdip::GdipCreateBitmapFromScan0(w, h, 0, PixelFormat32bppPARGB, nullptr, &temp) != Gdiplus::Ok) return;
  Gdiplus::GpGraphics* tg = nullptr;
  if (gdip::GdipGetImageGraphicsContext(temp, &tg) != Gdiplus::Ok) {
    gdip::GdipDisposeImage(temp);
    return;
  }
  gdip::GdipGraphicsClear(tg, 0);
  float x, y, dw, dh;
  if (data_.drawMode == 0) {
    // Unclipped by the content area here: the whole image at its own size.
    gdip::GdipDrawImageRectRectI(tg, image_, contentLeft_, contentTop_, imageWidth_, imageHeight_, 0, 0,
                                 imageWidth_, imageHeight_, Gdiplus::UnitPixel, nullptr, nullptr, nullptr);
    x = float(contentLeft_), y = float(contentTop_), dw = float(imageWidth_), dh = float(imageHeight_);
  } else if (data_.drawMode == 1) {
    gdip::GdipDrawImageRectI(tg, image_, contentLeft_, contentTop_, contentWidth_, contentHeight_);
    x = float(contentLeft_), y = float(contentTop_), dw = float(contentWidth_), dh = float(contentHeight_);
  } else {
    Point at = FitOrigin(fit_, contentLeft_, contentTop_, contentWidth_, contentHeight_);
    gdip::GdipDrawImageRectI(tg, image_, at.x, at.y, fit_.width, fit_.height);
    // Centred in floats, without FitOrigin's truncation. A content width of 101 with a fit width
    // of 50 gives x = left + 25.5.
    x = float(contentLeft_) + float(contentWidth_ - fit_.width) / 2.0f;
    y = float(contentTop_) + float(contentHeight_ - fit_.height) / 2.0f;
    dw = float(fit_.width), dh = float(fit_.height);
  }
  gdip::GdipDeleteGraphics(tg);

  Gdiplus::GpPath* path = nullptr;
  Gdiplus::GpTexture* brush = nullptr;
  if (gdip::GdipCreatePath(Gdiplus::FillModeAlternate, &path) == Gdiplus::Ok &&
      gdip::GdipCreateTexture(temp, Gdiplus::WrapModeClamp, &brush) == Gdiplus::Ok) {
    const float R = float(data_.cornerRadius);
    // The path starts 1 pixel in and is 3 pixels smaller, and each corner arc is drawn in an R by
    // R box. For example, dw 100 and R 20 place the right arcs at bx + 97 - 21, which is x + 77. A
    // radius over 2000 gives an ellipse.
    const float bx = x + 1, by = y + 1, bw = dw - 3, bh = dh - 3;
    if (data_.cornerRadius > 2000) {
      gdip::GdipAddPathEllipse(path, bx, by, bw, bh);
    } else {
      gdip::GdipAddPathArc(path, bx, by, R, R, 180, 90);
      gdip::GdipAddPathArc(path, bx + bw - R - 1, by, R, R, 270, 90);
      gdip::GdipAddPathArc(path, bx + bw - R - 1, by + bh - R - 1, R, R, 0, 90);
      gdip::GdipAddPathArc(path, bx, by + bh - R - 1, R, R, 90, 90);
      gdip::GdipClosePathFigure(path);
    }
    // Antialiasing is used only for the path edge, then the surface's high-quality mode from
    // MakeSurface is restored.
    gdip::GdipSetSmoothingMode(g, Gdiplus::SmoothingModeAntiAlias);
    gdip::GdipFillPath(g, brush, path);
    gdip::GdipSetSmoothingMode(g, Gdiplus::SmoothingModeHighQuality);
  }
  if (brush) gdip::GdipDeleteBrush(brush);
  if (path) gdip::GdipDeletePath(path);
  gdip::GdipDisposeImage(temp);
}

// Clears to transparent, draws skin state 1 over the whole surface, then draws the active frame.
// Frames are numbered from 1, while GDI+ takes an index from 0, so values below 1 select the first
// frame. The flush completes the pixels before the start window blends them.
void PictureControl::Draw(bool recompose) {
  ++drawCount_;
  if (surface_) {
    Gdiplus::GpGraphics* g = surface_->graphics();
    gdip::GdipGraphicsClear(g, 0x00FFFFFF);
    skinMaterial_.DrawState(g, 1, 0, 0, 0, surface_->width(), surface_->height());
    if (image_ && contentWidth_ > 0 && contentHeight_ > 0) {
      gdip::GdipImageSelectActiveFrame(image_, &kFrameDimensionTime, UINT(std::max(0, data_.currentFrame - 1)));
      if (data_.cornerRadius <= 0) {
        DrawImage(g);
      } else {
        DrawImageClipped(g);
      }
    }
    gdip::GdipFlush(g, Gdiplus::FlushIntentionSync);
  }
  // The message is sent synchronously with the control id, so the start window re-blends this
  // surface. OnHostMoved passes false because it recomposes the affected areas itself.
  if (recompose && skin_) SendMessageA(startWindow_, kMsgRecomposeChild, WPARAM(controlId_), kRecomposeChildMark);
}

// An unchanged rectangle does nothing. A size change rebuilds layout and surface and redraws; a
// move alone only re-blends.
void PictureControl::OnHostMoved() {
  if (!ready_ || !startWindow_) return;
  const Rect now = ElementRectFromHost(WindowRectOf(host_), WindowRectOf(startWindow_));
  if (now == rect) return;
  const Rect before = rect;
  rect = now;
  if (now.width() != before.width() || now.height() != before.height()) {
    ComputeLayout();
    MakeSurface();
    Draw(false);
  }
  // Only the pixels change place: the surface is blended again where it was and where it is.
  if (skin_) skin_->RecomposeAreas({before, now});
}

// Animates only when animate is set and there are at least two frames. Otherwise it stops the
// timer and shows frame 1, redrawing only when another frame was showing.
void PictureControl::UpdateAnimation() {
  if (data_.animate != 0 && data_.frameCount >= 2) {
    AnimationStep();
    return;
  }
  if (timerRunning_) {
    KillTimer(host_, kAnimationTimer);
    timerRunning_ = false;
  }
  if (data_.currentFrame != 1) {
    data_.currentFrame = 1;
    Draw(true);
  }
}

// Shows the current frame, clamped to 1..frameCount, then re-arms the timer with that frame's
// delay and advances, wrapping to 1 after the last frame. For example, 3 frames with delays 5, 0
// and 20 show for 50, 100 and 200 ms.
void PictureControl::AnimationStep() {
  if (data_.animate == 0 || data_.frameCount < 2) return;
  data_.currentFrame = std::clamp(data_.currentFrame, 1, data_.frameCount);
  Draw(true);
  if (timerRunning_) KillTimer(host_, kAnimationTimer);
  // Delays are in hundredths of a second; 0 counts as 10.
  const size_t index = size_t(data_.currentFrame - 1);
  uint32_t delay = index < delays_.size() ? delays_[index] : 0;
  if (delay == 0) delay = 10;
  // The cap keeps the delay times 10, in milliseconds, below 2^31.
  timerRunning_ = SetTimer(host_, kAnimationTimer, std::min<uint32_t>(delay, 0x7FFFFFFF / 10) * 10, nullptr) != 0;
  data_.currentFrame = data_.currentFrame >= data_.frameCount ? 1 : data_.currentFrame + 1;
}

// Sends up to four integer arguments and drops any beyond that. Nothing is sent when the kit has
// no notify entry.
void PictureControl::RaiseEvent(int32_t index, std::initializer_list<int32_t> values) {
  rt::NotifyRoutine notify = KitNotifyEntry();
  if (!notify) return;
  rt::TypedArg args[4]{};
  int32_t count = 0;
  for (int32_t v : values) {
    if (count == 4) break;
    args[count++] = rt::TypedArg{uint32_t(v), 0, rt::kArgInteger};
  }
  // The run time finds the unit through the numbers its host window carries.
  rt::RaiseEventArgs event{uint32_t(uintptr_t(GetPropA(host_, "dwWinFormID"))),
                           uint32_t(uintptr_t(GetPropA(host_, "dwUnitID"))), index, count, args};
  notify(rt::kNotifyRaiseEvent, reinterpret_cast<intptr_t>(&event), 0);
}

// Input is ignored while disabled. keys is the low word of wParam. Left down and up set pressed_,
// which picks the cursor during moves, and both double-click messages raise one event.
void PictureControl::OnMouse(UINT message, WPARAM wParam, POINT point) {
  if (disabled) return;
  const int32_t keys = int32_t(wParam & 0xFFFF);
  switch (message) {
    case WM_LBUTTONDOWN:
      pressed_ = true;
      SetCursor(pressedCursor_);
      RaiseEvent(kEventLeftDown, {point.x, point.y, keys});
      break;
    case WM_LBUTTONUP:
      pressed_ = false;
      SetCursor(normalCursor_);
      RaiseEvent(kEventLeftUp, {point.x, point.y, keys});
      break;
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
      RaiseEvent(kEventDoubleClick, {point.x, point.y, keys});
      break;
    case WM_RBUTTONDOWN:
      RaiseEvent(kEventRightDown, {point.x, point.y, keys});
      break;
    case WM_RBUTTONUP:
      RaiseEvent(kEventRightUp, {point.x, point.y, keys});
      break;
    case WM_MOUSEMOVE:
      SetCursor(pressed_ ? pressedCursor_ : normalCursor_);
      RaiseEvent(kEventMouseMove, {point.x, point.y, keys});
      break;
    default:
      break;
  }
}

// pressed_ is cleared even while disabled, so the pressed cursor does not stay after the mouse
// leaves.
void PictureControl::OnMouseLeave() {
  pressed_ = false;
  RaiseEvent(kEventMouseLeave, {});
}

void PictureControl::OnKey(UINT message, WPARAM wParam, LPARAM lParam) {
  if (disabled) return;
  switch (message) {
    case WM_KEYDOWN: RaiseEvent(kEventKeyDown, {int32_t(wParam)}); break;
    case WM_KEYUP: RaiseEvent(kEventKeyUp, {int32_t(wParam)}); break;
    case WM_CHAR: RaiseEvent(kEventCharacter, {int32_t(wParam)}); break;
    case WM_MOUSEWHEEL: RaiseEvent(kEventWheel, {GET_WHEEL_DELTA_WPARAM(wParam), GET_KEYSTATE_WPARAM(wParam)}); break;
    default: (void)lParam; break;
  }
}

void PictureControl::OnFocus(bool gained) { RaiseEvent(gained ? kEventFocusGained : kEventFocusLost, {}); }

// Own properties 8 to 19, in the order of the own data's fields. The program writes none
// of them; a write takes effect as a reload of what the field feeds and one redraw.
void PictureControl::WriteProperty(int32_t property, const rt::PackedValue& v) {
  // A null pointer or zero length gives an empty field.
  auto bytes = [&] {
    return v.bytes && v.length ? std::vector<uint8_t>(v.bytes, v.bytes + v.length) : std::vector<uint8_t>{};
  };
  switch (property) {
    case 8: data_.drawMode = v.integer; break;
    case 9: return;  // the frame count follows the image
    // For example, 7 with 3 frames becomes 3, and any value becomes 1 when the image has no
    // frames.
    case 10: data_.currentFrame = std::clamp(v.integer, 1, std::max(1, data_.frameCount)); break;
    case 11:
      // UpdateAnimation starts or stops the timer and draws by itself, so the common tail is
      // skipped.
      data_.animate = v.integer != 0;
      UpdateAnimation();
      return;
    // Reloading resets the frame count and current frame, so the animation is checked again after
    // the redraw below.
    case 12: data_.image = bytes(); LoadImage(); break;
    case 13: data_.skin = bytes(); LoadSkin(); break;
    case 14: data_.pictureVisible = v.integer != 0; break;
    case 15: data_.opacity = v.integer; break;
    case 16: data_.cornerRadius = v.integer; break;
    // Cursors take no part in drawing, so no redraw follows.
    case 17: data_.cursorMaterial = bytes(); TakeCursors(); return;
    case 18: data_.pictureDisabled = v.integer != 0; skinMaterial_.SetDisabled(data_.pictureDisabled); break;
    case 19: data_.skinSource = v.integer; LoadSkin(); break;
    default: return;
  }
  // Common tail: element state, then layout (the insets or image size may have changed), then a
  // redraw with recompose.
  UpdateElementState();
  ComputeLayout();
  Draw(true);
  if (property == 12) UpdateAnimation();
}

// Outputs are cleared first, so an unknown property gives 0 and no bytes. Byte results point into
// the control's own vectors, which change when the property is written or the control is deleted.
void PictureControl::ReadProperty(int32_t property, rt::PackedValue* v) {
  if (!v) return;
  v->text = "";
  v->bytes = nullptr;
  v->length = 0;
  v->integer = 0;
  auto bytes = [&](const std::vector<uint8_t>& b) {
    v->valueType = rt::kValBytes;
    v->bytes = b.empty() ? nullptr : b.data();
    v->length = uint32_t(b.size());
  };
  auto integer = [&](int32_t i, int16_t type) {
    v->valueType = type;
    v->integer = i;
  };
  switch (property) {
    case 8: integer(data_.drawMode, rt::kValInteger); break;
    case 9: integer(data_.frameCount, rt::kValInteger); break;
    case 10: integer(data_.currentFrame, rt::kValInteger); break;
    case 11: integer(data_.animate != 0, rt::kValBool); break;
    case 12: bytes(data_.image); break;
    case 13: bytes(data_.skin); break;
    case 14: integer(data_.pictureVisible != 0, rt::kValBool); break;
    case 15: integer(data_.opacity, rt::kValInteger); break;
    case 16: integer(data_.cornerRadius, rt::kValInteger); break;
    case 17: bytes(data_.cursorMaterial); break;
    case 18: integer(data_.pictureDisabled != 0, rt::kValBool); break;
    case 19: integer(data_.skinSource, rt::kValInteger); break;
    default: break;
  }
}

// Links the object at WM_NCCREATE. Messages that arrive before that find no object and go to
// DefWindowProcA.
LRESULT CALLBACK PictureControl::HostProcedure(HWND host, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTA*>(lParam);
    SetWindowLongPtrA(host, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    return DefWindowProcA(host, message, wParam, lParam);
  }
  PictureControl* p = OfHost(host);
  switch (message) {
    case WM_MOVE:
    case WM_SIZE:
      if (p) p->OnHostMoved();
      return 0;
    case WM_TIMER:
      if (p && wParam == kAnimationTimer) p->AnimationStep();
      return 0;
    case WM_NCDESTROY:
      // The link and properties are cleared before the delete, so later messages to this host find
      // no object.
      SetWindowLongPtrA(host, GWLP_USERDATA, 0);
      RemovePropA(host, "dwWinFormID");
      RemovePropA(host, "dwUnitID");
      RemovePropA(host, "归属子夹");
      // Until creation has finished, Create owns the control (and frees it if it fails).
      if (p && p->ready_) delete p;
      return DefWindowProcA(host, message, wParam, lParam);
    default:
      return DefWindowProcA(host, message, wParam, lParam);
  }
}

}  // namespace uikit
