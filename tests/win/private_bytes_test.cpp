// The leak checks' measure: it sees memory the process really takes, and a reading of
// nothing never passes for a small growth.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <limits>
#include <vector>

#include "tests/win/support/private_bytes.h"

namespace {

TEST(PrivateBytes, GrowthNeedsTwoRealReadings) {
  constexpr int64_t kNothing = std::numeric_limits<int64_t>::max();
  const struct {
    int64_t before, after, growth;
  } cases[] = {
      {1000000, 1004096, 4096},
      {1000000, 990000, -10000},  // memory given back
      {0, 1000000, kNothing},
      {1000000, 0, kNothing},  // a measure that drops to nothing between the readings
      {1000000, -1, kNothing},
      {0, 0, kNothing},
  };
  for (const auto& c : cases)
    EXPECT_EQ(wintest::Growth(c.before, c.after), c.growth) << c.before << " -> " << c.after;
}

TEST(PrivateBytes, SeesMemoryThatTheProcessTakes) {
  constexpr size_t kBlock = size_t(1) << 20;
  std::vector<void*> kept;
  const int64_t growth = wintest::PrivateBytesGrowth(0, 8, [&](int) {
    void* block = VirtualAlloc(nullptr, kBlock, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    ASSERT_NE(block, nullptr);
    std::memset(block, 0x5A, kBlock);  // resident, as a leaked object's memory would be
    kept.push_back(block);
  });
  for (void* block : kept) VirtualFree(block, 0, MEM_RELEASE);
  EXPECT_GE(growth, int64_t(8 * kBlock));
  EXPECT_LT(growth, int64_t(16 * kBlock));
}

}  // namespace
