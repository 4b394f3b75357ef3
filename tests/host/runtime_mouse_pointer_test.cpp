// Reading a unit's mouse-pointer data.
#include <gtest/gtest.h>

#include <vector>

#include "runtime/mouse_pointer.h"

namespace {

using Choice = rt::MousePointerChoice;

std::vector<uint8_t> Word(int32_t kind) {
  const auto u = static_cast<uint32_t>(kind);
  return {static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 8), static_cast<uint8_t>(u >> 16),
          static_cast<uint8_t>(u >> 24)};
}

// A .cur file with one entry whose image of `imageLength` bytes starts at `offset`.
std::vector<uint8_t> CursorFile(uint16_t hotX, uint16_t hotY, uint32_t imageLength, uint32_t offset,
                                size_t total) {
  std::vector<uint8_t> d(total, 0);
  d[2] = 2;  // cursor
  d[4] = 1;  // one image
  d[6] = 32; d[7] = 32;
  d[10] = static_cast<uint8_t>(hotX); d[11] = static_cast<uint8_t>(hotX >> 8);
  d[12] = static_cast<uint8_t>(hotY); d[13] = static_cast<uint8_t>(hotY >> 8);
  for (int i = 0; i < 4; ++i) {
    d[14 + i] = static_cast<uint8_t>(imageLength >> (8 * i));
    d[18 + i] = static_cast<uint8_t>(offset >> (8 * i));
  }
  return d;
}

TEST(RuntimeMousePointer, KindsGiveSystemPointers) {
  struct Case { std::vector<uint8_t> data; Choice::Kind kind; uint32_t id; } cases[] = {
      {{}, Choice::kNone, 0},
      {Word(0), Choice::kNone, 0},
      {Word(1), Choice::kSystem, 32512},   // arrow
      {Word(2), Choice::kSystem, 32515},   // cross
      {Word(3), Choice::kSystem, 32513},   // I-beam
      {Word(5), Choice::kSystem, 32651},   // help
      {Word(13), Choice::kSystem, 32516},  // up arrow
      {Word(14), Choice::kRuntimeHand, 0},  // the run time's own hand
      {Word(15), Choice::kNone, 0},
      {Word(32646), Choice::kSystem, 32646},  // a system identifier itself
      {Word(32516), Choice::kSystem, 32516},
      {Word(32647), Choice::kNone, 0},
      {Word(32649), Choice::kNone, 0},        // the system's hand is none of the kinds
      {{3}, Choice::kSystem, 32513},          // short data: first byte
      {{2, 0xFF}, Choice::kSystem, 32515},
      {{0xFF}, Choice::kNone, 0},             // one byte 0xFF is kind 255, not -1
      {Word(-1), Choice::kNone, 0},           // -1 without an image
  };
  for (const Case& c : cases) {
    const Choice choice = rt::ChooseMousePointer(c.data);
    EXPECT_EQ(choice.kind, c.kind) << c.data.size();
    EXPECT_EQ(choice.systemId, c.id) << c.data.size();
  }
}

// The run time's hand: opaque black at the hot spot (the fingertip's outline), white
// inside the finger, transparent around it and in the corners.
TEST(RuntimeMousePointer, RuntimeHandPointer) {
  const rt::HandPointer hand = rt::RuntimeHandPointer();
  const auto pixel = [&](int x, int y) {
    const size_t byte = size_t(y) * 4 + size_t(x) / 8;
    const uint8_t bit = uint8_t(0x80 >> (x % 8));
    const bool transparent = hand.andMask[byte] & bit, white = hand.xorMask[byte] & bit;
    return transparent ? (white ? '?' : ' ') : (white ? '.' : 'X');
  };
  EXPECT_EQ(pixel(rt::HandPointer::kHotX, rt::HandPointer::kHotY), 'X');
  EXPECT_EQ(pixel(5, 2), '.');
  EXPECT_EQ(pixel(10, 12), '.');
  EXPECT_EQ(pixel(3, 0), ' ');
  int opaque = 0;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      EXPECT_NE(pixel(x, y), '?') << x << "," << y;  // no inverted pixel
      opaque += pixel(x, y) != ' ';
    }
  EXPECT_GT(opaque, 150);
  for (auto [x, y] : {std::pair{0, 0}, {31, 0}, {0, 31}, {31, 31}}) EXPECT_EQ(pixel(x, y), ' ');
}

TEST(RuntimeMousePointer, ImageAfterKindMinusOne) {
  std::vector<uint8_t> data = Word(-1);
  const auto file = CursorFile(3, 7, 40, 22, 62);
  data.insert(data.end(), file.begin(), file.end());
  const Choice choice = rt::ChooseMousePointer(data);
  ASSERT_EQ(choice.kind, Choice::kImage);
  EXPECT_EQ(choice.image.hotX, 3);
  EXPECT_EQ(choice.image.hotY, 7);
  EXPECT_EQ(choice.image.offset, 4u + 22u);  // offsets count in the whole data
  EXPECT_EQ(choice.image.length, 40u);
}

TEST(RuntimeMousePointer, LongDataIsTriedAsAnImageFirst) {
  const Choice choice = rt::ChooseMousePointer(CursorFile(1, 2, 40, 22, 62));
  EXPECT_EQ(choice.kind, Choice::kImage);
  EXPECT_TRUE(choice.imageFirst);
  // Long data that is no image falls back to its kind.
  std::vector<uint8_t> longKind = Word(4);
  longKind.resize(16, 0xAA);
  const Choice fallback = rt::ChooseMousePointer(longKind);
  EXPECT_EQ(fallback.kind, Choice::kSystem);
  EXPECT_EQ(fallback.systemId, 32514u);
}

TEST(RuntimeMousePointer, ImagesOutsideTheDataAreRefused) {
  struct Case { uint32_t length, offset; size_t total; bool ok; } cases[] = {
      {40, 22, 62, true},
      {40, 22, 61, false},           // one byte short
      {1, 0xFFFFFFFF, 62, false},    // offset beyond the data
      {0xFFFFFFF0, 22, 62, false},   // length that would wrap
      {0, 22, 62, false},            // empty image
  };
  for (const Case& c : cases) {
    rt::CursorImage image;
    EXPECT_EQ(rt::ParseCursorImage(CursorFile(0, 0, c.length, c.offset, c.total), image), c.ok)
        << c.length << " at " << c.offset << " in " << c.total;
  }
  rt::CursorImage image;
  std::vector<uint8_t> tooShort(21, 0);
  EXPECT_FALSE(rt::ParseCursorImage(tooShort, image));
  std::vector<uint8_t> notCursor = CursorFile(0, 0, 40, 22, 62);
  notCursor[2] = 3;
  EXPECT_FALSE(rt::ParseCursorImage(notCursor, image));
}

}  // namespace
