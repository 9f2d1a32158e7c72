#!/usr/bin/env python3
"""Makes the game's surface textures (assets/textures/*.png): concrete, brick, wooden crate,
metal container, asphalt, grass and water, 128 x 128, each tiling seamlessly.

Every picture comes from a fixed seed, so running this again gives the same files. The
pictures are grey-ish on purpose: a material's colour tints them, so one brick picture serves
red brick and grey block alike.

    python3 tools/make_textures.py [OUT_DIR]   (default assets/textures)
"""
import math
import random
import struct
import sys
import zlib
from pathlib import Path

SIZE = 128


def write_png(path, pixels):
    rows = b"".join(b"\x00" + bytes(v for px in row for v in px) for row in pixels)
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 2, 0, 0, 0)
    Path(path).write_bytes(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
                           chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


class Noise:
    """Value noise on a grid that wraps, so the picture tiles."""

    def __init__(self, seed, cells):
        rng = random.Random(seed)
        self.cells = cells
        self.grid = [[rng.random() for _ in range(cells)] for _ in range(cells)]

    def at(self, x, y):
        fx, fy = x * self.cells / SIZE, y * self.cells / SIZE
        x0, y0 = int(fx) % self.cells, int(fy) % self.cells
        x1, y1 = (x0 + 1) % self.cells, (y0 + 1) % self.cells
        tx, ty = fx - int(fx), fy - int(fy)
        tx, ty = tx * tx * (3 - 2 * tx), ty * ty * (3 - 2 * ty)
        g = self.grid
        top = g[y0][x0] * (1 - tx) + g[y0][x1] * tx
        bottom = g[y1][x0] * (1 - tx) + g[y1][x1] * tx
        return top * (1 - ty) + bottom * ty


def fractal(seed, octaves=(4, 8, 16, 32)):
    layers = [Noise(seed + i, c) for i, c in enumerate(octaves)]
    weights = [0.5 ** i for i in range(len(layers))]
    total = sum(weights)
    return lambda x, y: sum(w * n.at(x, y) for w, n in zip(weights, layers)) / total


def clamp(v):
    return max(0, min(255, int(round(v))))


def picture(shade):
    return [[tuple(clamp(c) for c in shade(x, y)) for x in range(SIZE)] for y in range(SIZE)]


def concrete():
    n, fine, rng = fractal(11), fractal(12, (32, 64)), random.Random(13)
    pits = {(rng.randrange(SIZE), rng.randrange(SIZE)) for _ in range(140)}
    def shade(x, y):
        v = 150 + 70 * (n(x, y) - 0.5) + 40 * (fine(x, y) - 0.5)
        if (x, y) in pits:
            v -= 45
        if y % 64 == 0 or x % 64 == 0:  # the seams between cast slabs
            v -= 35
        return v, v, v * 0.98
    return picture(shade)


def brick():
    n, fine = fractal(21), fractal(22, (32, 64))
    rng = random.Random(23)
    tone = [[0.8 + 0.35 * rng.random() for _ in range(4)] for _ in range(8)]
    def shade(x, y):
        row = y // 16
        bx = (x + (8 if row % 2 else 0) + SIZE) % SIZE  # running bond
        mortar = y % 16 < 2 or bx % 32 < 2
        if mortar:
            v = 200 + 30 * (fine(x, y) - 0.5)
            return v, v, v * 0.95
        t = tone[row % 8][(bx // 32) % 4]
        v = (150 + 60 * (n(x, y) - 0.5) + 35 * (fine(x, y) - 0.5)) * t
        return v * 1.0, v * 0.55, v * 0.42
    return picture(shade)


def wood_crate():
    grain, fine = fractal(31, (2, 4, 8)), fractal(32, (16, 64))
    def shade(x, y):
        edge = min(x, y, SIZE - 1 - x, SIZE - 1 - y)
        frame = edge < 14
        diagonal = abs(x - y) < 9 or abs(x - y) > SIZE - 9
        plank = y // 32
        ring = math.sin((x * 0.08 + 6 * grain(x + plank * 40, y * 4 % SIZE)) * 6.0)
        v = 175 + 30 * ring + 25 * (fine(x, y) - 0.5)
        if not frame and not diagonal and y % 32 < 2:
            v -= 70  # the gap between boards
        if frame or diagonal:
            v = 150 + 25 * ring + 20 * (fine(x, y) - 0.5)
            if edge in (0, 13) or (not frame and abs(abs(x - y) - 8) < 1):
                v -= 55
        if frame and edge < 14 and (x % 42 == 7) and (y % 42 == 7):
            v = 70  # a nail
        return v, v * 0.74, v * 0.48
    return picture(shade)


def metal_container():
    rust, fine = fractal(41), fractal(42, (32, 64))
    def shade(x, y):
        rib = math.cos(x * 2 * math.pi / 16)  # corrugation across the side
        v = 160 + 45 * rib + 18 * (fine(x, y) - 0.5)
        if y < 6 or y > SIZE - 7:
            v = 120 + 15 * (fine(x, y) - 0.5)  # the top and bottom rails
        r = rust(x, y)
        if r > 0.66:
            k = min(1.0, (r - 0.66) * 6)
            return v * (1 - 0.25 * k), v * (1 - 0.45 * k), v * (1 - 0.65 * k)
        return v, v, v
    return picture(shade)


def asphalt():
    n, rng = fractal(51, (8, 16, 32, 64)), random.Random(52)
    stones = {(rng.randrange(SIZE), rng.randrange(SIZE)): 30 + 50 * rng.random() for _ in range(900)}
    def shade(x, y):
        v = 70 + 30 * (n(x, y) - 0.5) + stones.get((x, y), 0)
        return v, v, v * 1.03
    return picture(shade)


def grass():
    n, fine, rng = fractal(61), fractal(62, (32, 64)), random.Random(63)
    blades = {}
    for _ in range(600):
        x, y, h = rng.randrange(SIZE), rng.randrange(SIZE), rng.randrange(3, 8)
        lift = 20 + 40 * rng.random()
        for k in range(h):
            blades[(x, (y + k) % SIZE)] = lift
    def shade(x, y):
        v = 0.75 + 0.4 * (n(x, y) - 0.5) + 0.25 * (fine(x, y) - 0.5)
        b = blades.get((x, y), 0)
        return 95 * v + b * 0.5, 165 * v + b, 70 * v + b * 0.3
    return picture(shade)


def water():
    n, fine = fractal(71, (4, 8)), fractal(72, (16, 32))
    def shade(x, y):
        wave = math.sin((y + 10 * n(x, y)) * 2 * math.pi / 32) + 0.5 * math.sin((x + 14 * fine(x, y)) * 2 * math.pi / 64)
        glint = max(0.0, wave - 1.1) * 140
        v = 0.85 + 0.12 * wave
        return 60 * v + glint, 125 * v + glint, 175 * v + glint
    return picture(shade)


TEXTURES = {
    "concrete": concrete,
    "brick": brick,
    "wood_crate": wood_crate,
    "metal_container": metal_container,
    "asphalt": asphalt,
    "grass": grass,
    "water": water,
}


def main():
    out = Path(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "assets" / "textures")
    out.mkdir(parents=True, exist_ok=True)
    for name, make in TEXTURES.items():
        write_png(out / f"{name}.png", make())
        print(out / f"{name}.png")


if __name__ == "__main__":
    main()
