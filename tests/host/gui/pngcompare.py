#!/usr/bin/env python3
"""Reads the 8-bit RGBA/RGB PNG files our tools write, compares two of them, or reads pixels.

  pngcompare.py diff A.png B.png TOLERANCE MAXPIXELS   exit 1 when more than MAXPIXELS pixels differ
                                                       by more than TOLERANCE in a channel
  pngcompare.py pixel A.png X Y                        prints "R G B"
  pngcompare.py crop A.png OUT.png X Y W H             writes the W x H rectangle at (X, Y) of A
  pngcompare.py mean A.png X Y W H                     prints the mean "R G B" of that rectangle
"""
import struct
import sys
import zlib


def read_png(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise SystemExit(f"{path}: not a PNG")
    pos, idat, width, height, channels = 8, b"", 0, 0, 4
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            if depth != 8 or colour not in (2, 6):
                raise SystemExit(f"{path}: unsupported PNG")
            channels = 4 if colour == 6 else 3
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, prev, at = [], bytearray(stride), 0
    for _ in range(height):
        f = raw[at]
        line = bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = prev[i]
            c = prev[i - channels] if i >= channels else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    return width, height, channels, rows


def write_png(path, width, height, channels, rows):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
    header = struct.pack(">IIBBBBB", width, height, 8, 6 if channels == 4 else 2, 0, 0, 0)
    raw = b"".join(b"\x00" + bytes(row) for row in rows)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
                  + chunk(b"IEND", b""))


def main():
    if sys.argv[1] == "pixel":
        w, h, ch, rows = read_png(sys.argv[2])
        x, y = int(sys.argv[3]), int(sys.argv[4])
        p = rows[y][x * ch:x * ch + 3]
        print(p[0], p[1], p[2])
        return 0
    if sys.argv[1] == "crop":
        w, h, ch, rows = read_png(sys.argv[2])
        x, y, cw, chh = (int(v) for v in sys.argv[4:8])
        if x < 0 or y < 0 or cw <= 0 or chh <= 0 or x + cw > w or y + chh > h:
            raise SystemExit(f"crop {cw}x{chh} at ({x}, {y}) is outside the {w}x{h} picture")
        write_png(sys.argv[3], cw, chh, ch, [r[x * ch:(x + cw) * ch] for r in rows[y:y + chh]])
        return 0
    if sys.argv[1] == "mean":
        w, h, ch, rows = read_png(sys.argv[2])
        x, y, cw, chh = (int(v) for v in sys.argv[3:7])
        if x < 0 or y < 0 or cw <= 0 or chh <= 0 or x + cw > w or y + chh > h:
            raise SystemExit(f"{cw}x{chh} at ({x}, {y}) is outside the {w}x{h} picture")
        sums = [0, 0, 0]
        for r in rows[y:y + chh]:
            for i in range(x, x + cw):
                for k in range(3):
                    sums[k] += r[i * ch + k]
        print(*(round(v / (cw * chh)) for v in sums))
        return 0
    if sys.argv[1] == "diff":
        wa, ha, ca, ra = read_png(sys.argv[2])
        wb, hb, cb, rb = read_png(sys.argv[3])
        tolerance, allowed = int(sys.argv[4]), int(sys.argv[5])
        if (wa, ha) != (wb, hb):
            print(f"sizes differ: {wa}x{ha} and {wb}x{hb}")
            return 1
        over, total, worst = 0, 0, 0
        for y in range(ha):
            la, lb = ra[y], rb[y]
            for x in range(wa):
                d = max(abs(la[x * ca + k] - lb[x * cb + k]) for k in range(3))
                total += d
                worst = max(worst, d)
                if d > tolerance:
                    over += 1
        print(f"pixels over {tolerance}: {over} of {wa * ha}, largest difference {worst}, "
              f"mean {total / (wa * ha):.3f}")
        return 1 if over > allowed else 0
    raise SystemExit(__doc__)


if __name__ == "__main__":
    sys.exit(main())
