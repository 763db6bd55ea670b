#!/usr/bin/env bash
# File / Save on the real window: a name typed on the computer keyboard and one typed on the on-screen
# keyboard; the voice saved as ".Wav" and as "Roland .Wav" into the save folder, both listed at once;
# sox and libsndfile read both as 44100 Hz mono 16-bit of the voice's length, the Roland file carries
# the voice name; saving again under a name replaces that file whole.
source "$(dirname "$0")/lib.sh" "$1"
source "$(dirname "$0")/screen_lib.sh"
source "$(dirname "$0")/input_lib.sh"
source "$(dirname "$0")/file_lib.sh"

SAVE="$WORK/save"
mkdir -p "$WORK/open" "$SAVE"
start_xvfb
printf '[UIScreen]\r\nResolution="2"\r\n[Folders]\r\nCurrent="%s"\r\nCurrentSave="%s"\r\n' "$WORK/open" "$SAVE" >"$SETTINGS"
start_corvane
wait_for_line "prog Main event queue"
WIN=$(corvane_window)
focus_window "$WIN"
snap_stable "$WIN"

press_key F2
click_grid 5 1 1 11 2 1  # "48 segments 12kb": 6144 samples
press_key F2
press_key 3

# ".Wav" under a name typed on the computer keyboard.
type_name one
click_grid $SAVE_FILE
expect_saved "$SAVE/one.wav" 6144
expect_list_row 0 one.wav "$(stat -c %s "$SAVE/one.wav")"

# "Roland .Wav" under a name typed on the on-screen keyboard: Backspace three times, T, W, O, OK.
click_grid $FORMAT_ROLAND
click_grid $NAME_FIELD
for key in "26 23 2 12 4 1" "26 23 2 12 4 1" "26 23 2 12 4 1" "26 10 2 12 5 1" "26 4 2 12 5 1" "26 18 2 12 5 1" \
  "26 21 4 12 7 1"; do
  click_grid $key
done
click_grid $SAVE_FILE
expect_saved "$SAVE/two.wav" 6144
[ "$(stat -c %s "$SAVE/two.wav")" -eq $((6144 * 2 + 672)) ] || fail "two.wav is not a Roland .Wav"
NAME=$(python3 -c "
import sys
b = open(sys.argv[1], 'rb').read()
i = b.find(b'RLND')
print(b[i + 8 + 11:i + 8 + 27].decode().rstrip())" "$SAVE/two.wav")
[ "$NAME" = "Untitled" ] || fail "the RLND chunk names the voice \"$NAME\""
# Both files are listed at once.
expect_list_row 0 one.wav "$(stat -c %s "$SAVE/one.wav")"
expect_list_row 1 two.wav "$(stat -c %s "$SAVE/two.wav")"

# A longer voice saved again as "two": the file is replaced whole.
press_key 1
click_grid 5 3 1 11 4 1  # "128 segments 32kb": 16384 samples
press_key F2
press_key 3
click_grid $SAVE_FILE
expect_saved "$SAVE/two.wav" 16384
[ "$(stat -c %s "$SAVE/two.wav")" -eq $((16384 * 2 + 672)) ] || fail "two.wav was not replaced whole"
expect_list_row 1 two.wav "$(stat -c %s "$SAVE/two.wav")"
[ "$(ls "$SAVE" | wc -l)" -eq 2 ] || fail "the save folder holds more than the two files: $(ls "$SAVE")"

close_window "$WIN"
wait_corvane_exit
echo PASS
