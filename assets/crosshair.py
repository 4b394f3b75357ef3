"""The crosshair image: 200 x 200 straight RGBA, four red bars with an open centre.

The bars' edges lie on quarter pixels; the edge pixels carry the coverage as alpha.
Every pixel is listed here as a rectangle of one colour, so the table is the image."""

WIDTH = HEIGHT = 200

# (R, G, B, A), number of pixels, rectangles as inclusive (x0, x1, y0, y1)
PIXEL_TABLE = [
    ((216, 30, 6, 255), 1725, [(97, 101, 0, 84), (97, 101, 111, 196),
                               (0, 86, 97, 101), (113, 199, 97, 101)]),
    ((215, 29, 5, 192), 181, [(102, 102, 0, 84), (102, 102, 111, 196),
                              (97, 101, 85, 85), (97, 101, 197, 197)]),
    ((216, 28, 5, 144), 2, [(102, 102, 85, 85), (102, 102, 197, 197)]),
    ((219, 28, 4, 63), 179, [(0, 86, 96, 96), (113, 199, 96, 96), (97, 101, 110, 110)]),
    ((215, 28, 4, 64), 10, [(87, 87, 97, 101), (112, 112, 97, 101)]),
    ((215, 30, 6, 128), 174, [(0, 86, 102, 102), (113, 199, 102, 102)]),
    ((223, 16, 0, 16), 2, [(87, 87, 96, 96), (112, 112, 96, 96)]),
    ((215, 24, 0, 32), 2, [(87, 87, 102, 102), (112, 112, 102, 102)]),
    ((218, 27, 5, 48), 1, [(102, 102, 110, 110)]),
]
TRANSPARENT_COUNT = 37724


def pixels() -> bytes:
    """The image as straight RGBA rows, top row first."""
    buf = bytearray(WIDTH * HEIGHT * 4)
    owner = [None] * (WIDTH * HEIGHT)
    for colour, count, rects in PIXEL_TABLE:
        n = 0
        for x0, x1, y0, y1 in rects:
            for y in range(y0, y1 + 1):
                for x in range(x0, x1 + 1):
                    i = y * WIDTH + x
                    if owner[i] is not None:
                        raise ValueError("pixel (%d, %d) listed twice" % (x, y))
                    owner[i] = colour
                    buf[i * 4:i * 4 + 4] = bytes(colour)
                    n += 1
        if n != count:
            raise ValueError("colour %r covers %d pixels, not %d" % (colour, n, count))
    if owner.count(None) != TRANSPARENT_COUNT:
        raise ValueError("transparent pixel count is %d" % owner.count(None))
    return bytes(buf)
