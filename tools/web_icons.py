#!/usr/bin/env python3
"""Draws the installable page's icons (a sight on a dark ground) as PNG files:
    python3 tools/web_icons.py OUT_FOLDER
writes icon-192.png and icon-512.png. The shapes stay inside the middle 80 %, so a phone that
crops icons to a circle ("maskable") keeps all of the sight."""

import math
import pathlib
import struct
import sys
import zlib

GROUND = (16, 20, 24)
SIGHT = (240, 160, 32)


def pixel(x, y, size):
    c = (size - 1) / 2
    dx, dy = (x - c) / size, (y - c) / size
    r = math.hypot(dx, dy)
    line = 0.022
    ring = abs(r - 0.26) < line
    cross = (abs(dx) < line / 1.5 or abs(dy) < line / 1.5) and 0.08 < r < 0.36
    dot = r < 0.035
    return SIGHT if ring or cross or dot else GROUND


def png(size):
    rows = b"".join(b"\0" + bytes(v for x in range(size) for v in pixel(x, y, size)) for y in range(size))
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    header = struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")


def main():
    if len(sys.argv) != 2:
        print("usage: web_icons.py OUT_FOLDER", file=sys.stderr)
        return 2
    out = pathlib.Path(sys.argv[1])
    out.mkdir(parents=True, exist_ok=True)
    for size in (192, 512):
        (out / f"icon-{size}.png").write_bytes(png(size))
    return 0


if __name__ == "__main__":
    sys.exit(main())
