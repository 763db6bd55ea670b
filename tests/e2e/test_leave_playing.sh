#!/usr/bin/env bash
# Leaving the page that plays, with SDL's disk audio driver recording: the mixer page lets playback
# go on; any other page stops it completely: the sound ends (also no step of the page shown instead),
# the page's buttons show "Stop" again when it comes back, and its name field (which opens only
# while nothing plays) opens at once.
source "$(dirname "$0")/music_lib.sh" "$1"

# The name field at grid place $@ opens the entry and takes "A".
expect_name_field_works() {
  local x y w h
  read -r x y w h < <(rect "$@")
  click_and_wait $((x + w / 2)) $((y + h / 2))
  press_key a
  press_key Return
  python3 "$(dirname "$0")/text_probe.py" text "$SNAP_FILE" "$SNAP_WIDTH" $((x + 4)) $((y + 4)) "A" ||
    fail "the name field at $* did not take a name"
}

open_window
make_tone_voices 1
press_key F8
fill_every 4   # pattern 0: a note every 4 steps

# Pattern page playing; on the mixer the notes go on (one every 4 steps of 130 BPM).
read -r tx ty tw th < <(rect 40 2 6 32 28 1)   # "Play" and "Stop"
keep_snap stopped
mark_start
click_grid $PLAY
press_key 4
MUSIC_SPARE=2 expect_steady 6 32.5
# The Home page: the sound stops.
press_key F1
expect_silence $(($(recorded) + 4096)) 1.5 "the pattern played on after the Home page was shown"
press_key F8   # back to the mixer, the sub-page last shown
press_key 1
region_as stopped "$tx" "$ty" "$tw" "$th" || fail "the pattern page's buttons do not show Stop"
expect_name_field_works 40 15 10 32 6 1

# Sequence page playing pattern 0 in lane A; the pattern page shown instead: silence, no stray step.
press_key 2
click_grid 40 38 1 32 4 1   # pattern "<": pattern 0 into lane A of position 0
read -r sx sy sw sh < <(rect 40 2 9 32 28 1)   # "Play", "Pattern" and "Stop"
keep_snap seq_stopped
mark_start
click_grid $PLAY
notes_after "$MARK" 2 >/dev/null
press_key 1
expect_silence $(($(recorded) + 4096)) 1.5 "a step played after the sequence page was left"
press_key 2
region_as seq_stopped "$sx" "$sy" "$sw" "$sh" || fail "the sequence page's buttons do not show Stop"
expect_name_field_works 40 6 10 32 6 1

close_window "$WIN"
wait_corvane_exit
echo PASS
