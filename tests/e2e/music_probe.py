#!/usr/bin/env python3
"""The sequencer's sound as SDL's disk audio driver recorded it (raw 16-bit stereo at 44100 Hz).

  bursts RAW FROM N
      The first N notes recorded after frame FROM, one "START PEAKLEFT PEAKRIGHT" line each; a note is
      a loud stretch (above 1/1000 of full scale in either channel) whose gaps are shorter than 300
      frames. Exit status 2 until N notes have been recorded and ended.
  steady RAW FROM N PERIOD_MS FRAMES_PER_S
      Exit status 0 when the notes after FROM (N + SPARE of them) follow each other at the step
      period: their median gap is within 10 % of PERIOD_MS, at the nominal rate or at FRAMES_PER_S,
      how fast the driver actually wrote (it paces its writes with a sleep of whole milliseconds
      and oversleeps on a busy machine, so its file runs a few per cent off the clock). 2 until the notes are recorded, 1 when they are not at that period.
  expect RAW FROM PERIOD_MS FRAMES_PER_S BASE NOTE...
      Exit status 0 when notes in a row (among the first ones after FROM, SPARE more than listed)
      are as listed: each NOTE is "STEPS/LEFT/RIGHT", the
      steps since the note before (ignored for the first; within 45 %, at least half a step, since
      the driver's pace wanders by a third of a step and more on a busy machine) and its peak in each channel as a
      multiple of BASE (within 15 %, or within 0.08 of BASE for 0). 2 until as many notes are recorded, 1
      otherwise; prints what was found.
  quiet RAW FROM SECONDS
      Exit status 0 once SECONDS of sound have been recorded after FROM and all of them are silent;
      1 when something sounds in them; 2 while fewer have been recorded.
The disk driver writes one device buffer (512 frames) per wake-up, so a note starts on a buffer
boundary and gaps are only as exact as that.
"""
import os
import statistics
import struct
import sys

LOUD = 33
GAP = 300
RATE = 44100
BUFFER = 512  # frames the disk driver writes per wake-up
# The driver's thread can oversleep on a busy machine and then starts the notes of several steps in
# one buffer; the checks look for the notes they expect among this many more.
SPARE = int(os.environ.get("MUSIC_SPARE", "8"))


def frames(path, start):
    if not os.path.exists(path):
        return ()
    with open(path, "rb") as f:
        f.seek(start * 4)
        data = f.read()
    n = len(data) // 4
    return struct.unpack("<%dh" % (n * 2), data[: n * 4])


def bursts(path, start, n):
    x = frames(path, start)
    total = len(x) // 2
    found = []
    i = 0
    while i < total and len(found) < n:
        if abs(x[2 * i]) > LOUD or abs(x[2 * i + 1]) > LOUD:
            a = b = i
            pl = pr = 0
            while i < total and i - b < GAP:
                if abs(x[2 * i]) > LOUD or abs(x[2 * i + 1]) > LOUD:
                    b = i
                    pl = max(pl, abs(x[2 * i]))
                    pr = max(pr, abs(x[2 * i + 1]))
                i += 1
            if i - b < GAP:  # still sounding at the end of what was recorded
                return None
            found.append((start + a, pl, pr))
        else:
            i += 1
    return found if len(found) == n else None


def main(argv):
    cmd, path, start = argv[1], argv[2], int(argv[3])
    if cmd == "bursts":
        found = bursts(path, start, int(argv[4]))
        if found is None:
            return 2
        for b in found:
            print(*b)
        return 0
    if cmd == "steady":
        n, period = int(argv[4]), float(argv[5]) * float(argv[6]) / 1000.0
        found = bursts(path, start, n + SPARE)
        if found is None:
            return 2
        gaps = [b[0] - a[0] for a, b in zip(found, found[1:])]
        # The median: a driver thread that overslept makes one gap long and the next short (or
        # starts two notes in one buffer) without moving the typical gap.
        med = statistics.median(gaps)
        # Between its oversleeps the driver writes at its nominal rate, so the typical gap may
        # follow that rate rather than the average pace.
        nominal = float(argv[5]) * RATE / 1000.0
        print("step period %.0f frames (%.0f nominal), median gap %.0f, gaps %s" % (period, nominal, med, gaps))
        return 0 if min(abs(med - period) / period, abs(med - nominal) / nominal) <= 0.1 else 1
    if cmd == "expect":
        period = float(argv[4]) * float(argv[5]) / 1000.0
        base = float(argv[6])
        want = [tuple(float(v) for v in note.split("/")) for note in argv[7:]]
        # The notes of one step start one at a time; when the driver's thread mixes a buffer between
        # two of those starts, the later ones sound one device buffer on. Notes that close together
        # are one step's notes, and their peaks add up as they would have together.
        n = len(want) + SPARE
        while True:
            found = bursts(path, start, n)
            if found is None:
                return 2
            merged = []
            for frame, left, right in found:
                if merged and frame - merged[-1][0] <= BUFFER + 64:
                    merged[-1] = (merged[-1][0], merged[-1][1] + left, merged[-1][2] + right)
                else:
                    merged.append((frame, left, right))
            if len(merged) >= len(want) + SPARE:
                break
            n += len(want) + SPARE - len(merged)
        found = merged
        got = []
        for i, (frame, left, right) in enumerate(found):
            steps = 0 if i == 0 else (frame - found[i - 1][0]) / period
            got.append((steps, left / base, right / base))

        def near(have, need):
            return abs(have - need) <= (0.08 if need == 0 else 0.15 * need)

        def gap_near(have, need):
            return abs(have - need) <= max(0.5, 0.45 * need)

        for w in range(SPARE + 1):
            if all((k == 0 or gap_near(g[0], n[0])) and near(g[1], n[1]) and near(g[2], n[2])
                   for k, (g, n) in enumerate(zip(got[w:], want))):
                return 0
        print("notes:", " ".join("%.1f/%.2f/%.2f" % g for g in got))
        return 1
    if cmd == "quiet":
        need = int(float(argv[4]) * RATE)
        x = frames(path, start)
        if len(x) // 2 < need:
            return 2
        return 1 if any(abs(v) > LOUD for v in x[: 2 * need]) else 0
    sys.exit(__doc__)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
