"""The title-bar logo: 48 x 48, a red ring with four ticks on a dark square."""
import math

SIZE = 48
BACKGROUND = (36, 38, 46)
RED = (216, 30, 6)
SAMPLES = 4  # per axis, for smooth edges


def _covered(x, y):
    cx = cy = SIZE / 2
    d = math.hypot(x - cx, y - cy)
    if 13.0 <= d <= 16.5:
        return True          # ring
    if d <= 2.0:
        return True          # centre dot
    ax, ay = abs(x - cx), abs(y - cy)
    if ay <= 1.5 and 9.0 <= ax <= 21.0:
        return True          # horizontal ticks through the ring
    if ax <= 1.5 and 9.0 <= ay <= 21.0:
        return True          # vertical ticks
    return False


def pixels() -> bytes:
    out = bytearray()
    n = SAMPLES * SAMPLES
    for py in range(SIZE):
        for px in range(SIZE):
            hits = sum(_covered(px + (i + 0.5) / SAMPLES, py + (j + 0.5) / SAMPLES)
                       for i in range(SAMPLES) for j in range(SAMPLES))
            t = hits / n
            out += bytes(round(RED[c] * t + BACKGROUND[c] * (1 - t)) for c in range(3))
    return bytes(out)
