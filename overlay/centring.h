#pragma once
// Where a square control of a fixed half size lands when it is centred on a screen
// dimension, and the reading of the reals that it uses from the constant block.
#include <cstddef>
#include <cstdint>
#include <span>

namespace overlay {

// size / divisor - halfSize, computed in doubles and truncated toward zero to a 64-bit
// integer whatever rounding mode is in force; the low 32 bits are the coordinate.
// With divisor 2.0 and halfSize 32.0: 1365 -> 650 (650.5 truncated), 63 -> 0, 0 -> -32.
int32_t CentredCoordinate(int32_t size, double divisor, double halfSize);

// The 8-byte IEEE double at `offset` of `bytes`, which need not be aligned.
// Returns 0.0 when the value does not lie wholly inside `bytes`.
double ReadDoubleAt(std::span<const uint8_t> bytes, size_t offset);

}  // namespace overlay
