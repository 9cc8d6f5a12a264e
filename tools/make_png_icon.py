#!/usr/bin/env python3
"""Writes one of Zahlix's icon pictures as an RGBA PNG from its text, each pixel scaled to a
square of SIZE / the picture's size pixels (nearest neighbour), the transparent ones with alpha 0:
make_png_icon.py PICTURE.txt SIZE OUTPUT.png"""

import struct
import sys
import zlib

import icon


def chunk(kind, data):
    """One PNG chunk: length, type, data and the CRC of type and data."""
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def rgba_rows(rows, size):
    """The picture's rows scaled to size x size, as RGBA bytes, top first."""
    if size <= 0 or size % len(rows):
        raise ValueError(f"size {size}: expected a positive multiple of {len(rows)}")
    scale = size // len(rows)
    colours = {letter: bytes(rgb) + b"\xff" for letter, rgb in icon.PALETTE}
    colours[icon.TRANSPARENT] = bytes(4)
    scaled = []
    for row in rows:
        line = b"".join(colours[letter] * scale for letter in row)
        scaled.extend([line] * scale)
    return scaled


def png_image(lines, width, height):
    """The PNG file of RGBA rows, top first: 8-bit RGBA, not interlaced, every row with filter
    type 0 (none)."""
    if len(lines) != height or any(len(line) != 4 * width for line in lines):
        raise ValueError(f"expected {height} rows of {width} RGBA pixels")
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    data = zlib.compress(b"".join(b"\x00" + line for line in lines), 9)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", data) + chunk(b"IEND", b"")


def png(rows, size):
    """The PNG file of the picture at size x size."""
    return png_image(rgba_rows(rows, size), size, size)


def main(picture, size, output):
    image = png(icon.read_picture(picture, None), int(size))
    with open(output, "wb") as f:
        f.write(image)


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit("usage: make_png_icon.py PICTURE.txt SIZE OUTPUT.png")
    main(*sys.argv[1:])
