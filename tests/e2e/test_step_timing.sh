#!/usr/bin/env bash
# Steps on time (F8) with SDL's disk audio driver recording through a FIFO whose arrivals are timed:
# a pattern with a note on every step on two tracks, one panned hard left, one hard right. Each step's
# onset sits on the grid fitted through its neighbours, and the two tracks start on one frame: on the
# pattern page, and on the mixer page while a fader is dragged up and down (a redraw per move).
source "$(dirname "$0")/music_lib.sh" "$1"

record_through_fifo
open_window
make_tone_voices 1 2
press_key F8

read -r ax ay aw ah < <(rect 40 32 6 32 26 1)   # pan of the notes entered
send_click $(centre 40 31 1 32 28 1)            # "Step:" 1 (may be chosen already)
send_click $(grid_cell 0 0 16)                  # the cursor may be there already
click_and_wait $((ax + 1)) $((ay + ah / 2))     # full left
for _ in $(seq 16); do press_key z; done        # track 1, every step
click_and_wait $(grid_cell 0 1 16)
click_and_wait $((ax + aw - 2)) $((ay + ah / 2))   # full right
for _ in $(seq 16); do press_key z; done        # track 2, every step

send_click $(centre 40 1 1 32 28 1)   # "<<" (the cursor may be there already)
mark_start
click_grid $PLAY
expect_on_grid 130 48

# The mixer page, channel 8's fader dragged all the while: a full redraw of the mixer per move.
press_key 4
read -r fx fy fw fh < <(rect 40 32 1 32 18 10)
mark_start
start_dragging $((fx + fw / 2)) $((fy + fh / 4)) $((fy + 3 * fh / 4))
expect_on_grid 130 48
stop_dragging

# SIGTERM while the pattern plays (a session logging out) ends the program cleanly, settings written.
kill -s TERM "$CORVANE_PID"
wait_corvane_exit
expect_settings /v /s 0 255 0 2
echo PASS
