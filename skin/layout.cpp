/*
 * Holds the window skin's geometry rules: 19 metrics kept at indices 1 to 19, the built-in skin
 * container's bytes, and the title and content rectangles. It also computes sizing limits from the
 * maximise area and the task bar, and fits an image into a content area. Sums are widened to 64
 * bits and passed through Saturate.
 */
#include "skin/layout.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace uikit {

namespace {

// The same 19 values feed MetricsFromIntegers and the integer list of the built-in container, so
// the two stay in step.
constexpr int32_t kBuiltInMetrics[19] = {8, 7, 0, 0, 2, 30, 2, 2, 1, 1, 1, 1, 5, 30, 2, 2, 2, 2, 0};

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  // Little-endian, so 0x01020304 is written as 04 03 02 01.
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}
void PutItem(std::vector<uint8_t>& out, const std::vector<uint8_t>& item) {
  PutU32(out, uint32_t(item.size()));
  out.insert(out.end(), item.begin(), item.end());
}
// Each item carries its own 4-byte length, and the body carries its total. One 3-byte item gives a
// body of 7 bytes and an output of 11.
std::vector<uint8_t> List(const std::vector<std::vector<uint8_t>>& items) {
  std::vector<uint8_t> body;
  for (const auto& it : items) PutItem(body, it);
  std::vector<uint8_t> out;
  PutU32(out, uint32_t(body.size()));
  out.insert(out.end(), body.begin(), body.end());
  return out;
}
// strlen stops at the first zero byte, so these literals must contain none.
std::vector<uint8_t> Bytes(const char* s) { return std::vector<uint8_t>(s, s + std::strlen(s)); }

}  // namespace

SkinMetrics BuiltInWindowMetrics() { return MetricsFromIntegers(kBuiltInMetrics); }

SkinMetrics MetricsFromIntegers(std::span<const int32_t> values) {
  SkinMetrics m;
  // Value i goes to slot i + 1. Values past the 19th are ignored, and slots with no value are left
  // untouched.
  for (size_t i = 0; i < values.size() && i < 19; ++i) m[int(i) + 1] = values[i];
  return m;
}

bool BorderTypeUsesSkin(int32_t borderType) { return borderType >= 3 && borderType <= 5; }

SkinMetrics FixedMetrics(int32_t borderType) {
  SkinMetrics m = BuiltInWindowMetrics();
  // Only border types 0 and 6 get 2 in slot 19.
  m[19] = (borderType == 0 || borderType == 6) ? 2 : 0;
  return m;
}

std::vector<uint8_t> BuiltInWindowSkinContainer() {
  // State 1: a square colour figure with two frame lines and no fill; the skin layer
  // paints its title band and body itself from the control's two colours.
  std::vector<uint8_t> state = Bytes("\xCB\xD8\xB2\xC4\xD0\xC5\xCF\xA2\xCE\xC4\xBC\xFE\xCD\xB7");  // 素材信息文件头
  const uint32_t metrics[20] = {
      2,                      // kind: square colour figure
      0, 0, 0, 0,             // source rectangle: none
      0, 0, 0, 0,             // grid margins: none
      2, 31, 2, 2,            // content insets
      5, 0,                   // fill mode 5: no fill, lines drawn
      0, 0,                   // colours A, B
      0,                      // fill inset
      0xFF505050u,            // line 1: dark grey outline
      0x80FFFFFFu,            // line 2: translucent white
  };
  for (uint32_t v : metrics) PutU32(state, v);

  std::vector<uint8_t> integers;
  for (int32_t v : kBuiltInMetrics) PutU32(integers, uint32_t(v));

  std::vector<uint8_t> stateList = List({state});
  std::vector<uint8_t> infoList = List({Bytes("\xB4\xB0\xBF\xDA"),  // 窗口
                                        Bytes("\xC4\xAC\xC8\xCF\xB4\xB0\xBF\xDA\xC6\xA4\xB7\xF4"),  // 默认窗口皮肤
                                        {}, {}, {}});
  // The body is a list of three items: the one-state list, five info strings (the last three
  // empty), and the 19 integers.
  std::vector<uint8_t> body = List({stateList, infoList, integers});

  std::vector<uint8_t> out = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'U', 'I', 'K', 'I', 'T', '-'};
  // After the 12 fixed leading bytes come 5 and then the body's length, each as a 4-byte
  // little-endian value.
  PutU32(out, 5);
  PutU32(out, uint32_t(body.size()));
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

bool SelectsBuiltInSkin(std::span<const uint8_t> field) {
  // Matches only the 4-byte little-endian value 100.
  return field.size() == 4 && field[0] == 100 && field[1] == 0 && field[2] == 0 && field[3] == 0;
}

int32_t TitleBarHeight(const SkinMetrics& m, int32_t titleRule) {
  if (titleRule != 0) return m[16];
  // With the built-in metrics, m[14] = 30 and m[10] = 1, so least = 31. Since m[16] = 2, the
  // height is 31.
  int32_t least = Saturate(int64_t(m[14] == 0 ? 30 : m[14]) + m[10]);
  return m[16] < least ? least : m[16];
}

Rect ContentRect(const SkinMetrics& m, int32_t titleHeight, int32_t width, int32_t height) {
  // For example, built-in metrics on a 400 x 300 window with a title of 31 give {2, 31, 398, 298}.
  return Rect{m[15], titleHeight, Saturate(int64_t(width) - m[17]), Saturate(int64_t(height) - m[18])};
}

TrackingInputs TrackingInputsFromOwnData(const WindowExData& data, const SkinMetrics& metrics) {
  // Screen size and task bar are left for the caller to fill.
  TrackingInputs in;
  in.maximiseArea = data.Int(kWxMaximiseArea);
  in.buttonFlags[0] = data.Int(kWxButtonFlag1);
  in.buttonFlags[1] = data.Int(kWxButtonFlag2);
  in.buttonFlags[2] = data.Int(kWxButtonFlag3);
  in.minTrackWidth = data.Int(kWxMinTrackWidth);
  in.minTrackHeight = data.Int(kWxMinTrackHeight);
  in.maxTrackWidth = data.Int(kWxMaxTrackWidth);
  in.maxTrackHeight = data.Int(kWxMaxTrackHeight);
  in.metrics = metrics;
  return in;
}

Rect MaximiseArea(const TrackingInputs& in) {
  const int32_t sw = in.screenWidth, sh = in.screenHeight;
  Rect whole{0, 0, sw, sh};
  if (in.maximiseArea == 2 || in.maximiseArea == 3) return whole;
  // No task bar (the system's query failed): nothing to keep clear of.
  if (!in.taskBar) return whole;
  const Rect& bar = in.taskBar->rect;
  auto xywh = [](int32_t x, int32_t y, int64_t w, int64_t h) {
    return Rect{x, y, Saturate(int64_t(x) + Saturate(w)), Saturate(int64_t(y) + Saturate(h))};
  };
  // Each case keeps the screen part on the far side of the bar. For instance, a 1920 x 1080 screen
  // with edge 3 and a bar at {0, 1040, 1920, 1080} gives {0, 0, 1920, 1040}.
  switch (in.taskBar->edge) {
    case 0: return xywh(bar.right, 0, int64_t(sw) - bar.right, bar.bottom);
    case 1: return xywh(0, bar.bottom, bar.right, int64_t(sh) - bar.bottom);
    case 2: return xywh(0, 0, bar.left, bar.bottom);
    case 3: return xywh(0, 0, bar.right, bar.top);
    default: return whole;
  }
}

TrackingLimits ComputeTrackingLimits(const TrackingInputs& in) {
  const SkinMetrics& m = in.metrics;
  Rect area = MaximiseArea(in);
  TrackingLimits t;

  // -1 means "use the computed size". Any other negative value is taken as its magnitude, so -800
  // gives 800.
  auto largest = [](int32_t field, int32_t computed) {
    if (field == -1) return computed;
    return Saturate(field < 0 ? -int64_t(field) : field);
  };
  // A 1920 x 1040 area with the built-in metrics (all four outer insets 1) gives 1922 x 1042,
  // placed at (-1, -1).
  t.maxTrackSize.x = largest(in.maxTrackWidth, Saturate(int64_t(area.width()) + m[9] + m[11]));
  t.maxTrackSize.y = largest(in.maxTrackHeight, Saturate(int64_t(area.height()) + m[10] + m[12]));
  // Maximised, the window covers the area with its outer insets hanging over the edges.
  t.maxSize = t.maxTrackSize;
  t.maxPosition = Point{Saturate(int64_t(area.left) - m[9]), Saturate(int64_t(area.top) - m[10])};

  if (in.minTrackWidth == -1) {
    // Room for each caption button that is on, plus the skin's side insets.
    int32_t buttons = 0;
    for (int32_t f : in.buttonFlags) buttons += f != 0 ? 1 : 0;
    int32_t buttonWidth = m[14] == 0 ? 30 : m[14];
    // Three buttons on with the built-in metrics need 3 * 30 + 2 + 2 = 94.
    t.minTrackSize.x = buttons == 0 ? 0 : Saturate(int64_t(buttons) * buttonWidth + m[15] + m[17]);
  } else {
    t.minTrackSize.x = in.minTrackWidth;
  }
  t.minTrackSize.y = in.minTrackHeight == -1 ? m[14] : in.minTrackHeight;
  return t;
}

FitSize ComputeFitSize(int32_t iw, int32_t ih, int32_t cw, int32_t ch) {
  auto round = [](double v) { return std::floor(v + 0.5); };
  // Scales are in thousandths and are set only on an axis that overflows.
  double sx = (iw > cw && cw > 0) ? round(double(iw) / cw * 1000.0) : 0.0;
  double sy = (ih > ch && ch > 0) ? round(double(ih) / ch * 1000.0) : 0.0;
  // A content area of 0 cannot hold anything: the image then shrinks to nothing.
  if ((iw > cw && cw <= 0) || (ih > ch && ch <= 0)) return FitSize{0, 0};
  if (sx == 0.0 && sy == 0.0) return FitSize{iw, ih};
  // The larger scale wins. An 800 x 600 image in 400 x 400 gives sx = 2000 and sy = 1500, so s =
  // 2000 and the result is 400 x 300.
  double s = (sy - sx > 1e-7) ? sy : sx;
  return FitSize{int32_t(round(iw / s * 1000.0)), int32_t(round(ih / s * 1000.0))};
}

Point FitOrigin(const FitSize& fit, int32_t left, int32_t top, int32_t cw, int32_t ch) {
  // Integer division truncates toward zero, as the placement rule wants.
  return Point{Saturate(left + (int64_t(cw) - fit.width) / 2), Saturate(top + (int64_t(ch) - fit.height) / 2)};
}

Rect ElementRectFromHost(const Rect& host, const Rect& window) {
  // Converts the host's screen rectangle into the window's coordinates, clamping a negative width
  // or height to 0.
  int32_t x = Saturate(int64_t(host.left) - window.left), y = Saturate(int64_t(host.top) - window.top);
  int32_t w = std::max(0, host.width()), h = std::max(0, host.height());
  return Rect{x, y, Saturate(int64_t(x) + w), Saturate(int64_t(y) + h)};
}

Rect Intersect(const Rect& a, const Rect& b) {
  // Disjoint inputs give right < left or bottom < top, which IsEmpty reports as empty.
  return Rect{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
              std::min(a.bottom, b.bottom)};
}

// A zero width or height also counts as empty.
bool IsEmpty(const Rect& r) { return r.right <= r.left || r.bottom <= r.top; }

}  // namespace uikit
