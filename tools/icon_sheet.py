#!/usr/bin/env python3
"""Draws Zahlix's desktop icon at each size on a dark and a light panel, in colour and desaturated
as a shell draws an inactive or top-bar icon, into one PNG to look at:
icon_sheet.py OUTPUT.png ZOOM PICTURE.txt [PICTURE.txt ...]
Each picture is drawn at its own size, each pixel ZOOM x ZOOM; the four bands, top to bottom, are
dark in colour, dark in grey, light in colour and light in grey."""

import sys

import icon
import make_png_icon

DARK = (0x24, 0x24, 0x24)
LIGHT = (0xF6, 0xF5, 0xF4)
GAP = 8


def grey(rgb):
    """The luminance of a colour as a grey (ITU-R BT.601 weights, as desaturating shells use)."""
    y = round(0.299 * rgb[0] + 0.587 * rgb[1] + 0.114 * rgb[2])
    return (y, y, y)


def sheet(pictures, zoom):
    """(width, height, RGBA rows) of the sheet."""
    colours = dict(icon.PALETTE)
    band = GAP + zoom * max(len(rows) for rows in pictures)
    width = GAP + sum(zoom * len(rows) + GAP for rows in pictures)
    height = 4 * band + GAP
    pixels = []
    for background, desaturate in ((DARK, False), (DARK, True), (LIGHT, False), (LIGHT, True)):
        band_rows = [[background] * width for _ in range(band)]
        x0 = GAP
        for rows in pictures:
            top = band - zoom * len(rows)  # bottom-aligned, GAP above the tallest
            for y, row in enumerate(rows):
                for x, letter in enumerate(row):
                    if letter == icon.TRANSPARENT:
                        continue
                    rgb = grey(colours[letter]) if desaturate else colours[letter]
                    for dy in range(zoom):
                        band_rows[top + y * zoom + dy][x0 + x * zoom:x0 + (x + 1) * zoom] = [rgb] * zoom
            x0 += zoom * len(rows) + GAP
        pixels.extend(band_rows)
    pixels.extend([[LIGHT] * width for _ in range(GAP)])
    return width, height, [b"".join(bytes(rgb) + b"\xff" for rgb in line) for line in pixels]


def main(output, zoom, *pictures):
    width, height, lines = sheet([icon.read_picture(path, None) for path in pictures], int(zoom))
    with open(output, "wb") as f:
        f.write(make_png_icon.png_image(lines, width, height))


if __name__ == "__main__":
    if len(sys.argv) < 4:
        sys.exit("usage: icon_sheet.py OUTPUT.png ZOOM PICTURE.txt [PICTURE.txt ...]")
    main(*sys.argv[1:])
