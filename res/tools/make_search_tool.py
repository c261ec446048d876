#!/usr/bin/python3
"""Draws the window search tool's two pictures: a small window with a circular target in it
(WS0, shown while the tool holds the target) and the same window without the target (WS1, shown
while the target is being dragged), 31 x 28 pixels, and the same at twice the size for screens
of more than 96 DPI (WS0x2, WS1x2), as 24-bit bitmaps.

Run by hand after changing the pictures below; the results are committed:

    python3 res/tools/make_search_tool.py    # writes res/bitmaps/WS0.bmp, WS1.bmp, WS0x2.bmp, WS1x2.bmp

The pictures are computed per pixel centre at each scale, so the larger ones are drawn, not
blown up.
"""

import os
import struct

WIDTH, HEIGHT = 31, 28
FRAME = (0x40, 0x40, 0x40)
TITLE = (0x1F, 0x4E, 0x9C)
TITLE_BUTTON = (0xE0, 0xE0, 0xE0)
CLIENT = (0xFF, 0xFF, 0xFF)
TARGET = (0x00, 0x00, 0x00)
TARGET_CENTRE = (15.5, 17.5)  # in pixels of the 1x picture, inside the client area
TARGET_RADIUS = 6.5


def colour_at(x, y, with_target):
    """x, y: a pixel centre in units of the 1x picture."""
    if x < 1 or y < 1 or x > WIDTH - 1 or y > HEIGHT - 1:
        return FRAME
    if y < 7:
        if 24 <= x < 29 and 2 <= y < 6:
            return TITLE_BUTTON
        return TITLE
    if with_target:
        cx, cy = TARGET_CENTRE
        d = ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5
        ring = TARGET_RADIUS - 0.75 <= d < TARGET_RADIUS + 0.75
        cross = (abs(x - cx) < 0.5 and abs(y - cy) < TARGET_RADIUS + 2.5) or \
                (abs(y - cy) < 0.5 and abs(x - cx) < TARGET_RADIUS + 2.5)
        if ring or cross:
            return TARGET
    return CLIENT


def bitmap_bytes(scale, with_target):
    w, h = WIDTH * scale, HEIGHT * scale
    stride = (w * 3 + 3) & ~3
    rows = []
    for py in reversed(range(h)):  # bottom-up
        row = bytearray()
        for px in range(w):
            r, g, b = colour_at((px + 0.5) / scale, (py + 0.5) / scale, with_target)
            row += bytes((b, g, r))
        row += bytes(stride - len(row))
        rows.append(bytes(row))
    pixels = b"".join(rows)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    header = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(pixels), 0, 0, 14 + len(info))
    return header + info + pixels


def main():
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "bitmaps")
    for scale, suffix in ((1, ""), (2, "x2")):
        for name, with_target in (("WS0", True), ("WS1", False)):
            with open(os.path.join(out, name + suffix + ".bmp"), "wb") as f:
                f.write(bitmap_bytes(scale, with_target))


if __name__ == "__main__":
    main()
