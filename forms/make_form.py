"""Builds the start window's window-template archive.

build_archive(picture_own_data, windowex_own_data) returns the archive's bytes: one
window (0x52010001) with three units - the window itself, the picture control and the
window-skin control - whose own property data are the two given byte strings.
"""

import struct

WINDOW_NUMBER = 0x52010001
WINDOW_SLOT = 0x026BFD60
CARRIED_VALUE = 0x0262CFB0
HANDLER_SET_NUMBER = 0x19013DBD

WINDOW_UNIT = 0x06010000
PICTURE_UNIT = 0x16013DC2
WINDOWEX_UNIT = 0x16013DC1

TYPE_WINDOW = 0x00010001
TYPE_WINDOWEX = 0x00020001
TYPE_PICTUREEX = 0x00020004

# Handler offset of the created handler from the handler base; event 0 is "created".
CREATED_EVENT = 0
CREATED_HANDLER_OFFSET = 0x2F

FLAG_VISIBLE = 1


def _u32(v: int) -> bytes:
    return struct.pack("<I", v & 0xFFFFFFFF)


def _i32(v: int) -> bytes:
    return struct.pack("<i", v)


def _zero_ended(text: str) -> bytes:
    return text.encode("gbk") + b"\0"


def _counted(text: str) -> bytes:
    b = text.encode("gbk")
    return _u32(len(b)) + b


def unit_body(type_number: int, name: str, left: int, top: int, width: int, height: int,
              flags: int, events: list, own_data: bytes = b"") -> bytes:
    """One unit record body: the common head, then the type's own property data."""
    head = bytearray()
    head += _u32(type_number)
    head += _u32(0)                 # event-source unit
    head += bytes(16)               # reserved
    head += _zero_ended(name)
    head += _zero_ended("")         # comment
    head += _u32(0)                 # object slot
    head += _i32(left) + _i32(top) + _i32(width) + _i32(height)
    head += _u32(0)                 # cursor slot
    head += _u32(0)                 # parent unit
    head += _u32(0)                 # child count
    head += _u32(4) + _u32(0)       # mouse-pointer data: kind 0, the class's pointer
    head += _zero_ended("")         # tag
    head += _u32(0)                 # reserved
    head += _u32(flags)
    head += _u32(0)                 # tab order
    head += _u32(len(events))
    for event, offset in events:
        head += _u32(event) + _u32(offset)
    head += bytes(20)               # reserved
    return bytes(head) + own_data


def unit_list(units: list) -> bytes:
    """units: (unit number, body) pairs -> numbers, record offsets, records."""
    numbers = b"".join(_u32(n) for n, _ in units)
    offsets = bytearray()
    records = bytearray()
    for _, body in units:
        offsets += _u32(len(records))
        records += _u32(len(body)) + body
    return numbers + bytes(offsets) + bytes(records)


def build_archive(picture_own_data: bytes, windowex_own_data: bytes) -> bytes:
    units = [
        (WINDOW_UNIT, unit_body(TYPE_WINDOW, "", 50, 50, 377, 250, FLAG_VISIBLE,
                                [(CREATED_EVENT, CREATED_HANDLER_OFFSET)])),
        (PICTURE_UNIT, unit_body(TYPE_PICTUREEX, "图片框EX1", 144, 96, 64, 64, 0, [],
                                 bytes(picture_own_data))),
        (WINDOWEX_UNIT, unit_body(TYPE_WINDOWEX, "窗口EX1", 0, 0, 48, 48, 0, [],
                                  bytes(windowex_own_data))),
    ]
    listing = unit_list(units)
    record = (_u32(CARRIED_VALUE) + _u32(HANDLER_SET_NUMBER) + _counted("") + _counted("")
              + _u32(len(units)) + _u32(len(listing)) + listing)
    table = _u32(WINDOW_NUMBER) + _u32(WINDOW_SLOT)
    return _u32(len(table)) + table + record


if __name__ == "__main__":
    import sys
    if len(sys.argv) != 4:
        sys.exit("usage: make_form.py PICTURE_OWN_DATA WINDOWEX_OWN_DATA OUTPUT")
    with open(sys.argv[1], "rb") as f:
        picture = f.read()
    with open(sys.argv[2], "rb") as f:
        windowex = f.read()
    with open(sys.argv[3], "wb") as f:
        f.write(build_archive(picture, windowex))
