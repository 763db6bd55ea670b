#!/usr/bin/env bash
# File / Create on the real window: each of the five sizes makes a voice named "Untitled" in the
# title bar with its length, shows the Display page (the same frame F4 shows), and the voice, saved
# from the save page, is silent and exactly as long as chosen for sox.
source "$(dirname "$0")/lib.sh" "$1"
source "$(dirname "$0")/screen_lib.sh"
source "$(dirname "$0")/input_lib.sh"
source "$(dirname "$0")/file_lib.sh"

mkdir -p "$WORK/open" "$WORK/save"
start_xvfb
printf '[UIScreen]\r\nResolution="2"\r\n[Folders]\r\nCurrent="%s"\r\nCurrentSave="%s"\r\n' "$WORK/open" "$WORK/save" >"$SETTINGS"
start_corvane
wait_for_line "prog Main event queue"
WIN=$(corvane_window)
focus_window "$WIN"
snap_stable "$WIN"

press_key F2  # File, first sub-page: Create
n=0
# the button's place on the grid, the voice's frames
while read -r xs xp xw ys yp yh frames; do
  n=$((n + 1))
  click_grid "$xs" "$xp" "$xw" "$ys" "$yp" "$yh"
  keep_snap created
  expect_title Untitled $((2 * frames))
  # The page shown is the Display page.
  press_key F2
  press_key F4
  same_as created || fail "creating a voice of $frames samples did not show the Display page"
  # Saved as it is: silent and exactly as long as chosen.
  press_key F2
  press_key 3
  type_name "v$n" $((n == 1 ? 0 : 2))
  click_grid $SAVE_FILE
  [ -f "$WORK/save/v$n.wav" ] || fail "v$n.wav was not saved"
  read -r rate channels bits samples max < <(sox_info "$WORK/save/v$n.wav")
  echo "created $frames: sox reads $rate Hz, $channels channel(s), $bits bits, $samples samples, max $max"
  [ "$rate $channels $bits $samples" = "44100 1 16 $frames" ] || fail "the voice of $frames samples was not made as chosen"
  [ "$max" = "0.000000" ] || fail "a new voice is not silent"
  press_key 1  # back to Create
done <<EOF_SIZES
5 1 1 11 2 1 6144
5 1 1 11 4 1 8192
5 3 1 11 4 1 16384
5 1 1 11 6 1 32768
5 3 1 11 6 1 65536
EOF_SIZES

[ "$n" -eq 5 ] || fail "only $n sizes were tried"
close_window "$WIN"
wait_corvane_exit
echo PASS
