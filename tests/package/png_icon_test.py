#!/usr/bin/env python3
"""Checks the desktop icon's PNG files against their pictures' text, that there is one for each
size that desktops draw, that the pictures read on dark and light panels in colour and in grey,
and the PNG writer's refusals: png_icon_test.py SIZE PICTURE.txt PNG [SIZE PICTURE.txt PNG ...]
The PNGs are read by a decoder of this test's own (zlib and struct), not by the writer's code."""

import os
import struct
import subprocess
import sys
import tempfile
import unittest
import zlib

TOOLS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools")
sys.path.insert(0, TOOLS)
import icon  # noqa: E402

WRITER = os.path.join(TOOLS, "make_png_icon.py")
PNGS = []  # (size, picture, path)

# The hicolor sizes that desktops draw: panels, taskbars and window lists 16 to 24 pixels (22 is
# KDE's and Xfce's), menus and docks 32 to 64, switchers, overviews and software centres 128 to
# 256. Those up to DRAWN are drawn for their size; the larger are the largest picture enlarged.
SIZES = (16, 22, 24, 32, 48, 64, 128, 256)
DRAWN = 64
# What a panel looks like behind the icon: a dark one (GNOME's top bar and switcher, dark
# taskbars) and a light one (light themes' panels and menus).
PANELS = {"dark": (0x24, 0x24, 0x24), "light": (0xF6, 0xF5, 0xF4)}
# The least difference in grey, out of 255, that tells two colours apart at a glance.
CONTRAST = 80
# The notations, top to bottom and stepped to the right: hexadecimal navy, decimal red, binary green.
NOTATIONS = ("N", "R", "G")


def read_chunks(data):
    """The chunks of a PNG file as (type, data), each CRC checked."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"no PNG signature: {data[:8]!r}")
    chunks = []
    at = 8
    while at < len(data):
        (length,) = struct.unpack_from(">I", data, at)
        kind = data[at + 4:at + 8]
        body = data[at + 8:at + 8 + length]
        (crc,) = struct.unpack_from(">I", data, at + 8 + length)
        if crc != zlib.crc32(kind + body):
            raise ValueError(f"chunk {kind!r} at {at}: CRC {crc:08x}, expected {zlib.crc32(kind + body):08x}")
        chunks.append((kind, body))
        at += 12 + length
    return chunks


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def decode(data):
    """(width, height, rows of (r, g, b, a) tuples) of an 8-bit RGBA PNG without interlace."""
    chunks = read_chunks(data)
    kinds = [kind for kind, _ in chunks]
    if kinds[0] != b"IHDR" or kinds[-1] != b"IEND" or chunks[-1][1] or kinds.count(b"IEND") != 1:
        raise ValueError(f"chunks in the wrong order: {kinds}")
    width, height, depth, colour, compression, filtering, interlace = struct.unpack(">IIBBBBB", chunks[0][1])
    if (depth, colour, compression, filtering, interlace) != (8, 6, 0, 0, 0):
        raise ValueError(f"not 8-bit RGBA without interlace: {(depth, colour, compression, filtering, interlace)}")
    raw = zlib.decompress(b"".join(body for kind, body in chunks if kind == b"IDAT"))
    stride = 4 * width
    if len(raw) != height * (stride + 1):
        raise ValueError(f"{len(raw)} bytes of image data, expected {height * (stride + 1)}")
    rows = []
    previous = bytes(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - 4] if i >= 4 else 0
            b = previous[i]
            c = previous[i - 4] if i >= 4 else 0
            predictor = {0: 0, 1: a, 2: b, 3: (a + b) // 2, 4: paeth(a, b, c)}.get(kind)
            if predictor is None:
                raise ValueError(f"row {y}: filter type {kind}")
            line[i] = (line[i] + predictor) & 0xFF
        rows.append([tuple(line[x:x + 4]) for x in range(0, stride, 4)])
        previous = bytes(line)
    return width, height, rows


def expected_pixel(letter):
    """The RGBA of a letter of the picture; None for transparent (any colour with alpha 0)."""
    return None if letter == icon.TRANSPARENT else dict(icon.PALETTE)[letter] + (0xFF,)


def luminance(rgb):
    """The grey that a desaturating shell draws for a colour (ITU-R BT.601 weights)."""
    return 0.299 * rgb[0] + 0.587 * rgb[1] + 0.114 * rgb[2]


def outer_rings(rows, depth):
    """The letters of the opaque pixels at most depth steps (4-neighbours) inside the picture's
    edge, each ring a set, outermost first: what a panel's colour meets."""
    size = len(rows)
    opaque = {(x, y) for y in range(size) for x in range(size) if rows[y][x] != icon.TRANSPARENT}
    ring = {(x, y) for (x, y) in opaque
            if any((x + dx, y + dy) not in opaque for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))}
    rings = []
    seen = set()
    for _ in range(depth):
        rings.append({rows[y][x] for (x, y) in ring})
        seen |= ring
        ring = {(x + dx, y + dy) for (x, y) in ring for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1))
                if (x + dx, y + dy) in opaque and (x + dx, y + dy) not in seen}
    return rings


def bounds(rows, letter):
    """(left, top, right, bottom) of the pixels of a letter; None where there are none."""
    points = [(x, y) for y, row in enumerate(rows) for x, c in enumerate(row) if c == letter]
    if not points:
        return None
    return (min(x for x, _ in points), min(y for _, y in points), max(x for x, _ in points), max(y for _, y in points))


class IconFiles(unittest.TestCase):
    def check_png(self, path, size, picture):
        with open(path, "rb") as f:
            width, height, rows = decode(f.read())
        self.assertEqual((width, height), (size, size), f"{path}: width and height")
        self.assertEqual(size % len(picture), 0, f"{path}: {size} is no multiple of its picture's {len(picture)}")
        scale = size // len(picture)
        for y in range(size):
            for x in range(size):
                letter = picture[y // scale][x // scale]
                want = expected_pixel(letter)
                got = rows[y][x]
                if want is None:
                    self.assertEqual(got[3], 0, f"{path}: pixel ({x}, {y}) of '{letter}' should be transparent: {got}")
                else:
                    self.assertEqual(got, want, f"{path}: pixel ({x}, {y}) of '{letter}'")

    def test_built_icons_match_their_pictures(self):
        for size, picture, path in PNGS:
            with self.subTest(size=size):
                self.check_png(path, size, icon.read_picture(picture, None))

    def test_a_png_for_each_size_drawn_for_it(self):
        built = {size: picture for size, picture, _ in PNGS}
        self.assertEqual(sorted(built), sorted(SIZES), "the sizes of the PNGs")
        for size in SIZES:
            with self.subTest(size=size):
                drawn = len(icon.read_picture(built[size], None))
                self.assertEqual(drawn, min(size, DRAWN), f"the {size} x {size} icon's picture")

    def test_every_palette_colour_at_twice_the_size(self):
        # A picture of its own that holds every palette letter and the transparent one, each in
        # places where a swapped row, column or channel shows.
        letters = [letter for letter, _ in icon.PALETTE] + [icon.TRANSPARENT]
        for size, scale in ((32, 2), (24, 1), (22, 3)):
            rows = ["".join(letters[(x + 3 * y) % len(letters)] for x in range(size)) for y in range(size)]
            with self.subTest(size=size, scale=scale), tempfile.TemporaryDirectory() as tmp:
                picture = os.path.join(tmp, "picture.txt")
                with open(picture, "w", encoding="ascii") as f:
                    f.write("# every colour\n" + "\n".join(rows) + "\n")
                output = os.path.join(tmp, "icon.png")
                subprocess.run([sys.executable, WRITER, picture, str(size * scale), output], check=True)
                self.check_png(output, size * scale, rows)


class IconLook(unittest.TestCase):
    """The pictures drawn, as a user sees them: each on a dark and a light panel, in colour and in
    grey, and the three notations in their order."""

    def pictures(self):
        drawn = sorted({picture for _, picture, _ in PNGS})
        self.assertTrue(drawn, "no pictures")
        return [(path, icon.read_picture(path, None)) for path in drawn]

    def test_the_edge_stands_out_from_dark_and_light_panels_in_grey(self):
        colours = dict(icon.PALETTE)
        for path, rows in self.pictures():
            rings = outer_rings(rows, 2)
            for panel, rgb in PANELS.items():
                with self.subTest(picture=os.path.basename(path), panel=panel):
                    # One of the two outermost rings, all of it, differs from the panel: an
                    # outline, or the tile's fill behind an outline of the panel's own shade.
                    differs = [all(abs(luminance(colours[c]) - luminance(rgb)) >= CONTRAST for c in ring)
                               for ring in rings]
                    self.assertTrue(any(differs), f"{path}: the edge's colours {rings} fade into the {panel} panel")

    def test_the_notations_read_on_the_tile_in_grey(self):
        colours = dict(icon.PALETTE)
        for path, rows in self.pictures():
            with self.subTest(picture=os.path.basename(path)):
                rings = outer_rings(rows, len(rows))
                fill = [c for ring in rings for c in ring if c not in NOTATIONS]
                self.assertTrue(fill, f"{path}: no tile behind the notations")
                tile = max(set(fill), key=lambda c: sum(row.count(c) for row in rows))
                for letter in NOTATIONS:
                    self.assertGreaterEqual(abs(luminance(colours[letter]) - luminance(colours[tile])), CONTRAST,
                                            f"{path}: '{letter}' on the tile '{tile}' in grey")

    def test_the_notations_top_to_bottom_stepped_to_the_right(self):
        for path, rows in self.pictures():
            with self.subTest(picture=os.path.basename(path)):
                boxes = [bounds(rows, letter) for letter in NOTATIONS]
                self.assertNotIn(None, boxes, f"{path}: a notation is missing: {dict(zip(NOTATIONS, boxes))}")
                for upper, lower in zip(boxes, boxes[1:]):
                    self.assertLess(upper[3], lower[1], f"{path}: {upper} is not above {lower}")
                    self.assertLess(upper[0], lower[0], f"{path}: {lower} is not stepped right of {upper}")


class WriterRefusals(unittest.TestCase):
    def assert_refused(self, picture, size):
        with tempfile.TemporaryDirectory() as tmp:
            output = os.path.join(tmp, "icon.png")
            result = subprocess.run([sys.executable, WRITER, picture, size, output], capture_output=True, text=True)
            self.assertNotEqual(result.returncode, 0, f"size {size} of {picture} was accepted")
            self.assertFalse(os.path.exists(output), f"size {size} of {picture} left {output} behind")

    def test_sizes_that_are_no_multiple_of_the_picture(self):
        for picture_size, size in ((32, "0"), (32, "-32"), (32, "16"), (32, "48"), (32, "100"), (24, "32"),
                                   (24, "36"), (64, "128x"), (64, "")):
            with self.subTest(picture=picture_size, size=size), tempfile.TemporaryDirectory() as tmp:
                path = os.path.join(tmp, "picture.txt")
                with open(path, "w", encoding="ascii") as f:
                    f.write("\n".join(["W" * picture_size] * picture_size) + "\n")
                self.assert_refused(path, size)

    def test_pictures_of_the_wrong_shape_or_letters(self):
        good = icon.read_picture(PNGS[0][1], None)
        bad = {
            "short row": [good[0][:-1]] + good[1:],
            "missing row": good[:-1],
            "long row": [good[0] + "W"] + good[1:],
            "unknown letter": ["X" + good[0][1:]] + good[1:],
            "empty": [],
        }
        with tempfile.TemporaryDirectory() as tmp:
            for name, rows in bad.items():
                with self.subTest(name):
                    path = os.path.join(tmp, name.replace(" ", "_") + ".txt")
                    with open(path, "w", encoding="ascii") as f:
                        f.write("\n".join(rows) + "\n")
                    self.assert_refused(path, str(4 * len(good)))


if __name__ == "__main__":
    args = sys.argv[1:]
    if not args or len(args) % 3:
        sys.exit("usage: png_icon_test.py SIZE PICTURE.txt PNG [SIZE PICTURE.txt PNG ...]")
    PNGS = [(int(args[i]), args[i + 1], args[i + 2]) for i in range(0, len(args), 3)]
    unittest.main(argv=sys.argv[:1], verbosity=2)
