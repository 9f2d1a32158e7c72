#!/usr/bin/env python3
"""Makes the edge arrow's eight pictures (assets/cues/arrow_0.png ... arrow_7.png): a white
arrow head with a dark rim on a clear ground, pointing right in arrow_0 and turned 45 degrees
counter-clockwise for each next one. The image's colour tints the white. Running this again
gives the same files.

    python3 tools/cue_arrows.py [OUT_DIR]   (default assets/cues)
"""
import math
import struct
import sys
import zlib
from pathlib import Path

SIZE = 96
SAMPLES = 4
RIM = 0.09


def write_png(path, pixels):
    rows = b"".join(b"\x00" + bytes(v for px in row for v in px) for row in pixels)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    Path(path).write_bytes(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
                           chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


# The head pointing along +x, in units of half the picture: tip, back corners and the notch.
HEAD = [(0.85, 0.0), (-0.6, 0.7), (-0.25, 0.0), (-0.6, -0.7)]


def inside(poly, x, y):
    hit = False
    for i in range(len(poly)):
        (x0, y0), (x1, y1) = poly[i], poly[(i + 1) % len(poly)]
        if (y0 > y) != (y1 > y) and x < x0 + (y - y0) * (x1 - x0) / (y1 - y0):
            hit = not hit
    return hit


def edge_distance(poly, x, y):
    best = float("inf")
    for i in range(len(poly)):
        (x0, y0), (x1, y1) = poly[i], poly[(i + 1) % len(poly)]
        dx, dy = x1 - x0, y1 - y0
        t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy)))
        best = min(best, math.hypot(x - x0 - t * dx, y - y0 - t * dy))
    return best


def picture(heading):
    a = heading * math.pi / 4
    c, s = math.cos(a), math.sin(a)
    head = [(x * c - y * s, x * s + y * c) for x, y in HEAD]
    rows = []
    for py in range(SIZE):
        row = []
        for px in range(SIZE):
            fill = rim = 0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x = ((px + (sx + 0.5) / SAMPLES) / SIZE) * 2 - 1
                    # Picture rows run top to bottom; +y points up on the screen.
                    y = 1 - ((py + (sy + 0.5) / SAMPLES) / SIZE) * 2
                    if inside(head, x, y):
                        if edge_distance(head, x, y) < RIM:
                            rim += 1
                        else:
                            fill += 1
                    elif edge_distance(head, x, y) < RIM:
                        rim += 1
            n = SAMPLES * SAMPLES
            cover = (fill + rim) / n
            shade = 255 if fill + rim == 0 else round(255 * fill / (fill + rim) + 40 * rim / (fill + rim))
            row.append((shade, shade, shade, round(255 * cover)))
        rows.append(row)
    return rows


def main():
    out = Path(sys.argv[1] if len(sys.argv) > 1 else "assets/cues")
    out.mkdir(parents=True, exist_ok=True)
    for heading in range(8):
        write_png(out / f"arrow_{heading}.png", picture(heading))


if __name__ == "__main__":
    main()
