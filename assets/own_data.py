"""Own property data of the two UI-kit controls: a 12-byte header, then the type's
fields in a fixed order, packed and little-endian."""
from bytes_util import counted, i16, i32, u32

FORMAT_VERSION = 0xFF3F  # 65343


def header() -> bytes:
    return u32(FORMAT_VERSION) + u32(0) + u32(0)  # version, reserved, owning tab page


def picture_ex(image: bytes, skin: bytes) -> bytes:
    return b"".join([
        header(),
        i32(1),            # draw mode: stretch
        i32(0),            # frame count (replaced at load)
        i32(1),            # current frame
        i16(0),            # animate
        counted(image),    # the crosshair PNG
        counted(skin),     # skin container
        i16(1),            # picture visible
        i32(255),          # opacity
        i32(0),            # corner radius
        counted(b""),      # cursor material
        i16(0),            # picture disabled
        i32(0),            # skin source: this block's skin field
    ])


def window_ex(caption_buttons: bytes, title_font: bytes, logo: bytes) -> bytes:
    builtin_skin = i32(100)  # selects the kit's built-in window skin / no picture
    fields = [
        i32(3),                  # 0 border type
        i32(0x96808080),         # 1 skin-layer colour
        i32(0x8CFFFFFF),         # 2 skin-layer colour
        counted(builtin_skin),   # 3 frame skin
        counted(builtin_skin),   # 4 window body picture
        i32(0),                  # 5 body picture drawing mode
        counted(caption_buttons),  # 6 caption-button skins
        i16(0),                  # 7 caption-button flag
        i16(0),                  # 8 caption-button flag
        i16(0),                  # 9 caption-button flag
        i16(0),                  # 10 resizing by the edges
        i32(1),                  # 11 mouse handling mode
        i16(0),                  # 12 title-bar height rule
        i32(0),                  # 13 maximise area
        i16(1),                  # 14 layered
        i32(255),                # 15 constant alpha
        counted(title_font),     # 16 title font
        i32(0),                  # 17 title text colour
        i16(1),                  # 18 skin layer visible
        i32(0),                  # 19 skin layer opacity
        i32(-1),                 # 20 smallest tracking width
        i32(-1),                 # 21 smallest tracking height
        i32(-1),                 # 22 largest tracking width
        i32(-1),                 # 23 largest tracking height
        counted(logo),           # 24 logo
        b"\0",                   # 25 title text: empty
        counted(b""),            # 26 mouse pointers
        i16(0),                  # 27 disabled
        i32(18),                 # 28 caption-button fade interval
        counted(b""),            # 29 first skin list
        counted(b""),            # 30 second skin list
        i32(0),                  # 31 frame skin index
        i32(0),                  # 32 body picture index
        i32(0),                  # 33 caption-button setting
        i16(0),                  # 34 sub-component mode
    ]
    assert len(fields) == 35
    return header() + b"".join(fields)
