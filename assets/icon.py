"""The program icon: one 32 x 32 image of 32 bits per pixel, as an icon resource
image (BITMAPINFOHEADER, BGRA rows bottom-up, AND mask), an icon group and an
.ico file."""
import struct

import chicken

WIDTH = HEIGHT = 32
IMAGE_NUMBER = 3  # the icon resource number that the group names


def rgba():
    """Straight RGBA, top row first."""
    out = bytearray()
    for a in chicken.alpha_map():
        out += bytes(chicken.RED) + bytes([a]) if a else b"\0\0\0\0"
    return bytes(out)


def icon_image() -> bytes:
    pixels = rgba()
    header = struct.pack("<IiiHHIIiiII", 40, WIDTH, HEIGHT * 2, 1, 32, 0, WIDTH * HEIGHT * 4,
                         0, 0, 0, 0)
    colour = bytearray()
    mask = bytearray()
    for y in range(HEIGHT - 1, -1, -1):
        row_mask = 0
        for x in range(WIDTH):
            r, g, b, a = pixels[(y * WIDTH + x) * 4:(y * WIDTH + x) * 4 + 4]
            colour += bytes([b, g, r, a])
            if a == 0:
                row_mask |= 1 << (31 - x)  # 1: transparent in the AND mask
        mask += struct.pack(">I", row_mask)
    out = header + bytes(colour) + bytes(mask)
    assert len(out) == 4264
    return out


def icon_group(image_size: int) -> bytes:
    """Icon directory with one entry that names icon resource IMAGE_NUMBER."""
    return struct.pack("<HHH", 0, 1, 1) + struct.pack(
        "<BBBBHHIH", WIDTH, HEIGHT, 0, 0, 1, 32, image_size, IMAGE_NUMBER)


def ico_file(image: bytes) -> bytes:
    return struct.pack("<HHH", 0, 1, 1) + struct.pack(
        "<BBBBHHII", WIDTH, HEIGHT, 0, 0, 1, 32, len(image), 22) + image


def preview_png(scale=8) -> bytes:
    """An enlarged view over a chequered background, to look at while drawing."""
    import pngio
    pixels = rgba()
    out = bytearray()
    for y in range(HEIGHT * scale):
        for x in range(WIDTH * scale):
            sx, sy = x // scale, y // scale
            r, g, b, a = pixels[(sy * WIDTH + sx) * 4:(sy * WIDTH + sx) * 4 + 4]
            bg = 230 if ((x // 16) + (y // 16)) % 2 else 190
            out += bytes(round(c * a / 255 + bg * (1 - a / 255)) for c in (r, g, b)) + b"\xff"
    return pngio.write_rgba(WIDTH * scale, HEIGHT * scale, bytes(out))
