#!/usr/bin/env python3
"""Geometry and pixel counts for the end-to-end tests of the sound-design pages.

  rect WIDTH HEIGHT XSTEP XPOS XSIZE YSTEP YPOS YSIZE
      The pixel rectangle "X Y W H" of a control laid out on the grid at that window size, with the
      program's arithmetic: u = width / xstep in single precision, v = height div ystep.
  count SNAP SNAPWIDTH X Y W H R G B TOL
      How many pixels of the rectangle of a raw RGB capture lie within TOL of (R, G, B) per channel.
  same SNAP_A SNAP_B SNAPWIDTH X Y W H
      Exit status 0 when the rectangle is byte-identical in both captures, else 1.
  gaps SNAP SNAPWIDTH PX PW Y N
      Of the N points of a curve view's plot area (from x = PX, PW wide), those without a pixel of
      the curve colour (0, 255, 0) within 2 pixels of (point x, Y): where a drawn stroke at row Y
      left a point out.
  onset RAW SECONDS
      For raw 16-bit stereo 44100 Hz audio (what SDL's disk driver writes): "START SPAN", the time in
      seconds of the first frame louder than 1/100 of full scale and how long it is from there to the
      last such frame, printed once the file holds SECONDS of audio after the first; exit status 2
      while it does not (yet).
"""
import struct
import sys


def f32(x):
    return struct.unpack("f", struct.pack("f", x))[0]


def rect(width, height, xstep, xpos, xsize, ystep, ypos, ysize):
    u = f32(width / xstep)
    v = height // ystep
    return int(f32(u * xpos)), v * ypos, int(f32(u * xsize)), v * ysize


def rows(path, snap_width, x, y, w, h):
    with open(path, "rb") as f:
        data = f.read()
    for row in range(y, y + h):
        start = (row * snap_width + x) * 3
        yield data[start:start + w * 3]


def count(path, snap_width, x, y, w, h, r, g, b, tol):
    n = 0
    for line in rows(path, snap_width, x, y, w, h):
        for i in range(0, len(line), 3):
            if abs(line[i] - r) <= tol and abs(line[i + 1] - g) <= tol and abs(line[i + 2] - b) <= tol:
                n += 1
    return n


def main(argv):
    cmd, args = argv[1], argv[2:]
    if cmd == "rect":
        print(*rect(*[int(a) for a in args]))
    elif cmd == "count":
        path, nums = args[0], [int(a) for a in args[1:]]
        print(count(path, *nums))
    elif cmd == "same":
        a, b, nums = args[0], args[1], [int(x) for x in args[2:]]
        same = list(rows(a, *nums)) == list(rows(b, *nums))
        return 0 if same else 1
    elif cmd == "gaps":
        path, (snap_width, px, pw, y, n) = args[0], [int(a) for a in args[1:]]
        missing = []
        for i in range(n):
            x = int(px + i * pw / (n - 1))
            if count(path, snap_width, x - 2, y - 2, 5, 5, 0, 255, 0, 40) == 0:
                missing.append(str(i))
        print(" ".join(missing))
    elif cmd == "onset":
        with open(args[0], "rb") as f:
            data = f.read()
        frames = len(data) // 4
        values = struct.unpack("<%dh" % (frames * 2), data[:frames * 4])
        loud = [i // 2 for i, v in enumerate(values) if abs(v) > 327]
        if not loud or frames - loud[0] < float(args[1]) * 44100:
            return 2
        print("%.6f %.6f" % (loud[0] / 44100.0, (loud[-1] - loud[0] + 1) / 44100.0))
    else:
        sys.exit("unknown command " + cmd)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
