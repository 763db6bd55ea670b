#!/usr/bin/env bash
# A note sounding on the real window while the program's address space is held to the size it has
# (set from outside, prlimit): the note sounds on and the program with it. The program's memory reserve
# (64 MB) goes at once, and what fits in it is done: on the open page a note key previews the start of
# a file (4 MB at most) and nothing is said, and "Play" on the pattern page plays, its timer's thread
# finding room, until "Stop". "Open File" on a file larger than the reserve needs more memory than is
# left: it does not end the program; it says "Not enough memory" in the title bar and on standard
# error, and the voice stays. The program then closes as usual, with status 0, the limit still held.
# SDL's disk audio driver records the note.
source "$(dirname "$0")/view_lib.sh" "$1"
source "$(dirname "$0")/file_lib.sh"

AUDIO="$WORK/audio.raw"
export E2E_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$AUDIO"
SHORT=$((30 * 44100))    # mono frames: a note of 30 s
BIG=$((24 * 1024 * 1024)) # stereo frames: 96 MB to open, 4 MB for the preview's start

OPEN="$WORK/open"
mkdir -p "$OPEN"
python3 - "$OPEN" "$SHORT" "$BIG" <<'PY'
import struct, sys
folder, short, big = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
def wav(path, channels, frames):
    data = frames * 2 * channels
    with open(path, "wb") as f:
        f.write(b"RIFF" + struct.pack("<I", 36 + data) + b"WAVE")
        f.write(b"fmt " + struct.pack("<IHHIIHH", 16, 1, channels, 44100, 88200 * channels, 2 * channels, 16))
        f.write(b"data" + struct.pack("<I", data))
        block = struct.pack("<h", 8000) * (1 << 16)
        words = frames * channels
        for _ in range(words >> 16):
            f.write(block)
        f.write(struct.pack("<h", 8000) * (words & 0xFFFF))
wav(folder + "/big.wav", 2, big)
wav(folder + "/short.wav", 1, short)
PY

# Waits for line $1 on standard error.
wait_for_error_line() {
  local deadline=$((SECONDS + E2E_TIMEOUT))
  until grep -qxF "$1" "$WORK/stderr.log"; do
    ((SECONDS < deadline)) || fail "standard error never said \"$1\": $(cat "$WORK/stderr.log")"
    kill -0 "$CORVANE_PID" 2>/dev/null || fail "the program ended: $(cat "$WORK/stderr.log")"
    sleep 0.05
  done
}

start_xvfb
start_in_folders "$OPEN" "$OPEN"

# File / Open: the short voice into slot 1; a note of it.
open_list_row 1 short $((2 * SHORT))
FROM=$(python3 "$AUDIO_PROBE" size "$AUDIO")
send_key n
audio_probe_until loud "$AUDIO" "$FROM" || fail "the note did not sound"

# The address space held to the size it has now: the note sounds on.
hold_address_space
FROM=$(python3 "$AUDIO_PROBE" size "$AUDIO")
audio_probe_until loud "$AUDIO" "$((FROM + 44100))" || fail "the note stopped under the limit"
kill -0 "$CORVANE_PID" 2>/dev/null || fail "the program ended under the limit: $(cat "$WORK/stderr.log")"

# The open page, the big file chosen: a note key sounds the start of it, and nothing is said.
press_key F2
press_key 2
click_list_row 0
send_key z

# "Open File" on it (handled after the note key): the failed open says so.
send_click $(centre $OPEN_FILE)
wait_for_error_line "Corvane did not open $OPEN/big.wav: Not enough memory"
snap_stable "$WIN"
expect_text 82 1 "Not enough memory"
expect_title short $((2 * SHORT))
[ "$(grep -c "Not enough memory" "$WORK/stderr.log")" -eq 1 ] || fail "standard error: $(cat "$WORK/stderr.log")"

# "Play" on the pattern page plays: its buttons show it, and "Stop" shows them stopped again.
PLAY="40 2 3 32 28 1"
STOP="40 5 3 32 28 1"
read -r tx ty tw th < <(rect 40 2 6 32 28 1)  # "Play" and "Stop"
press_key F8
keep_snap stopped
click_grid $PLAY
! region_as stopped "$tx" "$ty" "$tw" "$th" || fail "\"Play\" does not show playing"
click_grid $STOP
region_as stopped "$tx" "$ty" "$tw" "$th" || fail "\"Stop\" does not show stopped"
[ "$(grep -c "Not enough memory" "$WORK/stderr.log")" -eq 1 ] || fail "standard error: $(cat "$WORK/stderr.log")"

close_window "$WIN"
wait_corvane_exit
echo PASS
