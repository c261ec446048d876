#!/usr/bin/python3
"""Draws the link cursors H (a pointing hand) and XH (the hand with a plus, shown when Ctrl
was held as the about box opened), and the window search tool's target WS, as 32 x 32
monochrome .cur files.

Run by hand after changing the pictures below; the results are committed:

    python3 res/tools/make_cursors.py        # writes res/cursors/H.cur, XH.cur and WS.cur

Pixels: "X" black, "." white, anything else transparent. The hand's hot spot is the fingertip,
the target's its centre.
"""

import os
import struct

HAND = [
    "     XX",
    "    X..X",
    "    X..X",
    "    X..X",
    "    X..X",
    "    X..XXX",
    "    X..X..XXX",
    "    X..X..X..XX",
    " XX X..X..X..X.X",
    "X..XX........X.X",
    "X...X..........X",
    " X..X..........X",
    " X.............X",
    "  X............X",
    "  X...........X",
    "   X..........X",
    "   X.........X",
    "    X........X",
    "    X........X",
    "    XXXXXXXXXX",
]

PLUS = [
    "   ...",
    "   .X.",
    "   .X.",
    "....X....",
    ".XXXXXXX.",
    "....X....",
    "   .X.",
    "   .X.",
    "   ...",
]

HOT_SPOT = (5, 0)
TARGET_HOT_SPOT = (8, 8)
SIZE = 32


def target():
    """A circle of radius 7 around the hot spot with a cross through it, black inside a white
    rim, so that it shows on dark and light windows alike."""
    cx, cy = TARGET_HOT_SPOT
    rows = [[" "] * 17 for _ in range(17)]
    for y in range(17):
        for x in range(17):
            d = ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5
            if 6.5 <= d < 7.5 or (x == cx and abs(y - cy) <= 8) or (y == cy and abs(x - cx) <= 8):
                rows[y][x] = "X"
    for y in range(17):
        for x in range(17):
            if rows[y][x] != " ":
                continue
            near = any(rows[y + dy][x + dx] == "X" for dy in (-1, 0, 1) for dx in (-1, 0, 1)
                       if 0 <= y + dy < 17 and 0 <= x + dx < 17)
            if near:
                rows[y][x] = "."
    return ["".join(r) for r in rows]


def canvas(*layers):
    """layers: (rows, left, top); later layers draw over earlier ones."""
    grid = [[" "] * SIZE for _ in range(SIZE)]
    for rows, left, top in layers:
        for y, row in enumerate(rows):
            for x, ch in enumerate(row):
                if ch in "X.":
                    grid[top + y][left + x] = ch
    return grid


def cursor_bytes(grid, hot_spot=HOT_SPOT):
    xor_rows, and_rows = [], []
    for row in reversed(grid):  # bottom-up
        xor_bits = and_bits = 0
        for x, ch in enumerate(row):
            bit = 1 << (31 - x)
            if ch == ".":
                xor_bits |= bit
            elif ch != "X":
                and_bits |= bit
        xor_rows.append(struct.pack(">I", xor_bits))
        and_rows.append(struct.pack(">I", and_bits))
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, 2 * SIZE, 1, 1, 0, 0, 0, 0, 2, 0)
    palette = bytes([0, 0, 0, 0, 255, 255, 255, 0])
    image = header + palette + b"".join(xor_rows) + b"".join(and_rows)
    directory = struct.pack("<HHH", 0, 2, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 2, 0, hot_spot[0], hot_spot[1], len(image), 6 + 16)
    return directory + entry + image


def main():
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "cursors")
    os.makedirs(out, exist_ok=True)
    pictures = {
        "H.cur": (canvas((HAND, 0, 0)), HOT_SPOT),
        "XH.cur": (canvas((HAND, 0, 0), (PLUS, 14, 18)), HOT_SPOT),
        "WS.cur": (canvas((target(), 0, 0)), TARGET_HOT_SPOT),
    }
    for name, (grid, hot_spot) in pictures.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(cursor_bytes(grid, hot_spot))


if __name__ == "__main__":
    main()
