#!/usr/bin/env bash
# Song / Pattern (F8) on the real window with SDL's disk audio driver recording: pattern 1 is chosen,
# given a time of 4 x 2 steps, notes are entered with the mouse on the grid and the note keys, one
# note gets a lower volume and one a pan to the left, track 2 is given voice 1; "Play" loops the
# pattern at the tempo (the notes come at the step period with those gains), a faster tempo plays
# faster, "Stop" ends it, and the pattern is named with the keyboard.
source "$(dirname "$0")/music_lib.sh" "$1"

open_window
make_tone_voices 1
press_key F8

click_grid 40 15 1 32 4 1   # ">": pattern 1
click_grid 40 32 1 32 4 1   # two steps per group: 4 x 2 = 8 steps
click_and_wait $(grid_cell 0 0 8)
for _ in 1 2 3 4 5 6 7 8; do press_key z; done   # note 36 on every step of track 1

# Step 3 (index 2) at a lower volume, step 6 (index 5) panned fully left.
read -r vx vy vw vh < <(rect 40 32 6 32 25 1)
read -r px vol < <(hfader_press "$vx" "$vy" "$vw" "$vh" 0 255 100)
click_and_wait $(grid_cell 2 0 8)
click_and_wait "$px" $((vy + vh / 2))
read -r ax ay aw ah < <(rect 40 32 6 32 26 1)
click_and_wait $(grid_cell 5 0 8)
click_and_wait $((ax + 1)) $((ay + ah / 2))
# Track 2 plays voice 1 (its own voice 2 is empty) and gets a note on step 5 (index 4), recorded
# with the volume and pan set last (the lower volume, full left).
read -r bx by bw bh < <(rect 40 1 8 32 7 18)
click_and_wait $((bx + bw / 16)) $((by + (bh - 16) / 8 + (bh - 16) / 16))
click_and_wait $(grid_cell 4 1 8)
press_key z

click_grid 40 1 1 32 28 1   # "<<": from the first step
low=$(python3 -c "print(round($vol / 255, 3))")
both=$(python3 -c "print(round(1 + $vol / 255, 3))")
mark_start
click_grid $PLAY
expect_steady 12 130
expect_notes 130 0/1/1 1/1/1 1/$low/$low 1/1/1 1/$both/1 1/1/0 1/1/1 1/1/1 1/1/1 1/1/1 1/$low/$low

# A faster tempo takes effect at once, while playing.
read -r tx ty tw th < <(rect 40 3 6 32 25 2)
read -r tpx bpm < <(hfader_press "$tx" "$ty" "$tw" "$th" 40 240 200)
click_and_wait "$tpx" $((ty + th / 2))
mark_start
expect_steady 12 "$bpm"

click_grid $SECOND_TRANSPORT   # "Stop"
expect_silence $(($(recorded) + 4096)) 1 "notes went on after Stop"

# The name field takes a name typed on the keyboard.
read -r nx ny nw nh < <(rect 40 15 10 32 6 1)
click_and_wait $((nx + nw / 2)) $((ny + nh / 2))
for k in b a s s; do press_key $k; done
press_key Return
python3 "$(dirname "$0")/text_probe.py" text "$SNAP_FILE" "$SNAP_WIDTH" $((nx + 4)) $((ny + 4)) "BASS" ||
  fail "the pattern name does not show"

close_window "$WIN"
wait_corvane_exit
echo PASS
