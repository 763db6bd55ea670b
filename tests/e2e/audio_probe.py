#!/usr/bin/env python3
"""What SDL's disk audio driver recorded (raw 16-bit stereo at 44100 Hz), for the voice page tests.

  size RAW
      Frames recorded so far (0 before the program has sounded anything: its device opens then).
  runs RAW FROM
      The loud runs of the left channel from frame FROM on, one "START LENGTH PEAK" line each (a run
      is a stretch whose gaps below 1/1000 of full scale are shorter than 300 frames); printed once
      the recording goes on for 0.6 s after the last loud frame (longer than the voices played here),
      exit status 2 until then.
  period RAW FROM P
      Exit status 0 when, after frame FROM, the left channel repeats exactly every P frames for three
      periods and does not with a period one frame shorter or longer; 2 while fewer than 16 P frames
      of sound have been recorded after FROM, 1 when the sound is not periodic so.
  pitch RAW FROM FRAMES [CHANNEL]
      "HZ PEAK" of channel CHANNEL (0 left, the default; 1 right) over frames FROM .. FROM + FRAMES:
      the pitch from its rising zero crossings, the peak its largest magnitude; exit status 2 until
      that much has been recorded.
  loud RAW FROM
      Exit status 0 once anything after frame FROM is loud (above 1/1000 of full scale), else 2.
  silent RAW FROM SECONDS
      Exit status 0 when the last SECONDS recorded, all after frame FROM, are silent (nothing louder
      than 1/1000 of full scale), else 2.
"""
import os
import struct
import sys

LOUD = 33
GAP = 300


def samples(path, start, channel=0):
    if not os.path.exists(path):
        return ()
    with open(path, "rb") as f:
        f.seek(start * 4)
        data = f.read()
    frames = len(data) // 4
    return struct.unpack("<%dh" % (frames * 2), data[: frames * 4])[channel::2]


def left(path, start):
    return samples(path, start, 0)


def main(argv):
    cmd, path = argv[1], argv[2]
    if cmd == "size":
        if not os.path.exists(path):  # the device opens with the first sound
            print(0)
            return 0
        with open(path, "rb") as f:
            f.seek(0, 2)
            print(f.tell() // 4)
        return 0
    start = int(argv[3])
    x = left(path, start)
    if cmd == "runs":
        loud = [i for i, v in enumerate(x) if abs(v) > LOUD]
        if not loud or len(x) - loud[-1] < 0.6 * 44100:
            return 2
        runs = []
        for i in loud:
            if runs and i - runs[-1][1] < GAP:
                runs[-1][1] = i
            else:
                runs.append([i, i])
        for a, b in runs:
            print(start + a, b - a + 1, max(abs(v) for v in x[a : b + 1]))
        return 0
    if cmd == "period":
        p = int(argv[4])
        loud = [i for i, v in enumerate(x) if abs(v) > LOUD]
        if not loud:
            return 2
        s = loud[0] + 2048  # past any block the mixer was still filling when the loop began
        if len(x) < s + 16 * p + 2:
            return 2

        def repeats(q):
            return all(x[t] == x[t + q] for t in range(s, s + 3 * p))

        ok = repeats(p) and not repeats(p - 1) and not repeats(p + 1)
        print("period %d: %s" % (p, "yes" if ok else "no"))
        if not ok:
            print("periods found:", [q for q in range(2, 4 * p) if repeats(q)][:5])
        return 0 if ok else 1
    if cmd == "pitch":
        frames = int(argv[4])
        x = samples(path, start, int(argv[5]) if len(argv) > 5 else 0)[:frames]
        if len(x) < frames:
            return 2
        ups = [i - 1 + x[i - 1] / (x[i - 1] - x[i]) for i in range(1, len(x)) if x[i - 1] < 0 <= x[i]]
        hz = (len(ups) - 1) * 44100.0 / (ups[-1] - ups[0]) if len(ups) > 1 else 0.0
        print("%.2f %d" % (hz, max(abs(v) for v in x)))
        return 0
    if cmd == "loud":
        return 0 if any(abs(v) > LOUD for v in x) else 2
    if cmd == "silent":
        need = int(float(argv[4]) * 44100)
        if len(x) < need or any(abs(v) > LOUD for v in x[-need:]):
            return 2
        return 0
    sys.exit("unknown command " + cmd)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
