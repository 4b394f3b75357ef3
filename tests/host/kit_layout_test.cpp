/*
 * Checks the window-skin layout arithmetic: the built-in metrics, the four-byte selector and
 * container of the built-in skin, title-bar height, content rectangle, border types, tracking
 * limits beside the task bar, picture fitting and element placement. SkinMetrics is indexed 1 to
 * 19, and index 0 is unused. Most tracking tests start from ProgramInputs, a 1366×768 screen with
 * the built-in metrics and every caption button off, and then change one field. One test feeds
 * extreme 32-bit values through the same functions and expects each result clamped to the 32-bit
 * range instead of wrapped.
 */
#include <gtest/gtest.h>

#include "skin/layout.h"
#include "skin/skin_container.h"

namespace {

using namespace uikit;

// want[0] only pads the array so that want[n] lines up with metric n.
TEST(KitLayout, BuiltInMetrics) {
  SkinMetrics m = BuiltInWindowMetrics();
  const int32_t want[20] = {0, 8, 7, 0, 0, 2, 30, 2, 2, 1, 1, 1, 1, 5, 30, 2, 2, 2, 2, 0};
  for (int n = 1; n <= 19; ++n) EXPECT_EQ(m[n], want[n]) << "metric " << n;
  EXPECT_EQ(m.cornerRadius(), 0);
}

// Only exactly four bytes holding 100 in little-endian order select the built-in skin, so a fifth
// byte or an empty span does not.
TEST(KitLayout, BuiltInSkinSelectorIsTheI32Hundred) {
  const uint8_t hundred[4] = {100, 0, 0, 0};
  const uint8_t other[4] = {101, 0, 0, 0};
  const uint8_t longer[5] = {100, 0, 0, 0, 0};
  EXPECT_TRUE(SelectsBuiltInSkin(hundred));
  EXPECT_FALSE(SelectsBuiltInSkin(other));
  EXPECT_FALSE(SelectsBuiltInSkin(longer));
  EXPECT_FALSE(SelectsBuiltInSkin({}));
}

TEST(KitLayout, BuiltInSkinContainerCarriesTheMetrics) {
  std::vector<uint8_t> c = BuiltInWindowSkinContainer();
  const uint8_t sig[12] = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'U', 'I', 'K', 'I', 'T', '-'};
  // The container must hold its 20-byte head plus the 76-byte integer list, so that reading at at
  // - 4 stays inside it.
  ASSERT_GT(c.size(), 20u + 19 * 4);
  EXPECT_TRUE(std::equal(sig, sig + 12, c.begin()));
  // Bytes 16 to 19 hold the body length in little-endian order, and it covers everything after the
  // 20-byte head.
  uint32_t bodyLength = uint32_t(c[16]) | uint32_t(c[17]) << 8 | uint32_t(c[18]) << 16 | uint32_t(c[19]) << 24;
  EXPECT_EQ(bodyLength, c.size() - 20);
  // The integer list is the body's last item: nineteen values, the metrics in order.
  SkinMetrics m = BuiltInWindowMetrics();
  size_t at = c.size() - 19 * 4;
  // Only the low two bytes of the list's length are read, which is enough for 76 = 19 × 4.
  uint32_t itemLength = uint32_t(c[at - 4]) | uint32_t(c[at - 3]) << 8;
  EXPECT_EQ(itemLength, 76u);
  for (int n = 1; n <= 19; ++n) {
    const uint8_t* p = c.data() + at + (n - 1) * 4;
    int32_t v = int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
    EXPECT_EQ(v, m[n]) << "metric " << n;
  }
}

// Parsing the built-in container and turning its integers back into metrics gives the same array
// that BuiltInWindowMetrics builds.
TEST(KitLayout, BuiltInSkinContainerReadsAsOneFrameState) {
  std::vector<uint8_t> bytes = BuiltInWindowSkinContainer();
  SkinContainer c = ParseSkinContainer(bytes);
  EXPECT_EQ(c.result, 1);
  ASSERT_EQ(c.states.size(), 1u);
  EXPECT_EQ(c.states[0].kind, 2);  // a square colour figure: lines only
  EXPECT_EQ(c.states[0].fillMode, 5);
  EXPECT_NE(c.states[0].line1, 0u);
  ASSERT_EQ(c.integers.size(), 19u);
  SkinMetrics m = BuiltInWindowMetrics();
  for (int n = 1; n <= 19; ++n) EXPECT_EQ(c.integers[size_t(n - 1)], m[n]) << "metric " << n;
  EXPECT_EQ(MetricsFromIntegers(c.integers).m, m.m);
}

// With rule 0 the height is the larger of metric 16 and metric 14 plus metric 10, with a metric 14
// of 0 counted as 30. For example, metric 10 = 4 and metric 14 = 0 give 34. Any non-zero rule
// returns metric 16 unchanged.
TEST(KitLayout, TitleBarHeightRule) {
  struct Case {
    int32_t m10, m14, m16, rule, want;
  };
  const Case cases[] = {
      {1, 30, 2, 0, 31},   // built-in skin: raised to 30 + 1
      {1, 30, 2, 1, 2},    // non-zero rule: metric 16 unchanged
      {1, 30, 40, 0, 40},  // already high enough
      {1, 30, 31, 0, 31},  // equal: metric 16
      {4, 0, 2, 0, 34},    // no caption-button height: 30 + metric 10
      {4, 0, 50, 0, 50},
  };
  for (const Case& c : cases) {
    SkinMetrics m = BuiltInWindowMetrics();
    m[10] = c.m10;
    m[14] = c.m14;
    m[16] = c.m16;
    EXPECT_EQ(TitleBarHeight(m, c.rule), c.want) << c.m10 << " " << c.m14 << " " << c.m16 << " " << c.rule;
  }
}

TEST(KitLayout, ContentRectangle) {
  SkinMetrics m = BuiltInWindowMetrics();
  // Left is metric 15 and top is the given title height, while right is the width less metric 17
  // and bottom is the height less metric 18. For example, 377 − 2 = 375 and 250 − 2 = 248.
  EXPECT_EQ(ContentRect(m, 31, 377, 250), (Rect{2, 31, 375, 248}));
  EXPECT_EQ(ContentRect(m, 31, 1366, 743), (Rect{2, 31, 1364, 741}));
  m[15] = 4;
  m[17] = 6;
  m[18] = 8;
  EXPECT_EQ(ContentRect(m, 20, 100, 100), (Rect{4, 20, 94, 92}));
}

// Border types 3, 4 and 5 draw from the skin. Of the fixed types, 0 and 6 have corner radius 2,
// and 1, 2 and 7 have radius 0.
TEST(KitLayout, FixedMetricsCornerRadius) {
  for (auto [type, radius, skin] : {std::tuple{0, 2, false}, {6, 2, false}, {1, 0, false}, {2, 0, false},
                                    {7, 0, false}, {3, 0, true}, {4, 0, true}, {5, 0, true}}) {
    EXPECT_EQ(BorderTypeUsesSkin(type), skin) << type;
    if (!skin) {
      EXPECT_EQ(FixedMetrics(type).cornerRadius(), radius) << type;
    }
  }
}

TrackingInputs ProgramInputs(std::optional<TaskBar> bar) {
  TrackingInputs in;
  in.buttonFlags[0] = in.buttonFlags[1] = in.buttonFlags[2] = 0;
  in.metrics = BuiltInWindowMetrics();
  in.screenWidth = 1366;
  in.screenHeight = 768;
  in.taskBar = bar;
  return in;
}

// Edges 0 to 3 are left, top, right and bottom, and any other edge leaves the whole screen. The
// largest size is the area plus metrics 9 + 11 and 10 + 12 (1 + 1 each), and the maximised
// position is the area's corner less metrics 9 and 10. For example, a bottom bar at 728 gives the
// area {0, 0, 1366, 728}, the size {1368, 730} and the position {−1, −1}.
TEST(KitLayout, TrackingLimitsForEachTaskBarEdge) {
  struct Case {
    const char* name;
    std::optional<TaskBar> bar;
    Rect area;
  };
  const Case cases[] = {
      {"left", TaskBar{0, {0, 0, 60, 768}}, {60, 0, 1366, 768}},
      {"top", TaskBar{1, {0, 0, 1366, 40}}, {0, 40, 1366, 768}},
      {"right", TaskBar{2, {1300, 0, 1366, 768}}, {0, 0, 1300, 768}},
      {"bottom", TaskBar{3, {0, 728, 1366, 768}}, {0, 0, 1366, 728}},
      {"wine's one-pixel bar", TaskBar{3, {0, 767, 1366, 768}}, {0, 0, 1366, 767}},
      {"unknown edge", TaskBar{9, {0, 728, 1366, 768}}, {0, 0, 1366, 768}},
      // The system reports no task bar: the whole screen, not a 2-pixel-high window.
      {"no task bar", std::nullopt, {0, 0, 1366, 768}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TrackingInputs in = ProgramInputs(c.bar);
    EXPECT_EQ(MaximiseArea(in), c.area);
    TrackingLimits t = ComputeTrackingLimits(in);
    EXPECT_EQ(t.maxTrackSize, (Point{c.area.width() + 2, c.area.height() + 2}));
    EXPECT_EQ(t.maxSize, t.maxTrackSize);
    EXPECT_EQ(t.maxPosition, (Point{c.area.left - 1, c.area.top - 1}));
    EXPECT_EQ(t.minTrackSize, (Point{0, 30}));
    EXPECT_EQ(t.reserved, (Point{0, 0}));
  }
}

// Field values 2 and 3 ignore the task bar, while 0, 1, 4 and −1 subtract it.
TEST(KitLayout, MaximiseAreaFieldTwoOrThreeIsTheWholeScreen) {
  for (int32_t field : {0, 1, 2, 3, 4, -1}) {
    TrackingInputs in = ProgramInputs(TaskBar{3, {0, 728, 1366, 768}});
    in.maximiseArea = field;
    bool whole = field == 2 || field == 3;
    EXPECT_EQ(MaximiseArea(in), (Rect{0, 0, 1366, whole ? 768 : 728})) << field;
  }
}

TEST(KitLayout, TrackingFieldsOverrideTheComputedSizes) {
  TrackingInputs in = ProgramInputs(TaskBar{3, {0, 728, 1366, 768}});
  in.minTrackWidth = 120;
  in.minTrackHeight = 80;
  in.maxTrackWidth = 900;
  in.maxTrackHeight = -700;  // another negative value: its absolute value
  TrackingLimits t = ComputeTrackingLimits(in);
  EXPECT_EQ(t.minTrackSize, (Point{120, 80}));
  // The smallest-size fields are taken as given, and the largest height of −700 becomes 700.
  EXPECT_EQ(t.maxTrackSize, (Point{900, 700}));
  // Smallest width -1 with caption buttons on: room for them; all off: 0.
  in = ProgramInputs(std::nullopt);
  EXPECT_EQ(ComputeTrackingLimits(in).minTrackSize.x, 0);
  in.buttonFlags[0] = in.buttonFlags[2] = 1;
  // Each button that is on adds metric 14, plus metrics 15 and 17, so two buttons give 2 × 30 + 2
  // + 2 = 64.
  EXPECT_EQ(ComputeTrackingLimits(in).minTrackSize.x, 2 * 30 + 2 + 2);
  // Metrics 9 to 12 enter the largest size.
  in.metrics[9] = 3;
  in.metrics[11] = 4;
  in.metrics[10] = 5;
  in.metrics[12] = 6;
  // The screen is whole here, so 3 + 4 widens it by 7 and 5 + 6 heightens it by 11.
  EXPECT_EQ(ComputeTrackingLimits(in).maxTrackSize, (Point{1366 + 7, 768 + 11}));
  in.metrics[14] = 25;
  // The smallest height follows metric 14.
  EXPECT_EQ(ComputeTrackingLimits(in).minTrackSize.y, 25);
}

// The image shrinks to fit and keeps its proportions, but it is never enlarged (40×20 stays
// 40×20). The scaled side comes out at the nearest whole number, so 200 × 64 / 300 = 42.67 gives
// 43, and the origin centres it with the halved room truncated, so (64 − 43) / 2 gives 10.
TEST(KitLayout, FitSizes) {
  struct Case {
    int32_t iw, ih, cw, ch;
    FitSize fit;
    Point at;
  };
  const Case cases[] = {
      {200, 200, 64, 64, {64, 64}, {0, 0}},  {200, 100, 64, 64, {64, 32}, {0, 16}},
      {300, 200, 64, 64, {64, 43}, {0, 10}}, {65, 64, 64, 64, {64, 63}, {0, 0}},
      {40, 20, 64, 64, {40, 20}, {12, 22}},  {100, 200, 64, 64, {32, 64}, {16, 0}},
      {64, 64, 64, 64, {64, 64}, {0, 0}},    {1, 1000, 64, 64, {0, 64}, {32, 0}},
      {200, 200, 58, 58, {58, 58}, {0, 0}},  {41, 20, 40, 64, {40, 20}, {0, 22}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.iw << "x" << c.ih << " in " << c.cw << "x" << c.ch);
    FitSize f = ComputeFitSize(c.iw, c.ih, c.cw, c.ch);
    EXPECT_EQ(f, c.fit);
    EXPECT_EQ(FitOrigin(f, 0, 0, c.cw, c.ch), c.at);
  }
  // The origin adds the area's own corner, so the room (58 − 40) / 2 = 9 and (58 − 20) / 2 = 19
  // lands at {12, 24}.
  EXPECT_EQ(FitOrigin(FitSize{40, 20}, 3, 5, 58, 58), (Point{3 + 9, 5 + 19}));
  // An area with no room: nothing drawn, no division by zero.
  EXPECT_EQ(ComputeFitSize(200, 200, 0, 64), (FitSize{0, 0}));
}

// Own data can carry any 32-bit value: the layout holds each result to the 32-bit range
// instead of wrapping (or, signed, being undefined). Each row is one sum or negation.
TEST(KitLayout, HostileValuesSaturateInsteadOfWrapping) {
  constexpr int32_t kMax = INT32_MAX, kMin = INT32_MIN;
  struct Case {
    const char* name;
    Point got, want;
  };
  auto metrics = [](std::initializer_list<std::pair<int, int32_t>> set) {
    SkinMetrics m = BuiltInWindowMetrics();
    for (auto [n, v] : set) m[n] = v;
    return m;
  };
  auto inputs = [&](SkinMetrics m) {
    TrackingInputs in = ProgramInputs(TaskBar{3, {0, 728, 1366, 768}});
    in.metrics = m;
    return in;
  };
  TrackingInputs mostNegative = inputs(BuiltInWindowMetrics());
  // Negating INT32_MIN has no 32-bit result, so the largest width is expected to clamp to
  // INT32_MAX.
  mostNegative.maxTrackWidth = kMin;
  mostNegative.maxTrackHeight = kMin + 1;
  TrackingInputs farBar = inputs(BuiltInWindowMetrics());
  farBar.taskBar = TaskBar{0, {0, 0, kMin, kMax}};
  farBar.screenWidth = kMax;
  TrackingInputs buttons = inputs(metrics({{14, kMax}, {15, kMax}, {17, kMax}}));
  buttons.buttonFlags[0] = buttons.buttonFlags[1] = buttons.buttonFlags[2] = 1;
  const Rect farArea = MaximiseArea(farBar);
  // The height of −100 less metric 18 (INT32_MAX) clamps to INT32_MIN, and the width of 100 less
  // metric 17 (INT32_MIN) clamps to INT32_MAX.
  const Rect content = ContentRect(metrics({{17, kMin}, {18, kMax}}), 31, 100, -100);
  // The left edge (INT32_MAX − 5) − (−10) clamps to INT32_MAX. The top edge (INT32_MIN + 5) − 10
  // clamps to INT32_MIN, and its height of 45 then gives a bottom of INT32_MIN + 45.
  const Rect element = ElementRectFromHost({kMax - 5, kMin + 5, kMax, kMin + 50}, {-10, 10, 0, 20});

  const Case cases[] = {
      {"title: metric 14 plus metric 10",
       {TitleBarHeight(metrics({{14, kMax}, {10, 1}, {16, 0}}), 0), 0}, {kMax, 0}},
      {"largest size: absolute value of the most negative field",
       ComputeTrackingLimits(mostNegative).maxTrackSize, {kMax, kMax}},
      {"largest size: area plus metrics 9 and 11, 10 and 12",
       ComputeTrackingLimits(inputs(metrics({{9, kMax}, {11, kMax}, {10, kMin}, {12, kMin}}))).maxTrackSize,
       {kMax, kMin}},
      {"maximised position: area less metrics 9 and 10",
       ComputeTrackingLimits(inputs(metrics({{9, kMin}, {10, kMax}}))).maxPosition, {kMax, -kMax}},
      {"smallest width: three buttons of metric 14 plus metrics 15 and 17",
       ComputeTrackingLimits(buttons).minTrackSize, {kMax, kMax}},
      {"area beside a task bar at the far left", {farArea.left, farArea.right}, {kMin, -1}},
      {"area width", {farArea.width(), farArea.height()}, {kMax, kMax}},
      {"content: width less metric 17, height less metric 18", {content.right, content.bottom}, {kMax, kMin}},
      {"fit origin: left plus half the room",
       FitOrigin(FitSize{kMin, kMin}, kMax, kMin, kMax, kMax), {kMax, -1}},
      {"element: host less window, then plus size", {element.left, element.right}, {kMax, kMax}},
      {"element: top and bottom", {element.top, element.bottom}, {kMin, kMin + 45}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.name;
}

// The host rectangle moves by minus the window's top-left corner and keeps its size. For example,
// 1000 − 494 = 506 and 500 − 259 = 241, and adding 64 gives 570 and 305.
TEST(KitLayout, ElementRectangleFollowsTheHostWindow) {
  struct Case {
    Rect host, window, want;
  };
  const Case cases[] = {
      {{144, 96, 208, 160}, {0, 0, 377, 250}, {144, 96, 208, 160}},
      {{1000, 500, 1064, 564}, {494, 259, 871, 509}, {506, 241, 570, 305}},
      {{-10, -20, 54, 44}, {0, 0, 100, 100}, {-10, -20, 54, 44}},
      {{50, 50, 40, 40}, {0, 0, 100, 100}, {50, 50, 50, 50}},  // negative size counts as 0
  };
  for (const Case& c : cases) EXPECT_EQ(ElementRectFromHost(c.host, c.window), c.want);
}

}  // namespace
