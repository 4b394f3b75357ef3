"""The program's icon: a red chicken facing left, drawn from simple shapes on a
32 x 32 grid (x to the right, y down, in pixels; the square is 0..32).

Change a shape here and run generate.py; the figure is one flat red and its edges
are smoothed by sampling each pixel SAMPLES x SAMPLES times."""
import math

SIZE = 32
RED = (216, 30, 6)
SAMPLES = 8
GAP = 0.7  # width of the see-through lines that set the parts apart

# The parts, as (centre x, centre y, radius x, radius y) ellipses or polygons.
BODY = (19.0, 20.5, 13.0, 10.0)          # runs out to the right edge
TAIL = [(24.0, 13.0), (27.0, 4.0), (29.5, 5.0), (32.0, 9.0), (32.0, 18.0)]
HEAD = (10.0, 10.5, 5.5, 5.5)
EYE = (8.8, 9.2, 1.0, 1.0)               # a hole
COMB = [(7.6, 4.4, 1.9, 1.9), (10.3, 3.4, 2.0, 2.0), (13.0, 4.4, 1.9, 1.9)]
BEAK = [(0.6, 11.2), (5.5, 8.6), (5.5, 13.6)]   # pointing left
WATTLE = (5.0, 16.0, 1.7, 2.5)
WING = (21.0, 19.5, 6.5, 4.0, 0.30)     # ellipse drawn as an outline inside the body
LEGS = [((16.0, 29.0), (15.0, 32.0)), ((22.0, 29.5), (23.0, 32.0))]


def _in_ellipse(x, y, e, grow=0.0):
    cx, cy, rx, ry = e[:4]
    return ((x - cx) / (rx + grow)) ** 2 + ((y - cy) / (ry + grow)) ** 2 <= 1.0


def _in_polygon(x, y, pts):
    inside = False
    j = len(pts) - 1
    for i in range(len(pts)):
        xi, yi = pts[i]
        xj, yj = pts[j]
        if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
            inside = not inside
        j = i
    return inside


def _near_segment(x, y, a, b, half_width):
    (ax, ay), (bx, by) = a, b
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(x - ax - t * dx, y - ay - t * dy) <= half_width


def _on_wing_line(x, y):
    cx, cy, rx, ry, angle = WING
    c, s = math.cos(angle), math.sin(angle)
    u = (x - cx) * c + (y - cy) * s
    v = -(x - cx) * s + (y - cy) * c
    r = math.hypot(u / rx, v / ry)
    # distance to the ellipse, roughly, in pixels
    return abs(r - 1.0) * min(rx, ry) <= GAP / 2


def covered(x, y) -> bool:
    head = _in_ellipse(x, y, HEAD)
    if head:
        return not _in_ellipse(x, y, EYE)
    # Comb, beak and wattle stay a gap's width away from the head.
    beside_head = _in_ellipse(x, y, HEAD, GAP)
    if any(_in_ellipse(x, y, c) for c in COMB) or _in_polygon(x, y, BEAK) \
            or _in_ellipse(x, y, WATTLE):
        return not beside_head
    if _in_ellipse(x, y, BODY) or _in_polygon(x, y, TAIL):
        # The neck line sets the head off the body; the wing is an outline.
        return not beside_head and not _on_wing_line(x, y)
    if any(_near_segment(x, y, a, b, 0.9) for a, b in LEGS):
        return True
    return False


def alpha_map():
    """32 x 32 coverage values 0..255, top row first."""
    out = []
    n = SAMPLES * SAMPLES
    for py in range(SIZE):
        for px in range(SIZE):
            hits = 0
            for j in range(SAMPLES):
                for i in range(SAMPLES):
                    if covered(px + (i + 0.5) / SAMPLES, py + (j + 0.5) / SAMPLES):
                        hits += 1
            out.append((hits * 255 + n // 2) // n)
    return out
