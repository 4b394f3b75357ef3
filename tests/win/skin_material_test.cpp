// Skin materials and fonts against the real GDI+: what DrawState paints, by
// pixels of a premultiplied 32-bit surface; image sharing through the cache;
// handles given back.
#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "skin/skin_material_win.h"
#include "tests/host/kit_own_data_builder.h"
#include "tests/win/support/private_bytes.h"

namespace uikit {
namespace {

namespace flat = Gdiplus::DllExports;
using ByteVec = std::vector<uint8_t>;

// ------------------------------------------------------------ container bytes

using kit_test::List;
using kit_test::PutBytes;
using kit_test::PutU32;

ByteVec Skin(const std::vector<ByteVec>& states, const std::vector<int32_t>& integers = {}) {
  ByteVec ints;
  for (int32_t v : integers) PutU32(ints, uint32_t(v));
  ByteVec out(kContainerSignature.begin(), kContainerSignature.end());
  PutU32(out, 5);
  ByteVec body = List({List(states), List({}), ints});
  PutU32(out, uint32_t(body.size()));
  PutBytes(out, body);
  return out;
}

// Metrics of a state, in block order.
struct Metrics {
  int32_t kind = 0;
  IntRect source;
  Insets grid, content;
  int32_t fillMode = 0, fillStyle = 0;
  uint32_t colourA = 0, colourB = 0;
  int32_t fillInset = 0;
  uint32_t line1 = 0, line2 = 0, line3 = 0;
};

ByteVec Entry(const ByteVec& image, const Metrics& m, int blockSize = 84) {
  static const ByteVec kTag80 = {0xCB, 0xD8, 0xB2, 0xC4, 0xD0, 0xC5, 0xCF,
                                 0xA2, 0xCE, 0xC4, 0xBC, 0xFE, 0xCD, 0xB7};  // 素材信息文件头
  static const ByteVec kTag84 = {0x73, 0x6B, 0x69, 0x6E, 0xCB, 0xD8, 0xB2, 0xC4, 0x2D, 0x32};  // skin素材-2
  const uint32_t values[21] = {uint32_t(m.kind), uint32_t(m.source.x), uint32_t(m.source.y),
                               uint32_t(m.source.width), uint32_t(m.source.height), uint32_t(m.grid.left),
                               uint32_t(m.grid.top), uint32_t(m.grid.right), uint32_t(m.grid.bottom),
                               uint32_t(m.content.left), uint32_t(m.content.top), uint32_t(m.content.right),
                               uint32_t(m.content.bottom), uint32_t(m.fillMode), uint32_t(m.fillStyle),
                               m.colourA, m.colourB, uint32_t(m.fillInset), m.line1, m.line2, m.line3};
  ByteVec out = image;
  PutBytes(out, blockSize == 80 ? kTag80 : kTag84);
  for (int i = 0; i < blockSize / 4; ++i) PutU32(out, values[i]);
  return out;
}

std::string SourcePath(const char* relative) {
  std::string path = CROSSHAIR_SOURCE_DIR;
  if (!path.empty() && path[0] == '/') path = "Z:" + path;  // a Unix path seen from Wine
  return path + "/" + relative;
}

ByteVec ReadAsset(const char* name) {
  std::ifstream in(SourcePath((std::string("assets/generated/") + name).c_str()), std::ios::binary);
  return ByteVec(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// ------------------------------------------------------------------ surfaces

void StartGdiplus() {
  // Started once for the process and left running: the image cache and the
  // font list are process-wide.
  static const bool started = [] {
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    return Gdiplus::GdiplusStartup(&token, &input, nullptr) == Gdiplus::Ok;
  }();
  ASSERT_TRUE(started);
}

// A premultiplied 32-bit surface over our own pixels, so they can be read back.
class Surface {
 public:
  Surface(int w, int h, Gdiplus::SmoothingMode mode = Gdiplus::SmoothingModeHighQuality)
      : w_(w), h_(h), pixels_(size_t(w) * size_t(h), 0) {
    flat::GdipCreateBitmapFromScan0(w, h, w * 4, PixelFormat32bppPARGB, reinterpret_cast<BYTE*>(pixels_.data()),
                                    &bitmap_);
    if (bitmap_) flat::GdipGetImageGraphicsContext(bitmap_, &graphics_);
    if (graphics_) flat::GdipSetSmoothingMode(graphics_, mode);
  }
  ~Surface() {
    if (graphics_) flat::GdipDeleteGraphics(graphics_);
    if (bitmap_) flat::GdipDisposeImage(bitmap_);
  }
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;

  GpGraphics* g() const { return graphics_; }
  uint32_t at(int x, int y) {
    flat::GdipFlush(graphics_, Gdiplus::FlushIntentionSync);
    return pixels_[size_t(y) * size_t(w_) + size_t(x)];
  }
  const std::vector<uint32_t>& pixels() {
    flat::GdipFlush(graphics_, Gdiplus::FlushIntentionSync);
    return pixels_;
  }
  bool Empty() {
    const auto& p = pixels();
    return std::all_of(p.begin(), p.end(), [](uint32_t v) { return v == 0; });
  }

 private:
  int w_, h_;
  std::vector<uint32_t> pixels_;
  Gdiplus::GpBitmap* bitmap_ = nullptr;
  GpGraphics* graphics_ = nullptr;
};

uint32_t A(uint32_t p) { return p >> 24; }
uint32_t R(uint32_t p) { return p >> 16 & 0xFF; }
uint32_t G(uint32_t p) { return p >> 8 & 0xFF; }
uint32_t B(uint32_t p) { return p & 0xFF; }
// Premultiplied form of an ARGB colour, as the surface stores it.
uint32_t Premultiplied(uint32_t argb) {
  const uint32_t a = A(argb);
  auto m = [&](uint32_t c) { return (c * a + 127) / 255; };
  return a << 24 | m(R(argb)) << 16 | m(G(argb)) << 8 | m(B(argb));
}
// Each channel within `tolerance` of the expected one.
::testing::AssertionResult Near(uint32_t got, uint32_t want, uint32_t tolerance = 2) {
  for (int shift = 0; shift < 32; shift += 8) {
    const int d = int(got >> shift & 0xFF) - int(want >> shift & 0xFF);
    if (uint32_t(std::abs(d)) > tolerance) {
      char text[64];
      std::snprintf(text, sizeof text, "pixel %08X, expected %08X", unsigned(got), unsigned(want));
      return ::testing::AssertionFailure() << text;
    }
  }
  return ::testing::AssertionSuccess();
}

// A PNG made with GDI+ itself: fn(x, y) gives each pixel's ARGB.
template <typename Fn>
ByteVec MakePng(int w, int h, Fn fn) {
  std::vector<uint32_t> pixels(size_t(w) * size_t(h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) pixels[size_t(y) * size_t(w) + size_t(x)] = fn(x, y);
  Gdiplus::GpBitmap* bitmap = nullptr;
  flat::GdipCreateBitmapFromScan0(w, h, w * 4, PixelFormat32bppARGB, reinterpret_cast<BYTE*>(pixels.data()), &bitmap);
  IStream* stream = nullptr;
  CreateStreamOnHGlobal(nullptr, TRUE, &stream);
  static const CLSID kPngEncoder = {0x557CF406, 0x1A04, 0x11D3, {0x9A, 0x73, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
  ByteVec out;
  if (bitmap && stream && flat::GdipSaveImageToStream(bitmap, stream, &kPngEncoder, nullptr) == Gdiplus::Ok) {
    HGLOBAL block = nullptr;
    GetHGlobalFromStream(stream, &block);
    STATSTG stat{};
    stream->Stat(&stat, STATFLAG_NONAME);
    const uint8_t* p = static_cast<const uint8_t*>(GlobalLock(block));
    out.assign(p, p + stat.cbSize.LowPart);
    GlobalUnlock(block);
  }
  if (stream) stream->Release();
  if (bitmap) flat::GdipDisposeImage(bitmap);
  return out;
}

// A 12 x 12 test card: 4 x 4 corners in four colours, edges and centre in others.
constexpr uint32_t kTL = 0xFFFF0000, kTR = 0xFF00FF00, kBL = 0xFF0000FF, kBR = 0xFFFFFF00;
constexpr uint32_t kEdgeH = 0xFF00FFFF, kEdgeV = 0xFFFF00FF, kCentre = 0xFF808080;
uint32_t Card(int x, int y) {
  const bool left = x < 4, right = x >= 8, top = y < 4, bottom = y >= 8;
  if (top && left) return kTL;
  if (top && right) return kTR;
  if (bottom && left) return kBL;
  if (bottom && right) return kBR;
  if (top || bottom) return kEdgeH;
  if (left || right) return kEdgeV;
  return kCentre;
}

class SkinMaterialTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartGdiplus();
    cached_ = ImageCacheSize();
  }
  void TearDown() override { EXPECT_EQ(ImageCacheSize(), cached_) << "an image outlived its materials"; }
  size_t cached_ = 0;  // images that other tests of this process still hold
};

// ------------------------------------------------------------------- tests

TEST_F(SkinMaterialTest, PictureSkinDrawsOnlyWhenDisabled) {
  const ByteVec skin = ReadAsset("picture_skin.bin");
  ASSERT_EQ(skin.size(), 230u);
  SkinMaterial m;
  EXPECT_EQ(m.Load(skin), 1);
  EXPECT_EQ(m.StateCount(), 4);
  EXPECT_EQ(m.StateInsets(1), Insets{});
  EXPECT_EQ(m.StateInsets(4), (Insets{3, 3, 3, 3}));
  EXPECT_EQ(m.StateInsets(5), Insets{});
  EXPECT_EQ(m.StateKind(4), 3);

  Surface enabled(64, 64);
  m.DrawState(enabled.g(), 1, 0, 0, 0, 64, 64);
  EXPECT_TRUE(enabled.Empty()) << "state 1 is empty and draws nothing";

  m.SetDisabled(1);
  Surface s(64, 64);
  m.DrawState(s.g(), 1, 0, 0, 0, 64, 64);
  // Inside: the fill 0xB4C0C0C0, premultiplied.
  for (auto [x, y] : {std::pair{32, 32}, {5, 30}, {58, 58}, {10, 10}}) {
    EXPECT_TRUE(Near(s.at(x, y), Premultiplied(0xB4C0C0C0))) << x << "," << y;
  }
  // Line 1 (grey 0x80) on the outer ring, line 2 (near white 0xEC) one pixel in:
  // both over the fill, so compare their colours with the fill's.
  for (auto [x, y] : {std::pair{32, 0}, {0, 32}, {32, 63}, {63, 32}}) {
    const uint32_t p = s.at(x, y);
    ASSERT_GT(A(p), 150u) << x << "," << y;
    EXPECT_LT(R(p) * 255 / A(p), 0xB0u) << "outer ring is darker than the fill at " << x << "," << y;
  }
  for (auto [x, y] : {std::pair{32, 1}, {1, 32}, {32, 62}, {62, 32}}) {
    const uint32_t p = s.at(x, y);
    ASSERT_GT(A(p), 200u) << x << "," << y;
    EXPECT_GT(R(p) * 255 / A(p), 0xD0u) << "second ring is lighter than the fill at " << x << "," << y;
  }
  // The rounded corners leave the corner pixels clear.
  for (auto [x, y] : {std::pair{0, 0}, {63, 0}, {0, 63}, {63, 63}}) {
    EXPECT_LT(A(s.at(x, y)), 0x30u) << x << "," << y;
  }
  // Nothing outside the control's 64 x 64 when drawn at an offset into a larger surface.
  Surface big(80, 80);
  m.DrawState(big.g(), 1, 0, 8, 8, 64, 64);
  EXPECT_EQ(big.at(4, 40), 0u);
  EXPECT_EQ(big.at(75, 40), 0u);
  EXPECT_TRUE(Near(big.at(40, 40), Premultiplied(0xB4C0C0C0)));
}

TEST_F(SkinMaterialTest, NothingIsDrawnOutsideTheStatesOrAtNoSize) {
  SkinMaterial m;
  m.Load(ReadAsset("picture_skin.bin"));
  m.SetDisabled(1);
  struct Case { int32_t b, c, w, h; } cases[] = {{1, 1, 64, 64}, {0, 0, 64, 64}, {1, 0, 0, 64}, {1, 0, 64, -1}, {5, 0, 64, 64}};
  for (const Case& c : cases) {
    Surface s(64, 64);
    m.DrawState(s.g(), c.b, c.c, 0, 0, c.w, c.h);
    EXPECT_TRUE(s.Empty()) << c.b << " " << c.c << " " << c.w << "x" << c.h;
  }
  m.DrawState(nullptr, 1, 0, 0, 0, 64, 64);  // no graphics: nothing, and no crash
}

// The expected figure drawn straight with GDI+: arcs given as literal rectangles
// (top-left, top-right, bottom-right, bottom-left corners), joined and closed.
struct Figure {
  uint32_t colour;
  bool fill;
  IntRect arcs[4];
};
void DrawReference(Surface& s, const std::vector<Figure>& figures) {
  static constexpr Gdiplus::REAL kStart[4] = {180, 270, 0, 90};
  for (const Figure& f : figures) {
    Gdiplus::GpPath* path = nullptr;
    flat::GdipCreatePath(Gdiplus::FillModeWinding, &path);
    for (int i = 0; i < 4; ++i) {
      flat::GdipAddPathArcI(path, f.arcs[i].x, f.arcs[i].y, f.arcs[i].width, f.arcs[i].height, kStart[i], 90);
    }
    flat::GdipClosePathFigure(path);
    if (f.fill) {
      Gdiplus::GpSolidFill* brush = nullptr;
      flat::GdipCreateSolidFill(f.colour, &brush);
      flat::GdipFillPath(s.g(), brush, path);
      flat::GdipDeleteBrush(brush);
    } else {
      Gdiplus::GpPen* pen = nullptr;
      flat::GdipCreatePen1(f.colour, 1.0f, Gdiplus::UnitPixel, &pen);
      flat::GdipDrawPath(s.g(), pen, path);
      flat::GdipDeletePen(pen);
    }
    flat::GdipDeletePath(path);
  }
}

TEST_F(SkinMaterialTest, RoundedFiguresMatchTheirArcs) {
  // The picture control's disabled look at 64 x 64.
  const std::vector<Figure> grey = {
      {0xB4C0C0C0, true, {{0, 0, 6, 6}, {57, 0, 6, 6}, {57, 57, 6, 6}, {0, 57, 6, 6}}},
      {0xB4808080, false, {{0, 0, 6, 6}, {57, 0, 6, 6}, {57, 57, 6, 6}, {0, 57, 6, 6}}},
      {0x96ECECEC, false, {{1, 1, 4, 4}, {58, 1, 4, 4}, {58, 58, 4, 4}, {1, 58, 4, 4}}},
  };
  // Kind 5 with three lines: radii 5, 4 and 3 on rings 0, 1 and 2, one centre.
  Metrics five;
  five.kind = 5;
  five.fillMode = 1;
  five.colourA = 0xFFFFFF00;
  five.fillInset = 1;
  five.line1 = 0xFFFF0000;
  five.line2 = 0xFF00FF00;
  five.line3 = 0xFF0000FF;
  const std::vector<Figure> fiveRings = {
      {0xFFFFFF00, true, {{1, 1, 8, 8}, {54, 1, 8, 8}, {54, 54, 8, 8}, {1, 54, 8, 8}}},
      {0xFFFF0000, false, {{0, 0, 10, 10}, {53, 0, 10, 10}, {53, 53, 10, 10}, {0, 53, 10, 10}}},
      {0xFF00FF00, false, {{1, 1, 8, 8}, {54, 1, 8, 8}, {54, 54, 8, 8}, {1, 54, 8, 8}}},
      {0xFF0000FF, false, {{2, 2, 6, 6}, {55, 2, 6, 6}, {55, 55, 6, 6}, {2, 55, 6, 6}}},
  };
  struct Case { const char* name; ByteVec skin; bool disabled; std::vector<Figure> figures; } cases[] = {
      {"picture skin", ReadAsset("picture_skin.bin"), true, grey},
      {"kind 5", Skin({Entry({}, five)}), false, fiveRings},
  };
  for (const Case& c : cases) {
    for (auto mode : {Gdiplus::SmoothingModeHighQuality, Gdiplus::SmoothingModeNone}) {
      SkinMaterial m;
      m.Load(c.skin);
      m.SetDisabled(c.disabled);
      Surface got(64, 64, mode), want(64, 64, mode);
      m.DrawState(got.g(), 1, 0, 0, 0, 64, 64);
      DrawReference(want, c.figures);
      EXPECT_EQ(got.pixels(), want.pixels()) << c.name << ", smoothing mode " << int(mode);
    }
  }
}

// Path of four literal arcs (top-left, top-right, bottom-right, bottom-left).
Gdiplus::GpPath* ArcPath(std::initializer_list<IntRect> arcs) {
  static constexpr Gdiplus::REAL kStart[4] = {180, 270, 0, 90};
  Gdiplus::GpPath* path = nullptr;
  flat::GdipCreatePath(Gdiplus::FillModeWinding, &path);
  int i = 0;
  for (const IntRect& a : arcs) flat::GdipAddPathArcI(path, a.x, a.y, a.width, a.height, kStart[i++], 90);
  flat::GdipClosePathFigure(path);
  return path;
}

TEST_F(SkinMaterialTest, ColourFiguresMatchDirectDrawing) {
  using DrawFn = void (*)(GpGraphics*);
  Metrics square;  // kind 2, fill inset 1, three lines
  square.kind = 2;
  square.fillMode = 1;
  square.colourA = 0x80FFFF00;
  square.fillInset = 1;
  square.line1 = 0xFFFF0000;
  square.line2 = 0xFF00FF00;
  square.line3 = 0xFF0000FF;
  Metrics gradient;  // kind 3, vertical gradient reaching line 3, no lines
  gradient.kind = 3;
  gradient.fillMode = 0;
  gradient.fillStyle = 1;
  gradient.colourA = 0xFFFF0000;
  gradient.colourB = 0xFF0000FF;
  gradient.fillInset = 2;
  Metrics hatch;  // kind 4, hatch to the outer line, line 1
  hatch.kind = 4;
  hatch.fillMode = 2;
  hatch.fillStyle = 5;
  hatch.colourA = 0xFF000000;
  hatch.colourB = 0x40FFFFFF;
  hatch.line1 = 0xFF808080;
  Metrics noFigure = hatch;  // a fill inset without a fill figure: the lines only
  noFigure.fillMode = 1;
  noFigure.fillInset = 7;
  struct Case { const char* name; Metrics metrics; DrawFn reference; } cases[] = {
      {"square", square,
       [](GpGraphics* g) {
         Gdiplus::GpSolidFill* brush = nullptr;
         flat::GdipCreateSolidFill(0x80FFFF00, &brush);
         flat::GdipFillRectangleI(g, brush, 1, 1, 62, 62);
         flat::GdipDeleteBrush(brush);
         const std::pair<uint32_t, IntRect> lines[] = {
             {0xFFFF0000, {0, 0, 63, 63}}, {0xFF00FF00, {1, 1, 61, 61}}, {0xFF0000FF, {2, 2, 59, 59}}};
         for (auto& [colour, r] : lines) {
           Gdiplus::GpPen* pen = nullptr;
           flat::GdipCreatePen1(colour, 1.0f, Gdiplus::UnitPixel, &pen);
           flat::GdipDrawRectangleI(g, pen, r.x, r.y, r.width, r.height);
           flat::GdipDeletePen(pen);
         }
       }},
      {"gradient", gradient,
       [](GpGraphics* g) {
         const Gdiplus::GpRect rect(2, 2, 59, 59);
         Gdiplus::GpLineGradient* brush = nullptr;
         flat::GdipCreateLineBrushFromRectI(&rect, 0xFFFF0000, 0xFF0000FF, Gdiplus::LinearGradientModeVertical,
                                            Gdiplus::WrapModeTile, &brush);
         Gdiplus::GpPath* path = ArcPath({{2, 2, 2, 2}, {59, 2, 2, 2}, {59, 59, 2, 2}, {2, 59, 2, 2}});
         flat::GdipFillPath(g, brush, path);
         flat::GdipDeletePath(path);
         flat::GdipDeleteBrush(brush);
       }},
      {"hatch", hatch,
       [](GpGraphics* g) {
         Gdiplus::GpHatch* brush = nullptr;
         flat::GdipCreateHatchBrush(Gdiplus::HatchStyle(5), 0xFF000000, 0x40FFFFFF, &brush);
         Gdiplus::GpPath* path = ArcPath({{0, 0, 8, 8}, {55, 0, 8, 8}, {55, 55, 8, 8}, {0, 55, 8, 8}});
         flat::GdipFillPath(g, brush, path);
         flat::GdipDeleteBrush(brush);
         Gdiplus::GpPen* pen = nullptr;
         flat::GdipCreatePen1(0xFF808080, 1.0f, Gdiplus::UnitPixel, &pen);
         flat::GdipDrawPath(g, pen, path);
         flat::GdipDeletePen(pen);
         flat::GdipDeletePath(path);
       }},
      {"no fill figure", noFigure,
       [](GpGraphics* g) {
         Gdiplus::GpPath* path = ArcPath({{0, 0, 8, 8}, {55, 0, 8, 8}, {55, 55, 8, 8}, {0, 55, 8, 8}});
         Gdiplus::GpPen* pen = nullptr;
         flat::GdipCreatePen1(0xFF808080, 1.0f, Gdiplus::UnitPixel, &pen);
         flat::GdipDrawPath(g, pen, path);
         flat::GdipDeletePen(pen);
         flat::GdipDeletePath(path);
       }},
  };
  for (const Case& c : cases) {
    SkinMaterial m;
    m.Load(Skin({Entry({}, c.metrics)}));
    Surface got(64, 64), want(64, 64);
    m.DrawState(got.g(), 1, 0, 0, 0, 64, 64);
    c.reference(want.g());
    EXPECT_FALSE(want.Empty()) << c.name;
    EXPECT_EQ(got.pixels(), want.pixels()) << c.name;
  }
}

// Three rings in three opaque colours, no fill.
Metrics Rings(int32_t kind) {
  Metrics m;
  m.kind = kind;
  m.fillMode = 7;  // not a fill mode: lines only
  m.line1 = 0xFFFF0000;
  m.line2 = 0xFF00FF00;
  m.line3 = 0xFF0000FF;
  return m;
}

TEST_F(SkinMaterialTest, KindIsTheCornerRadius) {
  auto draw = [](const ByteVec& skin, Surface& s) {
    SkinMaterial m;
    m.Load(skin);
    m.DrawState(s.g(), 1, 0, 0, 0, 64, 64);
  };
  Surface k1(64, 64), k3(64, 64), k5(64, 64);
  draw(Skin({Entry({}, Rings(1))}), k1);
  draw(Skin({Entry({}, Rings(3))}), k3);
  draw(Skin({Entry({}, Rings(5))}), k5);
  EXPECT_EQ(k1.pixels(), k3.pixels()) << "kind 1 is read as kind 3";
  EXPECT_NE(k3.pixels(), k5.pixels());
  // Each ring k runs straight from x = R along row k (radius R - k from x = k).
  const uint32_t colours[3] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF};
  for (int ring = 0; ring < 3; ++ring) {
    for (int x : {6, 32, 57}) {
      EXPECT_TRUE(Near(k5.at(x, ring), colours[ring], 40)) << "ring " << ring << " x " << x;
      EXPECT_TRUE(Near(k5.at(ring, x), colours[ring], 40)) << "ring " << ring << " y " << x;
    }
  }
  // Near the corner the radius-5 figure has turned away while the radius-3 one has not.
  EXPECT_LT(A(k5.at(1, 1)), 0x60u);
  EXPECT_GT(A(k3.at(1, 1)), 0x60u);
}

TEST_F(SkinMaterialTest, ThirdLineOnlyFromTheLongerBlock) {
  Metrics grey;
  grey.kind = 3;
  grey.fillMode = 1;
  grey.colourA = 0xFFC0C0C0;
  grey.line1 = 0xFF808080;
  grey.line2 = 0xFFECECEC;
  grey.line3 = 0xFF0000FF;  // dropped by the 80-byte block
  Metrics noLine3 = grey;
  noLine3.line3 = 0;
  Surface s80(64, 64), s84(64, 64), s84none(64, 64);
  SkinMaterial m80, m84, m84none;
  m80.Load(Skin({Entry({}, grey, 80)}));
  m84.Load(Skin({Entry({}, grey, 84)}));
  m84none.Load(Skin({Entry({}, noLine3, 84)}));
  m80.DrawState(s80.g(), 1, 0, 0, 0, 64, 64);
  m84.DrawState(s84.g(), 1, 0, 0, 0, 64, 64);
  m84none.DrawState(s84none.g(), 1, 0, 0, 0, 64, 64);
  EXPECT_EQ(s80.pixels(), s84none.pixels());
  EXPECT_NE(s80.pixels(), s84.pixels());
  EXPECT_TRUE(Near(s84.at(32, 2), 0xFF0000FF, 40));
  EXPECT_TRUE(Near(s80.at(32, 2), 0xFFC0C0C0));
  EXPECT_TRUE(Near(s84.at(32, 3), 0xFFC0C0C0));
}

TEST_F(SkinMaterialTest, FillModes) {
  constexpr uint32_t kRed = 0xFFFF0000, kBlue = 0xFF0000FF, kLine = 0xFF000000;
  struct Case {
    const char* name;
    int32_t kind, fillMode, fillStyle;
    uint32_t a, b;
    bool lines;                  // line 1 drawn on row 0
    std::vector<uint32_t> inside;  // colours that must appear inside (16..47 square), empty: transparent
  } cases[] = {
      {"-1 draws nothing at all", 3, -1, 0, kRed, kBlue, false, {}},
      {"0 with no colours: lines only", 3, 0, 0, 0, 0, true, {}},
      {"0: horizontal gradient", 3, 0, 0 /* LinearGradientModeHorizontal */, kRed, kBlue, true, {}},
      {"1: solid", 3, 1, -1, kRed, kBlue, true, {kRed}},
      {"2: hatch", 3, 2, 0 /* HatchStyleHorizontal */, kRed, kBlue, true, {kRed, kBlue}},
      {"other: lines only", 3, 9, 0, kRed, kBlue, true, {}},
      {"square, solid", 2, 1, 0, kRed, 0, true, {kRed}},
      {"square, -1", 2, -1, 0, kRed, 0, false, {}},
  };
  for (const Case& c : cases) {
    Metrics m;
    m.kind = c.kind;
    m.fillMode = c.fillMode;
    m.fillStyle = c.fillStyle;
    m.colourA = c.a;
    m.colourB = c.b;
    m.line1 = kLine;
    SkinMaterial material;
    material.Load(Skin({Entry({}, m)}));
    Surface s(64, 64);
    material.DrawState(s.g(), 1, 0, 0, 0, 64, 64);
    if (c.lines) {
      EXPECT_TRUE(Near(s.at(32, 0), kLine, 40)) << c.name;
    } else {
      EXPECT_EQ(s.at(32, 0), 0u) << c.name;
    }
    std::vector<uint32_t> seen;
    for (int y = 16; y < 48; ++y)
      for (int x = 16; x < 48; ++x) seen.push_back(s.at(x, y));
    if (std::string(c.name).find("gradient") != std::string::npos) {
      EXPECT_GT(R(s.at(4, 32)), B(s.at(4, 32))) << "left end starts red";
      EXPECT_GT(B(s.at(59, 32)), R(s.at(59, 32))) << "right end ends blue";
      continue;
    }
    if (c.inside.empty()) {
      EXPECT_TRUE(std::all_of(seen.begin(), seen.end(), [](uint32_t p) { return p == 0; })) << c.name;
    }
    for (uint32_t colour : c.inside) {
      EXPECT_NE(std::find(seen.begin(), seen.end(), colour), seen.end()) << c.name << std::hex << " " << colour;
    }
  }
  // A square figure reaches its corners: line 1 runs through (0, 0).
  Metrics square;
  square.kind = 2;
  square.fillMode = 1;
  square.colourA = kRed;
  square.line1 = kLine;
  SkinMaterial m;
  m.Load(Skin({Entry({}, square)}));
  Surface s(64, 64, Gdiplus::SmoothingModeNone);
  m.DrawState(s.g(), 1, 0, 0, 0, 64, 64);
  EXPECT_EQ(s.at(0, 0), kLine);
  EXPECT_EQ(s.at(63, 63), kLine);
  EXPECT_EQ(s.at(32, 32), kRed);
}

TEST_F(SkinMaterialTest, NineGridKeepsCornersUnscaled) {
  // The card alone, and the card as the source rectangle of a wider image whose
  // right half (white) must never show.
  const ByteVec card = MakePng(12, 12, Card);
  const ByteVec wide = MakePng(24, 12, [](int x, int y) { return x < 12 ? Card(x, y) : 0xFFFFFFFF; });
  ASSERT_FALSE(card.empty());
  Metrics grid;
  grid.grid = {4, 4, 4, 4};
  Metrics sourceAndGrid = grid;
  sourceAndGrid.source = {0, 0, 12, 12};
  struct Case { const char* name; ByteVec skin; } cases[] = {
      {"grid", Skin({Entry(card, grid)})},
      {"source and grid", Skin({Entry(wide, sourceAndGrid)})},
  };
  struct Probe { int x, y; uint32_t colour; } probes[] = {
      {1, 1, kTL},     {2, 2, kTL},     {38, 1, kTR},   {37, 2, kTR},  {1, 28, kBL}, {2, 27, kBL},
      {38, 28, kBR},   {37, 27, kBR},
      {8, 1, kEdgeH},  {20, 2, kEdgeH}, {26, 1, kEdgeH}, {20, 28, kEdgeH},   // corners did not grow
      {1, 8, kEdgeV},  {38, 15, kEdgeV}, {20, 15, kCentre},
  };
  for (const Case& c : cases) {
    SkinMaterial m;
    ASSERT_EQ(m.Load(c.skin), 1) << c.name;
    ASSERT_TRUE(m.StateHasImage(1)) << c.name;
    EXPECT_EQ(m.StateImageSize(1, 0), 12) << c.name;
    EXPECT_EQ(m.StateImageSize(1, 1), 12) << c.name;
    // Drawn at (3, 2) into a larger surface.
    Surface s(46, 34);
    m.DrawState(s.g(), 1, 0, 3, 2, 40, 30);
    for (const Probe& p : probes) {
      EXPECT_TRUE(Near(s.at(p.x + 3, p.y + 2), p.colour, 8)) << c.name << " at " << p.x << "," << p.y;
    }
    EXPECT_EQ(s.at(1, 1), 0u) << c.name;
    EXPECT_EQ(s.at(44, 33), 0u) << c.name;

    // Drawn again at the same size from the cached rendering: the same pixels.
    Surface again(46, 34);
    m.DrawState(again.g(), 1, 0, 3, 2, 40, 30);
    EXPECT_EQ(again.pixels(), s.pixels()) << c.name;
    // At another size the rendering is remade.
    Surface other(20, 20);
    m.DrawState(other.g(), 1, 0, 0, 0, 20, 20);
    EXPECT_TRUE(Near(other.at(18, 18), kBR, 8)) << c.name;
    EXPECT_TRUE(Near(other.at(10, 1), kEdgeH, 8)) << c.name;
    // Smaller than the margins allow: stretched whole.
    Surface tiny(6, 6);
    m.DrawState(tiny.g(), 1, 0, 0, 0, 6, 6);
    EXPECT_TRUE(Near(tiny.at(0, 0), kTL, 40)) << c.name;
    EXPECT_TRUE(Near(tiny.at(5, 5), kBR, 40)) << c.name;
  }
}

TEST_F(SkinMaterialTest, SourceRectangleAndPlainImage) {
  const ByteVec png = MakePng(12, 12, Card);
  // The top-right corner block alone, stretched over the target.
  Metrics source;
  source.source = {8, 0, 4, 4};
  SkinMaterial m;
  m.Load(Skin({Entry(png, source)}));
  EXPECT_EQ(m.StateImageSize(1, 0), 4);
  Surface s(16, 16);
  m.DrawState(s.g(), 1, 0, 0, 0, 16, 16);
  EXPECT_TRUE(Near(s.at(8, 8), kTR, 8));
  EXPECT_TRUE(Near(s.at(5, 10), kTR, 8));

  // A plain PNG is one state drawn stretched; Load gives 0.
  SkinMaterial plain;
  EXPECT_EQ(plain.Load(png), 0);
  EXPECT_EQ(plain.StateCount(), 1);
  Surface p(24, 24);
  plain.DrawState(p.g(), 1, 0, 0, 0, 24, 24);
  EXPECT_TRUE(Near(p.at(3, 3), kTL, 8));     // the 4-pixel corner became 8 pixels
  EXPECT_TRUE(Near(p.at(6, 6), kTL, 8));
  EXPECT_TRUE(Near(p.at(20, 20), kBR, 8));
  EXPECT_TRUE(Near(p.at(12, 12), kCentre, 8));
}

TEST_F(SkinMaterialTest, HashReferencesShareOneDecodedImage) {
  const ByteVec png = MakePng(12, 12, Card);
  const uint32_t key = ImageHash(png);
  ByteVec keyBytes;
  PutU32(keyBytes, key);
  Metrics image, reference;
  reference.kind = -1;

  // A reference whose image is not cached has no image and draws nothing.
  SkinMaterial orphan;
  orphan.Load(Skin({Entry(keyBytes, reference)}));
  EXPECT_FALSE(orphan.StateHasImage(1));
  EXPECT_EQ(orphan.StateImageSize(1, 0), 0);
  Surface nothing(12, 12);
  orphan.DrawState(nothing.g(), 1, 0, 0, 0, 12, 12);
  EXPECT_TRUE(nothing.Empty());

  SkinMaterial owner;
  owner.Load(Skin({Entry(png, image), Entry(keyBytes, reference)}));
  EXPECT_EQ(ImageCacheSize(), cached_ + 1);
  EXPECT_EQ(ImageCacheUseCount(key), 2);
  EXPECT_TRUE(owner.StateHasImage(2));
  SkinMaterial second;
  second.Load(Skin({Entry(png, image)}));  // same bytes: found by hash
  EXPECT_EQ(ImageCacheSize(), cached_ + 1);
  EXPECT_EQ(ImageCacheUseCount(key), 3);
  {
    SkinMaterial copy = owner.Copy();
    EXPECT_EQ(ImageCacheUseCount(key), 5);
    owner.Clear();
    EXPECT_EQ(ImageCacheUseCount(key), 3);
    Surface s(12, 12);
    copy.DrawState(s.g(), 2, 0, 0, 0, 12, 12);
    EXPECT_TRUE(Near(s.at(1, 1), kTL, 8)) << "the copy still draws the shared image";
  }
  EXPECT_EQ(ImageCacheUseCount(key), 1);
  second.Clear();
  EXPECT_EQ(ImageCacheSize(), cached_);
  EXPECT_EQ(ImageCacheUseCount(key), 0);
  // Undecodable bytes: no image, and nothing left in the cache.
  Metrics withInsets = image;
  withInsets.content = {1, 2, 3, 4};
  SkinMaterial junk;
  junk.Load(Skin({Entry({1, 2, 3, 4, 5, 6, 7, 8}, withInsets)}));
  EXPECT_FALSE(junk.StateHasImage(1));
  EXPECT_EQ(junk.StateImageSize(1, 0), 0);
  EXPECT_EQ(junk.StateInsets(1), (Insets{1, 2, 3, 4})) << "insets stay without an image";
  EXPECT_EQ(ImageCacheSize(), cached_);
}

TEST_F(SkinMaterialTest, CaptionButtons) {
  const ByteVec field = ReadAsset("caption_buttons.bin");
  std::vector<Bytes> pieces = SplitContainers(field);
  ASSERT_EQ(pieces.size(), 3u);
  std::vector<SkinMaterial> buttons(3);
  const int32_t identities[3] = {-3, -2, -1};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(buttons[i].Load(pieces[i]), 1);
    EXPECT_EQ(buttons[i].StateCount(), 8);
    EXPECT_EQ(buttons[i].IntegerAt(3), identities[i]);
    EXPECT_EQ(buttons[i].IntegerAt(0), 0);
    EXPECT_EQ(buttons[i].IntegerAt(4), 0);
    EXPECT_EQ(buttons[i].StateImageSize(1, 0), 30);
    EXPECT_EQ(buttons[i].StateImageSize(1, 1), 30);
    EXPECT_TRUE(buttons[i].StateHasImage(4)) << "the disabled look finds the normal look by hash";
    EXPECT_EQ(buttons[i].StateImageSize(4, 0), 30);
  }
  EXPECT_EQ(buttons[0].StateImageSize(5, 0), 0);  // an empty state
  // One decoded image per distinct picture: 3 + 6 + 3.
  EXPECT_EQ(ImageCacheSize(), cached_ + 12);
  // Disabled, state 1 draws state 4, the same picture.
  Surface normal(30, 30), disabled(30, 30);
  buttons[2].DrawState(normal.g(), 1, 0, 0, 0, 30, 30);
  buttons[2].SetDisabled(1);
  buttons[2].DrawState(disabled.g(), 1, 0, 0, 0, 30, 30);
  EXPECT_FALSE(normal.Empty());
  EXPECT_EQ(normal.pixels(), disabled.pixels());
  buttons.clear();
}

TEST_F(SkinMaterialTest, LoadReplacesTheWholeContent) {
  SkinMaterial m;
  // No states but integers: a later load must not keep them.
  m.Load(Skin({}, {7, 8, 9}));
  EXPECT_EQ(m.StateCount(), 0);
  EXPECT_EQ(m.IntegerAt(1), 7);
  EXPECT_EQ(m.Load({}), 1);
  EXPECT_EQ(m.IntegerAt(1), 0);
  m.Load(Skin({{}, {}}, {1}));
  EXPECT_EQ(m.StateCount(), 2);
  m.Load(Skin({{}}, {}));
  EXPECT_EQ(m.StateCount(), 1);
  EXPECT_EQ(m.IntegerAt(1), 0);
}

TEST_F(SkinMaterialTest, CopyIsANewMaterialWithTheSameStates) {
  SkinMaterial m;
  m.Load(ReadAsset("picture_skin.bin"));
  m.SetDisabled(1);
  SkinMaterial copy = m.Copy();
  EXPECT_FALSE(copy.Disabled());
  EXPECT_EQ(copy.StateCount(), 4);
  EXPECT_EQ(copy.StateInsets(4), (Insets{3, 3, 3, 3}));
  Surface a(64, 64), b(64, 64);
  m.DrawState(a.g(), 1, 0, 0, 0, 64, 64);
  copy.SetDisabled(1);
  copy.DrawState(b.g(), 1, 0, 0, 0, 64, 64);
  EXPECT_FALSE(a.Empty());
  EXPECT_EQ(a.pixels(), b.pixels());
  // A moved-from material is empty and harmless.
  SkinMaterial moved = std::move(copy);
  EXPECT_EQ(copy.StateCount(), 0);
  EXPECT_EQ(moved.StateCount(), 4);
}

// Kind -2: the text is joined directly to the program's folder (no trailing backslash),
// so a file in it is named "\name"; names that leave the folder are refused.
TEST_F(SkinMaterialTest, FileStatesStayInTheProgramsFolder) {
  wchar_t exe[MAX_PATH];
  GetModuleFileNameW(nullptr, exe, MAX_PATH);
  std::wstring dir(exe);
  dir.resize(dir.find_last_of(L"\\/") + 1);
  const std::string name = "skin_test_" + std::to_string(GetCurrentProcessId()) + ".png";
  const std::wstring path = dir + std::wstring(name.begin(), name.end());
  const ByteVec png = MakePng(12, 12, Card);
  {
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(h, png.data(), DWORD(png.size()), &written, nullptr);
    CloseHandle(h);
  }
  // The same file reached by an absolute path, a root-relative path and "..".
  std::string absolute(dir.begin(), dir.end());
  absolute += name;
  std::string lastDir(dir.begin(), dir.end() - 1);
  lastDir = lastDir.substr(lastDir.find_last_of("\\/") + 1);
  struct Case { std::string name; bool loads; } cases[] = {
      {"\\" + name, true},
      {"/" + name, true},
      {"\\.\\" + name, true},
      {name, false},                         // joined: "<folder>name", beside the folder
      {"\\\\" + name, false},
      {absolute, false},
      {absolute.substr(2), false},           // "\folder\...": from the drive's root
      {"\\..\\" + lastDir + "\\" + name, false},
      {"/../" + lastDir + "/" + name, false},
      {"\\. .\\" + lastDir + "\\" + name, false},
      {"\\no_such_file.png", false},
      {"\\" + name + ":stream", false},
      {"\\CON", false},                    // a device, not a file
      {"\\NUL", false},
  };
  for (const Case& c : cases) {
    Metrics file;
    file.kind = -2;
    SkinMaterial m;
    m.Load(Skin({Entry(ByteVec(c.name.begin(), c.name.end()), file)}));
    EXPECT_EQ(m.StateHasImage(1), c.loads) << c.name;
  }
  DeleteFileW(path.c_str());
}

TEST_F(SkinMaterialTest, LoadingAndClearingGivesEverythingBack) {
  const ByteVec picture = ReadAsset("picture_skin.bin");
  const ByteVec field = ReadAsset("caption_buttons.bin");
  const ByteVec png = MakePng(12, 12, Card);
  const ByteVec font = ReadAsset("title_font.bin");
  SetFontFailureReporter([](const wchar_t*) {});  // no box, whatever fonts the system has
  const size_t fontsBefore = SharedFontCount();
  const int64_t growth = wintest::PrivateBytesGrowth(20, 300, [&](int) {
    SkinMaterial pictureSkin, plain;
    pictureSkin.Load(picture);
    pictureSkin.SetDisabled(1);
    plain.Load(png);
    std::vector<SkinMaterial> buttons;
    for (Bytes piece : SplitContainers(field)) {
      buttons.emplace_back();
      buttons.back().Load(piece);
    }
    SkinMaterial copy = buttons[1].Copy();
    for (int size : {30, 31, 64}) {
      Surface s(size, size);
      pictureSkin.DrawState(s.g(), 1, 0, 0, 0, size, size);
      plain.DrawState(s.g(), 1, 0, 0, 0, size, size);
      for (SkinMaterial& b : buttons) b.DrawState(s.g(), 2, 0, 0, 0, size, size);
      copy.DrawState(s.g(), 1, 1, 0, 0, size, size);
    }
    LoadedFont f1 = LoadFont(font, 0);
    LoadedFont f2 = LoadFont(font, 0x00FFFFFF);
    EXPECT_EQ(f1.font(), f2.font());
    EXPECT_LE(SharedFontCount(), fontsBefore + 1);
    buttons[0].Clear();
    plain.Load({});
  });
  // Each round decodes a dozen images and makes three surfaces, and frees them: what it
  // frees is heap space that a small object left behind fills unseen for many rounds. A
  // DC or bitmap left behind per round passes the bound at once, a material with its
  // decoded 12 x 12 image over these rounds (about 56 KB on i686, 124 KB on x86-64; the
  // loop leaking nothing grows by 0). A GDI+ object alone is too small to be seen here.
  EXPECT_LT(growth, 24 * 1024) << "private bytes grew by " << growth;
  EXPECT_EQ(ImageCacheSize(), cached_);
  EXPECT_EQ(SharedFontCount(), fontsBefore);
  SetFontFailureReporter(nullptr);
}

// ------------------------------------------------------------------- fonts

class FontTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartGdiplus();
    fonts_ = SharedFontCount();
    failures_ = 0;
    SetFontFailureReporter([](const wchar_t*) { ++failures_; });
  }
  void TearDown() override {
    SetFontFailureReporter(nullptr);
    EXPECT_EQ(SharedFontCount(), fonts_);
  }
  size_t fonts_ = 0;  // fonts that other tests of this process still hold
  static inline int failures_ = 0;
};

uint32_t SolidColour(GpBrush* brush) {
  Gdiplus::ARGB argb = 0;
  flat::GdipGetSolidFillColor(static_cast<Gdiplus::GpSolidFill*>(brush), &argb);
  return argb;
}

bool FamilyExists(const std::wstring& name) {
  GpFontFamily* family = nullptr;
  if (flat::GdipCreateFontFamilyFromName(name.c_str(), nullptr, &family) != Gdiplus::Ok) return false;
  flat::GdipDeleteFontFamily(family);
  return true;
}

// The fallback chain after the face: "宋体", "微软雅黑", "新細明體". Which of them a
// system has is the system's; Wine may have none of them.
bool AnyFallbackExists() {
  return FamilyExists(L"\u5B8B\u4F53") || FamilyExists(L"\u5FAE\u8F6F\u96C5\u9ED1") ||
         FamilyExists(L"\u65B0\u7D30\u660E\u9AD4");
}

// Some family the system has and finds by its name, a plain ASCII one.
std::string InstalledAsciiFamily() {
  Gdiplus::GpFontCollection* collection = nullptr;
  flat::GdipNewInstalledFontCollection(&collection);
  INT count = 0;
  flat::GdipGetFontCollectionFamilyCount(collection, &count);
  std::vector<GpFontFamily*> families(size_t(std::max(count, 0)));
  INT got = 0;
  flat::GdipGetFontCollectionFamilyList(collection, count, families.data(), &got);
  for (INT i = 0; i < got; ++i) {
    WCHAR name[LF_FACESIZE] = {};
    flat::GdipGetFamilyName(families[size_t(i)], name, LANG_NEUTRAL);
    std::wstring w(name);
    if (!w.empty() && FamilyExists(w) &&
        std::all_of(w.begin(), w.end(), [](wchar_t c) { return c >= 0x20 && c < 0x7F && c != '|'; })) {
      return std::string(w.begin(), w.end());
    }
  }
  return {};
}

TEST_F(FontTest, TitleFont) {
  LoadedFont f = LoadFont(ReadAsset("title_font.bin"), 0x00332211);
  EXPECT_EQ(f.spec().face, u"\u5B8B\u4F53");
  EXPECT_EQ(f.spec().effectMode, 6);
  // The brushes do not depend on the family.
  ASSERT_NE(f.textBrush(), nullptr);
  EXPECT_EQ(SolidColour(f.textBrush()), 0xFE112233u);
  ASSERT_NE(f.effectBrush(), nullptr);
  EXPECT_EQ(SolidColour(f.effectBrush()), 0xEBFFFFFFu);
  // The test prefix gives Wine "宋体" through a font replacement; a prefix without
  // it shows the failure at the program's start-up (tests/e2e/test_title_font.py).
  EXPECT_EQ(failures_, 0);
  ASSERT_NE(f.font(), nullptr);
  ASSERT_NE(f.family(), nullptr);
  EXPECT_EQ(f.familyName(), L"\u5B8B\u4F53");
  Gdiplus::REAL size = 0;
  flat::GdipGetFontSize(f.font(), &size);
  EXPECT_EQ(size, 12.0f);
  Gdiplus::Unit unit{};
  flat::GdipGetFontUnit(f.font(), &unit);
  EXPECT_EQ(unit, Gdiplus::UnitPixel);
}

ByteVec FontBytes(const std::string& face, std::vector<int32_t> values) {
  ByteVec out(kContainerSignature.begin(), kContainerSignature.end());
  PutU32(out, 9);
  out.insert(out.end(), face.begin(), face.end());
  for (int32_t v : values) {
    out.push_back(0x7C);
    PutU32(out, uint32_t(v));
  }
  return out;
}

TEST_F(FontTest, SharingBrushesAndFallbacks) {
  const std::string face = InstalledAsciiFamily();
  ASSERT_FALSE(face.empty()) << "the system has no font family at all";
  const ByteVec bold20 = FontBytes(face, {20, 1, 300, 0, 0, 0, 0});
  LoadedFont a = LoadFont(bold20, 0x000000FF);
  ASSERT_NE(a.font(), nullptr);
  EXPECT_EQ(a.familyName(), std::wstring(face.begin(), face.end()));
  EXPECT_EQ(SolidColour(a.textBrush()), 0xFEFF0000u);  // alpha 300 -> 254
  EXPECT_EQ(a.effectBrush(), nullptr);                 // effect mode 0
  INT style = -1;
  flat::GdipGetFontStyle(a.font(), &style);
  EXPECT_EQ(style, 1);

  LoadedFont b = LoadFont(bold20, 0);
  EXPECT_EQ(b.font(), a.font()) << "same family, size and style: one shared font";
  EXPECT_EQ(SharedFontCount(), fonts_ + 1);
  LoadedFont c = LoadFont(FontBytes(face, {20, 0, 10, 7, 0, 0x0000FF00, 64}), 0);
  EXPECT_NE(c.font(), a.font());
  EXPECT_EQ(SharedFontCount(), fonts_ + 2);
  ASSERT_NE(c.effectBrush(), nullptr);  // effect mode 7
  EXPECT_EQ(SolidColour(c.effectBrush()), 0x4000FF00u);
  EXPECT_EQ(SolidColour(c.textBrush()), 0x0A000000u);
  EXPECT_EQ(failures_, 0);

  // Moving keeps the one share; destroying gives it back.
  LoadedFont moved = std::move(b);
  EXPECT_EQ(b.font(), nullptr);
  EXPECT_EQ(moved.font(), a.font());
  a = LoadedFont();
  EXPECT_EQ(SharedFontCount(), fonts_ + 2);
  moved = LoadedFont();
  c = LoadedFont();
  EXPECT_EQ(SharedFontCount(), fonts_);

  // An unknown face, the built-in fonts and a GBK face ("宋体") all go through
  // the fallbacks: a font when one exists, else one report each.
  const ByteVec values[] = {FontBytes("NoSuchFace", {12, 0, 254, 0, 0, 0, 0}), {}, {1, 0, 0, 0}, {2, 0, 0, 0},
                            {3, 0, 0, 0}, FontBytes("\xCB\xCE\xCC\xE5", {12, 0, 254, 0, 0, 0, 0})};
  const bool fallback = AnyFallbackExists();
  int expectedFailures = 0;
  for (const ByteVec& value : values) {
    LoadedFont f = LoadFont(value, 0);
    EXPECT_EQ(f.font() != nullptr, fallback);
    EXPECT_NE(f.textBrush(), nullptr);
    if (!fallback) ++expectedFailures;
    EXPECT_EQ(failures_, expectedFailures);
  }
}

}  // namespace
}  // namespace uikit
