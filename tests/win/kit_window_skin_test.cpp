// The window-skin control on a real start window: takeover, scene, composite, size
// changes, tracking limits, messages and resources.
#include "tests/win/kit_test_support.h"

#include <psapi.h>
#include <shellapi.h>

#include "tests/win/support/private_bytes.h"

#include <algorithm>
#include <cmath>

namespace {

using namespace kit_test;

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new KitEnvironment);

// What the private bytes may grow by over a loop that leaks nothing: a few pages of the
// system's own bookkeeping (up to 12 KB seen under Wine). A DC or bitmap left behind per
// round passes it within 100 rounds (a DC: about 144 KB on i686); a GDI+ graphics object,
// the smallest, only over 400 rounds (about 68 KB on i686, 72 KB on x86-64; over 100
// rounds the heap's free space takes it unseen).
constexpr int64_t kLeakBound = 40 * 1024;

Bytes WindowExWith(std::initializer_list<std::pair<int, int32_t>> changes, uint32_t version = 65343) {
  auto fields = ProgramWindowExFields();
  for (auto [f, v] : changes) fields[size_t(f)].integer = v;
  return EncodeWindowEx(fields, version);
}

RECT WindowRect(HWND w) {
  RECT r{};
  GetWindowRect(w, &r);
  return r;
}

RECT RegionBox(HWND w) {
  RECT box{-1, -1, -1, -1};
  HRGN rgn = CreateRectRgn(0, 0, 0, 0);
  if (GetWindowRgn(w, rgn) != ERROR) GetRgnBox(rgn, &box);
  DeleteObject(rgn);
  return box;
}

// The system adds WS_CLIPSIBLINGS to every top-level window; the rest is the form's style
// with the caption bits toggled off.
uint32_t StyleWithoutClipSiblings(HWND w) { return uint32_t(GetWindowLongA(w, GWL_STYLE)) & ~uint32_t(WS_CLIPSIBLINGS); }

TEST(KitWindowSkin, TakeoverMakesAFramelessLayeredWindow) {
  StartWindow plain;
  EXPECT_EQ(StyleWithoutClipSiblings(plain.hwnd()), 0x02CA0000u);
  KitWindow k(ProgramWindowExData(), ProgramPictureData());
  ASSERT_NE(k.skin(), nullptr);
  EXPECT_EQ(StyleWithoutClipSiblings(k.hwnd()), 0x020A0000u);
  EXPECT_EQ(uint32_t(GetWindowLongA(k.hwnd(), GWL_EXSTYLE)), uint32_t(WS_EX_LAYERED));
  EXPECT_EQ(GetClassLongA(k.hwnd(), GCL_STYLE), DWORD(CS_DBLCLKS));

  RECT wr = WindowRect(k.hwnd()), cr{};
  GetClientRect(k.hwnd(), &cr);
  EXPECT_EQ(cr.right, wr.right - wr.left);
  EXPECT_EQ(cr.bottom, wr.bottom - wr.top);
  EXPECT_EQ(cr.right, 377);
  EXPECT_EQ(cr.bottom, 250);
  EXPECT_EQ(k.skin()->width(), 377);
  EXPECT_EQ(k.skin()->height(), 250);
  RECT box = RegionBox(k.hwnd());
  EXPECT_EQ(box.right - box.left, 377);
  EXPECT_EQ(box.bottom - box.top, 250);

  // Every point of the window is client area, the frame's corners and edges included.
  for (POINT p : {POINT{0, 0}, POINT{376, 0}, POINT{0, 249}, POINT{376, 249}, POINT{188, 10}, POINT{188, 125}}) {
    LPARAM at = MAKELPARAM(wr.left + p.x, wr.top + p.y);
    EXPECT_EQ(SendMessageA(k.hwnd(), WM_NCHITTEST, 0, at), HTCLIENT) << p.x << "," << p.y;
  }
  EXPECT_EQ(k.skin()->contentRect(), (uikit::Rect{2, 31, 375, 248}));
}

TEST(KitWindowSkin, HostWindowsAreHiddenChildrenWithTheirIdentity) {
  KitWindow k(ProgramWindowExData(), ProgramPictureData());
  struct Case {
    rt::UnitObject* unit;
    const char* cls;
    int id;
    uint32_t number;
    RECT place;
  };
  const Case cases[] = {{k.skinUnit, "WindowEx", 100, kSkinUnitNumber, {0, 0, 48, 48}},
                        {k.pictureUnit, "PictureEx", 110, kPictureUnitNumber, {144, 96, 208, 160}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cls);
    ASSERT_NE(c.unit, nullptr);
    HWND host = static_cast<HWND>(c.unit->systemWindow);
    char cls[32] = {};
    GetClassNameA(host, cls, sizeof cls);
    EXPECT_STREQ(cls, c.cls);
    EXPECT_EQ(GetParent(host), k.hwnd());
    EXPECT_FALSE(IsWindowVisible(host));
    EXPECT_EQ(uint32_t(GetWindowLongA(host, GWL_STYLE)), uint32_t(WS_CHILD | WS_CLIPSIBLINGS));
    EXPECT_EQ(GetDlgCtrlID(host), c.id);
    EXPECT_EQ(GetWindowTextLengthA(host), 0);
    EXPECT_EQ(uintptr_t(GetPropA(host, "dwWinFormID")), kWindowNumber);
    EXPECT_EQ(uintptr_t(GetPropA(host, "dwUnitID")), c.number);
    RECT r = WindowRect(host), wr = WindowRect(k.hwnd());
    EXPECT_EQ(r.left - wr.left, c.place.left);
    EXPECT_EQ(r.top - wr.top, c.place.top);
    EXPECT_EQ(r.right - wr.left, c.place.right);
    EXPECT_EQ(r.bottom - wr.top, c.place.bottom);
  }
}

TEST(KitWindowSkin, SceneHoldsOnlyThePictureThroughMovesAndResizes) {
  KitWindow k(ProgramWindowExData(), ProgramPictureData());
  ASSERT_NE(k.picture(), nullptr);
  EXPECT_EQ(k.picture()->rect, (uikit::Rect{144, 96, 208, 160}));
  EXPECT_TRUE(SceneShowsOnlyThePicture(k));
  const int draws = k.picture()->drawCount();

  // The created handler's resize to the screen, then the picture to the middle.
  const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  SetWindowPos(k.hwnd(), nullptr, 0, 0, sw, sh, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  RECT wr = WindowRect(k.hwnd());
  EXPECT_EQ(k.skin()->width(), wr.right - wr.left);
  EXPECT_EQ(k.skin()->height(), wr.bottom - wr.top);
  RECT box = RegionBox(k.hwnd());
  EXPECT_EQ(box.left, 0);
  EXPECT_EQ(box.top, 0);
  EXPECT_EQ(box.right, wr.right - wr.left);
  EXPECT_EQ(box.bottom, wr.bottom - wr.top);
  EXPECT_EQ(k.skin()->contentRect(), (uikit::Rect{2, 31, wr.right - wr.left - 2, wr.bottom - wr.top - 2}));
  EXPECT_TRUE(SceneShowsOnlyThePicture(k));

  MoveWindow(k.hwnd(), 0, 0, wr.right - wr.left, wr.bottom - wr.top, TRUE);
  const int cx = (sw - 64) / 2, cy = (sh - 64) / 2;
  k.MovePicture(cx, cy);
  EXPECT_EQ(k.picture()->rect, (uikit::Rect{cx, cy, cx + 64, cy + 64}));
  EXPECT_TRUE(SceneShowsOnlyThePicture(k));
  // A move changes where the pixels appear, not the pixels.
  EXPECT_EQ(k.picture()->drawCount(), draws);

  // A new size makes a new surface, drawn again.
  MoveWindow(k.pictureHost(), cx, cy, 32, 48, TRUE);
  EXPECT_EQ(k.picture()->surface()->width(), 32);
  EXPECT_EQ(k.picture()->surface()->height(), 48);
  EXPECT_GT(k.picture()->drawCount(), draws);
  EXPECT_TRUE(SceneShowsOnlyThePicture(k));
}

TEST(KitWindowSkin, ChildIsCutAtTheContentRectangle) {
  KitWindow k(ProgramWindowExData(), ProgramPictureData());
  // The built-in skin on the 377 x 250 window: insets of 2 at the left, right and bottom,
  // and the title bar's 31 (caption-button height 30 plus 1) at the top.
  const uikit::Rect content{2, 31, 377 - 2, 250 - 2};
  // Into the title band, then past the left, right and bottom insets.
  for (POINT p : {POINT{150, 0}, POINT{-31, 100}, POINT{377 - 33, 100}, POINT{150, 250 - 33}}) {
    SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
    k.MovePicture(p.x, p.y);
    EXPECT_TRUE(SceneShowsOnlyThePicture(k, content));
    // The crosshair's arms reach every edge of the control, so drawn pixels of it lie in
    // the window outside that rectangle: the scene must hold none of them.
    const uikit::Surface* s = k.picture()->surface();
    int cut = 0;
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) {
        const int wx = p.x + x, wy = p.y + y;
        const bool inWindow = wx >= 0 && wx < 377 && wy >= 0 && wy < 250;
        const bool inside = wx >= content.left && wx < content.right && wy >= content.top && wy < content.bottom;
        if (inWindow && !inside && Alpha(s->Pixel(x, y)) > 0) {
          ++cut;
          EXPECT_EQ(k.skin()->ScenePixel(wx, wy), 0u) << wx << "," << wy;
        }
      }
    EXPECT_GT(cut, 0);
  }
}

TEST(KitWindowSkin, MinimisedSizeChangesNothing) {
  KitWindow k(ProgramWindowExData(), ProgramPictureData());
  const uint32_t* bits = k.skin()->sceneBits();
  const int before = StartWindow::SizeMessages();
  SendMessageA(k.hwnd(), WM_SIZE, SIZE_MINIMIZED, MAKELPARAM(0, 0));
  EXPECT_EQ(StartWindow::SizeMessages(), before + 1);  // the earlier procedure still sees it
  EXPECT_EQ(k.skin()->sceneBits(), bits);
  EXPECT_EQ(k.skin()->width(), 377);
  EXPECT_EQ(k.skin()->height(), 250);
  RECT box = RegionBox(k.hwnd());
  EXPECT_EQ(box.right, 377);
  EXPECT_EQ(box.bottom, 250);
  EXPECT_TRUE(SceneShowsOnlyThePicture(k));
}

TEST(KitWindowSkin, TrackingLimitsHoldTheWindowToTheMaximiseArea) {
  KitWindow k(ProgramWindowExData(), ProgramPictureData());
  const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  APPBARDATA bar{};
  bar.cbSize = sizeof bar;
  uikit::TrackingInputs in;
  in.buttonFlags[0] = in.buttonFlags[1] = in.buttonFlags[2] = 0;
  in.metrics = uikit::BuiltInWindowMetrics();
  in.screenWidth = sw;
  in.screenHeight = sh;
  if (SHAppBarMessage(ABM_GETTASKBARPOS, &bar))
    in.taskBar = uikit::TaskBar{bar.uEdge, {bar.rc.left, bar.rc.top, bar.rc.right, bar.rc.bottom}};
  const uikit::TrackingLimits want = uikit::ComputeTrackingLimits(in);
  EXPECT_EQ(k.skin()->trackingLimits(), want);
  // Whatever the task bar, the largest size never collapses the window.
  EXPECT_GE(want.maxTrackSize.y, sh / 2);

  MINMAXINFO info{};
  SendMessageA(k.hwnd(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  EXPECT_EQ(info.ptMaxTrackSize.x, want.maxTrackSize.x);
  EXPECT_EQ(info.ptMaxTrackSize.y, want.maxTrackSize.y);
  EXPECT_EQ(info.ptMinTrackSize.x, 0);
  EXPECT_EQ(info.ptMinTrackSize.y, 30);
  EXPECT_EQ(info.ptMaxSize.x, want.maxSize.x);
  EXPECT_EQ(info.ptMaxPosition.y, want.maxPosition.y);

  SetWindowPos(k.hwnd(), nullptr, 0, 0, sw + 500, sh + 500, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  RECT wr = WindowRect(k.hwnd());
  EXPECT_EQ(wr.right - wr.left, want.maxTrackSize.x);
  EXPECT_EQ(wr.bottom - wr.top, want.maxTrackSize.y);
  EXPECT_EQ(k.skin()->height(), want.maxTrackSize.y);
}

TEST(KitWindowSkin, WholeScreenMaximiseAreaAndOwnLimitsFromFields) {
  const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  KitWindow whole(WindowExWith({{13, 2}}), ProgramPictureData());
  EXPECT_EQ(whole.skin()->trackingLimits().maxTrackSize, (uikit::Point{sw + 2, sh + 2}));

  KitWindow own(WindowExWith({{20, 100}, {21, 60}, {22, 500}, {23, -400}}), ProgramPictureData());
  SetWindowPos(own.hwnd(), nullptr, 0, 0, 2000, 2000, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  RECT wr = WindowRect(own.hwnd());
  EXPECT_EQ(wr.right - wr.left, 500);
  EXPECT_EQ(wr.bottom - wr.top, 400);
  SetWindowPos(own.hwnd(), nullptr, 0, 0, 10, 10, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  wr = WindowRect(own.hwnd());
  EXPECT_EQ(wr.right - wr.left, 100);
  EXPECT_EQ(wr.bottom - wr.top, 60);
}

TEST(KitWindowSkin, SkinLayerAtFullOpacityShowsTheBuiltInSkin) {
  KitWindow k(WindowExWith({{19, 255}}), ProgramPictureData());
  const uikit::WindowSkin* s = k.skin();
  ASSERT_NE(s, nullptr);
  auto close = [](uint32_t got, uint32_t want) {
    for (int shift = 0; shift < 32; shift += 8) {
      int a = int((got >> shift) & 0xFF), b = int((want >> shift) & 0xFF);
      if (std::abs(a - b) > 1) return false;
    }
    return true;
  };
  // Body: 0x8CFFFFFF premultiplied; title band: 0x96808080 premultiplied.
  EXPECT_PRED2(close, s->ScenePixel(60, 200), 0x8C8C8C8Cu);
  EXPECT_PRED2(close, s->ScenePixel(60, 15), 0x964B4B4Bu);
  // The picture shows over the skin only inside the content rectangle.
  k.MovePicture(150, 0);
  const uikit::Surface* pic = k.picture()->surface();
  for (int y = 0; y < 64; ++y) {
    const uint32_t src = pic->Pixel(32, y), got = s->ScenePixel(150 + 32, y);
    if (y < 31) {
      EXPECT_EQ(got, s->skinLayer()->Pixel(182, y)) << y;
    } else if (Alpha(src) == 255) {
      EXPECT_EQ(got, src) << y;
    }
  }
}

// The skin layer is a window-sized picture: it exists only while a composite can show
// it, and then at the window's size.
TEST(KitWindowSkin, SkinLayerIsKeptOnlyWhileItCanBeSeen) {
  struct Case {
    const char* name;
    Bytes data;
    bool layerAtTakeover;  // before the run time's message
    bool layerOnceShown;   // after it, and through a size change
  };
  const Case cases[] = {
      {"program's data: visible, opacity 0", WindowExWith({}), false, false},
      {"visible, opacity 255", WindowExWith({{19, 255}}), true, true},
      {"hidden, opacity 255", WindowExWith({{18, 0}, {19, 255}}), false, true},
      {"hidden, opacity 0", WindowExWith({{18, 0}}), false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KitWindow k(c.data, ProgramPictureData(), /*loaded=*/false);
    ASSERT_NE(k.skin(), nullptr);
    EXPECT_EQ(k.skin()->skinLayer() != nullptr, c.layerAtTakeover);
    SendMessageA(k.hwnd(), uikit::kMsgUnitsLoaded, 0, 0);
    EXPECT_EQ(k.skin()->skinLayer() != nullptr, c.layerOnceShown);
    SetWindowPos(k.hwnd(), nullptr, 0, 0, 500, 300, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    const uikit::Surface* layer = k.skin()->skinLayer();
    ASSERT_EQ(layer != nullptr, c.layerOnceShown);
    if (layer) {
      EXPECT_EQ(layer->width(), k.skin()->width());
      EXPECT_EQ(layer->height(), k.skin()->height());
    }
    // What the program shows does not depend on whether the layer is kept.
    if (k.skin()->data().Int(uikit::kWxSkinOpacity) == 0) {
      EXPECT_TRUE(SceneShowsOnlyThePicture(k));
    }
  }
}

// The process's working set: the pages that the process has touched, drawn bitmaps
// among them.
size_t WorkingSetBytes() {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof(counters);
  if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters))) return 0;
  return counters.WorkingSetSize;
}

// At the screen's size the control holds one scene of that size, and no second picture
// for a skin that nobody sees.
TEST(KitWindowSkin, GrowingToFullHdHoldsOnlyTheScene) {
  auto fields = ProgramWindowExFields();
  fields[uikit::kWxMaxTrackWidth].integer = 1920;
  fields[uikit::kWxMaxTrackHeight].integer = 1080;
  KitWindow k(EncodeWindowEx(fields, 65343), ProgramPictureData());
  // One round first, so that what is made once exists before counting.
  SetWindowPos(k.hwnd(), nullptr, 0, 0, 1920, 1080, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  SetWindowPos(k.hwnd(), nullptr, 0, 0, 377, 250, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  const size_t before = WorkingSetBytes();
  SetWindowPos(k.hwnd(), nullptr, 0, 0, 1920, 1080, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  const size_t after = WorkingSetBytes();
  ASSERT_EQ(k.skin()->width(), 1920);
  ASSERT_EQ(k.skin()->height(), 1080);
  const size_t scene = size_t(1920) * 1080 * 4;
  ASSERT_GT(after, before);
  const size_t grown = after - before;
  // At least half a scene, or the count does not see the scene at all.
  EXPECT_GT(grown, scene / 2);
  // The scene, and the copy of the pushed picture that Wine keeps for the window: two
  // scenes. A skin layer of the same size would make three.
  EXPECT_LT(grown, 2 * scene + scene / 2) << "grew by " << grown << " bytes; one scene is " << scene;
}

TEST(KitWindowSkin, EmptyOwnDataIsNotLayeredAndShowsAnOpaqueSkin) {
  KitWindow k(Bytes{}, ProgramPictureData());
  ASSERT_NE(k.skin(), nullptr);
  EXPECT_FALSE(k.skin()->layered());
  EXPECT_EQ(GetWindowLongA(k.hwnd(), GWL_EXSTYLE) & WS_EX_LAYERED, 0);
  EXPECT_EQ(k.skin()->data().Int(uikit::kWxSkinOpacity), 255);
  EXPECT_GT(Alpha(k.skin()->ScenePixel(60, 200)), 0u);
}

TEST(KitWindowSkin, OlderOwnDataVersionReadsOnlyTheFirstFields) {
  auto fields = ProgramWindowExFields();
  KitWindow k(EncodeWindowEx(fields, 65336, 0, 19), ProgramPictureData());
  ASSERT_NE(k.skin(), nullptr);
  const uikit::WindowExData& d = k.skin()->data();
  EXPECT_EQ(d.fieldsRead, 20);
  for (int f = 20; f <= 23; ++f) EXPECT_EQ(d.Int(f), -1);
  EXPECT_TRUE(d.Bytes(uikit::kWxLogo).empty());
  for (int f = 26; f <= 34; ++f) EXPECT_EQ(d.Int(f), 0);
  EXPECT_TRUE(k.skin()->layered());
  EXPECT_TRUE(SceneShowsOnlyThePicture(k));
}

TEST(KitWindowSkin, HiddenSkinWaitsForTheFirstShow) {
  // Skin layer not visible: no region and no composite until the first show, which the
  // run time's message after loading or the window's first WM_SHOWWINDOW brings.
  struct Trigger {
    const char* name;
    UINT message;
    WPARAM wParam;
  } const triggers[] = {{"units loaded", uikit::kMsgUnitsLoaded, 0}, {"first WM_SHOWWINDOW", WM_SHOWWINDOW, TRUE}};
  for (const Trigger& t : triggers) {
    SCOPED_TRACE(t.name);
    KitWindow k(WindowExWith({{18, 0}}), ProgramPictureData(), /*loaded=*/false);
    ASSERT_NE(k.skin(), nullptr);
    EXPECT_FALSE(k.skin()->skinShown());
    const uikit::Surface* pic = k.picture()->surface();
    uint32_t opaque = 0;
    POINT at{};
    for (int y = 0; y < 64 && !opaque; ++y)
      for (int x = 0; x < 64 && !opaque; ++x)
        if (Alpha(pic->Pixel(x, y)) == 255) opaque = pic->Pixel(x, y), at = POINT{x, y};
    ASSERT_NE(opaque, 0u);
    EXPECT_EQ(k.skin()->ScenePixel(144 + at.x, 96 + at.y), 0u);

    SendMessageA(k.hwnd(), t.message, t.wParam, 0);
    EXPECT_TRUE(k.skin()->skinShown());
    HRGN rgn = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(GetWindowRgn(k.hwnd(), rgn), SIMPLEREGION);
    DeleteObject(rgn);
    EXPECT_EQ(k.skin()->ScenePixel(144 + at.x, 96 + at.y), opaque);
    EXPECT_TRUE(SceneShowsOnlyThePicture(k));
  }
}

TEST(KitWindowSkin, FrameSkinMetricsShapeTheRegionAndContent) {
  // A frame skin of our own: the built-in one with corner radius 20 and wider insets.
  std::vector<uint8_t> skin = uikit::BuiltInWindowSkinContainer();
  auto setMetric = [&](int n, int32_t v) {
    const size_t at = skin.size() - size_t(19 - n + 1) * 4;
    for (int i = 0; i < 4; ++i) skin[at + size_t(i)] = uint8_t(uint32_t(v) >> (8 * i));
  };
  setMetric(19, 20);
  setMetric(15, 6);
  setMetric(17, 7);
  setMetric(18, 8);
  auto fields = ProgramWindowExFields();
  fields[uikit::kWxFrameSkin].bytes = skin;
  KitWindow k(EncodeWindowEx(fields, 65343), ProgramPictureData());
  ASSERT_NE(k.skin(), nullptr);
  EXPECT_EQ(k.skin()->contentRect(), (uikit::Rect{6, 31, 377 - 7, 250 - 8}));
  HRGN rgn = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetWindowRgn(k.hwnd(), rgn), COMPLEXREGION);
  EXPECT_FALSE(PtInRegion(rgn, 0, 0));
  EXPECT_FALSE(PtInRegion(rgn, 376, 249));
  EXPECT_TRUE(PtInRegion(rgn, 188, 0));
  EXPECT_TRUE(PtInRegion(rgn, 188, 125));
  DeleteObject(rgn);
  EXPECT_TRUE(SceneShowsOnlyThePicture(k));

  // Other border types use the fixed metrics whatever the frame skin says.
  fields[uikit::kWxBorderType].integer = 1;
  KitWindow fixed(EncodeWindowEx(fields, 65343), ProgramPictureData());
  EXPECT_EQ(fixed.skin()->contentRect(), (uikit::Rect{2, 31, 375, 248}));
  rgn = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetWindowRgn(fixed.hwnd(), rgn), SIMPLEREGION);
  DeleteObject(rgn);
}

TEST(KitWindowSkin, SecondWindowSkinControlTakesNothingOver) {
  KitWindow k(ProgramWindowExData(), ProgramPictureData());
  uikit::WindowSkin* first = k.skin();
  rt::UnitObject* second = CreateUnit(&uikit::WindowExInterface, k.hwnd(), ProgramWindowExData(), 120,
                                      RECT{0, 0, 48, 48}, 0x16013DC3);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(k.skin(), first);
  EXPECT_EQ(StyleWithoutClipSiblings(k.hwnd()), 0x020A0000u);  // not toggled back
  auto read = reinterpret_cast<rt::ReadPropertyRoutine>(uikit::WindowExInterface(rt::kOpReadProperty));
  rt::PackedValue v{};
  read(second, 8 + uikit::kWxSubComponent, &v);
  EXPECT_EQ(v.integer, 1);
  read(k.skinUnit, 8 + uikit::kWxSubComponent, &v);
  EXPECT_EQ(v.integer, 0);
}

TEST(KitWindowSkin, MouseOnThePictureRaisesItsEvents) {
  KitWindow k(ProgramWindowExData(), ProgramPictureData());
  RaisedEvents().clear();
  // A point on the crosshair's left arm.
  SendMessageA(k.hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(144 + 5, 96 + 32));
  SendMessageA(k.hwnd(), WM_LBUTTONUP, 0, MAKELPARAM(144 + 5, 96 + 32));
  ASSERT_GE(RaisedEvents().size(), 2u);
  for (const RaisedEvent& e : RaisedEvents()) {
    EXPECT_EQ(e.window, kWindowNumber);
    EXPECT_EQ(e.unit, kPictureUnitNumber);
  }
  // Where the scene is transparent the pointer belongs to what lies below, inside the
  // picture's square (the crosshair's open centre) as outside it: the control is left
  // once and gets nothing more.
  for (POINT at : {POINT{144 + 32, 96 + 32}, POINT{20, 200}}) {
    SCOPED_TRACE(testing::Message() << at.x << "," << at.y);
    ASSERT_EQ(Alpha(k.skin()->ScenePixel(at.x, at.y)), 0u);
    for (UINT message : {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_RBUTTONDOWN}) {
      RaisedEvents().clear();
      SendMessageA(k.hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(144 + 5, 96 + 32));
      RaisedEvents().clear();
      SendMessageA(k.hwnd(), message, 0, MAKELPARAM(at.x, at.y));
      ASSERT_EQ(RaisedEvents().size(), 1u) << std::hex << message;
      EXPECT_EQ(RaisedEvents()[0].index, 12) << "only the leave of the control";
    }
  }
  // A window that is not layered shows those pixels black and keeps the pointer there.
  KitWindow opaque(WindowExWith({{uikit::kWxLayered, 0}}), ProgramPictureData());
  RaisedEvents().clear();
  SendMessageA(opaque.hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(144 + 32, 96 + 32));
  EXPECT_FALSE(RaisedEvents().empty());
  for (const RaisedEvent& e : RaisedEvents()) EXPECT_NE(e.index, 12);
}

// The control's message table, one message at a time on the program's start window:
// what it answers and whether the earlier procedure sees the message.
TEST(KitWindowSkin, MessageTable) {
  KitWindow k(ProgramWindowExData(), ProgramPictureData());
  NCCALCSIZE_PARAMS params{};
  params.rgrc[0] = RECT{10, 20, 387, 270};
  RECT proposed{10, 20, 387, 270};
  struct Row {
    const char* name;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool checkResult;
    LRESULT result;
    bool reachesEarlier;
  } const rows[] = {
      {"non-client paint", WM_NCPAINT, 1, 0, true, 0, false},
      {"activation drawn", WM_NCACTIVATE, TRUE, 0, true, 1, false},
      {"deactivation drawn", WM_NCACTIVATE, FALSE, 0, true, 1, false},
      {"caption redraw request", 0x00AE, 0, 0, true, 0, false},
      {"frame size, valid rectangles", WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&params), true, 1, false},
      {"frame size, one rectangle", WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&proposed), false, 0, true},
      {"recompose, the control's mark", uikit::kMsgRecomposeChild, 110, uikit::kRecomposeChildMark, true, 0, false},
      {"recompose, another lParam", uikit::kMsgRecomposeChild, 110, 0x3126, false, 0, true},
      {"key down", WM_KEYDOWN, 'A', 0, false, 0, true},
      {"key up", WM_KEYUP, 'A', LPARAM(0xC0000001u), false, 0, true},
      {"character", WM_CHAR, 'a', 0, false, 0, true},
      {"wheel", WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), MAKELPARAM(100, 100), false, 0, true},
      {"mouse leave", WM_MOUSELEAVE, 0, 0, false, 0, true},
      {"destroy", WM_DESTROY, 0, 0, false, 0, true},
  };
  StartWindow::RecordEarlier() = true;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    StartWindow::EarlierMessages().clear();
    const LRESULT result = SendMessageA(k.hwnd(), r.message, r.wParam, r.lParam);
    if (r.checkResult) {
      EXPECT_EQ(result, r.result);
    }
    const auto& seen = StartWindow::EarlierMessages();
    EXPECT_EQ(std::count(seen.begin(), seen.end(), r.message), r.reachesEarlier ? 1 : 0);
  }
  StartWindow::RecordEarlier() = false;
  // The proposed rectangle stays whole: every pixel of the window is client area.
  EXPECT_EQ(params.rgrc[0].left, 10);
  EXPECT_EQ(params.rgrc[0].top, 20);
  EXPECT_EQ(params.rgrc[0].right, 387);
  EXPECT_EQ(params.rgrc[0].bottom, 270);
}

TEST(KitWindowSkin, MouseLeaveOfThePictureRaisesItsLeaveEvent) {
  KitWindow k(ProgramWindowExData(), ProgramPictureData());
  SendMessageA(k.hwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(144 + 5, 96 + 32));
  RaisedEvents().clear();
  SendMessageA(k.hwnd(), WM_MOUSELEAVE, 0, 0);
  ASSERT_EQ(RaisedEvents().size(), 1u);
  EXPECT_EQ(RaisedEvents()[0].unit, kPictureUnitNumber);
  EXPECT_EQ(RaisedEvents()[0].index, 12);
  // Left once: a second leave raises nothing more.
  SendMessageA(k.hwnd(), WM_MOUSELEAVE, 0, 0);
  EXPECT_EQ(RaisedEvents().size(), 1u);
}

// The system watches for the pointer's leave only while a control is under the pointer:
// over the transparent rest of the window there is nobody to tell, and Wine, which
// delivers moves there, would poll for the leave as long as the pointer rests.
TEST(KitWindowSkin, LeaveIsWatchedOnlyWhileAControlIsUnderThePointer) {
  KitWindow k(ProgramWindowExData(), ProgramPictureData());
  // The real pointer must be over the window for the system to take a watch at all.
  SetWindowPos(k.hwnd(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  const RECT wr = WindowRect(k.hwnd());
  auto watched = [&] {
    TRACKMOUSEEVENT q{sizeof(q), TME_QUERY, nullptr, 0};
    return TrackMouseEvent(&q) && q.hwndTrack == k.hwnd() && (q.dwFlags & TME_LEAVE) != 0;
  };
  struct Step {
    const char* name;
    POINT at;  // client coordinates; the picture covers (144, 96) to (208, 160)
    bool watched;  // and so the scene shows something there
    size_t leaves;  // the picture's leave events so far
  } const steps[] = {
      {"transparent, far from the picture", {20, 200}, false, 0},
      {"on the crosshair's left arm", {144 + 5, 96 + 32}, true, 0},
      {"on its upper arm", {144 + 31, 96 + 10}, true, 0},
      {"the open centre of the crosshair", {144 + 32, 96 + 32}, false, 1},
      {"transparent, just beside the picture", {143, 96 + 32}, false, 1},
      {"back on the left arm", {144 + 5, 96 + 32}, true, 1},
  };
  RaisedEvents().clear();
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    ASSERT_EQ(Alpha(k.skin()->ScenePixel(step.at.x, step.at.y)) != 0, step.watched);
    SetCursorPos(wr.left + step.at.x, wr.top + step.at.y);
    SendMessageA(k.hwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(step.at.x, step.at.y));
    EXPECT_EQ(watched(), step.watched);
    EXPECT_EQ(std::count_if(RaisedEvents().begin(), RaisedEvents().end(),
                            [](const RaisedEvent& e) { return e.index == 12; }),
              ptrdiff_t(step.leaves));
  }
  ShowWindow(k.hwnd(), SW_HIDE);
}

TEST(KitWindowSkin, NonClientDestroyGivesTheEarlierProcedureBack) {
  StartWindow start;
  rt::UnitObject* unit = CreateUnit(&uikit::WindowExInterface, start.hwnd(), ProgramWindowExData(), 100,
                                    RECT{0, 0, 48, 48}, kSkinUnitNumber);
  ASSERT_NE(unit, nullptr);
  ASSERT_NE(uikit::WindowSkin::Of(start.hwnd()), nullptr);
  EXPECT_NE(reinterpret_cast<WNDPROC>(GetWindowLongPtrA(start.hwnd(), GWLP_WNDPROC)), StartWindow::EarlierProcedure());
  StartWindow::EarlierMessages().clear();
  StartWindow::RecordEarlier() = true;
  SendMessageA(start.hwnd(), WM_NCDESTROY, 0, 0);
  StartWindow::RecordEarlier() = false;
  EXPECT_EQ(StartWindow::EarlierMessages(), std::vector<UINT>{WM_NCDESTROY});
  EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtrA(start.hwnd(), GWLP_WNDPROC)), StartWindow::EarlierProcedure());
  EXPECT_EQ(uikit::WindowSkin::Of(start.hwnd()), nullptr);
}

uint32_t BrushColour(Gdiplus::GpBrush* brush) {
  Gdiplus::ARGB argb = 0;
  if (!brush) return 0;
  Gdiplus::DllExports::GdipGetSolidFillColor(static_cast<Gdiplus::GpSolidFill*>(brush), &argb);
  return argb;
}

// The title font is made while the skin is prepared, from the font container and the
// title colour; the test prefix gives Wine the family "宋体" through a font replacement.
TEST(KitWindowSkin, PreparingTheSkinMakesTheTitleFont) {
  struct Case {
    int32_t titleColour;
    uint32_t textArgb;
  } cases[] = {{0, 0xFE000000u}, {0x00332211, 0xFE112233u}};
  for (const Case& c : cases) {
    const int failuresBefore = FontFailures();
    KitWindow k(WindowExWith({{uikit::kWxTitleColour, c.titleColour}}), ProgramPictureData());
    ASSERT_NE(k.skin(), nullptr);
    const uikit::LoadedFont& f = k.skin()->titleFont();
    EXPECT_EQ(FontFailures(), failuresBefore) << "no font family failure";
    ASSERT_NE(f.font(), nullptr);
    EXPECT_EQ(f.familyName(), L"\u5B8B\u4F53");  // 宋体
    Gdiplus::REAL size = 0;
    Gdiplus::DllExports::GdipGetFontSize(f.font(), &size);
    EXPECT_EQ(size, 12.0f);
    EXPECT_EQ(BrushColour(f.textBrush()), c.textArgb) << std::hex << c.titleColour;
    EXPECT_EQ(BrushColour(f.effectBrush()), 0xEBFFFFFFu);
  }
}

// Empty pointer data: the window carries the system's standard arrow as its plain and
// pressed pointer, and the picture control, which has none of its own, shows them over
// its bars, pressed and not.
TEST(KitWindowSkin, DefaultPointersAreSetOnTheWindowAndShownByThePicture) {
  KitWindow k(ProgramWindowExData(), ProgramPictureData());
  const HCURSOR arrow = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
  const HCURSOR plain = static_cast<HCURSOR>(GetPropA(k.hwnd(), "uikit默认光标指针"));
  const HCURSOR pressed = static_cast<HCURSOR>(GetPropA(k.hwnd(), "uikit默认按下光标指针"));
  EXPECT_EQ(plain, arrow);
  EXPECT_EQ(pressed, arrow);

  // A point on the crosshair's left arm.
  const LPARAM bar = MAKELPARAM(144 + 5, 96 + 32);
  struct Step {
    UINT message;
    WPARAM keys;
    HCURSOR shown;
    const char* what;
  } steps[] = {{WM_MOUSEMOVE, 0, plain, "moving"},
               {WM_LBUTTONDOWN, MK_LBUTTON, pressed, "pressing"},
               {WM_MOUSEMOVE, MK_LBUTTON, pressed, "moving while pressed"},
               {WM_LBUTTONUP, 0, plain, "releasing"}};
  for (const Step& step : steps) {
    SetCursor(nullptr);
    SendMessageA(k.hwnd(), step.message, step.keys, bar);
    EXPECT_EQ(GetCursor(), step.shown) << step.what;
    EXPECT_NE(GetCursor(), nullptr) << step.what;
  }
}

TEST(KitWindowSkin, DestroyGivesTheWindowItsProcedureBackAndFreesEverything) {
  const size_t cacheBefore = uikit::ImageCacheSize();
  const int64_t growth = wintest::PrivateBytesGrowth(10, 100, [](int) {
    KitWindow k(ProgramWindowExData(), ProgramPictureData());
    ASSERT_NE(k.skin(), nullptr);
    ASSERT_NE(GetWindowLongPtrA(k.hwnd(), GWLP_WNDPROC), 0);
    PumpUntil([] { return true; });
  });
  // The start window's scene alone is 377 x 250 x 4 bytes: one left behind per round
  // would be 37 MB, one DC per round still well above the bound.
  EXPECT_LT(growth, kLeakBound) << "private bytes grew by " << growth;
  EXPECT_EQ(uikit::ImageCacheSize(), cacheBefore);
}

TEST(KitWindowSkin, ThousandMovesAndResizesLeakNothing) {
  KitWindow k(ProgramWindowExData(), ProgramPictureData());
  const size_t cacheBefore = uikit::ImageCacheSize();
  const int64_t growth = wintest::PrivateBytesGrowth(100, 400, [&](int i) {
    if (i % 10 == 0) {
      // Now and then a new size: a new surface, drawn again.
      MoveWindow(k.pictureHost(), 10 + i % 200, 40 + i % 100, 64 - i % 7, 64 - i % 5, TRUE);
    } else {
      k.MovePicture(10 + i % 200, 40 + i % 100);
    }
    SetWindowPos(k.hwnd(), nullptr, 0, 0, 300 + i % 150, 250 + i % 90, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // What the system queued for the moves is taken as a message loop would; left in the
    // queue it grows the process by itself.
    PumpUntil([] { return true; });
  });
  EXPECT_LT(growth, kLeakBound) << "private bytes grew by " << growth;
  EXPECT_EQ(uikit::ImageCacheSize(), cacheBefore);
  EXPECT_TRUE(SceneShowsOnlyThePicture(k));
}

}  // namespace
