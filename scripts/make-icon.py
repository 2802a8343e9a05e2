#!/usr/bin/env python3
"""Draws the tool's icon (a green disc with a white arrow pointing down into a tray) and writes it
as a Windows .ico with 16, 32 and 48 pixel images, 32-bit colour with alpha.

    python3 scripts/make-icon.py src/app/win32/mendwell.ico
"""
import struct
import sys

DISC = (0x2E, 0x8B, 0x57)
EDGE = (0x1F, 0x5F, 0x3B)
WHITE = (0xFF, 0xFF, 0xFF)


def pixel(x, y):
    """Colour and alpha at a point of the unit square (0..1, y downwards)."""
    dx, dy = x - 0.5, y - 0.5
    r = (dx * dx + dy * dy) ** 0.5
    if r > 0.48:
        return (0, 0, 0), 0
    colour = EDGE if r > 0.43 else DISC
    # The arrow: a shaft and a head pointing down, above a tray.
    if 0.44 <= x <= 0.56 and 0.2 <= y <= 0.52:
        colour = WHITE
    if 0.52 <= y <= 0.68 and abs(dx) <= (0.68 - y) * 1.2:
        colour = WHITE
    if 0.72 <= y <= 0.78 and 0.27 <= x <= 0.73:
        colour = WHITE
    return colour, 255


def image(size):
    """One BITMAPINFOHEADER image: colour rows bottom up, then the AND mask."""
    rows = []
    for row in range(size - 1, -1, -1):
        line = bytearray()
        for col in range(size):
            # Four samples a pixel smooth the edges.
            acc = [0, 0, 0, 0]
            for sy in (0.25, 0.75):
                for sx in (0.25, 0.75):
                    (cr, cg, cb), a = pixel((col + sx) / size, (row + sy) / size)
                    acc[0] += cb * a
                    acc[1] += cg * a
                    acc[2] += cr * a
                    acc[3] += a
            alpha = acc[3] // 4
            if alpha:
                line += bytes((acc[0] // acc[3], acc[1] // acc[3], acc[2] // acc[3], alpha))
            else:
                line += bytes(4)
        rows.append(bytes(line))
    mask_row = ((size + 31) // 32) * 4
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    return header + b"".join(rows) + bytes(mask_row * size)


def main():
    sizes = (16, 32, 48)
    images = [image(s) for s in sizes]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, data in zip(sizes, images):
        out += struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    with open(sys.argv[1], "wb") as f:
        f.write(out + b"".join(images))


main()
