#pragma once
// The kit's layout arithmetic: skin metrics, title bar, content rectangle, tracking
// limits, the picture's fit size and element rectangle. Pure code, no Win32.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "skin/own_data.h"

namespace uikit {

// Layout values come from a form's own data and may be anything: every sum and
// difference is taken in 64 bits and held to the 32-bit range, never wrapped.
inline int32_t Saturate(int64_t v) {
  return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : static_cast<int32_t>(v);
}

struct Rect {  // left, top, right, bottom
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  int32_t width() const { return Saturate(int64_t(right) - left); }
  int32_t height() const { return Saturate(int64_t(bottom) - top); }
  bool operator==(const Rect&) const = default;
};

struct Point {
  int32_t x = 0, y = 0;
  bool operator==(const Point&) const = default;
};

// The nineteen values of a window skin's integer list, metrics 1..19 (index 0 unused).
struct SkinMetrics {
  std::array<int32_t, 20> m{};
  int32_t operator[](int n) const { return m[n]; }
  int32_t& operator[](int n) { return m[n]; }
  int32_t cornerRadius() const { return m[19]; }
};

// The metrics of the kit's built-in window skin.
SkinMetrics BuiltInWindowMetrics();
// Metrics from an integer list (value n at index n - 1); missing values are 0.
SkinMetrics MetricsFromIntegers(std::span<const int32_t> values);
// Border types 3, 4 and 5 take the skin's metrics; any other type uses fixed metrics
// (the built-in ones) with corner radius 2 for types 0 and 6, else 0.
bool BorderTypeUsesSkin(int32_t borderType);
SkinMetrics FixedMetrics(int32_t borderType);

// The built-in window skin as a skin container: one square colour state for the frame
// and the nineteen metrics as its integer list.
std::vector<uint8_t> BuiltInWindowSkinContainer();
// True when a frame-skin field selects the built-in skin (the 4 bytes of the i32 100).
bool SelectsBuiltInSkin(std::span<const uint8_t> field);

// Title bar: with rule 0 at least metric 14 (30 when 0) plus metric 10; else metric 16.
int32_t TitleBarHeight(const SkinMetrics& m, int32_t titleRule);
// The window less the skin's insets, in window coordinates.
Rect ContentRect(const SkinMetrics& m, int32_t titleHeight, int32_t width, int32_t height);

// Where the task bar is: ABM_GETTASKBARPOS's edge and rectangle.
struct TaskBar {
  uint32_t edge = 0;  // 0 left, 1 top, 2 right, 3 bottom
  Rect rect;
};

// The five points of a MINMAXINFO, in its order.
struct TrackingLimits {
  Point reserved, maxSize, maxPosition, minTrackSize, maxTrackSize;
  bool operator==(const TrackingLimits&) const = default;
};

struct TrackingInputs {
  int32_t maximiseArea = 0;         // field 13
  int32_t buttonFlags[3] = {1, 1, 1};  // fields 7 to 9
  int32_t minTrackWidth = -1;       // field 20
  int32_t minTrackHeight = -1;      // field 21
  int32_t maxTrackWidth = -1;       // field 22
  int32_t maxTrackHeight = -1;      // field 23
  SkinMetrics metrics;
  int32_t screenWidth = 0, screenHeight = 0;
  std::optional<TaskBar> taskBar;   // none when the system reports no task bar
};

// The window-skin control's own-data fields that bound its size, with its metrics; the
// screen's size and the task bar are left for the caller to fill in.
TrackingInputs TrackingInputsFromOwnData(const WindowExData& data, const SkinMetrics& metrics);

// The maximise area (x, y, width, height as a Rect of left, top, right, bottom).
Rect MaximiseArea(const TrackingInputs& in);
TrackingLimits ComputeTrackingLimits(const TrackingInputs& in);

// The picture's fit size: an image larger than the content area in either direction is
// scaled down with its proportions kept; one that fits keeps its own size.
struct FitSize {
  int32_t width = 0, height = 0;
  bool operator==(const FitSize&) const = default;
};
FitSize ComputeFitSize(int32_t imageWidth, int32_t imageHeight, int32_t areaWidth, int32_t areaHeight);
// Top-left of the fitted image centred in the content area (truncated toward zero).
Point FitOrigin(const FitSize& fit, int32_t left, int32_t top, int32_t areaWidth, int32_t areaHeight);

// The element's rectangle (x, y, width, height packed as left, top, right, bottom) from
// the host window's and the start window's outer rectangles in screen coordinates.
Rect ElementRectFromHost(const Rect& host, const Rect& window);

// Intersection; an empty result has right <= left or bottom <= top.
Rect Intersect(const Rect& a, const Rect& b);
bool IsEmpty(const Rect& r);

}  // namespace uikit
