#include <gtest/gtest.h>

#include <cfenv>
#include <climits>
#include <cstring>
#include <vector>

#include "overlay/centring.h"

namespace {

struct CentringCase {
  int32_t size;
  int32_t expected;
};

// Screen sizes with the picture control's coordinate on them (half size 32).
const CentringCase kCentringCases[] = {
    {1920, 928}, {1080, 508}, {1366, 651}, {768, 352},   {1280, 608},  {1024, 480},
    {1365, 650}, {767, 351},  // x.5 truncates: rounding to nearest would give 651 / 352
    {2560, 1248}, {1440, 688}, {1600, 768}, {900, 418},
    {64, 0},     {63, 0},     // -0.5 becomes 0, not -1
    {65, 0},     {1, -31},    {0, -32},   {-1, -32},  {-3, -33},
    {INT32_MAX, 1073741791},  {INT32_MIN, -1073741856},
};

const int kRoundingModes[] = {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO};

// Leaves the rounding mode as it found it, also when an expectation fails.
class RoundingMode {
 public:
  explicit RoundingMode(int mode) : saved_(std::fegetround()) { EXPECT_EQ(std::fesetround(mode), 0); }
  ~RoundingMode() { std::fesetround(saved_); }

 private:
  int saved_;
};

TEST(Centring, TruncatesTowardZeroUnderEveryRoundingMode) {
  for (int mode : kRoundingModes) {
    RoundingMode scope(mode);
    for (const CentringCase& c : kCentringCases) {
      EXPECT_EQ(overlay::CentredCoordinate(c.size, 2.0, 32.0), c.expected)
          << "size " << c.size << ", rounding mode " << mode;
    }
    EXPECT_EQ(std::fegetround(), mode) << "the conversion must leave the rounding mode as it was";
  }
}

TEST(Centring, ReadsUnalignedRealsInPlace) {
  // The constant block's shape: 61 bytes of text, then 2.0 and 32.0 packed behind it.
  std::vector<uint8_t> block(61, 'x');
  const uint8_t two[] = {0, 0, 0, 0, 0, 0, 0, 0x40};
  const uint8_t thirtyTwo[] = {0, 0, 0, 0, 0, 0, 0x40, 0x40};
  block.insert(block.end(), std::begin(two), std::end(two));
  block.insert(block.end(), std::begin(thirtyTwo), std::end(thirtyTwo));
  ASSERT_EQ(block.size(), 77u);

  EXPECT_EQ(overlay::ReadDoubleAt(block, 61), 2.0);
  EXPECT_EQ(overlay::ReadDoubleAt(block, 69), 32.0);

  struct OutOfRange {
    size_t length;
    size_t offset;
  } const outside[] = {{77, 70}, {77, 77}, {77, 78}, {77, SIZE_MAX}, {76, 69}, {0, 0}};
  for (const OutOfRange& o : outside) {
    EXPECT_EQ(overlay::ReadDoubleAt(std::span<const uint8_t>(block.data(), o.length), o.offset), 0.0)
        << "length " << o.length << ", offset " << o.offset;
  }
}

}  // namespace
