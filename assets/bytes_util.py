"""Little-endian packing helpers shared by the container and own-data writers."""
import struct


def i32(v: int) -> bytes:
    return struct.pack("<i", v if v < 0x80000000 else v - 0x100000000)


def u32(v: int) -> bytes:
    return struct.pack("<I", v & 0xFFFFFFFF)


def i16(v: int) -> bytes:
    return struct.pack("<h", v if v < 0x8000 else v - 0x10000)


def counted(data: bytes) -> bytes:
    """A bytes field: u32 count, then the bytes."""
    return u32(len(data)) + data


def gbk(text: str) -> bytes:
    return text.encode("gbk")
