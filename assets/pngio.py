"""Small PNG writer and reader (zlib only) for the program's generated images."""
import struct
import zlib

SIGNATURE = b"\x89PNG\r\n\x1a\n"

# zlib levels 2 to 5 give the header 78 5E, which is what the program's images carry.
ZLIB_LEVEL = 4


def _chunk(kind: bytes, data: bytes) -> bytes:
    crc = zlib.crc32(kind + data) & 0xFFFFFFFF
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", crc)


def _sub_filter(row: bytes, bpp: int) -> bytes:
    out = bytearray(row)
    for i in range(len(row) - 1, bpp - 1, -1):
        out[i] = (row[i] - row[i - bpp]) & 0xFF
    return bytes(out)


def write_rgba(width: int, height: int, rgba: bytes) -> bytes:
    """8-bit RGBA PNG, filter Sub on every line, one IDAT, no ancillary chunk."""
    assert len(rgba) == width * height * 4
    raw = bytearray()
    stride = width * 4
    for y in range(height):
        raw.append(1)
        raw += _sub_filter(rgba[y * stride:(y + 1) * stride], 4)
    ihdr = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (SIGNATURE + _chunk(b"IHDR", ihdr)
            + _chunk(b"IDAT", zlib.compress(bytes(raw), ZLIB_LEVEL))
            + _chunk(b"IEND", b""))


def write_palette(width: int, height: int, depth: int, palette, indices) -> bytes:
    """Palette PNG of bit depth 1, 2, 4 or 8; palette entries are (r, g, b, a).

    A tRNS chunk is written only up to the last entry that is not opaque."""
    assert depth in (1, 2, 4, 8) and len(palette) <= (1 << depth)
    assert len(indices) == width * height
    per_byte = 8 // depth
    raw = bytearray()
    for y in range(height):
        raw.append(0)
        row = indices[y * width:(y + 1) * width]
        for i in range(0, width, per_byte):
            byte = 0
            for k in range(per_byte):
                v = row[i + k] if i + k < width else 0
                assert v < len(palette)
                byte |= v << (8 - depth * (k + 1))
            raw.append(byte)
    ihdr = struct.pack(">IIBBBBB", width, height, depth, 3, 0, 0, 0)
    plte = b"".join(bytes(p[:3]) for p in palette)
    alphas = [p[3] for p in palette]
    last = max((i for i, a in enumerate(alphas) if a != 255), default=-1)
    out = SIGNATURE + _chunk(b"IHDR", ihdr) + _chunk(b"PLTE", plte)
    if last >= 0:
        out += _chunk(b"tRNS", bytes(alphas[:last + 1]))
    return (out + _chunk(b"IDAT", zlib.compress(bytes(raw), ZLIB_LEVEL))
            + _chunk(b"IEND", b""))


class PngError(Exception):
    pass


def read_chunks(data: bytes):
    if data[:8] != SIGNATURE:
        raise PngError("no PNG signature")
    pos = 8
    chunks = []
    while pos < len(data):
        if pos + 12 > len(data):
            raise PngError("chunk header beyond the end")
        (length,) = struct.unpack_from(">I", data, pos)
        kind = data[pos + 4:pos + 8]
        body = data[pos + 8:pos + 8 + length]
        if len(body) != length or pos + 12 + length > len(data):
            raise PngError("chunk body beyond the end")
        (crc,) = struct.unpack_from(">I", data, pos + 8 + length)
        if crc != zlib.crc32(kind + body) & 0xFFFFFFFF:
            raise PngError("bad CRC in %r" % kind)
        chunks.append((kind, body))
        pos += 12 + length
        if kind == b"IEND":
            break
    if pos != len(data):
        raise PngError("bytes after IEND")
    return chunks


def _paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def decode(data: bytes):
    """Decodes a non-interlaced PNG into (width, height, straight RGBA bytes, filters)."""
    chunks = read_chunks(data)
    if not chunks or chunks[0][0] != b"IHDR":
        raise PngError("IHDR is not first")
    width, height, depth, ctype, comp, filt, interlace = struct.unpack(">IIBBBBB", chunks[0][1])
    if comp or filt or interlace:
        raise PngError("unsupported compression, filter or interlace")
    palette, trns = None, b""
    idat = b""
    for kind, body in chunks[1:]:
        if kind == b"PLTE":
            palette = [tuple(body[i:i + 3]) for i in range(0, len(body), 3)]
        elif kind == b"tRNS":
            trns = body
        elif kind == b"IDAT":
            idat += body
    channels = {6: 4, 2: 3, 0: 1, 4: 2, 3: 1}[ctype]
    bits = channels * depth
    bpp = max(1, bits // 8)
    stride = (width * bits + 7) // 8
    raw = zlib.decompress(idat)
    if len(raw) != height * (stride + 1):
        raise PngError("image data has the wrong length")
    out = bytearray()
    filters = []
    prev = bytearray(stride)
    for y in range(height):
        ftype = raw[y * (stride + 1)]
        filters.append(ftype)
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if ftype == 1:
                line[i] = (line[i] + a) & 0xFF
            elif ftype == 2:
                line[i] = (line[i] + b) & 0xFF
            elif ftype == 3:
                line[i] = (line[i] + ((a + b) >> 1)) & 0xFF
            elif ftype == 4:
                line[i] = (line[i] + _paeth(a, b, c)) & 0xFF
            elif ftype != 0:
                raise PngError("unknown filter %d" % ftype)
        prev = line
        if ctype == 6 and depth == 8:
            out += line
        elif ctype == 3:
            if palette is None:
                raise PngError("palette image without PLTE")
            per_byte = 8 // depth
            for x in range(width):
                byte = line[x // per_byte]
                idx = (byte >> (8 - depth * (x % per_byte + 1))) & ((1 << depth) - 1)
                if idx >= len(palette):
                    raise PngError("index outside the palette")
                alpha = trns[idx] if idx < len(trns) else 255
                out += bytes(palette[idx]) + bytes([alpha])
        else:
            raise PngError("colour type %d depth %d not handled" % (ctype, depth))
    return width, height, bytes(out), filters
