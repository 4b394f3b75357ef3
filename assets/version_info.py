"""The version block (RT_VERSION resource 1) written as raw bytes, so that the fixed
part holds exactly our values (a resource compiler writes its own structure version
and flags mask)."""
import struct

FILE_VERSION = (1, 0, 0, 0)
PRODUCT_VERSION = (1, 0, 0, 0)
STRING_TABLE = "080404B0"  # Chinese (PRC), UTF-16
TRANSLATION = (0x0804, 0x04B0)

# Keys in the order the block lists them.
STRINGS = [
    ("FileVersion", "1.0.0.0"),
    ("FileDescription", "瞄点浮窗"),
    ("ProductName", "瞄点浮窗"),
    ("ProductVersion", "1.0.0.0"),
    ("CompanyName", "墨舟  联系方式：见项目说明"),
    ("Comments", "瞄点浮窗"),
]


def _pad4(data: bytes) -> bytes:
    return data + b"\0" * (-len(data) % 4)


def _block(key: str, value: bytes, value_length: int, is_text: bool, children=()) -> bytes:
    """One version block: length, value length, type, key, value, children; each
    part starts on a 4-byte boundary (the blocks themselves start on one)."""
    head_rest = struct.pack("<HH", value_length, 1 if is_text else 0) + key.encode("utf-16-le") + b"\0\0"
    body = _pad4(b"\0\0" + head_rest)[2:]  # the length word is added below
    if value:
        body = _pad4(b"\0\0" + body + value)[2:] if children else body + value
    for child in children:
        body = _pad4(b"\0\0" + body)[2:] + child
    return struct.pack("<H", len(body) + 2) + body


def _version_words(v):
    return ((v[0] << 16) | v[1], (v[2] << 16) | v[3])


def fixed_part() -> bytes:
    fms, fls = _version_words(FILE_VERSION)
    pms, pls = _version_words(PRODUCT_VERSION)
    return struct.pack("<13I",
                       0xFEEF04BD,  # signature
                       0,           # structure version
                       fms, fls, pms, pls,
                       0,           # file flags mask
                       0,           # file flags
                       4,           # VOS__WINDOWS32
                       1,           # VFT_APP
                       0,           # subtype
                       0, 0)        # date


def build() -> bytes:
    strings = []
    for key, text in STRINGS:
        value = text.encode("utf-16-le") + b"\0\0"
        strings.append(_block(key, value, len(value) // 2, True))
    table = _block(STRING_TABLE, b"", 0, True, strings)
    string_info = _block("StringFileInfo", b"", 0, True, [table])
    var = _block("Translation", struct.pack("<HH", *TRANSLATION), 4, False)
    var_info = _block("VarFileInfo", b"", 0, True, [var])
    return _block("VS_VERSION_INFO", fixed_part(), 52, False, [string_info, var_info])
