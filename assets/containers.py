"""The UI kit's skin and font containers that the program carries.

A skin container: 12-byte signature, format word, body length, then a body that is
a length-prefixed list of three items (state list, info list, integer list)."""
import hashlib

from bytes_util import counted, gbk, i32, u32
import pngio

SIGNATURE = bytes([0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10]) + b"UIKIT-"
FORMAT_WORD = 5
FONT_KIND_WORD = 9

TAG_80 = gbk("素材信息文件头")   # trailer tag followed by a 20-value metrics block
TAG_84 = gbk("skin素材-2")       # trailer tag followed by a 21-value metrics block
assert len(TAG_80) == 14 and len(TAG_84) == 10


def length_prefixed_list(items) -> bytes:
    body = b"".join(counted(item) for item in items)
    return u32(len(body)) + body


def skin_container(states, info_texts, integers) -> bytes:
    body = length_prefixed_list([
        length_prefixed_list(states),
        length_prefixed_list([gbk(t) if isinstance(t, str) else t for t in info_texts]),
        b"".join(i32(v) for v in integers),
    ])
    return SIGNATURE + u32(FORMAT_WORD) + u32(len(body)) + body


def trailer_80(values) -> bytes:
    assert len(values) == 20
    return TAG_80 + b"".join(i32(v) for v in values)


def trailer_84(values) -> bytes:
    assert len(values) == 21
    return TAG_84 + b"".join(i32(v) for v in values)


def image_hash(data: bytes) -> int:
    h = 0
    for b in data:
        h = (h * 31 + b) & 0xFFFFFFFF
    return h


def _identifier(seed: str) -> str:
    return hashlib.md5(seed.encode("ascii")).hexdigest().upper()


def _guid(seed: str) -> str:
    h = _identifier(seed)
    return "%s-%s-%s-%s-%s" % (h[:8], h[8:12], h[12:16], h[16:20], h[20:])


# ---------------------------------------------------------------- picture skin

def picture_skin() -> bytes:
    """Four states; only state 4 (the disabled look) holds anything: a translucent
    grey rounded square with two outlines and content insets of 3."""
    metrics = [
        1,                       # kind: colour figure, rounded corners of radius 3
        0, 0, 0, 0,              # source rectangle: none
        5, 5, 5, 5,              # grid margins
        3, 3, 3, 3,              # content insets
        1,                       # fill mode: solid
        -1,                      # fill style, not used by a solid fill
        0xB4C0C0C0,              # colour A
        0xAAFFFFFF,              # colour B, not used by a solid fill
        0,                       # fill inset
        0xB4808080,              # line 1
        0x96ECECEC,              # line 2
    ]
    states = [b"", b"", b"", trailer_80(metrics)]
    info = ["图片框", "默认颜色图片框", "墨舟", "", _identifier("crosshair picture skin")]
    out = skin_container(states, info, [])
    assert len(out) == 230, len(out)
    return out


# ------------------------------------------------------------- caption buttons

SIZE = 30
TRANSPARENT = (255, 255, 255, 0)
WHITE = (255, 255, 255, 255)
EDGE = (0, 0, 0, 40)            # the faint dark edge around the white glyphs


def _dilate(glyph):
    out = set()
    for x, y in glyph:
        for dx in (-1, 0, 1):
            for dy in (-1, 0, 1):
                out.add((x + dx, y + dy))
    return out - glyph


def _rect(x0, x1, y0, y1):
    return {(x, y) for x in range(x0, x1 + 1) for y in range(y0, y1 + 1)}


def _outline(x0, x1, y0, y1, side, top):
    return _rect(x0, x1, y0, y1) - _rect(x0 + side, x1 - side, y0 + top, y1 - side)


def _minimise_glyph():
    return _rect(10, 19, 17, 18)


def _maximise_glyph():
    return _outline(10, 19, 11, 18, 2, 2)


def _restore_glyph():
    back = _outline(12, 21, 8, 15, 1, 2)
    front_box = _rect(9, 18, 11, 18)
    front = _outline(9, 18, 11, 18, 1, 2)
    return (back - front_box) | front


def _shift(points, d):
    return {(x + d, y + d) for x, y in points}


def _white_button(glyph, background, depth):
    """Glyph in white with a faint dark edge over one background colour."""
    palette = [background, WHITE, EDGE]
    edge = _dilate(glyph)
    idx = []
    for y in range(SIZE):
        for x in range(SIZE):
            idx.append(1 if (x, y) in glyph else 2 if (x, y) in edge else 0)
    return pngio.write_palette(SIZE, SIZE, depth, palette, idx)


def _mix(a, b, t):
    """Straight colour a over b with weight t, as one palette entry."""
    alpha = a[3] * t + b[3] * (1 - t)
    if alpha == 0:
        return (255, 255, 255, 0)
    rgb = tuple(round((a[i] * a[3] * t + b[i] * b[3] * (1 - t)) / alpha) for i in range(3))
    return rgb + (round(alpha),)


def _close_button(background, shift, depth=4):
    """A white cross of two diagonals within columns 10-18, rows 10-18 (before the
    pressed offset), with half-covered pixels beside each diagonal."""
    palette = [background, WHITE, _mix(WHITE, background, 0.5)]
    idx = []
    for y in range(SIZE):
        for x in range(SIZE):
            u, v = x - 10 - shift, y - 10 - shift
            v_idx = 0
            if 0 <= u <= 8 and 0 <= v <= 8:
                d = min(abs(u - v), abs(u - (8 - v)))
                v_idx = 1 if d == 0 else 2 if d == 1 else 0
            idx.append(v_idx)
    return pngio.write_palette(SIZE, SIZE, depth, palette, idx)


BACKGROUNDS_WHITE = [TRANSPARENT, (255, 255, 255, 38), (255, 255, 255, 77)]
BACKGROUNDS_CLOSE = [TRANSPARENT, (212, 64, 39, 255), (166, 42, 21, 255)]


def _group(images):
    """States 1-3 as images (kind 0), state 4 the hash of state 1 (kind -1)."""
    zero = [0] * 20
    entries = [png + trailer_84([0] + zero) for png in images]
    entries.append(u32(image_hash(images[0])) + trailer_84([-1] + zero))
    return entries


def caption_button_images():
    """The twelve button images: {skin name: [group 1 states 1-3, group 2 states 1-3]}."""
    minimise = [_white_button(_shift(_minimise_glyph(), 1 if s == 2 else 0), bg, 2)
                for s, bg in enumerate(BACKGROUNDS_WHITE)]
    maximise = [_white_button(_shift(_maximise_glyph(), 1 if s == 2 else 0), bg,
                              2 if s < 2 else 4)
                for s, bg in enumerate(BACKGROUNDS_WHITE)]
    restore = [_white_button(_shift(_restore_glyph(), 1 if s == 2 else 0), bg, 4)
               for s, bg in enumerate(BACKGROUNDS_WHITE)]
    close = [_close_button(bg, 1 if s == 2 else 0) for s, bg in enumerate(BACKGROUNDS_CLOSE)]
    return {"minimise": [minimise], "maximise": [maximise, restore], "close": [close]}


def caption_buttons() -> bytes:
    """Minimise, maximise and close skins back to back; each has 8 states."""
    images = caption_button_images()
    author = "墨舟-skin"
    out = b""
    for key, name, identity in (("minimise", "最小化按钮-v1", -3),
                                ("maximise", "最大化按钮-v1", -2),
                                ("close", "关闭按钮-v1", -1)):
        groups = images[key]
        states = _group(groups[0])
        states += _group(groups[1]) if len(groups) > 1 else [b""] * 4
        info = ["控制按钮", name, author, "", _guid("crosshair caption " + key)]
        assert len(gbk(name)) == (11 if key == "close" else 13)
        assert len(gbk(author)) == 9 and len(info[4]) == 36
        out += skin_container(states, info, [0, 0, identity])
    # The containers are split at every occurrence of the signature, so it must not
    # appear inside any of them.
    assert out.count(SIGNATURE) == 3
    return out


# ---------------------------------------------------------------- title font

def unicode_ex(text: str) -> bytes:
    units = text.encode("utf-16-le")
    return (b"&#UnicodeEX;" + b"".join(
        b"&#%d;" % int.from_bytes(units[i:i + 2], "little") for i in range(0, len(units), 2)))


def title_font() -> bytes:
    values = [12, 0, 254, 6, 0x00030004, 0x00FFFFFF, 235]
    out = SIGNATURE + u32(FONT_KIND_WORD) + unicode_ex("宋体")
    for v in values:
        piece = i32(v)
        assert 0x7C not in piece  # the byte separates the values
        out += b"|" + piece
    assert len(out) == 79, len(out)
    return out
