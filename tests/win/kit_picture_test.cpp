// The picture control on a taken-over start window: reading its own data, drawing the
// crosshair and other images by draw mode, opacity and corner radius.
#include <algorithm>
#include <cmath>

#include "tests/win/kit_test_support.h"

namespace {

using namespace kit_test;

struct Box {
  int left = 64, top = 64, right = -1, bottom = -1;  // inclusive; empty when right < left
  bool operator==(const Box&) const = default;
};

// Bounding box of the surface's pixels with at least the given alpha.
Box AlphaBox(const uikit::Surface* s, uint32_t minAlpha) {
  Box b;
  for (int y = 0; y < s->height(); ++y)
    for (int x = 0; x < s->width(); ++x)
      if (Alpha(s->Pixel(x, y)) >= minAlpha) {
        b.left = std::min(b.left, x);
        b.top = std::min(b.top, y);
        b.right = std::max(b.right, x);
        b.bottom = std::max(b.bottom, y);
      }
  return b;
}

Bytes PictureWith(PictureFields p, std::optional<uint32_t> version = 65343) { return EncodePicture(p, version); }

TEST(KitPicture, ProgramDataGivesTheCrosshairOverTheWholeControl) {
  KitWindow k(ProgramWindowExData(), ProgramPictureData());
  uikit::PictureControl* p = k.picture();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->data().fieldsRead, 12);
  EXPECT_EQ(p->imageWidth(), 200);
  EXPECT_EQ(p->imageHeight(), 200);
  EXPECT_EQ(p->frameCount(), 1);
  EXPECT_EQ(p->data().currentFrame, 1);
  EXPECT_EQ(p->contentInsets(), (uikit::Insets{0, 0, 0, 0}));
  EXPECT_TRUE(p->visible);
  EXPECT_FALSE(p->disabled);
  EXPECT_EQ(p->opacity, 255);
  EXPECT_EQ(uintptr_t(GetPropA(k.pictureHost(), "归属子夹")), 0u);
  EXPECT_NE(GetPropA(k.pictureHost(), "dwUnitID"), nullptr);
  EXPECT_EQ(p->cursor(false), LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW)));

  const uikit::Surface* s = p->surface();
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->width(), 64);
  ASSERT_EQ(s->height(), 64);
  int coloured = 0;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      const uint32_t px = s->Pixel(x, y), a = Alpha(px);
      const uint32_t r = (px >> 16) & 0xFF, g = (px >> 8) & 0xFF, b = px & 0xFF;
      // Premultiplied: no channel above alpha; the hue is (216, 30, 6).
      ASSERT_LE(std::max({r, g, b}), a) << x << "," << y;
      if (a >= 128) {
        ++coloured;
        EXPECT_NEAR(double(r) * 255 / a, 216, 6) << x << "," << y;
        EXPECT_NEAR(double(g) * 255 / a, 30, 6) << x << "," << y;
        EXPECT_NEAR(double(b) * 255 / a, 6, 6) << x << "," << y;
      }
    }
  EXPECT_GT(coloured, 150);
  // Open centre and empty corners.
  for (int y = 29; y <= 34; ++y)
    for (int x = 29; x <= 34; ++x) EXPECT_EQ(s->Pixel(x, y), 0u) << x << "," << y;
  for (auto [x, y] : {std::pair{0, 0}, {63, 0}, {0, 63}, {63, 63}, {10, 10}, {50, 50}, {10, 50}, {50, 10}})
    EXPECT_EQ(s->Pixel(x, y), 0u) << x << "," << y;
  // The left, top and right arms reach the control's edges; the bars cross near (32, 32).
  auto anyAlpha = [&](int x0, int x1, int y0, int y1) {
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x)
        if (Alpha(s->Pixel(x, y)) >= 128) return true;
    return false;
  };
  EXPECT_TRUE(anyAlpha(0, 0, 30, 33));
  EXPECT_TRUE(anyAlpha(63, 63, 30, 33));
  EXPECT_TRUE(anyAlpha(30, 33, 0, 0));
  EXPECT_FALSE(anyAlpha(0, 63, 0, 29) && anyAlpha(0, 29, 0, 29));  // no stray pixels in the upper-left quarter
  EXPECT_TRUE(SceneShowsOnlyThePicture(k));
}

TEST(KitPicture, DrawModesAndFitSizes) {
  struct Case {
    int32_t mode, iw, ih;
    Box opaque;  // pixels with alpha 255 lie within this box (and fill it but for an edge)
  };
  const Case cases[] = {
      {2, 200, 200, {0, 0, 63, 63}},  {3, 200, 100, {0, 16, 63, 47}}, {-1, 300, 200, {0, 10, 63, 52}},
      {2, 65, 64, {0, 0, 63, 62}},    {2, 40, 20, {12, 22, 51, 41}},  {0, 40, 20, {0, 0, 39, 19}},
      {0, 200, 200, {0, 0, 63, 63}},  {1, 40, 20, {0, 0, 63, 63}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " " << c.iw << "x" << c.ih);
    PictureFields f = ProgramPictureFields();
    f.drawMode = c.mode;
    f.image = SolidBmp(c.iw, c.ih, 0x0000FF);
    KitWindow k(ProgramWindowExData(), PictureWith(f));
    ASSERT_NE(k.picture(), nullptr);
    if (c.mode != 0 && c.mode != 1) {
      uikit::FitSize fit = k.picture()->fitSize();
      EXPECT_EQ(fit.width, c.opaque.right - c.opaque.left + 1);
      EXPECT_EQ(fit.height, c.opaque.bottom - c.opaque.top + 1);
    }
    const uikit::Surface* s = k.picture()->surface();
    // Interior pixels are the image's colour, premultiplied and opaque.
    EXPECT_EQ(s->Pixel((c.opaque.left + c.opaque.right) / 2, (c.opaque.top + c.opaque.bottom) / 2), 0xFF0000FFu);
    // Nothing lies beyond the drawn rectangle but the filter's edge.
    Box any = AlphaBox(s, 1);
    EXPECT_GE(any.left, c.opaque.left - 1);
    EXPECT_GE(any.top, c.opaque.top - 1);
    EXPECT_LE(any.right, c.opaque.right + 1);
    EXPECT_LE(any.bottom, c.opaque.bottom + 1);
    Box half = AlphaBox(s, 128);
    EXPECT_LE(std::abs(half.left - c.opaque.left), 1);
    EXPECT_LE(std::abs(half.top - c.opaque.top), 1);
    EXPECT_LE(std::abs(half.right - c.opaque.right), 1);
    EXPECT_LE(std::abs(half.bottom - c.opaque.bottom), 1);
    EXPECT_TRUE(SceneShowsOnlyThePicture(k));
  }
}

TEST(KitPicture, OpacityIsLimitedTo255AndZeroHidesTheControl) {
  for (int32_t opacity : {300, 255, 128, 0}) {
    SCOPED_TRACE(opacity);
    PictureFields f = ProgramPictureFields();
    f.opacity = opacity;
    f.image = SolidBmp(64, 64, 0x00FF00);
    KitWindow k(ProgramWindowExData(), PictureWith(f));
    ASSERT_NE(k.picture(), nullptr);
    EXPECT_EQ(k.picture()->opacity, std::min(opacity, 255));
    const uint32_t at = k.skin()->ScenePixel(144 + 32, 96 + 32);
    if (opacity >= 255) {
      EXPECT_EQ(at, 0xFF00FF00u);
      EXPECT_TRUE(SceneShowsOnlyThePicture(k));
    } else if (opacity == 0) {
      EXPECT_EQ(at, 0u);
    } else {
      EXPECT_NEAR(double(Alpha(at)), 128, 1);
      EXPECT_NEAR(double((at >> 8) & 0xFF), 128, 1);
    }
  }
}

TEST(KitPicture, CornerRadiusClipsToARoundedRectangleOrAnEllipse) {
  auto make = [](int32_t radius) {
    PictureFields f = ProgramPictureFields();
    f.cornerRadius = radius;
    f.image = SolidBmp(64, 64, 0xFF0000);
    return std::make_unique<KitWindow>(ProgramWindowExData(), PictureWith(f));
  };
  auto square = make(0), rounded = make(20), big = make(2000), ellipse = make(2001);
  const uikit::Surface* sq = square->picture()->surface();
  const uikit::Surface* ro = rounded->picture()->surface();
  const uikit::Surface* bi = big->picture()->surface();
  const uikit::Surface* el = ellipse->picture()->surface();
  EXPECT_EQ(sq->Pixel(0, 0), 0xFFFF0000u);
  // Rounded: the corner cut away, the middle of each side and the centre kept.
  EXPECT_EQ(Alpha(ro->Pixel(2, 2)), 0u);
  EXPECT_EQ(Alpha(ro->Pixel(32, 32)), 255u);
  EXPECT_EQ(Alpha(ro->Pixel(32, 3)), 255u);
  EXPECT_EQ(Alpha(ro->Pixel(3, 32)), 255u);
  // Ellipse inscribed in (1, 1, 61, 61): a point inside the square's corner but off the ellipse.
  EXPECT_EQ(Alpha(el->Pixel(6, 6)), 0u);
  EXPECT_EQ(Alpha(el->Pixel(32, 32)), 255u);
  EXPECT_EQ(Alpha(el->Pixel(32, 3)), 255u);
  // The first 1-pixel frame lies outside every clip.
  EXPECT_EQ(Alpha(ro->Pixel(0, 32)), 0u);
  EXPECT_EQ(Alpha(el->Pixel(0, 32)), 0u);
  // 2000 still takes the rounded-rectangle path: it differs from the ellipse of 2001.
  int differ = 0;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) differ += bi->Pixel(x, y) != el->Pixel(x, y);
  EXPECT_GT(differ, 0);
  for (auto* k : {rounded.get(), big.get(), ellipse.get()}) EXPECT_TRUE(SceneShowsOnlyThePicture(*k));
}

// Whether the window has the property at all, whatever handle it holds (0 too).
struct PropSearch {
  const char* name;
  bool found;
};
BOOL CALLBACK FindProp(HWND, LPSTR key, HANDLE, ULONG_PTR param) {
  auto* s = reinterpret_cast<PropSearch*>(param);
  if (!IS_INTRESOURCE(key) && lstrcmpA(key, s->name) == 0) s->found = true;
  return TRUE;
}
bool HasProp(HWND w, const char* name) {
  PropSearch search{name, false};
  EnumPropsExA(w, &FindProp, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

TEST(KitPicture, HeaderVersionsAndCutShortBlocks) {
  PictureFields f = ProgramPictureFields();
  f.drawMode = 2;
  struct Case {
    std::optional<uint32_t> version;
    bool header;
  };
  for (const Case& c : {Case{65336u, true}, Case{69999u, true}, Case{65335u, false}, Case{70000u, false}}) {
    SCOPED_TRACE(*c.version);
    Bytes data = PictureWith(f, c.version);
    data[8] = 7;  // the header's tab page, or a misread field where there is no header
    KitWindow k(ProgramWindowExData(), data);
    ASSERT_NE(k.picture(), nullptr);
    EXPECT_EQ(k.picture()->data().hasHeader, c.header);
    // Only a header gives the host its tab page, and a block without one sets no property.
    EXPECT_EQ(HasProp(k.pictureHost(), "归属子夹"), c.header);
    EXPECT_EQ(uintptr_t(GetPropA(k.pictureHost(), "归属子夹")), c.header ? 7u : 0u);
    if (c.header) {
      EXPECT_EQ(k.picture()->data().drawMode, 2);
      EXPECT_EQ(k.picture()->imageWidth(), 200);
    } else {
      // Misread from offset 0: no image, nothing seen, nothing broken.
      EXPECT_EQ(uint32_t(k.picture()->data().drawMode), *c.version);
    }
    EXPECT_TRUE(SceneShowsOnlyThePicture(k));
  }
  // A block cut inside the skin: later fields 0, so the control is unseen.
  Bytes full = ProgramPictureData();
  Bytes cut(full.begin(), full.end() - 40);
  KitWindow k(ProgramWindowExData(), cut);
  ASSERT_NE(k.picture(), nullptr);
  EXPECT_FALSE(k.picture()->visible);
  EXPECT_EQ(k.picture()->opacity, 0);
  EXPECT_TRUE(SceneShowsOnlyThePicture(k));
  for (int y = 0; y < k.skin()->height(); ++y)
    for (int x = 0; x < k.skin()->width(); ++x) ASSERT_EQ(k.skin()->ScenePixel(x, y), 0u);
}

TEST(KitPicture, DisabledDrawsTheGreySkinBehindAFullSizeImage) {
  PictureFields f = ProgramPictureFields();
  f.disabled = 1;
  KitWindow k(ProgramWindowExData(), PictureWith(f));
  ASSERT_NE(k.picture(), nullptr);
  EXPECT_TRUE(k.picture()->disabled);
  EXPECT_EQ(k.picture()->contentInsets(), (uikit::Insets{0, 0, 0, 0}));
  const uikit::Surface* s = k.picture()->surface();
  // The grey square's fill (alpha 180) where the crosshair leaves the skin visible.
  EXPECT_NEAR(double(Alpha(s->Pixel(10, 10))), 180, 3);
  // The crosshair's left arm still begins at the control's edge.
  bool arm = false;
  for (int y = 30; y <= 33; ++y) arm |= ((s->Pixel(0, y) >> 16) & 0xFF) > ((s->Pixel(0, y) >> 8) & 0xFF) + 40;
  EXPECT_TRUE(arm);
}

TEST(KitPicture, NoImageOrUndecodableBytesDrawOnlyTheSkin) {
  for (Bytes image : {Bytes{}, Bytes{1, 2, 3, 4, 5, 6, 7, 8}}) {
    PictureFields f = ProgramPictureFields();
    f.image = image;
    KitWindow k(ProgramWindowExData(), PictureWith(f));
    ASSERT_NE(k.picture(), nullptr);
    EXPECT_EQ(k.picture()->frameCount(), 0);
    EXPECT_EQ(k.picture()->data().currentFrame, 1);
    EXPECT_EQ(AlphaBox(k.picture()->surface(), 1), Box{});
  }
}

TEST(KitPicture, AnimationStepsThroughFramesOnlyWhenAsked) {
  const Bytes gif = SolidGif(8, 8, {0xFF0000, 0x0000FF}, {5, 7});  // red 50 ms, blue 70 ms
  for (int16_t animate : {0, 1}) {
    SCOPED_TRACE(animate);
    PictureFields f = ProgramPictureFields();
    f.image = gif;
    f.animate = animate;
    KitWindow k(ProgramWindowExData(), PictureWith(f));
    uikit::PictureControl* p = k.picture();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->frameCount(), 2);
    EXPECT_EQ(p->frameDelays(), (std::vector<uint32_t>{5, 7}));
    EXPECT_EQ(p->surface()->Pixel(32, 32), 0xFFFF0000u);  // frame 1 first
    auto blue = [&] { return p->surface()->Pixel(32, 32) == 0xFF0000FFu; };
    if (animate) {
      // The next frame comes with the timer, and the scene follows the surface.
      EXPECT_TRUE(PumpUntil(blue, 3000));
      EXPECT_TRUE(PumpUntil([&] { return p->surface()->Pixel(32, 32) == 0xFFFF0000u; }, 3000));
      EXPECT_TRUE(SceneShowsOnlyThePicture(k));
      // Clearing animate stops the timer and goes back to frame 1.
      auto write = reinterpret_cast<rt::WritePropertyRoutine>(uikit::PictureExInterface(rt::kOpWriteProperty));
      rt::PackedValue off{rt::kValBool, 0, "", nullptr, 0};
      write(k.pictureUnit, 11, &off);
      EXPECT_EQ(p->data().currentFrame, 1);
      EXPECT_EQ(p->surface()->Pixel(32, 32), 0xFFFF0000u);
    } else {
      EXPECT_FALSE(PumpUntil(blue, 300));
      EXPECT_EQ(p->data().currentFrame, 1);
    }
  }
}

TEST(KitPicture, PropertiesReadBackAndAWriteRedraws) {
  KitWindow k(ProgramWindowExData(), ProgramPictureData());
  auto read = reinterpret_cast<rt::ReadPropertyRoutine>(uikit::PictureExInterface(rt::kOpReadProperty));
  auto write = reinterpret_cast<rt::WritePropertyRoutine>(uikit::PictureExInterface(rt::kOpWriteProperty));
  rt::PackedValue v{};
  read(k.pictureUnit, 8, &v);
  EXPECT_EQ(v.integer, 1);
  read(k.pictureUnit, 12, &v);
  EXPECT_EQ(v.length, k.picture()->data().image.size());
  read(k.pictureUnit, 15, &v);
  EXPECT_EQ(v.integer, 255);
  const int draws = k.picture()->drawCount();
  rt::PackedValue opacity{rt::kValInteger, 0, "", nullptr, 0};
  write(k.pictureUnit, 15, &opacity);
  EXPECT_GT(k.picture()->drawCount(), draws);
  EXPECT_EQ(k.skin()->ScenePixel(144 + 5, 96 + 32), 0u);
  read(k.pictureUnit, 99, &v);  // unknown: zero, no harm
  EXPECT_EQ(v.integer, 0);
}

}  // namespace
