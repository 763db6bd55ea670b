#!/usr/bin/env bash
# The real window with a voice open and a note of it sounding, while the program's address space is
# held to the size it has (set from outside, prlimit): every page and sub-page still shows, and on the
# pattern, sequence and song pages "Play" plays (the buttons show it) and "Stop" stops, with nothing
# said and the program running on. Mesa's software renderer draws the window; it does not survive
# finding no memory, and once ended the program at the first page it had not drawn before. With the
# limit lifted, the voice saved on the save page is the voice as it was opened, sample for sample.
source "$(dirname "$0")/music_lib.sh" "$1"
source "$(dirname "$0")/file_lib.sh"

FRAMES=$((30 * 44100))  # mono frames: a note of 30 s
OPEN="$WORK/open"
SAVE="$WORK/save"
mkdir -p "$OPEN" "$SAVE"
python3 - "$OPEN/voice.wav" "$FRAMES" <<'PY'
import array, math, struct, sys
path, frames = sys.argv[1], int(sys.argv[2])
data = array.array("h", (int(8000 * math.sin(i * 0.05)) for i in range(frames)))
if sys.byteorder != "little":
    data.byteswap()
with open(path, "wb") as f:
    f.write(b"RIFF" + struct.pack("<I", 36 + 2 * frames) + b"WAVE")
    f.write(b"fmt " + struct.pack("<IHHIIHH", 16, 1, 1, 44100, 88200, 2, 16))
    f.write(b"data" + struct.pack("<I", 2 * frames))
    f.write(data.tobytes())
PY

start_xvfb
start_in_folders "$OPEN" "$SAVE"

# File / Open: the voice into slot 1, and a note of it.
open_list_row 0 voice $((2 * FRAMES))
FROM=$(recorded)
send_key n
audio_probe_until loud "$AUDIO" "$FROM" || fail "the note did not sound"

# The address space held to the size it has now: the note sounds on.
hold_address_space
FROM=$(recorded)
audio_probe_until loud "$AUDIO" "$((FROM + 44100))" || fail "the note stopped under the limit"

# Every page and sub-page, each a new picture: the main page's key, then the keys of its other
# sub-pages, then "1" back to the first.
for keys in "F1 2 3 1" "F2 2 3 1" "F3 2 3 1" "F4 2 3 4 5 6 7 1" "F5 2 3 4 5 6 7 1" "F6 2 3 4 1" \
  "F8 2 3 4 1" "p" "q"; do
  for key in $keys; do press_key "$key"; done
done

# "Play" and "Stop" on each song page: the buttons show it playing, then stopped again as before.
play_and_stop() {  # the place of the transport buttons, the place of "Stop"
  local x y w h
  read -r x y w h < <(rect $1)
  keep_snap stopped
  click_grid $PLAY
  ! region_as stopped "$x" "$y" "$w" "$h" || fail "\"Play\" does not show playing"
  click_grid $2
  region_as stopped "$x" "$y" "$w" "$h" || fail "\"Stop\" does not show stopped"
}
press_key F8
press_key 2
# The slowest tempo, and pattern 0 in lane A of position 0 of sequence 0: the song of it below plays
# for 31 steps of 375 ms, until "Stop".
read -r bx by bw bh < <(rect 40 14 6 32 28 1)
read -r px _ < <(hfader_press "$bx" "$by" "$bw" "$bh" 40 240 40)
click_and_wait "$px" $((by + bh / 2))
click_grid 40 38 1 32 4 1
play_and_stop "40 2 9 32 28 1" "$THIRD_TRANSPORT"  # the sequence page: "Play", "Pattern", "Stop"
press_key 3
click_grid 40 11 1 32 4 1                          # sequence "<": sequence 0 into step 0 of the song
play_and_stop "40 2 9 32 28 1" "$THIRD_TRANSPORT"  # the song page: "Play", "Sequence", "Stop"
press_key 1
play_and_stop "40 2 6 32 28 1" "$SECOND_TRANSPORT" # the pattern page: "Play", "Stop"
kill -0 "$CORVANE_PID" 2>/dev/null || fail "the program ended under the limit"
! grep -q "Corvane did not" "$WORK/stderr.log" || fail "under the limit: $(cat "$WORK/stderr.log")"

# The limit lifted, File / Save as "kept": the voice as it was opened.
lift_address_space
press_key F2
press_key 3
type_name kept
click_grid $SAVE_FILE
expect_saved "$SAVE/kept.wav" "$FRAMES"
python3 - "$OPEN/voice.wav" "$SAVE/kept.wav" <<'PY' || fail "kept.wav does not hold the voice as it was opened"
import sys, wave
def frames(path):
    with wave.open(path, "rb") as w:
        return w.readframes(w.getnframes())
sys.exit(0 if frames(sys.argv[1]) == frames(sys.argv[2]) else 1)
PY

close_window "$WIN"
wait_corvane_exit
echo PASS
