/*
 * Turns a skin container value into drawable states and paints them with GDI+. Load parses the
 * value with ParseSkinContainer, then resolves each state's image: kind -2 reads a file beside the
 * program, kind -1 takes a cached image by a four-byte key, and kind 0 decodes the data through
 * the image cache. Each state keeps a use of its cache entry until Clear hands it back, and Copy
 * adds a use for every shared entry. DrawState picks a state with ChooseState and either paints a
 * square or rounded figure straight onto the target, or renders the image once into a cached
 * bitmap of the target's size. That bitmap is reused until the size changes or drawing it fails.
 */
#include "skin/skin_material_win.h"

#include <cmath>
#include <string>
#include <utility>

#include "skin/image_cache_win.h"
#include "skin/skin_material_handles_win.h"

namespace uikit {

using namespace Gdiplus;
// One loaded state; rendering is the image already scaled to renderWidth x renderHeight, and the
// -1 sizes make sure no size matches before the first render.
struct SkinMaterial::State {
  StateEntry entry;               // the stored values; entry.image is not kept (it pointed into the value)
  CachedImage* image = nullptr;   // a use of an image cache entry, given back by Clear
  int32_t width = 0, height = 0;  // the state size
  gp::CachedBitmap rendering;
  REAL renderWidth = -1, renderHeight = -1;
};

namespace {

// Upper bound (64 MiB) on a skin file read for a kind -2 state; a larger file is not read at all.
constexpr size_t kMaxSkinFileSize = 64u << 20;

// A file name taken from skin data may only name a file inside the program's
// directory: no drive, no root, no stream name, no ".." segment.
bool IsSafeRelativeName(const std::wstring& name) {
  if (name.empty() || name[0] == L'\\' || name[0] == L'/') return false;
  if (name.find(L':') != std::wstring::npos) return false;
  size_t start = 0;
  // The bound is <= so that the last segment is checked too; past it, start is size + 1 and the
  // loop ends.
  while (start <= name.size()) {
    size_t end = name.find_first_of(L"\\/", start);
    if (end == std::wstring::npos) end = name.size();
    std::wstring segment = name.substr(start, end - start);
    // Windows drops trailing dots and spaces from a segment, so ". ." and
    // "..." can walk up as well.
    while (!segment.empty() && (segment.back() == L'.' || segment.back() == L' ')) segment.pop_back();
    // A segment of two or more characters that strips to nothing is rejected: "a\..\b" gives "..",
    // which fails. A lone "." and the empty segment of "a\\b" are accepted.
    if (segment.empty() && end - start >= 2) return false;
    start = end + 1;
  }
  return true;
}

std::wstring ProgramDirectory() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    // When the path does not fit, n equals the buffer size, so the buffer doubles and the call is
    // repeated; past 32768 characters the directory is treated as unknown.
    DWORD n = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
    if (n == 0) return {};
    if (n < path.size()) {
      path.resize(n);
      break;
    }
    if (path.size() >= 32768) return {};
    path.resize(path.size() * 2);
  }
  size_t slash = path.find_last_of(L"\\/");
  // Without the trailing backslash: the stored text brings its own.
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

// Kind -2: the image data are a text joined directly to the program's directory, so a
// text for a file in it starts with a backslash ("\x.png").
std::vector<uint8_t> ReadSkinFile(Bytes nameBytes) {
  std::string ansi(nameBytes.begin(), nameBytes.end());
  // Only the text before the first NUL byte is the name.
  ansi = ansi.substr(0, ansi.find('\0'));
  if (ansi.empty()) return {};
  // The first call only measures the wide length; the second fills a buffer of exactly that size.
  int n = MultiByteToWideChar(CP_ACP, 0, ansi.data(), int(ansi.size()), nullptr, 0);
  if (n <= 0) return {};
  std::wstring name(size_t(n), L'\0');
  MultiByteToWideChar(CP_ACP, 0, ansi.data(), int(ansi.size()), name.data(), n);
  // Without a leading separator the join names something beside the directory
  // ("dir" + "x.png" is "dirx.png"); what follows the separator must stay inside it.
  if (name[0] != L'\\' && name[0] != L'/') return {};
  if (!IsSafeRelativeName(name.substr(1))) return {};
  const std::wstring dir = ProgramDirectory();
  if (dir.empty()) return {};
  HANDLE h = CreateFileW((dir + name).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  // A failed open is stored as null, so the holder never closes INVALID_HANDLE_VALUE.
  gp::File file(h == INVALID_HANDLE_VALUE ? nullptr : h);
  // Only a plain file: a device name such as CON or COM1 opens too.
  if (!file || GetFileType(h) != FILE_TYPE_DISK) return {};
  LARGE_INTEGER size{};
  // An empty file is rejected along with one over the cap, so the size_t conversion below always
  // fits.
  if (!GetFileSizeEx(h, &size) || size.QuadPart <= 0 || size.QuadPart > LONGLONG(kMaxSkinFileSize)) {
    return {};
  }
  std::vector<uint8_t> bytes(size_t(size.QuadPart));
  size_t done = 0;
  while (done < bytes.size()) {
    DWORD got = 0;
    // Zero bytes read before the reported size is reached means the file shrank; the partial data
    // is dropped.
    if (!ReadFile(h, bytes.data() + done, DWORD(bytes.size() - done), &got, nullptr) || got == 0) {
      return {};
    }
    done += got;
  }
  return bytes;
}

// Adds the four corner arcs in path order, start angles 180, 270, 0 and 90, each sweeping 90
// degrees; the path joins consecutive arcs with straight lines, which form the edges.
void AddRounded(GpPath* path, const IntRect& r, int32_t radius) {
  for (int i = 0; const IntRect& arc : RoundedArcs(r.x, r.y, r.width, r.height, radius)) {
    static constexpr REAL kStart[4] = {180, 270, 0, 90};
    gdip::GdipAddPathArcI(path, arc.x, arc.y, arc.width, arc.height, kStart[i++], 90);
  }
}

// The fill brush of a colour figure; null when the fill mode draws no fill.
gp::Brush MakeFillBrush(const StateEntry& e, const IntRect& gradient) {
  GpBrush* brush = nullptr;
  switch (e.fillMode) {
    case 1: {
      GpSolidFill* solid = nullptr;
      if (gdip::GdipCreateSolidFill(e.colourA, &solid) == Ok) brush = solid;
      break;
    }
    case 0:
      if (e.colourA != 0 || e.colourB != 0) {
        GpLineGradient* line = nullptr;
        const GpRect rect(gradient.x, gradient.y, gradient.width, gradient.height);
        if (gdip::GdipCreateLineBrushFromRectI(&rect, e.colourA, e.colourB, LinearGradientMode(e.fillStyle),
                                               WrapModeTile, &line) == Ok) {
          brush = line;
        }
      }
      break;
    case 2:
      if (e.colourA != 0 || e.colourB != 0) {
        GpHatch* hatch = nullptr;
        if (gdip::GdipCreateHatchBrush(HatchStyle(e.fillStyle), e.colourA, e.colourB, &hatch) == Ok) {
          brush = hatch;
        }
      }
      break;
    default:
      break;
  }
  return gp::Brush(brush);
}

// Draws the figure's three outline rings, outermost first, each in its own line colour
// with a one-pixel pen; a ring whose colour is 0 is left out.
template <typename DrawRing>
void DrawLineRings(const StateEntry& e, DrawRing drawRing) {
  // One pen serves all three rings and is only recoloured between them; if it cannot be made, no
  // outline is drawn.
  GpPen* rawPen = nullptr;
  if (gdip::GdipCreatePen1(e.line1, 1.0f, UnitPixel, &rawPen) != Ok) return;
  gp::Pen pen(rawPen);
  const uint32_t lines[3] = {e.line1, e.line2, e.line3};
  for (int ring = 0; ring < 3; ++ring) {
    if (lines[ring] == 0) continue;
    gdip::GdipSetPenColor(rawPen, lines[ring]);
    drawRing(rawPen, ring);
  }
}

void PaintRounded(GpGraphics* g, const StateEntry& e, int32_t x, int32_t y, int32_t w, int32_t h) {
  // Fill mode -1 draws nothing at all, outline included.
  if (e.fillMode == -1) return;
  // The rounded kinds carry their corner radius in kind; ParseStateEntry has already turned kind 1
  // into 3.
  const int32_t radius = e.kind;
  gp::Brush brush = MakeFillBrush(e, RoundedGradientRect(x, y, w, h, e.fillInset));
  GpPath* rawPath = nullptr;
  if (gdip::GdipCreatePath(FillModeWinding, &rawPath) != Ok) return;
  gp::Path path(rawPath);
  if (brush) {
    const int ring = RoundedFillRing(e.fillInset);
    // Each ring lies one pixel further in and its radius shrinks by the same amount, so the rings
    // stay concentric. With a fill inset outside 0..3 the ring is -1 and the path stays empty, so
    // nothing is filled.
    if (ring >= 0) AddRounded(rawPath, RoundedRing(x, y, w, h, ring), radius - ring);
    gdip::GdipClosePathFigure(rawPath);
    gdip::GdipFillPath(g, brush.get(), rawPath);
    brush.reset();
  }
  DrawLineRings(e, [&](GpPen* pen, int ring) {
    // The path built for the fill is cleared and reused for each outline ring.
    gdip::GdipResetPath(rawPath);
    AddRounded(rawPath, RoundedRing(x, y, w, h, ring), radius - ring);
    gdip::GdipClosePathFigure(rawPath);
    gdip::GdipDrawPath(g, pen, rawPath);
  });
}

void PaintSquare(GpGraphics* g, const StateEntry& e, int32_t x, int32_t y, int32_t w, int32_t h) {
  if (e.fillMode == -1) return;
  // The gradient runs over the rounded figure's rectangle while the fill covers the square one:
  // with fillInset 2 on a 10 x 10 figure at 0,0, the gradient is {2,2,5,5} and the fill is
  // {2,2,6,6}.
  if (gp::Brush brush = MakeFillBrush(e, RoundedGradientRect(x, y, w, h, e.fillInset))) {
    const IntRect r = SquareFillRect(x, y, w, h, e.fillInset);
    gdip::GdipFillRectangleI(g, brush.get(), r.x, r.y, r.width, r.height);
  }
  DrawLineRings(e, [&](GpPen* pen, int ring) {
    const IntRect r = RoundedRing(x, y, w, h, ring);
    gdip::GdipDrawRectangleI(g, pen, r.x, r.y, r.width, r.height);
  });
}

// Makes a premultiplied 32-bit bitmap and puts its graphics into `graphics`. On any failure it
// returns null, and the bitmap is disposed of by its holder. The caller must reset `graphics`
// before using the bitmap as a source.
gp::Bitmap MakeSurface(int32_t w, int32_t h, gp::Graphics& graphics) {
  GpBitmap* bitmap = nullptr;
  if (gdip::GdipCreateBitmapFromScan0(w, h, 0, PixelFormat32bppPARGB, nullptr, &bitmap) != Ok) return nullptr;
  gp::Bitmap owned(bitmap);
  GpGraphics* g = nullptr;
  if (gdip::GdipGetImageGraphicsContext(bitmap, &g) != Ok) return nullptr;
  graphics.reset(g);
  gdip::GdipSetSmoothingMode(g, SmoothingModeHighQuality);
  return owned;
}

void DrawPart(GpGraphics* g, GpImage* image, const IntRect& dst, const IntRect& src) {
  gdip::GdipDrawImageRectRectI(g, image, dst.x, dst.y, dst.width, dst.height, src.x, src.y, src.width,
                               src.height, UnitPixel, nullptr, nullptr, nullptr);
}

void DrawNineGrid(GpGraphics* g, GpImage* image, int32_t sw, int32_t sh, int32_t w, int32_t h, Insets m) {
  for (const GridPart& part : PlanNineGrid(sw, sh, w, h, m).parts) DrawPart(g, image, part.dst, part.src);
}

}  // namespace

SkinMaterial::SkinMaterial() = default;

SkinMaterial::~SkinMaterial() { Release(); }

// The source's vectors are cleared explicitly so its destructor finds no image uses to give back.
SkinMaterial::SkinMaterial(SkinMaterial&& other) noexcept
    : states_(std::move(other.states_)), integers_(std::move(other.integers_)), disabled_(other.disabled_) {
  other.states_.clear();
  other.integers_.clear();
}

SkinMaterial& SkinMaterial::operator=(SkinMaterial&& other) noexcept {
  if (this != &other) {
    // This material's image uses go back to the cache before the other material's are taken over.
    Clear();
    states_ = std::move(other.states_);
    integers_ = std::move(other.integers_);
    disabled_ = other.disabled_;
    other.states_.clear();
    other.integers_.clear();
  }
  return *this;
}

// Returns ParseSkinContainer's result: 0 when the whole value was taken as one raw image, 1
// otherwise. Every earlier state is cleared first.
int SkinMaterial::Load(std::span<const uint8_t> value) {
  Clear();
  SkinContainer parsed = ParseSkinContainer(value);
  states_.resize(parsed.states.size());
  for (size_t i = 0; i < parsed.states.size(); ++i) {
    State& s = states_[i];
    s.entry = parsed.states[i];
    Bytes data = s.entry.image;
    s.entry.image = {};
    // data may view fileBytes, which lives only until the end of this iteration, so the image is
    // acquired within it.
    std::vector<uint8_t> fileBytes;
    if (s.entry.kind == -2 && !data.empty()) {
      fileBytes = ReadSkinFile(data);
      data = fileBytes;
    }
    if (s.entry.kind <= 0 && !data.empty()) {
      if (s.entry.kind == -1) {
        if (data.size() >= 4) {
          s.image = AcquireImageByKey(uint32_t(data[0]) | uint32_t(data[1]) << 8 | uint32_t(data[2]) << 16 |
                                      uint32_t(data[3]) << 24);
        }
      } else {
        s.image = AcquireImageByData(data);
      }
    }
    // A source rectangle sets the state size; one that covers the whole image is dropped, so
    // DrawState skips the separate crop step.
    if (s.image && s.entry.hasSource) {
      s.width = s.entry.source.width;
      s.height = s.entry.source.height;
      if (s.entry.source.x == 0 && s.entry.source.y == 0 && uint32_t(s.width) == s.image->width &&
          uint32_t(s.height) == s.image->height) {
        s.entry.hasSource = false;  // the whole image
      }
    } else if (s.image) {
      s.width = int32_t(s.image->width);
      s.height = int32_t(s.image->height);
    } else {
      s.width = s.entry.source.width;
      s.height = s.entry.source.height;
    }
  }
  integers_ = std::move(parsed.integers);
  return parsed.result;
}

void SkinMaterial::Clear() {
  for (State& s : states_) {
    s.rendering.reset();
    ReleaseImage(s.image);
    s.image = nullptr;
  }
  states_.clear();
  // The integer list goes too, even without states: a later Load must not
  // leave the previous skin's integers behind.
  integers_.clear();
}

// Clear plus giving back the vectors' capacity; the destructor uses this.
void SkinMaterial::Release() {
  Clear();
  states_.shrink_to_fit();
  integers_.shrink_to_fit();
}

// The copy shares each cache entry and adds one use to it; renderings are not copied, so the copy
// renders again on its first draw.
SkinMaterial SkinMaterial::Copy() const {
  SkinMaterial copy;
  copy.states_.resize(states_.size());
  for (size_t i = 0; i < states_.size(); ++i) {
    State& s = copy.states_[i];
    s.entry = states_[i].entry;
    s.image = states_[i].image;
    AddImageUser(s.image);
    s.width = states_[i].width;
    s.height = states_[i].height;
  }
  copy.integers_ = integers_;
  return copy;  // a new material: not disabled
}

void SkinMaterial::SetDisabled(int32_t flag) { disabled_ = flag != 0; }

int SkinMaterial::StateCount() const { return static_cast<int>(states_.size()); }

// which 0 asks for the width and any other value the height. An image state (kind 0) that failed
// to load reports 0, while a state of another kind reports its stored size even without an image.
int32_t SkinMaterial::StateImageSize(int n, int which) const {
  if (n < 1 || n > StateCount()) return 0;
  const State& s = states_[size_t(n) - 1];
  if (s.entry.kind == 0 && !s.image) return 0;
  return which == 0 ? s.width : s.height;
}

Insets SkinMaterial::StateInsets(int n) const {
  if (n < 1 || n > StateCount()) return {};
  return states_[size_t(n) - 1].entry.content;
}

int32_t SkinMaterial::IntegerAt(int n) const {
  if (n < 1 || size_t(n) > integers_.size()) return 0;
  return integers_[size_t(n) - 1];
}

int32_t SkinMaterial::StateKind(int n) const {
  if (n < 1 || n > StateCount()) return 0;
  return states_[size_t(n) - 1].entry.kind;
}

bool SkinMaterial::StateHasImage(int n) const {
  return n >= 1 && n <= StateCount() && states_[size_t(n) - 1].image != nullptr;
}

void SkinMaterial::DrawState(GpGraphics* g, int32_t b, int32_t c, int32_t x, int32_t y, int32_t width,
                             int32_t height) {
  if (!g || width < 1 || height < 1) return;
  // For example, b = 2 and c = 1 give state 6; when disabled, (6 - 1) / 4 = 1 gives state 8. A
  // state past StateCount draws nothing.
  const int n = ChooseState(b, c, disabled_, StateCount());
  if (n == 0) return;
  State& s = states_[size_t(n) - 1];
  const StateEntry& e = s.entry;
  if (e.kind == 2) return PaintSquare(g, e, x, y, width, height);
  if (e.kind >= 3) return PaintRounded(g, e, x, y, width, height);
  if (!s.image) return;

  // Renders the chosen image at the target size into a new cached bitmap for g. When both a source
  // rectangle and a grid are set, the source is first cropped into an s.width x s.height piece,
  // and that piece is nine-gridded. The piece's graphics is reset before the piece is drawn from.
  auto remake = [&]() -> bool {
    gp::Graphics bg;
    gp::Bitmap surface = MakeSurface(width, height, bg);
    if (!surface) return false;
    GpImage* image = s.image->image.get();
    if (e.hasSource && e.hasGrid) {
      gp::Graphics sg;
      gp::Bitmap piece = MakeSurface(s.width, s.height, sg);
      if (!piece) return false;
      DrawPart(sg.get(), image, {0, 0, s.width, s.height}, e.source);
      sg.reset();
      DrawNineGrid(bg.get(), piece.get(), s.width, s.height, width, height, e.grid);
    } else if (e.hasSource) {
      DrawPart(bg.get(), image, {0, 0, width, height}, e.source);
    } else if (e.hasGrid) {
      DrawNineGrid(bg.get(), image, s.width, s.height, width, height, e.grid);
    } else {
      DrawPart(bg.get(), image, {0, 0, width, height}, {0, 0, s.width, s.height});
    }
    bg.reset();
    GpCachedBitmap* cached = nullptr;
    if (gdip::GdipCreateCachedBitmap(static_cast<GpBitmap*>(surface.get()), g, &cached) != Ok) return false;
    s.rendering.reset(cached);
    s.renderWidth = REAL(width);
    s.renderHeight = REAL(height);
    return true;
  };

  // The rendering is made again only when none exists or the target size has changed since it was
  // made.
  if (!s.rendering || std::fabs(s.renderWidth - REAL(width)) > 1e-7 ||
      std::fabs(s.renderHeight - REAL(height)) > 1e-7) {
    if (!remake()) return;
  }
  if (gdip::GdipDrawCachedBitmap(g, s.rendering.get(), x, y) != Ok) {
    // A cached bitmap belongs to the graphics it was made for; one made for
    // another kind of target is made again for this one.
    if (remake()) gdip::GdipDrawCachedBitmap(g, s.rendering.get(), x, y);
  }
}

}  // namespace uikit
