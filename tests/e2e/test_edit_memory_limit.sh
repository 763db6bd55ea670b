#!/usr/bin/env bash
# Voice / Tools on the real window with a long voice whose note sounds, under a limit on the program's
# address space (set from outside, prlimit) that leaves room for half the voice again, and with the
# program's memory reserve (64 MB) given back still not for a copy of it: "Fade in Range" over segment 0 stops the note and fades the voice where it is; "Copy",
# which needs a new buffer longer than the voice, changes nothing and says "Not enough memory" in the
# title bar and on standard error. With the limit lifted, the voice saved shows the fade, at its own
# length. SDL's disk audio driver records the note and its end.
source "$(dirname "$0")/lib.sh" "$1"
source "$(dirname "$0")/screen_lib.sh"
source "$(dirname "$0")/input_lib.sh"
source "$(dirname "$0")/file_lib.sh"

AUDIO="$WORK/audio.raw"
export E2E_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$AUDIO"
FRAMES=$((96 * 1024 * 1024))  # 192 MB of mono 16-bit: 38 minutes
LEVEL=8000

OPEN="$WORK/open"
SAVE="$WORK/save"
mkdir -p "$OPEN" "$SAVE"
# A steady level, so any frame shows whether the fade reached it.
python3 - "$OPEN/long.wav" "$FRAMES" "$LEVEL" <<'PY'
import struct, sys
path, frames, level = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
data = frames * 2
with open(path, "wb") as f:
    f.write(b"RIFF" + struct.pack("<I", 36 + data) + b"WAVE")
    f.write(b"fmt " + struct.pack("<IHHIIHH", 16, 1, 1, 44100, 88200, 2, 16))
    f.write(b"data" + struct.pack("<I", data))
    block = struct.pack("<h", level) * (1 << 20)
    for _ in range(frames >> 20):
        f.write(block)
PY

start_xvfb
start_in_folders "$OPEN" "$SAVE"

# File / Open: the long voice into slot 1.
open_list_row 0 long $((2 * FRAMES))

# Voice / Tools, segment 0 chosen, and a note of the voice sounding.
press_key F6
click_grid 40 9 5 32 5 1  # "Set Start and End to:" "Current Segment"
FROM=$(python3 "$AUDIO_PROBE" size "$AUDIO")
send_key n
audio_probe_until loud "$AUDIO" "$FROM" || fail "the note of the long voice did not sound"

# Room for half the voice more than the program holds now: 96 MB, and 160 MB once the reserve has gone,
# which is still less than a copy of the voice.
hold_address_space "$FRAMES"

click_grid 40 8 6 32 13 1  # "Fade in Range (<)"
FROM=$(python3 "$AUDIO_PROBE" size "$AUDIO")
audio_probe_until silent "$AUDIO" "$FROM" 0.6 || fail "the note sounds on after the fade"
grep -q "Not enough memory" "$WORK/stderr.log" && fail "the fade said: $(cat "$WORK/stderr.log")"

click_grid 40 1 6 32 20 1  # "Copy": the range onto the end of the voice
expect_text 82 1 "Not enough memory"
grep -qx "Corvane did not edit the voice: Not enough memory" "$WORK/stderr.log" ||
  fail "standard error does not say why the copy was not made"
expect_title long $((2 * FRAMES))

# The limit lifted, File / Save as "faded".
lift_address_space
press_key F2
press_key 3
type_name faded
click_grid $SAVE_FILE
[ "$(sndfile_info "$SAVE/faded.wav")" = "44100 1 $FRAMES" ] ||
  fail "libsndfile reads faded.wav as $(sndfile_info "$SAVE/faded.wav")"
# Frames 0..127 rise from silence to the level, and the rest keeps it.
python3 - "$SAVE/faded.wav" "$LEVEL" <<'PY' || fail "faded.wav does not hold the fade"
import struct, sys
path, level = sys.argv[1], int(sys.argv[2])
with open(path, "rb") as f:
    b = f.read(1 << 16)
i = 12
while b[i:i + 4] != b"data":
    i += 8 + struct.unpack("<I", b[i + 4:i + 8])[0]
x = struct.unpack("<200h", b[i + 8:i + 408])
want = [int(level * (k / 127)) for k in range(128)] + [level] * 72
bad = [k for k in range(200) if abs(x[k] - want[k]) > 1]
print("frames 0, 64, 127, 128:", x[0], x[64], x[127], x[128])
sys.exit(1 if bad else 0)
PY

close_window "$WIN"
wait_corvane_exit
echo PASS
