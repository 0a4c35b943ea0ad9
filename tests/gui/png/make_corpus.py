#!/usr/bin/env python3
"""Writes the PNG test corpus of this folder: valid files and broken ones (truncated, bad CRC, palette,
16-bit, interlaced, huge dimensions...). Run from anywhere; the files land beside this script."""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
SIG = bytes([137, 80, 78, 71, 13, 10, 26, 10])


def chunk(kind, data, crc=None):
    c = zlib.crc32(kind + data) & 0xFFFFFFFF if crc is None else crc
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", c)


def ihdr(w, h, depth=8, ctype=6, comp=0, filt=0, interlace=0):
    return chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, depth, ctype, comp, filt, interlace))


def raw_rows(rows, filters=None):
    out = b""
    for i, row in enumerate(rows):
        out += bytes([filters[i] if filters else 0]) + bytes(row)
    return out


def png(w, h, rows, ctype=6, extra_before=b"", filters=None, idat_split=1, depth=8, interlace=0, end=True):
    data = zlib.compress(raw_rows(rows, filters))
    parts = [data[i * len(data) // idat_split:(i + 1) * len(data) // idat_split] for i in range(idat_split)]
    body = SIG + ihdr(w, h, depth, ctype, 0, 0, interlace) + extra_before
    body += b"".join(chunk(b"IDAT", p) for p in parts)
    if end:
        body += chunk(b"IEND", b"")
    return body


def filtered_rows(rows, bpp):
    """Applies filter type (row index mod 5) to each row; returns the filtered rows and filter list."""
    out, types, prev = [], [], [0] * len(rows[0])
    for y, row in enumerate(rows):
        t = y % 5
        f = []
        for i, x in enumerate(row):
            a = row[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if t == 0:
                p = 0
            elif t == 1:
                p = a
            elif t == 2:
                p = b
            elif t == 3:
                p = (a + b) // 2
            else:
                pp = a + b - c
                pa, pb, pc = abs(pp - a), abs(pp - b), abs(pp - c)
                p = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
            f.append((x - p) & 255)
        out.append(f)
        types.append(t)
        prev = row
    return out, types


def write(name, data):
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data)


def main():
    write("valid_white_rgb.png", png(1, 1, [[255, 255, 255]], ctype=2))
    write("valid_half_red_rgba.png", png(1, 1, [[255, 0, 0, 128]]))
    write("valid_grey128_rgb.png", png(2, 1, [[128, 128, 128, 0, 0, 0]], ctype=2))
    write("valid_gamma_22.png", png(1, 1, [[128, 128, 128]], ctype=2,
                                     extra_before=chunk(b"gAMA", struct.pack(">I", 45455))))
    grad = [[(x * 16 + y * 8) & 255 for x in range(7) for _ in range(4)] for y in range(10)]
    for row in grad:
        for i in range(3, len(row), 4):
            row[i] = 255
    frows, ftypes = filtered_rows(grad, 4)
    write("valid_all_filters.png", png(7, 10, frows, filters=ftypes))
    write("valid_split_idat_text.png", png(7, 10, frows, filters=ftypes, idat_split=3,
                                            extra_before=chunk(b"tEXt", b"Comment\0corpus")))
    good = png(7, 10, frows, filters=ftypes)
    bad_crc = bytearray(good)
    idat = bad_crc.find(b"IDAT")
    length = struct.unpack(">I", bad_crc[idat - 4:idat])[0]
    bad_crc[idat + 4 + length] ^= 0xFF
    write("bad_crc_idat.png", bytes(bad_crc))
    write("no_iend.png", png(7, 10, frows, filters=ftypes, end=False))
    write("truncated_in_idat.png", good[:idat + 4 + length // 2])
    write("truncated_in_header.png", good[:20])
    write("truncated_signature.png", good[:5])
    write("bad_signature.png", b"\x89PNX" + good[4:])
    write("not_a_png.txt.png", b"hello, this is text\n")
    write("first_chunk_not_ihdr.png", SIG + chunk(b"gAMA", struct.pack(">I", 45455)) + good[8:])
    write("palette.png", SIG + ihdr(1, 1, 8, 3) + chunk(b"PLTE", b"\xff\x00\x00") +
          chunk(b"IDAT", zlib.compress(b"\x00\x00")) + chunk(b"IEND", b""))
    write("depth16.png", SIG + ihdr(1, 1, 16, 6) + chunk(b"IDAT", zlib.compress(b"\x00" + b"\xff" * 8)) +
          chunk(b"IEND", b""))
    write("interlaced.png", SIG + ihdr(1, 1, 8, 6, 0, 0, 1) + chunk(b"IDAT", zlib.compress(b"\x00\xff\xff\xff\xff")) +
          chunk(b"IEND", b""))
    write("zero_width.png", SIG + ihdr(0, 1, 8, 6) + chunk(b"IDAT", zlib.compress(b"\x00")) + chunk(b"IEND", b""))
    write("huge_dimensions.png", SIG + ihdr(0x7FFFFFFF, 0x7FFFFFFF, 8, 6) +
          chunk(b"IDAT", zlib.compress(b"\x00" * 64)) + chunk(b"IEND", b""))
    write("short_data_for_size.png", SIG + ihdr(4000, 4000, 8, 6) +
          chunk(b"IDAT", zlib.compress(b"\x00" * 64)) + chunk(b"IEND", b""))
    split = png(7, 10, frows, filters=ftypes, idat_split=2)
    second = split.rfind(b"IDAT") - 4
    write("chunk_between_idat.png", split[:second] + chunk(b"tEXt", b"a\0b") + split[second:])
    write("zlib_garbage.png", SIG + ihdr(2, 2, 8, 6) + chunk(b"IDAT", b"\x78\x9c" + b"\xff" * 40) + chunk(b"IEND", b""))
    write("bad_filter_type.png", png(1, 1, [[1, 2, 3, 255]], filters=[7]))
    write("too_few_rows.png", SIG + ihdr(2, 3, 8, 6) + chunk(b"IDAT", zlib.compress(raw_rows([[0] * 8]))) +
          chunk(b"IEND", b""))
    write("no_idat.png", SIG + ihdr(2, 2, 8, 6) + chunk(b"IEND", b""))
    write("chunk_length_overflow.png", SIG + ihdr(2, 2, 8, 6) + struct.pack(">I", 0xFFFFFFF0) + b"IDAT" + b"\0" * 16)


if __name__ == "__main__":
    main()
