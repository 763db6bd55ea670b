#!/usr/bin/env bash
# Song / Sequence (F8, then 2) with SDL's disk audio driver recording. Pattern 0 has a note every 4
# steps, pattern 1 every 2. Sequence 0 gets two positions: pattern 1 in lane A, then pattern 0 in
# lanes A and D (twice as loud). "Play" advances through them; a track muted in lane D of the second
# position is silent there; "Pattern" loops one position; "Delete" and "Insert" move positions.
source "$(dirname "$0")/music_lib.sh" "$1"

open_window
make_tone_voices 1
press_key F8
fill_every 4                  # pattern 0
click_grid 40 15 1 32 4 1     # ">": pattern 1
fill_every 2

press_key 2
read -r lx ly lw lh < <(rect 40 18 8 32 4 1)
read -r px len < <(hfader_press "$lx" "$ly" "$lw" "$lh" 1 31 1)
click_and_wait "$px" $((ly + lh / 2))   # length 1: positions 0 and 1
[ "$len" = 1 ] || fail "the length fader press gives $len"
click_grid 40 39 1 32 4 1                # pattern ">": pattern 1 into lane A of position 0
click_and_wait $(step_cell 1)
click_grid 40 38 1 32 4 1                # pattern "<": pattern 0 into lane A of position 1
click_and_wait $(lane_press 3)
click_grid 40 38 1 32 4 1                # and into lane D

PATTERN_LOOP=$SECOND_TRANSPORT
STOP=$THIRD_TRANSPORT
click_grid 40 1 1 32 28 1                # "<<"
mark_start
click_grid $PLAY
expect_notes 130 0/1/1 2/1/1 2/1/1 2/1/1 2/1/1 2/1/1 2/1/1 2/1/1 2/2/2 4/2/2 4/2/2 4/2/2 4/1/1 2/1/1
click_grid $STOP

# Track 1 of lane D muted at position 1, which then loops: every note once, every 4 steps.
send_click $(step_cell 1)
click_and_wait $(lane_press 3 0)
mark_start
click_grid $PATTERN_LOOP
expect_notes 130 0/1/1 4/1/1 4/1/1 4/1/1 4/1/1 4/1/1 4/1/1
click_grid $STOP

# "Delete" on position 0: position 1 (with its mute) moves down and loops in its place.
send_click $(step_cell 0)
click_grid 40 22 3 32 28 1
mark_start
click_grid $PATTERN_LOOP
expect_notes 130 0/1/1 4/1/1 4/1/1 4/1/1 4/1/1 4/1/1 4/1/1
click_grid $STOP

# "Insert" on position 0: it becomes empty (and loops silently), the moved position follows it.
send_click $(step_cell 0)
click_grid 40 25 3 32 28 1
mark_start
click_grid $PATTERN_LOOP
expect_silence "$MARK" 1.5 "the emptied position sounds"
click_and_wait $(step_cell 1)
mark_start
click_grid $PATTERN_LOOP
expect_notes 130 0/1/1 4/1/1 4/1/1 4/1/1 4/1/1
click_grid $STOP
expect_silence $(($(recorded) + 4096)) 1 "notes went on after Stop"

close_window "$WIN"
wait_corvane_exit
echo PASS
