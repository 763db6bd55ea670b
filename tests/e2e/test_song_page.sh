#!/usr/bin/env bash
# Song / Song (F8, then 3) with SDL's disk audio driver recording. Pattern 0 has a note every 4
# steps; sequence 0 is one position with it in lane A, sequence 1 one position with it in lanes A and
# D (twice as loud). The song of two steps, sequence 0 then 1, plays through to its end and stops by
# itself, its buttons saying so; "Sequence" loops the sequence of the step under the cursor.
source "$(dirname "$0")/music_lib.sh" "$1"

open_window
make_tone_voices 1
press_key F8
fill_every 4

# Sequences 0 and 1, one position each.
press_key 2
read -r lx ly lw lh < <(rect 40 18 8 32 4 1)
read -r px _ < <(hfader_press "$lx" "$ly" "$lw" "$lh" 1 31 1)
one_position() {
  click_and_wait "$px" $((ly + lh / 2))   # length 1
  click_grid 40 26 1 32 4 1                # "<": length 0
}
one_position
click_grid 40 38 1 32 4 1                  # pattern 0 into lane A
click_grid 40 12 1 32 4 1                  # sequence ">": sequence 1
one_position
click_grid 40 38 1 32 4 1
click_and_wait $(lane_press 3)
click_grid 40 38 1 32 4 1                  # and into lane D

# The song: length 1 (steps 0 and 1), sequence 0 at step 0, sequence 1 at step 1.
press_key 3
read -r lx ly lw lh < <(rect 40 18 8 32 4 1)
read -r px _ < <(hfader_press "$lx" "$ly" "$lw" "$lh" 3 31 3)
click_and_wait "$px" $((ly + lh / 2))      # length 3
for _ in 1 2 3; do click_grid 40 26 1 32 4 1; done
click_grid 40 27 1 32 4 1                  # length 1
read -r sx sy sw sh < <(rect 40 1 14 32 6 21)
song_row() { echo "$((sx + sw / 2)) $((sy + $1 * sh / 2 + sh / 4))"; }
click_grid 40 11 1 32 4 1                  # sequence "<": sequence 0 into step 0
click_and_wait $(song_row 1)
click_grid 40 12 1 32 4 1                  # sequence ">": sequence 1 into step 1
click_grid 40 1 1 32 28 1                  # "<<"

read -r tx ty tw th < <(rect 40 2 9 32 28 1)   # "Play", "Sequence" and "Stop"
keep_snap song_stopped
stopped() { region_as song_stopped "$tx" "$ty" "$tw" "$th"; }
mark_start
click_grid $PLAY
MUSIC_SPARE=0 expect_notes 130 0/1/1 4/1/1 4/1/1 4/1/1 4/2/2 4/2/2 4/2/2 4/2/2
last=$(notes_after "$MARK" 8 | tail -n 1 | cut -d' ' -f1)
expect_silence $((last + 4096)) 1.5 "the song played on past its end"
wait_until stopped

# "Sequence" on step 0 loops sequence 0: it never goes on to the louder sequence 1.
click_and_wait $(song_row 0)
mark_start
click_grid $SECOND_TRANSPORT
expect_notes 130 0/1/1 4/1/1 4/1/1 4/1/1 4/1/1 4/1/1
click_grid $THIRD_TRANSPORT
expect_silence $(($(recorded) + 4096)) 1 "notes went on after Stop"

close_window "$WIN"
wait_corvane_exit
echo PASS
