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
  record FIFO RAW TIMES
      Reads what the driver writes into FIFO until it closes, appends it to RAW, and for every piece
      read appends "FRAMES NANOSECONDS" to TIMES: the frames recorded so far and when they arrived.
  grid RAW TIMES FROM N BPM
      Judges the steps of a pattern whose notes sound on two tracks, one hard left and one hard right,
      on every step. The driver is no clock (it sleeps a buffer's time between buffers, oversleeps on a
      busy machine and never makes that up), so a frame is taken as heard when the driver wrote it: by
      the arrival times in TIMES. A stretch with no arrival for three buffer times is a stall of the
      machine; the steps heard during one and shortly after are not judged. Nor are the steps during
      whose last 70 ms before they sounded (the scheduling delay and the handling of the tick) the
      driver overslept by more than 2 ms: that moves what is heard after the step was scheduled,
      which no clock can foresee. Every other step's onset is compared with the grid fitted through
      its judged neighbours (8 steps either side). Exit status
      0 when N steps after FROM have been judged and: in at least 90 % of them both notes start on
      one frame; the onsets' distance from the grid is at most 3 ms at the median and 7 ms at the
      90th percentile (on a machine at a load of 15 they came to 2 ms and 4.3 ms; a step that sounds
      when its tick is handled strays by that handling's lateness, up to tens of milliseconds under a
      fader drag); and no more than a quarter of the
      onsets fall on one place in the device's 512-frame buffers (notes that wait for the next buffer
      all do). 1 otherwise; 2 until enough steps are recorded. Prints the figures.
The disk driver writes one device buffer (512 frames) per wake-up.
"""
import bisect
import os
import statistics
import struct
import sys
import time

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


def record(fifo, raw, times):
    fd = os.open(fifo, os.O_RDONLY)  # waits for the program to open its device
    total = 0
    with open(raw, "ab", buffering=0) as out, open(times, "a", buffering=1) as log:
        while True:
            piece = os.read(fd, 1 << 16)
            if not piece:
                return 0
            now = time.monotonic_ns()
            out.write(piece)
            total += len(piece)
            log.write("%d %d\n" % (total // 4, now))


TOGETHER_SHARE = 0.9
MEDIAN_MS = 3.0
P90_MS = 7.0
ONE_PLACE_SHARE = 0.25
STALL_MS = 3 * BUFFER * 1000.0 / RATE
AFTER_STALL_MS = 500  # the scheduling delay and the device clock taking the new pace
OVERSLEEP_MS = 2.0
SCHEDULED_MS = 70  # how long before it sounds a step is scheduled, at the most
NEIGHBOURS = 8


def onsets(x, side, total):
    """First frames of the notes of one side (loud after GAP quiet frames)."""
    found = []
    quiet = GAP
    for i in range(total):
        if abs(x[2 * i + side]) > LOUD:
            if quiet >= GAP:
                found.append(i)
            quiet = 0
        else:
            quiet += 1
    return found


def grid(path, times, start, n, bpm):
    if not os.path.exists(times):
        return 2
    with open(times) as f:
        arrivals = [tuple(int(v) for v in line.split()) for line in f if len(line.split()) == 2]
    arrivals = [(fr, ns / 1e6) for fr, ns in arrivals]
    if len(arrivals) < 40:
        return 2
    # The driver's own pace: frames over time across some 20 buffers, the median of those.
    rate = statistics.median((arrivals[i + 20][0] - arrivals[i][0]) / (arrivals[i + 20][1] - arrivals[i][1])
                             for i in range(len(arrivals) - 20)
                             if arrivals[i + 20][1] > arrivals[i][1])  # frames per ms
    ends = [a[0] for a in arrivals]

    def heard(frame):
        # The buffer holding the frame, or a later one if that came sooner (the reader woke late).
        j = bisect.bisect_right(ends, frame)
        best = None
        for c in range(j, min(j + 5, len(arrivals))):
            t = arrivals[c][1] + (frame - (arrivals[c][0] - BUFFER)) / rate
            best = t if best is None else min(best, t)
        return best

    stalls = [(arrivals[i - 1][1], arrivals[i][1]) for i in range(1, len(arrivals))
              if arrivals[i][1] - arrivals[i - 1][1] > STALL_MS]
    # When a piece came more than OVERSLEEP_MS later than the driver's pace has it.
    overslept = [b[1] for a, b in zip(arrivals, arrivals[1:]) if b[1] - a[1] - (b[0] - a[0]) / rate > OVERSLEEP_MS]
    x = frames(path, start)
    total = len(x) // 2
    left, right = onsets(x, 0, total), onsets(x, 1, total)
    period = 15000.0 / bpm
    steps = {}
    first = None
    for f in left:
        if f + start >= ends[-1] - BUFFER:
            break  # this onset and the later ones are not all recorded yet
        t = heard(f + start)
        first = t if first is None else first
        k = round((t - first) / period)
        r = min(right, key=lambda g: abs(g - f), default=None)
        flam = abs(r - f) if r is not None and abs(r - f) < 2000 else None
        # The piece holding the onset arrives up to two buffer times after it is heard.
        lo = bisect.bisect_left(overslept, t - SCHEDULED_MS)
        stalled = (any(a - 1 <= t <= b + AFTER_STALL_MS for a, b in stalls)
                   or (lo < len(overslept) and overslept[lo] <= t + 2 * BUFFER / rate))
        steps[k] = (t, flam, stalled, (f + start) % BUFFER)
    judged = []
    last = max(steps, default=0) - 2  # the newest notes may not be whole yet
    for k, (t, flam, stalled, place) in sorted(steps.items()):
        if stalled or k > last:
            continue
        near = [(j, u) for j, (u, _, s, _) in steps.items() if j != k and abs(j - k) <= NEIGHBOURS and not s]
        if len(near) < NEIGHBOURS:
            continue
        mj = sum(j for j, _ in near) / len(near)
        mu = sum(u for _, u in near) / len(near)
        slope = sum((j - mj) * (u - mu) for j, u in near) / sum((j - mj) ** 2 for j, _ in near)
        judged.append((k, t - (mu + slope * (k - mj)), flam, place))
    if len(judged) < n:
        return 2
    judged = judged[:n]
    together = sum(1 for d in judged if d[2] == 0)
    off = sorted(abs(d[1]) for d in judged)
    places = [d[3] for d in judged]
    one_place = max(places.count(p) for p in places)
    flams = sorted(set(d[2] for d in judged if d[2] != 0), key=lambda v: (v is None, v))
    print("%d steps judged (%d stalls, %d oversleeps): both notes together in %d; off the grid p50 %.2f ms, "
          "p90 %.2f ms, max %.2f ms; %d on the commonest place in the buffer; flams %s; driver pace %.0f frames/s"
          % (len(judged), len(stalls), len(overslept), together, off[len(off) // 2], off[int(len(off) * 0.9)],
             off[-1], one_place, flams, rate * 1000))
    ok = (together >= TOGETHER_SHARE * len(judged) and off[len(off) // 2] <= MEDIAN_MS
          and off[int(len(off) * 0.9)] <= P90_MS and one_place <= ONE_PLACE_SHARE * len(judged))
    return 0 if ok else 1


def main(argv):
    if argv[1] == "record":
        return record(argv[2], argv[3], argv[4])
    if argv[1] == "grid":
        return grid(argv[2], argv[3], int(argv[4]), int(argv[5]), float(argv[6]))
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
        # A tick handled after its notes' frame starts them at once, one after another; when the
        # driver's thread mixes a buffer between two of those starts, the later ones sound one device
        # buffer on. Notes that close together are one step's notes, and their peaks add up as they
        # would have together.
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
