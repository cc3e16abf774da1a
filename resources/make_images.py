#!/usr/bin/env python3
"""Draws the program's images, so that they are reproducible from this file:

  bitmaps/toolbar.png   the menu bar's toolbar bitmap: five 16 x 16 images side
                        by side for the commands 402 (tools), 40001 (zoom in),
                        40002 (zoom out), 40052 (connect to the receiver) and
                        40011 (save a point)
  icons/program.png     icon 100, the program (32 x 32)
  icons/gps_none.png    icon 101, no receiver connection (16 x 16)
  icons/gps_found.png   icon 102, connected, no satellites used
  icons/gps_fix.png     icon 103, satellites used
  icons/waypoint.png    icon 1400, a waypoint on the map

Run it from the resources folder."""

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


def write(path, rows):
    with open(path, "wb") as f:
        f.write(png(rows))


write("bitmaps/toolbar.png", image)


def canvas(size):
    return [[CLEAR] * size for _ in range(size)]


def fill_disc(rows, cx, cy, r, colour):
    for y in range(len(rows)):
        for x in range(len(rows)):
            if (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= r * r:
                rows[y][x] = colour


def fill_ring(rows, cx, cy, r, width, colour):
    for y in range(len(rows)):
        for x in range(len(rows)):
            d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
            if r - width <= d <= r:
                rows[y][x] = colour


def fill_polygon(rows, points, colour):
    for y in range(len(rows)):
        for x in range(len(rows)):
            px, py = x + 0.5, y + 0.5
            inside = False
            for (x0, y0), (x1, y1) in zip(points, points[1:] + points[:1]):
                if (y0 > py) != (y1 > py) and px < x0 + (py - y0) * (x1 - x0) / (y1 - y0):
                    inside = not inside
            if inside:
                rows[y][x] = colour


WHITE = (255, 255, 255, 255)
GREEN = (20, 160, 40, 255)
AMBER = (230, 160, 0, 255)
SEA = (60, 140, 220, 255)
LAND = (120, 190, 90, 255)

# 100: a globe with a map pin.
program = canvas(32)
fill_disc(program, 16, 16, 15, SEA)
fill_polygon(program, [(6, 9), (14, 5), (17, 12), (12, 20), (7, 17)], LAND)
fill_polygon(program, [(19, 18), (27, 14), (27, 22), (20, 27)], LAND)
fill_ring(program, 16, 16, 15, 1.2, DARK)
fill_disc(program, 21, 10, 5, RED)
fill_disc(program, 21, 10, 2, WHITE)
fill_polygon(program, [(17, 12), (25, 12), (21, 21)], RED)
write("icons/program.png", program)


# 101-103: the receiver state in the tray, a satellite whose light shows it.
def status(light):
    rows = canvas(16)
    fill_polygon(rows, [(6, 5), (10, 5), (10, 9), (6, 9)], GREY)
    fill_polygon(rows, [(0, 4), (5, 4), (5, 10), (0, 10)], BLUE)
    fill_polygon(rows, [(11, 4), (16, 4), (16, 10), (11, 10)], BLUE)
    fill_polygon(rows, [(5, 6.5), (6, 6.5), (6, 7.5), (5, 7.5)], DARK)
    fill_polygon(rows, [(10, 6.5), (11, 6.5), (11, 7.5), (10, 7.5)], DARK)
    fill_disc(rows, 12, 12.5, 3.5, DARK)
    fill_disc(rows, 12, 12.5, 2.5, light)
    return rows


write("icons/gps_none.png", status(RED))
write("icons/gps_found.png", status(AMBER))
write("icons/gps_fix.png", status(GREEN))

# 1400: a waypoint, a flag whose foot marks the point.
waypoint = canvas(16)
for y in range(1, 15):
    waypoint[y][3] = DARK
fill_polygon(waypoint, [(4, 1), (14, 4.5), (4, 8)], RED)
fill_disc(waypoint, 3.5, 14, 2, DARK)
write("icons/waypoint.png", waypoint)
