#!/usr/bin/python3
"""Builds the program icon res/qiko.ico from the built-in icon strip (res/bitmaps/II.bmp, IM.bmp).

The icon is built-in icon 57, the main-menu button: the picture a user already knows the bar by.
The 16 x 16 image is that cell pixel for pixel; the 32 x 32 and 48 x 48 images are the same
pixels enlarged with the Scale2x and Scale3x rules, which keep the hard edges of pixel art
instead of blurring them. Nothing but the Python standard library is needed; the output is the
same bytes on every run. The icon is committed, so a build needs neither this script nor Python:

    /usr/bin/python3 res/tools/make_program_icon.py     # writes res/qiko.ico
"""

import argparse
import os
import struct
import sys

CELL = 16
PER_ROW = 100
PROGRAM_ICON = 57  # 1-based, as an item's "**N" icon field counts

HERE = os.path.dirname(os.path.abspath(__file__))


def read_bmp(path):
    """Rows of palette indices (top row first) of an uncompressed 1, 4 or 8 bit BMP, and its palette."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:2] != b"BM":
        sys.exit(f"{path}: not a BMP file")
    offset = struct.unpack_from("<I", data, 10)[0]
    size, width, height, _, bits, compression, _, _, _, used, _ = struct.unpack_from("<IiiHHIIiiII", data, 14)
    if bits not in (1, 4, 8) or compression != 0:
        sys.exit(f"{path}: {bits} bit, compression {compression}; expected 1, 4 or 8 bit uncompressed")
    colours = used or (1 << bits)
    table = 14 + size
    palette = [struct.unpack_from("<BBB", data, table + 4 * i)[::-1] for i in range(colours)]
    row_bytes = ((width * bits + 31) // 32) * 4
    rows = []
    for y in range(abs(height)):
        start = offset + y * row_bytes
        row = []
        for x in range(width):
            bit = x * bits
            byte = data[start + bit // 8]
            row.append((byte >> (8 - bits - bit % 8)) & ((1 << bits) - 1))
        rows.append(row)
    if height > 0:
        rows.reverse()  # stored bottom-up
    return rows, palette


def cell_pixels(image_path, mask_path, number):
    """The cell as rows of (r, g, b) for opaque pixels and None for transparent ones."""
    image, palette = read_bmp(image_path)
    mask, mask_palette = read_bmp(mask_path)
    x0, y0 = ((number - 1) % PER_ROW) * CELL, ((number - 1) // PER_ROW) * CELL
    out = []
    for y in range(y0, y0 + CELL):
        row = []
        for x in range(x0, x0 + CELL):
            transparent = mask_palette[mask[y][x]] == (255, 255, 255)
            row.append(None if transparent else palette[image[y][x]])
        out.append(row)
    if all(p is None for row in out for p in row):
        sys.exit(f"built-in icon {number} is empty")
    return out


def at(pixels, x, y):
    # Outside the picture the nearest edge pixel stands in, as the Scale2x rules expect.
    size = len(pixels)
    return pixels[min(max(y, 0), size - 1)][min(max(x, 0), size - 1)]


def scale2x(pixels):
    size = len(pixels)
    out = [[None] * (2 * size) for _ in range(2 * size)]
    for y in range(size):
        for x in range(size):
            e = pixels[y][x]
            b, d, f, h = at(pixels, x, y - 1), at(pixels, x - 1, y), at(pixels, x + 1, y), at(pixels, x, y + 1)
            if b != h and d != f:
                quad = (d if d == b else e, f if b == f else e, d if d == h else e, f if h == f else e)
            else:
                quad = (e, e, e, e)
            out[2 * y][2 * x], out[2 * y][2 * x + 1], out[2 * y + 1][2 * x], out[2 * y + 1][2 * x + 1] = quad
    return out


def scale3x(pixels):
    size = len(pixels)
    out = [[None] * (3 * size) for _ in range(3 * size)]
    for y in range(size):
        for x in range(size):
            a, b, c = at(pixels, x - 1, y - 1), at(pixels, x, y - 1), at(pixels, x + 1, y - 1)
            d, e, f = at(pixels, x - 1, y), pixels[y][x], at(pixels, x + 1, y)
            g, h, i = at(pixels, x - 1, y + 1), at(pixels, x, y + 1), at(pixels, x + 1, y + 1)
            block = [e] * 9
            if b != h and d != f:
                block = [
                    d if d == b else e,
                    b if (d == b and e != c) or (b == f and e != a) else e,
                    f if b == f else e,
                    d if (d == b and e != g) or (d == h and e != a) else e,
                    e,
                    f if (b == f and e != i) or (h == f and e != c) else e,
                    d if d == h else e,
                    h if (d == h and e != i) or (h == f and e != g) else e,
                    f if h == f else e,
                ]
            for k, p in enumerate(block):
                out[3 * y + k // 3][3 * x + k % 3] = p
    return out


def icon_image(pixels):
    """One image of an .ico: a BITMAPINFOHEADER of twice the height, 32-bit BGRA rows, the AND mask."""
    size = len(pixels)
    header = struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, 32, 0, 0, 0, 0, 0, 0)
    colour = bytearray()
    for row in reversed(pixels):
        for p in row:
            colour += b"\0\0\0\0" if p is None else bytes((p[2], p[1], p[0], 255))
    mask_row = ((size + 31) // 32) * 4
    mask = bytearray()
    for row in reversed(pixels):
        bits = bytearray(mask_row)
        for x, p in enumerate(row):
            if p is None:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    return header + bytes(colour) + bytes(mask)


def ico_bytes(images):
    directory = struct.pack("<HHH", 0, 1, len(images))
    offset = len(directory) + 16 * len(images)
    entries, bodies = b"", b""
    for pixels in images:
        body = icon_image(pixels)
        size = len(pixels)
        entries += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(body), offset)
        bodies += body
        offset += len(body)
    return directory + entries + bodies


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    bitmaps = os.path.join(HERE, "..", "bitmaps")
    parser.add_argument("--bitmaps", default=bitmaps)
    parser.add_argument("--out", default=os.path.join(HERE, "..", "qiko.ico"))
    args = parser.parse_args()
    small = cell_pixels(os.path.join(args.bitmaps, "II.bmp"), os.path.join(args.bitmaps, "IM.bmp"), PROGRAM_ICON)
    with open(args.out, "wb") as f:
        f.write(ico_bytes([small, scale2x(small), scale3x(small)]))
    print(f"wrote {os.path.normpath(args.out)} from built-in icon {PROGRAM_ICON}")


if __name__ == "__main__":
    main()
