#!/usr/bin/python3
"""Builds the program's built-in bitmaps (II, IM, SI, SM, T, M) and their index ICONS.md.

The icons come from the Tango icon theme (public domain; Debian package tango-icon-theme).
The 16-pixel strips are always made from its hand-drawn 16x16 PNGs, which stay crisp where a
downscaled larger size blurs; the larger strips for high-DPI screens (II24, IM24, SI24, SM24,
II32, ...) from its own PNGs of that size in the same way. The markers T and M are drawn from
their pixel description, the larger ones (T24, M24, T32, M32) from the same shapes scaled.

Run by hand after changing the tables below; the results are committed, so building the
program needs neither Tango nor Python. The output is the same bytes on every run for the
same Tango files and Pillow version:

    apt-get install -y tango-icon-theme python3-pil
    /usr/bin/python3 res/tools/make_icons.py            # writes res/bitmaps/
"""

import argparse
import os
import struct
import sys

from PIL import Image

TANGO = "/usr/share/icons/Tango"
CELL = 16
PER_ROW = 100
# The larger cells, each from Tango's PNGs of exactly that size. 20 pixels (120 DPI) is left
# to the program, which scales the 24-pixel strips down: its own strips would add about a
# third to the bitmaps' size for little gain over that.
LARGER_CELLS = (24, 32)

# Built-in icon N (1-based) is entry N - 1. Some numbers are fixed by the program:
# 3 is the exclamation mark stored when an icon picture cannot be saved,
# 57 is the main-menu button.
BUILTIN = [
    # 1 ... 100: programs, places, drives, documents, devices
    "mimetypes/application-x-executable",
    "mimetypes/text-x-generic",
    "status/dialog-warning",
    "places/folder",
    "status/folder-open",
    "devices/computer",
    "places/user-home",
    "places/user-desktop",
    "places/user-trash",
    "status/user-trash-full",
    "devices/drive-harddisk",
    "devices/drive-optical",
    "devices/drive-removable-media",
    "devices/media-floppy",
    "devices/media-optical",
    "devices/media-flash",
    "places/network-workgroup",
    "places/network-server",
    "places/folder-remote",
    "places/folder-saved-search",
    "actions/folder-new",
    "status/folder-visiting",
    "status/folder-drag-accept",
    "apps/internet-web-browser",
    "apps/internet-mail",
    "apps/internet-news-reader",
    "apps/internet-group-chat",
    "apps/accessories-text-editor",
    "apps/accessories-calculator",
    "apps/accessories-character-map",
    "apps/utilities-terminal",
    "apps/utilities-system-monitor",
    "apps/system-file-manager",
    "actions/system-search",
    "apps/system-users",
    "apps/system-installer",
    "apps/system-software-update",
    "apps/office-calendar",
    "apps/help-browser",
    "categories/preferences-system",
    "categories/preferences-desktop",
    "apps/preferences-desktop-theme",
    "apps/preferences-desktop-wallpaper",
    "apps/preferences-desktop-screensaver",
    "apps/preferences-desktop-font",
    "apps/preferences-desktop-locale",
    "apps/preferences-desktop-keyboard-shortcuts",
    "apps/preferences-desktop-accessibility",
    "apps/preferences-desktop-assistive-technology",
    "apps/preferences-desktop-multimedia",
    "categories/preferences-desktop-peripherals",
    "apps/preferences-desktop-remote-desktop",
    "apps/preferences-system-windows",
    "apps/preferences-system-session",
    "apps/preferences-system-network-proxy",
    "categories/applications-accessories",
    "places/start-here",
    "categories/applications-games",
    "categories/applications-office",
    "categories/applications-development",
    "categories/applications-internet",
    "categories/applications-multimedia",
    "categories/applications-graphics",
    "categories/applications-system",
    "categories/applications-other",
    "mimetypes/x-office-document",
    "mimetypes/x-office-spreadsheet",
    "mimetypes/x-office-presentation",
    "mimetypes/x-office-drawing",
    "mimetypes/x-office-calendar",
    "mimetypes/x-office-address-book",
    "mimetypes/x-office-document-template",
    "mimetypes/x-office-spreadsheet-template",
    "mimetypes/x-office-presentation-template",
    "mimetypes/x-office-drawing-template",
    "mimetypes/text-x-generic-template",
    "mimetypes/text-html",
    "mimetypes/text-x-script",
    "mimetypes/image-x-generic",
    "mimetypes/audio-x-generic",
    "mimetypes/video-x-generic",
    "mimetypes/font-x-generic",
    "mimetypes/package-x-generic",
    "mimetypes/application-certificate",
    "devices/printer",
    "devices/video-display",
    "devices/input-keyboard",
    "devices/input-mouse",
    "devices/input-gaming",
    "devices/audio-card",
    "devices/audio-input-microphone",
    "devices/camera-photo",
    "devices/camera-video",
    "devices/multimedia-player",
    "devices/battery",
    "devices/network-wired",
    "devices/network-wireless",
    "emblems/emblem-favorite",
    "emblems/emblem-important",
    "emblems/emblem-system",
    # 101 ... 200: emblems, arrows, actions, signs, weather, faces
    "emblems/emblem-symbolic-link",
    "emblems/emblem-readonly",
    "emblems/emblem-unreadable",
    "emblems/emblem-photos",
    "actions/go-home",
    "actions/go-up",
    "actions/go-down",
    "actions/go-previous",
    "actions/go-next",
    "actions/go-first",
    "actions/go-last",
    "actions/go-top",
    "actions/go-bottom",
    "actions/go-jump",
    "actions/view-refresh",
    "actions/view-fullscreen",
    "actions/window-new",
    "actions/tab-new",
    "actions/document-new",
    "actions/document-open",
    "actions/document-save",
    "actions/document-save-as",
    "actions/document-print",
    "actions/document-print-preview",
    "actions/document-properties",
    "actions/edit-cut",
    "actions/edit-copy",
    "actions/edit-paste",
    "actions/edit-delete",
    "actions/edit-undo",
    "actions/edit-redo",
    "actions/edit-find",
    "actions/edit-find-replace",
    "actions/edit-select-all",
    "actions/edit-clear",
    "actions/list-add",
    "actions/list-remove",
    "actions/bookmark-new",
    "actions/address-book-new",
    "actions/contact-new",
    "actions/appointment-new",
    "actions/mail-message-new",
    "actions/mail-reply-sender",
    "actions/mail-reply-all",
    "actions/mail-forward",
    "actions/mail-send-receive",
    "actions/mail-mark-junk",
    "actions/mail-mark-not-junk",
    "status/mail-attachment",
    "actions/media-playback-start",
    "actions/media-playback-pause",
    "actions/media-playback-stop",
    "actions/media-record",
    "actions/media-seek-backward",
    "actions/media-seek-forward",
    "actions/media-skip-backward",
    "actions/media-skip-forward",
    "actions/media-eject",
    "status/audio-volume-high",
    "status/audio-volume-medium",
    "status/audio-volume-low",
    "status/audio-volume-muted",
    "actions/system-lock-screen",
    "actions/system-log-out",
    "actions/system-shutdown",
    "actions/process-stop",
    "status/dialog-information",
    "status/dialog-error",
    "status/software-update-available",
    "status/software-update-urgent",
    "status/network-idle",
    "status/network-offline",
    "status/network-error",
    "status/network-receive",
    "status/network-transmit",
    "status/network-transmit-receive",
    "status/network-wireless-encrypted",
    "status/printer-error",
    "status/battery-caution",
    "status/image-missing",
    "status/weather-clear",
    "status/weather-clear-night",
    "status/weather-few-clouds",
    "status/weather-few-clouds-night",
    "status/weather-overcast",
    "status/weather-showers",
    "status/weather-showers-scattered",
    "status/weather-snow",
    "status/weather-storm",
    "status/weather-severe-alert",
    "emotes/face-smile",
    "emotes/face-smile-big",
    "emotes/face-grin",
    "emotes/face-wink",
    "emotes/face-plain",
    "emotes/face-sad",
    "emotes/face-crying",
    "emotes/face-surprise",
    "emotes/face-glasses",
    "emotes/face-angel",
]

# The menus' fixed icons, by their index in the small strip, with what each stands for.
MENU = [
    ("actions/list-add", "add button"),
    ("apps/accessories-text-editor", "edit button"),
    ("actions/list-remove", "remove button"),
    ("actions/go-jump", "execute"),
    ("categories/preferences-system", "configure"),
    ("categories/preferences-desktop", "button bar"),
    ("places/start-here", "main menu"),
    ("actions/media-playback-start", "autostart"),
    ("actions/media-playback-stop", "autoclose"),
    ("actions/edit-paste", "clipboard"),
    ("actions/edit-copy", "second clipboard"),
    ("categories/applications-system", "options"),
    ("apps/help-browser", "help"),
    ("actions/system-search", "help index"),
    ("status/dialog-information", "info"),
    ("actions/system-log-out", "exit"),
]

# Edge pixels that stay opaque are blended over the classic button face, which the bar
# and the menus are drawn on; fully transparent pixels become black so that the masked
# copy (target AND mask, then OR source) leaves the target untouched there.
FACE = (192, 192, 192)
OPAQUE_ALPHA = 128

# Insertion marker "T" (I-beam) and end marker "M" (triangle), 22 x 20:
# black spans (row, first x, last x); everything else is white.
MARKER_W, MARKER_H = 22, 20
T_SPANS = ([(0, 7, 13), (1, 8, 12)] + [(r, 9, 11) for r in range(2, 18)]
           + [(18, 8, 12), (19, 7, 13)])
M_SPANS = [(r, 11 - (r - 6), 11) for r in range(6, 17)] + [(r, 0, 11) for r in range(17, 20)]

# The same two shapes as outlines in the 22 x 20 marker's units, for the larger markers: the
# I-beam's stepped serifs become 45-degree bevels, the triangle's stairs a straight edge, so a
# larger marker has its own fine steps instead of blown-up ones. Pixel centres inside count;
# at scale 1 the outlines give exactly the spans above (checked before anything is written).
T_OUTLINE = [(6.75, 0), (14.25, 0), (12, 2.25), (12, 17.75), (14.25, 20), (6.75, 20),
             (9, 17.75), (9, 2.25)]
M_OUTLINE = [(12, 5.75), (12, 20), (0, 20), (0, 17.75)]


def load_icon(name, cell=CELL):
    path = os.path.join(TANGO, f"{cell}x{cell}", name + ".png")
    if not os.path.isfile(path):
        sys.exit(f"missing Tango icon {path} (apt-get install tango-icon-theme)")
    img = Image.open(path).convert("RGBA")
    if img.size != (cell, cell):
        sys.exit(f"{path} is {img.size[0]}x{img.size[1]}, not {cell}x{cell}")
    return img


def split_icon(img):
    """Returns (colours, opaque flags) of one icon, row-major, after the alpha threshold."""
    colours, opaque = [], []
    for r, g, b, a in img.getdata():
        if a >= OPAQUE_ALPHA:
            colours.append(tuple((c * a + f * (255 - a) + 127) // 255 for c, f in zip((r, g, b), FACE)))
            opaque.append(True)
        else:
            colours.append((0, 0, 0))
            opaque.append(False)
    return colours, opaque


def layout(icons, width, height, cell=CELL):
    """Places square icons 100 to a row; returns colour rows and opacity rows."""
    colours = [[(0, 0, 0)] * width for _ in range(height)]
    opaque = [[False] * width for _ in range(height)]
    for n, (icon_colours, icon_opaque) in enumerate(icons):
        x0, y0 = (n % PER_ROW) * cell, (n // PER_ROW) * cell
        for i in range(cell * cell):
            y, x = y0 + i // cell, x0 + i % cell
            colours[y][x] = icon_colours[i]
            opaque[y][x] = icon_opaque[i]
    return colours, opaque


def distance(a, b):
    # Weighted for the eye's greater sensitivity to green, then red.
    dr, dg, db = a[0] - b[0], a[1] - b[1], a[2] - b[2]
    return 3 * dr * dr + 4 * dg * dg + 2 * db * db


def nearest(palette, colour, cache):
    index = cache.get(colour)
    if index is None:
        index = min(range(len(palette)), key=lambda i: (distance(palette[i], colour), i))
        cache[colour] = index
    return index


def fitted_palette(colours, opaque, size):
    """Black first (the transparent colour), then an octree fit of the opaque colours.

    A fitted palette keeps Tango's soft blues and greys that the fixed VGA colours turn into
    teal and olive; the octree fit keeps the small saturated accents (green arrow, red exit)
    that a median cut, weighted by the large white areas, washes out."""
    seen = [c for row_c, row_o in zip(colours, opaque) for c, o in zip(row_c, row_o) if o]
    sample = Image.new("RGB", (len(seen), 1))
    sample.putdata(seen)
    fit = sample.quantize(colors=size - 1, method=Image.Quantize.FASTOCTREE,
                          dither=Image.Dither.NONE)
    flat = fit.getpalette()[: 3 * (size - 1)]
    fitted = [tuple(flat[i:i + 3]) for i in range(0, len(flat), 3)]
    palette = [(0, 0, 0)] + [c for c in fitted if c != (0, 0, 0)]
    return palette + [(0, 0, 0)] * (size - len(palette))


def map_plain(colours, opaque, palette):
    cache = {}
    return [[nearest(palette, c, cache) if o else 0 for c, o in zip(row_c, row_o)]
            for row_c, row_o in zip(colours, opaque)]


def bmp_bytes(width, height, bits, palette, indices):
    """An uncompressed bottom-up Windows BMP with a full colour table."""
    row_bytes = ((width * bits + 31) // 32) * 4
    pixels = bytearray()
    for y in range(height - 1, -1, -1):
        row = bytearray(row_bytes)
        for x, value in enumerate(indices[y]):
            bit = x * bits
            row[bit // 8] |= value << (8 - bits - bit % 8)
        pixels += row
    table = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in palette)
    offset = 14 + 40 + len(table)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0, len(pixels),
                       2835, 2835, len(palette), 0)
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    return header + info + table + bytes(pixels)


MONO = [(0, 0, 0), (255, 255, 255)]


def mask_bmp(opaque):
    # White (1) is transparent, black (0) opaque.
    return bmp_bytes(len(opaque[0]), len(opaque), 1, MONO,
                     [[0 if o else 1 for o in row] for row in opaque])


def marker_bmp(spans):
    return bmp_bytes(MARKER_W, MARKER_H, 1, MONO, span_rows(spans))


def rle8_bmp_bytes(width, height, palette, indices):
    """A bottom-up 8-bit Windows BMP compressed as BI_RLE8 (GDI decodes it when loading).

    Every pixel is written, none skipped by a delta or an early end of line: GDI leaves skipped
    pixels as they were, which would put whatever the target held into an icon."""
    data = bytearray()
    for y in range(height - 1, -1, -1):
        row, x = indices[y], 0
        while x < width:
            run = 1
            while x + run < width and run < 255 and row[x + run] == row[x]:
                run += 1
            if run >= 2:
                data += bytes((run, row[x]))
                x += run
                continue
            end = x
            while end < width and end - x < 255 and not (end + 1 < width and row[end + 1] == row[end]):
                end += 1
            if end - x >= 3:
                # Absolute mode: a count of 3 or more, padded to a 16-bit boundary.
                data += bytes((0, end - x)) + bytes(row[x:end]) + (b"\0" if (end - x) % 2 else b"")
            else:
                for value in row[x:end]:
                    data += bytes((1, value))
            x = end
        data += b"\0\0"
    data[-2:] = b"\0\1"
    table = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in palette)
    offset = 14 + 40 + len(table)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 8, 1, len(data),
                       2835, 2835, len(palette), 0)
    header = struct.pack("<2sIHHI", b"BM", offset + len(data), 0, 0, offset)
    return header + info + table + bytes(data)


def rle8_decode(data, width, height):
    """Reads back what rle8_bmp_bytes wrote, to check the encoder; rows top first."""
    offset = struct.unpack_from("<I", data, 10)[0]
    rows, row, i = [], [], offset
    while True:
        count, value = data[i], data[i + 1]
        i += 2
        if count:
            row += [value] * count
        elif value == 0:
            rows.append(row)
            row = []
        elif value == 1:
            rows.append(row) if row else None
            break
        else:
            row += list(data[i:i + value])
            i += value + value % 2
    assert all(len(r) == width for r in rows) and len(rows) == height, "RLE8 rows"
    return rows[::-1]


def raster_outline(outline, scale, width, height):
    """Rows of 0 (black, inside) and 1 (white): a pixel is inside when its centre is, with
    the left and top edges inside and the right and bottom ones outside."""
    rows = []
    for y in range(height):
        cy = (y + 0.5) / scale
        crossings = []
        for (x0, y0), (x1, y1) in zip(outline, outline[1:] + outline[:1]):
            if (y0 <= cy < y1) or (y1 <= cy < y0):
                crossings.append(x0 + (cy - y0) * (x1 - x0) / (y1 - y0))
        crossings.sort()
        row = [1] * width
        for left, right in zip(crossings[0::2], crossings[1::2]):
            for x in range(width):
                if left <= (x + 0.5) / scale < right:
                    row[x] = 0
        rows.append(row)
    return rows


def span_rows(spans):
    rows = [[1] * MARKER_W for _ in range(MARKER_H)]
    for r, x0, x1 in spans:
        for x in range(x0, x1 + 1):
            rows[r][x] = 0
    return rows


def marker_size(cell):
    # Half sizes round to even, as the program rounds its scaled geometry.
    return round(MARKER_W * cell / CELL), round(MARKER_H * cell / CELL)


def larger_files(cell):
    """The strips and markers of one larger cell size, by file name."""
    icon_c, icon_o = layout([split_icon(load_icon(n, cell)) for n in BUILTIN],
                            PER_ROW * cell, 2 * cell, cell)
    icon_palette = fitted_palette(icon_c, icon_o, 256)
    menu_c, menu_o = layout([split_icon(load_icon(n, cell)) for n, _ in MENU],
                            len(MENU) * cell, cell, cell)
    menu_palette = fitted_palette(menu_c, menu_o, 256)
    width, height = marker_size(cell)
    scale = cell / CELL
    files = {}
    for name, mask, palette, colours, opaque in (("II", "IM", icon_palette, icon_c, icon_o),
                                                 ("SI", "SM", menu_palette, menu_c, menu_o)):
        indices = map_plain(colours, opaque, palette)
        data = rle8_bmp_bytes(len(indices[0]), len(indices), palette, indices)
        assert rle8_decode(data, len(indices[0]), len(indices)) == indices, name
        files[f"{name}{cell}.bmp"] = data
        files[f"{mask}{cell}.bmp"] = mask_bmp(opaque)
    files[f"T{cell}.bmp"] = bmp_bytes(width, height, 1, MONO, raster_outline(T_OUTLINE, scale, width, height))
    files[f"M{cell}.bmp"] = bmp_bytes(width, height, 1, MONO, raster_outline(M_OUTLINE, scale, width, height))
    return files


def icons_md():
    sizes = ", ".join(f"{c}x{c}" for c in (CELL,) + LARGER_CELLS)
    lines = [
        "# Built-in icons",
        "",
        "Generated by `res/tools/make_icons.py` from the Tango icon theme (public domain).",
        f"Every strip is made from Tango's own PNGs of its cell size ({sizes}), not from a",
        "resized other size: II / IM / SI / SM hold the 16-pixel cells, II24 / IM24 / SI24 / SM24 the",
        "24-pixel ones and so on, each larger strip with the same numbering and layout.",
        "",
        "## II / IM: built-in icons 1 ... 200",
        "",
        "Icon N is the cell at x = 16 (N - 1), y = 0 for N <= 100 and at x = 16 (N - 101), y = 16 above;",
        "in a strip of cell size c, x and y are c (N - 1) and so on. An item refers to icon N as `**N`.",
        "Number 3 is the exclamation mark stored when an icon picture cannot be saved; number 57 is the",
        "main-menu button.",
        "",
        "| N | Tango icon |",
        "|---|---|",
    ]
    lines += [f"| {n} | {name} |" for n, name in enumerate(BUILTIN, 1)]
    lines += [
        "",
        "## SI / SM: the menus' 16 fixed icons",
        "",
        "| index | used for | Tango icon |",
        "|---|---|---|",
    ]
    lines += [f"| {i} | {use} | {name} |" for i, (name, use) in enumerate(MENU)]
    return "\n".join(lines) + "\n"


def check_tables():
    assert len(BUILTIN) == 200, len(BUILTIN)
    assert len(set(BUILTIN)) == 200, "an icon is listed twice"
    assert BUILTIN[56] == "places/start-here"
    assert BUILTIN[2] == "status/dialog-warning"
    assert len(MENU) == 16
    assert len(T_SPANS) == MARKER_H
    for outline, spans in ((T_OUTLINE, T_SPANS), (M_OUTLINE, M_SPANS)):
        assert raster_outline(outline, 1, MARKER_W, MARKER_H) == span_rows(spans), "outline"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                      "..", "bitmaps"))
    args = parser.parse_args()
    check_tables()
    out = os.path.normpath(args.out)
    os.makedirs(out, exist_ok=True)

    big_c, big_o = layout([split_icon(load_icon(n)) for n in BUILTIN], 1600, 32)
    big_palette = fitted_palette(big_c, big_o, 256)
    small_c, small_o = layout([split_icon(load_icon(n)) for n, _ in MENU], 256, 16)
    small_palette = fitted_palette(small_c, small_o, 16)

    files = {
        "II.bmp": bmp_bytes(1600, 32, 8, big_palette, map_plain(big_c, big_o, big_palette)),
        "IM.bmp": mask_bmp(big_o),
        "SI.bmp": bmp_bytes(256, 16, 4, small_palette, map_plain(small_c, small_o, small_palette)),
        "SM.bmp": mask_bmp(small_o),
        "T.bmp": marker_bmp(T_SPANS),
        "M.bmp": marker_bmp(M_SPANS),
    }
    for cell in LARGER_CELLS:
        files.update(larger_files(cell))
    for name, data in files.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)
    with open(os.path.join(out, "ICONS.md"), "w", encoding="utf-8", newline="\n") as f:
        f.write(icons_md())
    print(f"wrote {', '.join(files)} and ICONS.md to {out}")


if __name__ == "__main__":
    main()
