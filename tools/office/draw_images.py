#!/usr/bin/python3
"""Draws the extension's own pictures into office/images/ (our own art).

    tools/office/draw_images.py office/images

face487.png  the toolbar's "Informazio gehiago" button: an "i" in a blue disc
face984.png  the toolbar's about button: a closed dictionary
logo.png, logo2.png, funding.png  the about window's three pictures, at the
             size the window shows them (pixels)

Only the standard library: shapes are filled by testing each pixel's centre,
with 4x4 samples for smooth edges.
"""
import os
import struct
import sys
import zlib

BLUE = (0x1F, 0x3F, 0x9F)
LIGHT_BLUE = (0x5B, 0x7F, 0xD9)
RED = (0xB0, 0x24, 0x24)
GREEN = (0x2E, 0x8B, 0x3A)
WHITE = (0xFF, 0xFF, 0xFF)
GOLD = (0xE0, 0xA8, 0x20)


class Canvas:
    def __init__(self, width, height):
        self.width, self.height = width, height
        self.pixels = [[(0, 0, 0, 0)] * width for _ in range(height)]

    def fill(self, inside, colour):
        """Paints `colour` where inside(x, y) holds, weighted by coverage."""
        for y in range(self.height):
            for x in range(self.width):
                hits = sum(inside(x + (i + 0.5) / 4, y + (j + 0.5) / 4) for i in range(4) for j in range(4))
                if hits:
                    self.blend(x, y, colour, hits / 16)

    def blend(self, x, y, colour, alpha):
        r, g, b, a = self.pixels[y][x]
        a0 = a / 255
        out = alpha + a0 * (1 - alpha)
        mix = [(c * alpha + d * a0 * (1 - alpha)) / out for c, d in zip(colour, (r, g, b))]
        self.pixels[y][x] = (*(round(v) for v in mix), round(out * 255))

    def png(self):
        rows = b"".join(b"\0" + bytes(v for px in row for v in px) for row in self.pixels)

        def chunk(kind, data):
            return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.width, self.height, 8, 6, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x < x1 and y0 <= y < y1


def rounded(x0, y0, x1, y1, r):
    def inside(x, y):
        if not (x0 <= x < x1 and y0 <= y < y1):
            return False
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    return inside


def disc(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ring(cx, cy, outer, inner):
    return lambda x, y: inner * inner <= (x - cx) ** 2 + (y - cy) ** 2 <= outer * outer


def information():
    c = Canvas(16, 16)
    c.fill(disc(8, 8, 7.5), BLUE)
    c.fill(disc(8, 4.6, 1.4), WHITE)
    c.fill(rect(6.8, 7, 9.2, 12.5), WHITE)
    c.fill(rect(5.8, 7, 9.2, 8.2), WHITE)
    c.fill(rect(5.8, 11.5, 10.2, 12.8), WHITE)
    return c


def dictionary():
    c = Canvas(16, 16)
    c.fill(rounded(2.5, 1, 14, 15, 1.5), BLUE)      # the cover
    c.fill(rect(4.5, 12.2, 13.2, 14.2), WHITE)      # the pages' edge
    c.fill(rect(2.5, 1, 4.5, 15), LIGHT_BLUE)       # the spine
    c.fill(rect(6.5, 4, 12, 5.2), GOLD)             # the title on the cover
    c.fill(rect(6.5, 6.6, 10.5, 7.6), GOLD)
    return c


def logo(width, height):
    """The publisher's mark: a tall blue plate with a white T over two bands,
    one for each language."""
    c = Canvas(width, height)
    c.fill(rounded(1, 1, width - 1, height - 1, 6), BLUE)
    m = width / 2
    c.fill(rect(8, 10, width - 8, 19), WHITE)
    c.fill(rect(m - 5, 10, m + 5, height * 0.55), WHITE)
    c.fill(rounded(8, height * 0.64, width - 8, height * 0.64 + 9, 3), RED)
    c.fill(rounded(8, height * 0.64 + 14, width - 8, height * 0.64 + 23, 3), GREEN)
    return c


def second_logo(width, height):
    """The rights holders' seal: a ring around a closed dictionary."""
    c = Canvas(width, height)
    cx, cy, r = width / 2, height / 2, min(width, height) / 2 - 1
    c.fill(ring(cx, cy, r, r - 3), BLUE)
    c.fill(rect(cx - 6, cy - 8, cx + 7, cy + 8), BLUE)
    c.fill(rect(cx - 6, cy - 8, cx - 3.5, cy + 8), LIGHT_BLUE)
    c.fill(rect(cx - 2, cy - 4, cx + 5, cy - 2.5), GOLD)
    return c


def funding(width, height):
    """The funding body's mark: three rising bars on a base line."""
    c = Canvas(width, height)
    c.fill(rect(2, height - 5, width - 2, height - 2), BLUE)
    bars = ((RED, 0.45), (GOLD, 0.7), (GREEN, 0.95))
    step = (width - 4) / 6
    for i, (colour, share) in enumerate(bars):
        top = (height - 7) * (1 - share) + 1
        c.fill(rounded(4 + (2 * i + 0.3) * step, top, 4 + (2 * i + 1.5) * step, height - 5, 2), colour)
    return c


def to_pixels(twips):
    return twips // 15


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip().splitlines()[2].strip())
        return 2
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    # The about window's picture boxes, in twips as its layout gives them.
    pictures = {
        "face487.png": information(),
        "face984.png": dictionary(),
        "logo.png": logo(to_pixels(885), to_pixels(1605)),
        "logo2.png": second_logo(to_pixels(525), to_pixels(675)),
        "funding.png": funding(to_pixels(1755), to_pixels(570)),
    }
    for name, canvas in pictures.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(canvas.png())
        print("wrote", os.path.join(out, name))
    return 0


if __name__ == "__main__":
    sys.exit(main())
