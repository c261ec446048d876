#!/usr/bin/env python3
"""Writes sized_icon.ico: one icon whose 16, 32 and 48 pixel images differ in colour (red,
blue, green), each with a transparent border an eighth of its size wide, so a test can tell
which size the shell handed out and that the mask came with it."""
import struct
import sys

COLOURS = {16: (0, 0, 255), 32: (255, 0, 0), 48: (0, 160, 0)}  # blue, green, red bytes


def image(size, bgr):
    border = size // 8
    inside = lambda x, y: border <= x < size - border and border <= y < size - border
    header = struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, 32, 0, 0, 0, 0, 0, 0)
    pixels = b"".join(
        bytes(bgr + (255,)) if inside(x, y) else b"\0\0\0\0"
        for y in reversed(range(size)) for x in range(size))
    mask_stride = ((size + 31) // 32) * 4
    mask = b""
    for y in reversed(range(size)):
        row = bytearray(mask_stride)
        for x in range(size):
            if not inside(x, y):
                row[x // 8] |= 0x80 >> (x % 8)
        mask += bytes(row)
    return header + pixels + mask


def main(path):
    images = [image(size, bgr) for size, bgr in COLOURS.items()]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, data in zip(COLOURS, images):
        out += struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    out += b"".join(images)
    with open(path, "wb") as f:
        f.write(out)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "sized_icon.ico")
