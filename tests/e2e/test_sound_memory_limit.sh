#!/usr/bin/env bash
# A note sounding on the real window while the program's address space is held to the size it has
# (set from outside, prlimit): the note sounds on and the program with it. On the open page, a note key
# that previews a file, and "Open File" on it, each need more memory than is left: neither ends the
# program; each says "Not enough memory" in the title bar and on standard error, and the voice stays;
# so does "Play" on the pattern page, whose timer finds no room for its thread.
# The program then closes as usual, with status 0, the limit still held. SDL's disk audio driver
# records the note.
source "$(dirname "$0")/lib.sh" "$1"
source "$(dirname "$0")/screen_lib.sh"
source "$(dirname "$0")/input_lib.sh"
source "$(dirname "$0")/file_lib.sh"

AUDIO="$WORK/audio.raw"
export E2E_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$AUDIO"
SHORT=$((30 * 44100))    # mono frames: a note of 30 s
BIG=$((4 * 1024 * 1024)) # stereo frames: 16 MB to open, 4 MB for the preview's start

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
press_key F2
press_key 2
click_list_row 1
click_grid $OPEN_FILE
expect_title short $((2 * SHORT))
FROM=$(python3 "$AUDIO_PROBE" size "$AUDIO")
send_key n
audio_probe_until loud "$AUDIO" "$FROM" || fail "the note did not sound"

# The address space held to the size it has now: the note sounds on.
vm_kib=$(awk '/^VmSize:/ {print $2}' "/proc/$CORVANE_PID/status")
prlimit --pid "$CORVANE_PID" --as=$((vm_kib * 1024)): || fail "no limit could be set"
FROM=$(python3 "$AUDIO_PROBE" size "$AUDIO")
audio_probe_until loud "$AUDIO" "$((FROM + 44100))" || fail "the note stopped under the limit"
kill -0 "$CORVANE_PID" 2>/dev/null || fail "the program ended under the limit: $(cat "$WORK/stderr.log")"

# The open page, the big file chosen: a note key would sound the start of it.
press_key F2
press_key 2
click_list_row 0
press_key z
expect_text 82 1 "Not enough memory"
wait_for_error_line "Corvane did not play the note: Not enough memory"

# "Open File" on it: the press clears the message and the failed open shows it again.
send_click $(centre $OPEN_FILE)
wait_for_error_line "Corvane did not open $OPEN/big.wav: Not enough memory"
snap_stable "$WIN"
expect_text 82 1 "Not enough memory"
expect_title short $((2 * SHORT))
[ "$(grep -c "Not enough memory" "$WORK/stderr.log")" -eq 2 ] || fail "standard error: $(cat "$WORK/stderr.log")"

# "Play" on the pattern page: no room for the sequencer's timer thread. Playing shows as stopped and
# is said; the program goes on.
PLAY="40 2 3 32 28 1"
press_key F8
send_click $(centre $PLAY)
wait_for_error_line "Corvane did not start playing: Not enough memory"
snap_stable "$WIN"
expect_text 82 1 "Not enough memory"

close_window "$WIN"
wait_corvane_exit
echo PASS
