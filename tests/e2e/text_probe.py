#!/usr/bin/env python3
"""Reads text the program drew, from a raw RGB capture, with the program's own 8 x 13 bitmap font.

  text SNAP SNAPWIDTH X Y STRING [FIRSTROW]
      Exit status 0 when STRING is drawn with its top-left corner at (X, Y): every pixel the font
      sets for it has one colour (within 40 per channel), and no other pixel of its cells, nor of
      the cell after it, has that colour. Pixel rows above FIRSTROW (default 0) of the cells are not
      looked at (a neighbour's outline may cross them). Prints what was found either way.
"""
import os
import re
import sys

FONT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "platform", "common", "font_8x13.cpp")
ADVANCE, HEIGHT, TOL = 8, 13, 40


def glyphs():
    rows = []
    with open(FONT) as f:
        for line in f:
            m = re.match(r"\s*\{((?:0x[0-9A-F]{2},?\s*){13})\}", line)
            if m:
                rows.append([int(v, 16) for v in re.findall(r"0x[0-9A-F]{2}", m.group(1))])
    return rows


def main(argv):
    if len(argv) not in (7, 8) or argv[1] != "text":
        sys.exit(__doc__)
    path, width, x0, y0, text = argv[2], int(argv[3]), int(argv[4]), int(argv[5]), argv[6]
    first = int(argv[7]) if len(argv) == 8 else 0
    font = glyphs()
    with open(path, "rb") as f:
        data = f.read()

    def px(x, y):
        i = (y * width + x) * 3
        return tuple(data[i:i + 3]) if 0 <= i and i + 3 <= len(data) else (0, 0, 0)

    on, off = [], []
    for k, ch in enumerate(text + " "):
        bits = font[ord(ch)] if ch != " " else [0] * HEIGHT
        for row in range(first, HEIGHT):
            for col in range(ADVANCE):
                p = px(x0 + 8 * k + col, y0 + row)
                (on if bits[row] & (0x80 >> col) else off).append(p)
    if not on:
        sys.exit("nothing to look for")
    colour = on[0]
    near = lambda p: all(abs(a - b) <= TOL for a, b in zip(p, colour))
    stray_on = sum(1 for p in on if not near(p))
    stray_off = sum(1 for p in off if near(p))
    print("text %r at (%d, %d): colour %s, %d of %d glyph pixels differ, %d other pixels match"
          % (text, x0, y0, colour, stray_on, len(on), stray_off))
    return 0 if stray_on == 0 and stray_off == 0 else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
