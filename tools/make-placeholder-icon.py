#!/usr/bin/env python3
"""Writes the placeholder application icon: a chick-yellow disc at 16, 32 and 48 pixels.

Usage: make-placeholder-icon.py OUTPUT.ico

Each image is a 32-bit DIB with alpha plus the 1-bit mask that older readers of icons expect,
so the disc's edge is smooth where alpha is honoured and still round where it is not.
"""
import struct
import sys

SIZES = (16, 32, 48)
YELLOW = (0xFF, 0xD8, 0x2A)  # red, green, blue
OUTLINE = (0xC8, 0x8A, 0x00)


def coverage(size, x, y, radius):
    """The share of the pixel inside the disc, from 4 x 4 samples."""
    inside = 0
    centre = size / 2
    for sy in range(4):
        for sx in range(4):
            dx = x + (sx + 0.5) / 4 - centre
            dy = y + (sy + 0.5) / 4 - centre
            inside += dx * dx + dy * dy <= radius * radius
    return inside / 16


def image(size):
    radius = size / 2 - 0.5
    ring = max(1.0, size / 16)
    colour_rows = []
    mask_rows = []
    mask_stride = ((size + 31) // 32) * 4
    # DIB rows go bottom-up.
    for y in reversed(range(size)):
        row = bytearray()
        mask = bytearray(mask_stride)
        for x in range(size):
            outer = coverage(size, x, y, radius)
            inner = coverage(size, x, y, radius - ring)
            red, green, blue = (
                YELLOW if inner > 0.5 else OUTLINE
            )
            alpha = round(outer * 255)
            row += bytes((blue, green, red, alpha))
            if outer < 0.5:
                mask[x // 8] |= 0x80 >> (x % 8)
        colour_rows.append(bytes(row))
        mask_rows.append(bytes(mask))
    # The header's height counts the colour and mask halves together.
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    return header + b"".join(colour_rows) + b"".join(mask_rows)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    images = [image(size) for size in SIZES]
    directory = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    entries = b""
    for size, data in zip(SIZES, images):
        entries += struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    with open(sys.argv[1], "wb") as out:
        out.write(directory + entries + b"".join(images))


if __name__ == "__main__":
    main()
