#pragma once
// A start window like the run time's, the kit's two controls created on it through
// their interface routines, and pixel checks of the scene.
#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>
#if __has_include(<gtest/gtest.h>)
#include <gtest/gtest.h>
#define KIT_TEST_HAS_GTEST 1
#endif

#include <algorithm>
#include <atomic>
#include <iterator>
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/abi.h"
#include "skin/kit_controls_win.h"
#include "skin/uikit.h"
#include "tests/host/kit_own_data_builder.h"

namespace kit_test {

constexpr uint32_t kWindowNumber = 0x52010001;
constexpr uint32_t kSkinUnitNumber = 0x16013DC1;
constexpr uint32_t kPictureUnitNumber = 0x16013DC2;

// Events the kit raises through the run time's notification entry.
struct RaisedEvent {
  uint32_t window, unit;
  int32_t index, argCount;
};
inline std::vector<RaisedEvent>& RaisedEvents() {
  static std::vector<RaisedEvent> events;
  return events;
}
inline int32_t RecordingNotify(int32_t code, intptr_t arg1, intptr_t) {
  if (code == rt::kNotifyRaiseEvent && arg1) {
    auto* e = reinterpret_cast<const rt::RaiseEventArgs*>(arg1);
    RaisedEvents().push_back({e->windowNumber, e->unitNumber, e->eventIndex, e->argCount});
  }
  return 0;
}

// Font failures that the kit reported instead of showing its box, which would stop a
// test program until someone closed it.
inline int& FontFailures() {
  static int count = 0;
  return count;
}

#ifdef KIT_TEST_HAS_GTEST
// GDI+ and the kit started once for the test program, as the run time does at start.
class KitEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    Gdiplus::GdiplusStartupInput input;
    ASSERT_EQ(Gdiplus::GdiplusStartup(&token_, &input, nullptr), Gdiplus::Ok);
    uikit::ProcessNotifyLib(rt::kNotifyLibraryStart, reinterpret_cast<intptr_t>(&RecordingNotify), 0);
    uikit::SetFontFailureReporter([](const wchar_t*) { ++FontFailures(); });
  }
  void TearDown() override {
    uikit::SetFontFailureReporter(nullptr);
    Gdiplus::GdiplusShutdown(token_);
  }

 private:
  ULONG_PTR token_ = 0;
};
#endif

inline Bytes Asset(const char* name) {
  return ReadFile(std::string(CROSSHAIR_SOURCE_DIR) + "/assets/generated/" + name).value_or(Bytes{});
}

// The program's own data blocks, as the form carries them.
inline Bytes ProgramWindowExData() {
  if (auto f = ReadFile(std::string(CROSSHAIR_SOURCE_DIR) + "/assets/generated/windowex_own_data.bin")) return *f;
  return EncodeWindowEx(ProgramWindowExFields(), 65343);
}
inline PictureFields ProgramPictureFields() {
  PictureFields p;
  p.image = Asset("crosshair.png");
  p.skin = ReadFile(std::string(CROSSHAIR_SOURCE_DIR) + "/assets/generated/picture_skin.bin").value_or(PictureSkinContainer());
  return p;
}
inline Bytes ProgramPictureData() {
  if (auto f = ReadFile(std::string(CROSSHAIR_SOURCE_DIR) + "/assets/generated/picture_own_data.bin")) return *f;
  return EncodePicture(ProgramPictureFields(), 65343);
}

// A 32-bit BMP of one opaque colour: GDI+ decodes it like any image file.
inline Bytes SolidBmp(int32_t w, int32_t h, uint32_t bgr) {
  Bytes b = {'B', 'M'};
  const uint32_t pixels = uint32_t(w * h * 4);
  PutU32(b, 54 + pixels);
  PutU32(b, 0);
  PutU32(b, 54);
  PutU32(b, 40);
  PutU32(b, uint32_t(w));
  PutU32(b, uint32_t(h));
  PutU16(b, 1);
  PutU16(b, 32);
  PutU32(b, 0);
  PutU32(b, pixels);
  PutU32(b, 2835);
  PutU32(b, 2835);
  PutU32(b, 0);
  PutU32(b, 0);
  for (int32_t i = 0; i < w * h; ++i) PutU32(b, bgr | 0xFF000000u);
  return b;
}

// A GIF of solid frames, one palette colour (0xRRGGBB) each, with delays in hundredths
// of a second. The image data is LZW with a clear code before every second pixel, so
// the code width stays at 3 bits.
inline Bytes SolidGif(uint16_t w, uint16_t h, const std::vector<uint32_t>& colours, const std::vector<uint16_t>& delays) {
  Bytes b = {'G', 'I', 'F', '8', '9', 'a'};
  PutU16(b, w);
  PutU16(b, h);
  b.push_back(0x81);  // global colour table of 4 entries
  b.push_back(0);
  b.push_back(0);
  for (size_t i = 0; i < 4; ++i) {
    const uint32_t c = i < colours.size() ? colours[i] : 0;
    b.push_back(uint8_t(c >> 16));
    b.push_back(uint8_t(c >> 8));
    b.push_back(uint8_t(c));
  }
  const uint8_t loop[] = {0x21, 0xFF, 0x0B, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', 0x03, 0x01, 0, 0, 0};
  b.insert(b.end(), std::begin(loop), std::end(loop));
  for (size_t f = 0; f < colours.size(); ++f) {
    const uint16_t delay = f < delays.size() ? delays[f] : 0;
    const uint8_t control[] = {0x21, 0xF9, 0x04, 0x00, uint8_t(delay), uint8_t(delay >> 8), 0x00, 0x00};
    b.insert(b.end(), std::begin(control), std::end(control));
    b.push_back(0x2C);
    PutU16(b, 0);
    PutU16(b, 0);
    PutU16(b, w);
    PutU16(b, h);
    b.push_back(0);
    b.push_back(2);  // LZW minimum code size
    Bytes data;
    uint32_t acc = 0;
    int bits = 0;
    auto emit = [&](uint32_t code) {
      acc |= code << bits;
      bits += 3;
      while (bits >= 8) {
        data.push_back(uint8_t(acc));
        acc >>= 8;
        bits -= 8;
      }
    };
    for (uint32_t i = 0; i < uint32_t(w) * h; ++i) {
      if (i % 2 == 0) emit(4);  // clear
      emit(uint32_t(f));
    }
    emit(5);  // end of information
    if (bits > 0) data.push_back(uint8_t(acc));
    for (size_t at = 0; at < data.size(); at += 255) {
      const size_t n = std::min<size_t>(255, data.size() - at);
      b.push_back(uint8_t(n));
      b.insert(b.end(), data.begin() + std::ptrdiff_t(at), data.begin() + std::ptrdiff_t(at + n));
    }
    b.push_back(0);
  }
  b.push_back(0x3B);
  return b;
}

// Dispatches the thread's messages until `done` holds or the time runs out.
template <typename F>
bool PumpUntil(F done, ULONGLONG limitMs = 5000) {
  const ULONGLONG end = GetTickCount64() + limitMs;
  while (GetTickCount64() < end) {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    if (done()) return true;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
  }
  return done();
}

// The run time's start window: default class styles, style 0x02CA0000, 377 x 250, centred.
class StartWindow {
 public:
  StartWindow() {
    static std::atomic<int> serial{0};
    className_ = "KitTestStart" + std::to_string(GetCurrentProcessId()) + "_" + std::to_string(serial++);
    WNDCLASSA wc{};
    wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = &Procedure;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    wc.lpszClassName = className_.c_str();
    RegisterClassA(&wc);
    const int x = (GetSystemMetrics(SM_CXSCREEN) - 377) / 2, y = (GetSystemMetrics(SM_CYSCREEN) - 250) / 2;
    hwnd_ = CreateWindowExA(0, className_.c_str(), "", 0x02CA0000, x, y, 377, 250, nullptr, nullptr,
                            GetModuleHandleA(nullptr), nullptr);
  }
  ~StartWindow() {
    if (IsWindow(hwnd_)) DestroyWindow(hwnd_);
    UnregisterClassA(className_.c_str(), GetModuleHandleA(nullptr));
  }
  StartWindow(const StartWindow&) = delete;
  StartWindow& operator=(const StartWindow&) = delete;
  HWND hwnd() const { return hwnd_; }
  const std::string& className() const { return className_; }
  static int& SizeMessages() {
    static int n = 0;
    return n;
  }
  // Every message that reached the earlier procedure, in order, while recording is on
  // (off by default, so that long loops do not grow the list).
  static bool& RecordEarlier() {
    static bool on = false;
    return on;
  }
  static std::vector<UINT>& EarlierMessages() {
    static std::vector<UINT> messages;
    return messages;
  }
  static WNDPROC EarlierProcedure() { return &Procedure; }

 private:
  // The earlier procedure the kit subclasses over: the system's default handling.
  static LRESULT CALLBACK Procedure(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_SIZE) ++SizeMessages();
    if (RecordEarlier()) EarlierMessages().push_back(m);
    return DefWindowProcA(w, m, wp, lp);
  }
  std::string className_;
  HWND hwnd_ = nullptr;
};

inline rt::UnitObject* CreateUnit(void* (*iface)(int32_t), HWND parent, const Bytes& own, uint32_t id, RECT r,
                                  uint32_t unitNumber) {
  auto create = reinterpret_cast<rt::CreateUnitRoutine>(iface(rt::kOpCreateUnit));
  rt::CreateUnitArgs args{};
  args.ownData = own.empty() ? nullptr : own.data();
  args.ownDataLength = uint32_t(own.size());
  args.ownerOrParent = parent;
  args.menuOrControlId = id;
  args.left = r.left;
  args.top = r.top;
  args.width = r.right;
  args.height = r.bottom;
  args.windowNumber = kWindowNumber;
  args.unitNumber = unitNumber;
  return create(&args);
}

// The start window with both controls, created in the run time's order.
struct KitWindow {
  StartWindow start;
  rt::UnitObject* skinUnit = nullptr;
  rt::UnitObject* pictureUnit = nullptr;

  KitWindow(const Bytes& windowExData, const Bytes& pictureData, bool loaded = true) {
    skinUnit = CreateUnit(&uikit::WindowExInterface, start.hwnd(), windowExData, 100, RECT{0, 0, 48, 48},
                          kSkinUnitNumber);
    pictureUnit = CreateUnit(&uikit::PictureExInterface, start.hwnd(), pictureData, 110, RECT{144, 96, 64, 64},
                               kPictureUnitNumber);
    // The run time's message to every unit after loading, the window last.
    if (loaded) {
      if (pictureUnit) SendMessageA(static_cast<HWND>(pictureUnit->systemWindow), uikit::kMsgUnitsLoaded, 0, 0);
      if (skinUnit) SendMessageA(static_cast<HWND>(skinUnit->systemWindow), uikit::kMsgUnitsLoaded, 0, 0);
      SendMessageA(start.hwnd(), uikit::kMsgUnitsLoaded, 0, 0);
    }
  }
  HWND hwnd() const { return start.hwnd(); }
  HWND pictureHost() const { return static_cast<HWND>(pictureUnit->systemWindow); }
  uikit::WindowSkin* skin() const { return uikit::WindowSkin::Of(start.hwnd()); }
  uikit::PictureControl* picture() const { return uikit::PictureControl::OfHost(pictureHost()); }
  // Moves the picture's host window as a write of left and top does.
  void MovePicture(int x, int y) { MoveWindow(pictureHost(), x, y, 64, 64, TRUE); }
};

inline uint32_t Alpha(uint32_t px) { return px >> 24; }

#ifdef KIT_TEST_HAS_GTEST
// Every scene pixel outside the picture's visible rectangle is 0; inside it equals the
// picture's premultiplied pixel, blended with the element's opacity.
// `c` is the content rectangle that the picture is cut at.
inline ::testing::AssertionResult SceneShowsOnlyThePicture(const KitWindow& k, const uikit::Rect& c) {
  const uikit::WindowSkin* s = k.skin();
  const uikit::PictureControl* p = k.picture();
  if (!s || !p) return ::testing::AssertionFailure() << "no controls";
  const uikit::Rect r = p->rect;
  int wrong = 0;
  std::string first;
  for (int32_t y = 0; y < s->height(); ++y) {
    for (int32_t x = 0; x < s->width(); ++x) {
      uint32_t want = 0;
      if (p->visible && p->surface() && x >= r.left && x < r.right && y >= r.top && y < r.bottom && x >= c.left &&
          x < c.right && y >= c.top && y < c.bottom)
        want = p->surface()->Pixel(x - r.left, y - r.top);
      const uint32_t got = s->ScenePixel(x, y);
      if (got != want && ++wrong == 1) {
        char buf[128];
        snprintf(buf, sizeof buf, "(%d,%d) scene %08x want %08x", x, y, unsigned(got), unsigned(want));
        first = buf;
      }
    }
  }
  if (wrong) return ::testing::AssertionFailure() << wrong << " pixels differ, first " << first;
  return ::testing::AssertionSuccess();
}

// The same, cut at the content rectangle that the control reports, for tests whose
// subject is not that rectangle.
inline ::testing::AssertionResult SceneShowsOnlyThePicture(const KitWindow& k) {
  if (!k.skin()) return ::testing::AssertionFailure() << "no controls";
  return SceneShowsOnlyThePicture(k, k.skin()->contentRect());
}
#endif

}  // namespace kit_test
