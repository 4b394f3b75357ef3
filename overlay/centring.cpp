#include "overlay/centring.h"

#include <cstring>

namespace overlay {

int32_t CentredCoordinate(int32_t size, double divisor, double halfSize) {
  const double half = static_cast<double>(size) / divisor;
  const double offset = half - halfSize;
  // A cast truncates toward zero: the compiler switches the FPU to truncation for this
  // one conversion (or uses a truncating instruction), so 650.5 never becomes 651.
  const int64_t whole = static_cast<int64_t>(offset);
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(whole)));
}

double ReadDoubleAt(std::span<const uint8_t> bytes, size_t offset) {
  double value = 0.0;
  if (offset > bytes.size() || bytes.size() - offset < sizeof value) return 0.0;
  std::memcpy(&value, bytes.data() + offset, sizeof value);
  return value;
}

}  // namespace overlay
