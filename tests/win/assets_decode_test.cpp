// The generated images must decode with GDI+, the decoder the UI kit uses: the
// crosshair to exactly its pixel table, the logo and every caption-button image to
// their sizes and colours.
#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace gp = Gdiplus;
namespace gpx = Gdiplus::DllExports;

std::string SourcePath(const char* relative) {
  std::string path = CROSSHAIR_SOURCE_DIR;
  if (!path.empty() && path[0] == '/') path = "Z:" + path;  // Unix path seen from Wine
  return path + "/" + relative;
}

std::vector<uint8_t> ReadFile(const char* relative) {
  std::ifstream in(SourcePath(relative), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class GdiplusSession {
 public:
  GdiplusSession() {
    gp::GdiplusStartupInput input;
    ok_ = gp::GdiplusStartup(&token_, &input, nullptr) == gp::Ok;
  }
  ~GdiplusSession() {
    if (ok_) gp::GdiplusShutdown(token_);
  }
  GdiplusSession(const GdiplusSession&) = delete;
  GdiplusSession& operator=(const GdiplusSession&) = delete;
  bool ok() const { return ok_; }

 private:
  ULONG_PTR token_ = 0;
  bool ok_ = false;
};

// A bitmap decoded from bytes held in a global memory block through a stream.
class DecodedBitmap {
 public:
  explicit DecodedBitmap(const std::vector<uint8_t>& bytes) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    if (!block) return;
    if (void* p = GlobalLock(block)) {
      std::memcpy(p, bytes.data(), bytes.size());
      GlobalUnlock(block);
    }
    // The stream owns the block from here on.
    if (FAILED(CreateStreamOnHGlobal(block, TRUE, &stream_))) {
      GlobalFree(block);
      return;
    }
    status_ = gpx::GdipCreateBitmapFromStream(stream_, &bitmap_);
  }
  ~DecodedBitmap() {
    if (bitmap_) gpx::GdipDisposeImage(bitmap_);
    if (stream_) stream_->Release();
  }
  DecodedBitmap(const DecodedBitmap&) = delete;
  DecodedBitmap& operator=(const DecodedBitmap&) = delete;

  bool ok() const { return bitmap_ != nullptr && status_ == gp::Ok; }
  UINT width() const {
    UINT w = 0;
    gpx::GdipGetImageWidth(bitmap_, &w);
    return w;
  }
  UINT height() const {
    UINT h = 0;
    gpx::GdipGetImageHeight(bitmap_, &h);
    return h;
  }
  // Straight (not premultiplied) ARGB, rows top first.
  std::vector<uint32_t> Argb() const {
    std::vector<uint32_t> out;
    const UINT w = width(), h = height();
    gp::Rect rect(0, 0, static_cast<INT>(w), static_cast<INT>(h));
    gp::BitmapData data{};
    if (gpx::GdipBitmapLockBits(bitmap_, &rect, gp::ImageLockModeRead, PixelFormat32bppARGB,
                                &data) != gp::Ok)
      return out;
    out.resize(static_cast<size_t>(w) * h);
    for (UINT y = 0; y < h; ++y)
      std::memcpy(&out[static_cast<size_t>(y) * w],
                  static_cast<const uint8_t*>(data.Scan0) + static_cast<ptrdiff_t>(y) * data.Stride,
                  w * 4);
    gpx::GdipBitmapUnlockBits(bitmap_, &data);
    return out;
  }
  GUID RawFormat() const {
    GUID format{};
    gpx::GdipGetImageRawFormat(bitmap_, &format);
    return format;
  }
  uint32_t Pixel(int x, int y) const {
    gp::ARGB c = 0;
    gpx::GdipBitmapGetPixel(bitmap_, x, y, &c);
    return c;
  }

 private:
  IStream* stream_ = nullptr;
  gp::GpBitmap* bitmap_ = nullptr;
  gp::Status status_ = gp::GenericError;
};

constexpr uint32_t Argb(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
  return (a << 24) | (r << 16) | (g << 8) | b;
}

struct Rect {
  int x0, x1, y0, y1;  // inclusive
};
struct ColourArea {
  uint32_t argb;
  int count;
  std::vector<Rect> rects;
};

// The crosshair: four bars of (216, 30, 6) whose quarter-pixel edges carry
// their coverage as alpha; every pixel not listed is 0.
const std::vector<ColourArea>& CrosshairTable() {
  static const std::vector<ColourArea> table = {
      {Argb(216, 30, 6, 255), 1725,
       {{97, 101, 0, 84}, {97, 101, 111, 196}, {0, 86, 97, 101}, {113, 199, 97, 101}}},
      {Argb(215, 29, 5, 192), 181,
       {{102, 102, 0, 84}, {102, 102, 111, 196}, {97, 101, 85, 85}, {97, 101, 197, 197}}},
      {Argb(216, 28, 5, 144), 2, {{102, 102, 85, 85}, {102, 102, 197, 197}}},
      {Argb(219, 28, 4, 63), 179, {{0, 86, 96, 96}, {113, 199, 96, 96}, {97, 101, 110, 110}}},
      {Argb(215, 28, 4, 64), 10, {{87, 87, 97, 101}, {112, 112, 97, 101}}},
      {Argb(215, 30, 6, 128), 174, {{0, 86, 102, 102}, {113, 199, 102, 102}}},
      {Argb(223, 16, 0, 16), 2, {{87, 87, 96, 96}, {112, 112, 96, 96}}},
      {Argb(215, 24, 0, 32), 2, {{87, 87, 102, 102}, {112, 112, 102, 102}}},
      {Argb(218, 27, 5, 48), 1, {{102, 102, 110, 110}}},
  };
  return table;
}

class AssetsDecode : public ::testing::Test {
 protected:
  GdiplusSession gdiplus_;
};

TEST_F(AssetsDecode, CrosshairDecodesToItsPixelTable) {
  ASSERT_TRUE(gdiplus_.ok());
  DecodedBitmap png(ReadFile("assets/generated/crosshair.png"));
  ASSERT_TRUE(png.ok());
  ASSERT_EQ(png.width(), 200u);
  ASSERT_EQ(png.height(), 200u);

  std::vector<uint32_t> expected(200 * 200, 0);
  int listed = 0;
  for (const ColourArea& area : CrosshairTable()) {
    int n = 0;
    for (const Rect& r : area.rects)
      for (int y = r.y0; y <= r.y1; ++y)
        for (int x = r.x0; x <= r.x1; ++x, ++n) expected[y * 200 + x] = area.argb;
    ASSERT_EQ(n, area.count) << std::hex << area.argb;
    listed += n;
  }
  ASSERT_EQ(200 * 200 - listed, 37724);

  const std::vector<uint32_t> got = png.Argb();
  ASSERT_EQ(got.size(), expected.size());
  int mismatches = 0;
  for (int i = 0; i < 200 * 200; ++i) {
    if (got[i] != expected[i] && ++mismatches <= 10)
      ADD_FAILURE() << "pixel (" << i % 200 << ", " << i / 200 << "): 0x" << std::hex << got[i]
                    << " instead of 0x" << expected[i];
  }
  EXPECT_EQ(mismatches, 0);
  // Single pixels read through the other GDI+ path agree.
  EXPECT_EQ(png.Pixel(99, 0), Argb(216, 30, 6, 255));
  EXPECT_EQ(png.Pixel(102, 110), Argb(218, 27, 5, 48));
  EXPECT_EQ(png.Pixel(100, 100), 0u);  // the open centre
  EXPECT_EQ(png.Pixel(99, 198), 0u);   // the lower arm stops short of the edge
}

TEST_F(AssetsDecode, LogoIsA48By48Jpeg) {
  ASSERT_TRUE(gdiplus_.ok());
  const std::vector<uint8_t> bytes = ReadFile("assets/generated/logo.jpg");
  ASSERT_GE(bytes.size(), 4u);
  EXPECT_EQ(bytes[0], 0xFF);
  EXPECT_EQ(bytes[1], 0xD8);
  DecodedBitmap jpg(bytes);
  ASSERT_TRUE(jpg.ok());
  EXPECT_EQ(jpg.width(), 48u);
  EXPECT_EQ(jpg.height(), 48u);
  // The decoder that took it is the JPEG one.
  static const GUID kJpegFormat = {
      0xb96b3cae, 0x0728, 0x11d3, {0x9d, 0x7b, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};
  EXPECT_TRUE(IsEqualGUID(jpg.RawFormat(), kJpegFormat));
  // Colours survive the lossy coding within a small tolerance: a dark corner and
  // the red ring.
  auto closeTo = [](uint32_t argb, int r, int g, int b) {
    const int dr = static_cast<int>((argb >> 16) & 0xFF) - r;
    const int dg = static_cast<int>((argb >> 8) & 0xFF) - g;
    const int db = static_cast<int>(argb & 0xFF) - b;
    return (argb >> 24) == 0xFF && dr * dr + dg * dg + db * db <= 24 * 24;
  };
  EXPECT_TRUE(closeTo(jpg.Pixel(1, 1), 36, 38, 46)) << std::hex << jpg.Pixel(1, 1);
  EXPECT_TRUE(closeTo(jpg.Pixel(24, 24 - 15), 216, 30, 6)) << std::hex << jpg.Pixel(24, 9);
}

// The palette PNGs inside the caption-button containers, in order: a PNG runs
// from its signature to the end of its IEND chunk.
std::vector<std::vector<uint8_t>> CaptionButtonImages() {
  const std::vector<uint8_t> field = ReadFile("assets/generated/caption_buttons.bin");
  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  static const uint8_t kIend[8] = {'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
  std::vector<std::vector<uint8_t>> images;
  auto it = field.begin();
  while (true) {
    it = std::search(it, field.end(), std::begin(kSignature), std::end(kSignature));
    if (it == field.end()) break;
    auto end = std::search(it, field.end(), std::begin(kIend), std::end(kIend));
    if (end == field.end()) break;
    end += sizeof kIend;
    images.emplace_back(it, end);
    it = end;
  }
  return images;
}

TEST_F(AssetsDecode, CaptionButtonImagesAre30By30WithTheirBackgrounds) {
  ASSERT_TRUE(gdiplus_.ok());
  const auto images = CaptionButtonImages();
  // minimise 3, maximise 3 + 3, close 3
  ASSERT_EQ(images.size(), 12u);

  struct Probe {
    int image, x, y;
    uint32_t argb;
  };
  const Probe probes[] = {
      {0, 0, 0, Argb(255, 255, 255, 0)},  // minimise: transparent, then translucent white
      {1, 0, 0, Argb(255, 255, 255, 38)},
      {2, 0, 0, Argb(255, 255, 255, 77)},
      {0, 10, 17, Argb(255, 255, 255, 255)},  // the bar, 10 x 2 at columns 10-19, rows 17-18
      {0, 19, 18, Argb(255, 255, 255, 255)},
      {2, 10, 17, Argb(0, 0, 0, 40)},         // pressed: one pixel right and down
      {2, 20, 19, Argb(255, 255, 255, 255)},
      {3, 10, 11, Argb(255, 255, 255, 255)},  // maximise: square outline, 2-pixel sides
      {3, 14, 15, Argb(255, 255, 255, 0)},
      {5, 11, 12, Argb(255, 255, 255, 255)},
      {9, 0, 0, Argb(255, 255, 255, 0)},      // close: transparent, red, darker red
      {10, 0, 0, Argb(212, 64, 39, 255)},
      {11, 29, 29, Argb(166, 42, 21, 255)},
      {9, 10, 10, Argb(255, 255, 255, 255)},  // the cross's corners
      {9, 18, 18, Argb(255, 255, 255, 255)},
      {9, 18, 10, Argb(255, 255, 255, 255)},
      {11, 11, 11, Argb(255, 255, 255, 255)},
  };
  std::vector<std::unique_ptr<DecodedBitmap>> decoded;
  for (size_t i = 0; i < images.size(); ++i) {
    decoded.push_back(std::make_unique<DecodedBitmap>(images[i]));
    ASSERT_TRUE(decoded.back()->ok()) << "image " << i;
    EXPECT_EQ(decoded.back()->width(), 30u) << "image " << i;
    EXPECT_EQ(decoded.back()->height(), 30u) << "image " << i;
  }
  for (const Probe& p : probes) {
    const uint32_t got = decoded[p.image]->Pixel(p.x, p.y);
    // GDI+ may give a fully transparent pixel any colour.
    if ((p.argb >> 24) == 0)
      EXPECT_EQ(got >> 24, 0u) << "image " << p.image << " (" << p.x << ", " << p.y << ")";
    else
      EXPECT_EQ(got, p.argb) << std::hex << "image " << p.image << " (" << std::dec << p.x
                             << ", " << p.y << ")";
  }
}

}  // namespace
