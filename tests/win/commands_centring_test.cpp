// The picture control's coordinate from a screen size, as the Windows build computes it
// on the x87 unit: truncation toward zero under every rounding mode, and the mode in
// force is left as it was.
#include <gtest/gtest.h>

#include <float.h>

#include <climits>
#include <string>

#include "overlay/centring.h"

namespace {

// Restores the floating-point control word, also when an expectation fails.
class ControlWord {
 public:
  ControlWord() : saved_(_controlfp(0, 0)) {}
  ~ControlWord() { _controlfp(saved_, _MCW_RC | _MCW_PC); }

 private:
  unsigned int saved_;
};

TEST(CentringOnWindows, TruncatesWhateverTheRoundingMode) {
  const struct {
    int32_t size;
    int32_t expected;
  } cases[] = {
      {1920, 928}, {1366, 651}, {1365, 650}, {767, 351}, {1080, 508}, {64, 0}, {63, 0},
      {1, -31},    {0, -32},    {-3, -33},   {INT32_MAX, 1073741791},  {INT32_MIN, -1073741856},
  };
  const struct {
    unsigned int mode;
    const char* name;
  } modes[] = {{_RC_NEAR, "nearest"}, {_RC_UP, "up"}, {_RC_DOWN, "down"}, {_RC_CHOP, "toward zero"}};

  ControlWord restore;
  _controlfp(_PC_64, _MCW_PC);  // the start routine's precision
  for (const auto& m : modes) {
    _controlfp(m.mode, _MCW_RC);
    for (const auto& c : cases) {
      EXPECT_EQ(overlay::CentredCoordinate(c.size, 2.0, 32.0), c.expected) << m.name << ", size " << c.size;
    }
    EXPECT_EQ(_controlfp(0, 0) & _MCW_RC, m.mode) << "the rounding mode must be left as it was";
  }
}

}  // namespace
