#!/usr/bin/env python3
"""Draws the program's two pictures and writes them as PNG files:

    Resources/corvane.png  the title image of the Home page (white on transparent; the program tints
                           it with the interface colour)
    Resources/fader.png    the fader knob (grey, drawn untinted)

Run from anywhere: python3 tools/make_images.py. Needs only the Python standard library.
"""
import math
import os
import struct
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")


def write_png(path, width, height, rgba):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + bytes(rgba[y * width * 4:(y + 1) * width * 4]) for y in range(height))
    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


class Canvas:
    """Coverage-based drawing of thick strokes, anti-aliased by distance to the stroke's centre line."""

    def __init__(self, width, height):
        self.w, self.h = width, height
        self.cover = [[0.0] * width for _ in range(height)]
        self.grey = [[255.0] * width for _ in range(height)]

    def segment(self, x0, y0, x1, y1, radius, grey=255.0, strength=1.0):
        lo_x = max(0, int(min(x0, x1) - radius - 2))
        hi_x = min(self.w, int(max(x0, x1) + radius + 2))
        lo_y = max(0, int(min(y0, y1) - radius - 2))
        hi_y = min(self.h, int(max(y0, y1) + radius + 2))
        dx, dy = x1 - x0, y1 - y0
        length2 = dx * dx + dy * dy
        for y in range(lo_y, hi_y):
            py = y + 0.5
            for x in range(lo_x, hi_x):
                px = x + 0.5
                t = 0.0 if length2 == 0 else max(0.0, min(1.0, ((px - x0) * dx + (py - y0) * dy) / length2))
                d = math.hypot(px - (x0 + t * dx), py - (y0 + t * dy))
                c = max(0.0, min(1.0, radius + 0.5 - d)) * strength
                if c > self.cover[y][x]:
                    self.cover[y][x] = c
                    self.grey[y][x] = grey

    def polyline(self, points, radius, grey=255.0, strength=1.0):
        for (x0, y0), (x1, y1) in zip(points, points[1:]):
            self.segment(x0, y0, x1, y1, radius, grey, strength)

    def rgba(self):
        out = []
        for y in range(self.h):
            for x in range(self.w):
                g = int(round(self.grey[y][x]))
                out += [g, g, g, int(round(self.cover[y][x] * 255))]
        return out


def arc(cx, cy, rx, ry, a0, a1, steps=40):
    """Points of an elliptic arc, angles in degrees counter-clockwise with y up."""
    return [(cx + rx * math.cos(math.radians(a0 + (a1 - a0) * i / steps)),
             cy + ry * math.sin(math.radians(a0 + (a1 - a0) * i / steps))) for i in range(steps + 1)]


# Letters as strokes in font units: x to the right, y up from the baseline, x-height 1, capitals 1.4.
# Each letter is (advance, [polylines]).
def letters():
    return {
        "C": (1.1, [arc(0.58, 0.7, 0.58, 0.7, 45, 315)]),
        "o": (0.92, [arc(0.46, 0.5, 0.46, 0.5, 0, 360)]),
        "r": (0.62, [[(0, 0), (0, 1)], arc(0.5, 0.52, 0.5, 0.48, 180, 70)]),
        "v": (0.9, [[(0, 1), (0.45, 0), (0.9, 1)]]),
        "a": (0.86, [arc(0.43, 0.5, 0.43, 0.5, 0, 360), [(0.86, 1), (0.86, 0)]]),
        "n": (0.86, [[(0, 0), (0, 1)], arc(0.43, 0.52, 0.43, 0.48, 180, 0), [(0.86, 0.52), (0.86, 0)]]),
        "e": (0.92, [[(0.02, 0.5), (0.92, 0.5)], arc(0.46, 0.5, 0.46, 0.5, 0, 318)]),
    }


def title_image():
    w, h = 320, 256
    c = Canvas(w, h)
    # Emblem: a ring holding one period of an additive wave over a row of harmonic levels.
    cx, cy, radius = 160.0, 96.0, 78.0
    c.polyline(arc(cx, cy, radius, radius, 0, 360, 160), 3.0)
    wave = []
    for i in range(121):
        t = i / 120.0
        v = sum(math.sin(2 * math.pi * k * t) / (k * k) for k in (1, 2, 3))
        wave.append((cx - 58 + 116 * t, cy - 14 - 26 * v))
    c.polyline(wave, 2.6)
    for k in range(1, 9):
        x = cx - 49 + (k - 1) * 14
        top = cy + 52 - 34.0 / k
        c.segment(x, cy + 52, x, top, 3.0, 255.0, 0.55)
    # The name below the emblem.
    unit, stroke, gap = 24.0, 2.9, 0.3
    glyphs = letters()
    word = "Corvane"
    total = sum(glyphs[ch][0] for ch in word) + gap * (len(word) - 1)
    x = (w - total * unit) / 2
    baseline = 236.0
    for ch in word:
        advance, strokes = glyphs[ch]
        for line in strokes:
            c.polyline([(x + px * unit, baseline - py * unit) for px, py in line], stroke)
        x += (advance + gap) * unit
    return w, h, c.rgba()


def fader_knob():
    w, h = 32, 64
    out = []
    for y in range(h):
        for x in range(w):
            # Rounded body with a one-pixel dark rim; inside, light at the top falling to darker grey.
            inset = 1.5
            rx = max(inset + 3 - (x + 0.5), (x + 0.5) - (w - inset - 3), 0)
            ry = max(inset + 3 - (y + 0.5), (y + 0.5) - (h - inset - 3), 0)
            d = math.hypot(rx, ry) - 3  # distance outside the rounded rectangle
            a = max(0.0, min(1.0, 0.5 - d))
            g = 205 - 90 * y / (h - 1)
            g -= 18 * abs((x + 0.5) - w / 2) / (w / 2)  # rounder look across
            if d > -1.2:
                g = 60
            if y in (10, 16, 22, 41, 47, 53) and 5 <= x < w - 5:
                g -= 45  # grip ridges
            if y in (11, 17, 23, 42, 48, 54) and 5 <= x < w - 5:
                g += 25
            if y in (31, 32) and 2 <= x < w - 2:
                g = 25  # the reading line across the middle
            if y == 33 and 2 <= x < w - 2:
                g = 235
            g = max(0, min(255, int(round(g))))
            out += [g, g, g, int(round(a * 255))]
    return w, h, out


def main():
    res = os.path.join(ROOT, "Resources")
    os.makedirs(res, exist_ok=True)
    w, h, data = title_image()
    write_png(os.path.join(res, "corvane.png"), w, h, data)
    w, h, data = fader_knob()
    write_png(os.path.join(res, "fader.png"), w, h, data)


if __name__ == "__main__":
    main()
