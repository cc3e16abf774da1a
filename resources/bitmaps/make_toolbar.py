#!/usr/bin/env python3
"""Draws the menu bar's toolbar bitmap: five 16 x 16 images side by side for
the commands 402 (tools), 40001 (zoom in), 40002 (zoom out), 40052 (connect
to the receiver) and 40011 (save a point). Run it to write toolbar.png."""

import math
import struct
import sys
import zlib

SIZE = 16
COUNT = 5
CLEAR = (0, 0, 0, 0)
DARK = (32, 32, 32, 255)
BLUE = (0, 70, 190, 255)
LENS = (200, 225, 255, 255)
RED = (210, 30, 30, 255)
GREY = (120, 120, 120, 255)

image = [[CLEAR] * (SIZE * COUNT) for _ in range(SIZE)]


def put(index, x, y, colour):
    if 0 <= x < SIZE and 0 <= y < SIZE:
        image[y][index * SIZE + x] = colour


def rect(index, x0, y0, x1, y1, colour):
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            put(index, x, y, colour)


def disc(index, cx, cy, r, colour):
    for y in range(SIZE):
        for x in range(SIZE):
            if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                put(index, x, y, colour)


def ring(index, cx, cy, r, colour):
    for y in range(SIZE):
        for x in range(SIZE):
            d = math.hypot(x - cx, y - cy)
            if r - 0.7 <= d <= r + 0.7:
                put(index, x, y, colour)


def line(index, x0, y0, x1, y1, colour, width=1):
    steps = max(abs(x1 - x0), abs(y1 - y0)) * 2 + 1
    for i in range(steps + 1):
        x = x0 + (x1 - x0) * i / steps
        y = y0 + (y1 - y0) * i / steps
        for dx in range(width):
            for dy in range(width):
                put(index, round(x) + dx, round(y) + dy, colour)


def magnifier(index, plus):
    disc(index, 6, 6, 4.5, LENS)
    ring(index, 6, 6, 4.5, DARK)
    line(index, 9, 9, 13, 13, DARK, 2)
    rect(index, 4, 6, 8, 6, BLUE)
    if plus:
        rect(index, 6, 4, 6, 8, BLUE)


# 402: the tools popup, a list of commands.
for row in (3, 7, 11):
    rect(0, 2, row, 3, row + 1, BLUE)
    rect(0, 5, row, 13, row + 1, DARK)

magnifier(1, True)
magnifier(2, False)

# 40052: a satellite with its two panels.
rect(3, 6, 6, 9, 9, GREY)
rect(3, 1, 5, 4, 10, BLUE)
rect(3, 11, 5, 14, 10, BLUE)
rect(3, 5, 7, 5, 8, DARK)
rect(3, 10, 7, 10, 8, DARK)
line(3, 8, 10, 8, 13, DARK)
ring(3, 8, 14, 1.5, RED)

# 40011: a flag on its pole.
rect(4, 3, 2, 4, 14, DARK)
for y in range(2, 9):
    rect(4, 5, y, 5 + (12 - abs(y - 5) * 2) // 2, y, RED)
rect(4, 1, 14, 8, 14, DARK)


def png(rows):
    raw = b"".join(b"\0" + bytes(c for px in row for c in px) for row in rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", len(rows[0]), len(rows), 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


out = sys.argv[1] if len(sys.argv) > 1 else "toolbar.png"
with open(out, "wb") as f:
    f.write(png(image))
