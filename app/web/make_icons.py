#!/usr/bin/env python3
"""Draws the home-screen icons (icon-192.png, icon-512.png) into a folder: the marble of
icon.svg (a yellow marble with its highlight on a rounded teal square), written as plain PNG
with zlib, so the build needs no image library."""
import struct
import sys
import zlib

TEAL, YELLOW, WHITE = (0x2B, 0x8A, 0x9E), (0xF2, 0xB1, 0x34), (0xFF, 0xFF, 0xFF)


def pixel(x, y, n):
    s = 512.0 / n
    px, py = (x + 0.5) * s, (y + 0.5) * s
    # Rounded square, radius 96.
    r = 96
    cx, cy = min(max(px, r), 512 - r), min(max(py, r), 512 - r)
    if (px - cx) ** 2 + (py - cy) ** 2 > r * r:
        return (0, 0, 0, 0)
    colour = TEAL
    if (px - 256) ** 2 + (py - 256) ** 2 <= 150 ** 2:
        colour = YELLOW
        if (px - 206) ** 2 + (py - 200) ** 2 <= 46 ** 2:
            colour = tuple(int(c * 0.45 + w * 0.55) for c, w in zip(YELLOW, WHITE))
    return colour + (255,)


def png(n):
    rows = b"".join(b"\0" + b"".join(bytes(pixel(x, y, n)) for x in range(n)) for y in range(n))
    chunk = lambda kind, data: struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", n, n, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


for size in (192, 512):
    with open(f"{sys.argv[1]}/icon-{size}.png", "wb") as f:
        f.write(png(size))
