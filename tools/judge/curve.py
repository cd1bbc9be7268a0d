"""Plots the training runs' learning curves (bench/eval-curve-classic.csv, eval-curve-long.csv:
games, seconds, share won against the rule table, ...) as bench/eval-curve.png. Standard library
only: a small raster and a PNG writer.

Usage: python3 tools/judge/curve.py BENCH_DIR
"""

import csv
import os
import struct
import sys
import zlib

W, H, MARGIN = 720, 420, 50
COLOURS = {"classic": (200, 40, 40), "long": (40, 90, 200)}


def png(path, pixels):
    raw = b"".join(b"\x00" + bytes(v for px in row for v in px) for row in pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


def main():
    bench = sys.argv[1] if len(sys.argv) > 1 else "bench"
    curves = {}
    for name in COLOURS:
        path = os.path.join(bench, "eval-curve-%s.csv" % name)
        if os.path.exists(path):
            with open(path) as f:
                curves[name] = [(float(r["games"]), float(r["share_vs_rule_table"]))
                                for r in csv.DictReader(f)]
    if not curves:
        return 1
    most = max(g for pts in curves.values() for g, _ in pts) or 1.0
    pixels = [[(255, 255, 255)] * W for _ in range(H)]

    def put(x, y, colour):
        if 0 <= x < W and 0 <= y < H:
            pixels[y][x] = colour

    def at(games, share):
        return (int(MARGIN + games / most * (W - 2 * MARGIN)),
                int(H - MARGIN - share * (H - 2 * MARGIN)))

    # Axes, and a grid line at every tenth of the share won.
    for tenth in range(11):
        _, y = at(0, tenth / 10)
        for x in range(MARGIN, W - MARGIN):
            put(x, y, (120, 120, 120) if tenth in (0, 5, 10) else (225, 225, 225))
    for y in range(MARGIN, H - MARGIN + 1):
        put(MARGIN, y, (120, 120, 120))
    for name, pts in curves.items():
        colour = COLOURS[name]
        for (g0, s0), (g1, s1) in zip(pts, pts[1:]):
            x0, y0 = at(g0, s0)
            x1, y1 = at(g1, s1)
            steps = max(abs(x1 - x0), abs(y1 - y0), 1)
            for k in range(steps + 1):
                x = x0 + (x1 - x0) * k // steps
                y = y0 + (y1 - y0) * k // steps
                for dx in (-1, 0, 1):
                    for dy in (-1, 0, 1):
                        put(x + dx, y + dy, colour)
        # The legend: a bar of the colour at the top left, classic above long.
        row = MARGIN + 10 + 14 * list(COLOURS).index(name)
        for x in range(MARGIN + 10, MARGIN + 40):
            for y in range(row, row + 6):
                put(x, y, colour)
    png(os.path.join(bench, "eval-curve.png"), pixels)
    return 0


if __name__ == "__main__":
    sys.exit(main())
