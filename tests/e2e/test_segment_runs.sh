#!/usr/bin/env bash
# Segment (F5) on the real window at 1024 x 720, the runs of segments: on Merge a start and an end
# segment are set (the range view lights them), merged, and the segments between them fill in; on
# Duplicate the run is copied to the current segment; on Reverse it is turned round and back; on
# Tools "Start", "End" and "Zero Range" silence a run. Each result is read off the Tools page's
# segment views.
source "$(dirname "$0")/view_lib.sh" "$1"

slider_x() { python3 -c "import math; print(350 + math.ceil($1 * 534 / 128 + 0.5))"; }
segment() { click_and_wait "$(slider_x "$1")" 53; }
# The half above the zero line of a segment view at grid rect x y w h.
upper() { echo "$(($1 + 2)) $(($2 + 2)) $(($3 - 5)) $(($4 / 2 - 4))"; }
reds() { python3 "$PROBE" count "$SNAP_FILE" "$SNAP_WIDTH" "$@" 255 0 0 40; }
CURRENT=$(rect 40 9 8 32 5 5)  # the Tools page's view of the current segment
PREVIOUS=$(rect 40 2 7 32 5 5)
silent() { [ "$(reds $(upper $CURRENT))" -eq 0 ]; }
# Ramp colours of the front rows of a range view (UIColHi is (40, 255, 40)): segments in the run.
lit_rows() { python3 "$PROBE" count "$SNAP_FILE" "$SNAP_WIDTH" "$@" 40 255 40 12; }

open_window

# A voice of 128 segments: segment 0 harmonic 1, segment 4 harmonic 2, the rest silent.
press_key F2
click_grid 5 3 1 11 4 1
press_key F3
read -r x y w h < <(rect 50 1 1 32 17 12)
click_and_wait $((x + w / 2)) $((y + 30))
segment 4
read -r x y w h < <(rect 50 2 1 32 17 12)
click_and_wait $((x + w / 2)) $((y + 30))

press_key F5  # Tools
segment 0
keep_snap segment0
segment 2
silent || fail "segment 2 is not silent before the merge"

# Merge: start 0, end 4. The range view lights the run only once both ends are set.
press_key 2
MERGE_RANGE=$(rect 20 2 12 32 13 16)
segment 0
click_grid 20 2 4 32 11 1  # "Set start"
[ "$(lit_rows $MERGE_RANGE)" -lt 20 ] || fail "the range view lights a run with only its start set"
segment 4
click_grid 20 10 4 32 11 1  # "Set end"
[ "$(lit_rows $MERGE_RANGE)" -gt 100 ] || fail "the range view does not light the run 0 to 4"
click_grid 20 16 3 32 6 2  # "Compute"
press_key 1
segment 2
silent && fail "merging 0 to 4 left segment 2 silent"

# Duplicate: the run 0..0 copied to segment 10, which then looks as segment 0 did.
press_key 3
segment 0
click_grid 20 2 4 32 11 1
click_grid 20 10 4 32 11 1
segment 10
click_grid 20 16 3 32 6 2
press_key 1
region_as segment0 $CURRENT || fail "segment 10 is not a copy of segment 0"

# Reverse: 0..0 turned round changes segment 0; turned again it is as before.
press_key 4
segment 0
click_grid 20 2 4 32 11 1
click_grid 20 10 4 32 11 1
keep_snap reverse_page
click_grid 20 16 3 32 6 2
press_key 1
region_as segment0 $CURRENT && fail "reversing segment 0 did not change it"
press_key 4
click_grid 20 16 3 32 6 2
press_key 1
region_as segment0 $CURRENT || fail "segment 0 reversed twice is not as it was"

# Tools: a run 1..3 chosen with "Start" and "End" and zeroed; segment 4 keeps its curve.
segment 1
send_click $(centre 40 32 3 32 18 1)  # "Start": nothing to see until the end is set too
segment 3
click_grid 40 35 3 32 18 1  # "End"
click_grid 40 32 6 32 20 1  # "Zero Range"
segment 2
silent || fail "\"Zero Range\" left segment 2 sounding"
segment 4
# The previous segment's view draws in UIColMed (0, 175, 0).
[ "$(python3 "$PROBE" count "$SNAP_FILE" "$SNAP_WIDTH" $(upper $PREVIOUS) 0 175 0 40)" -eq 0 ] ||
  fail "\"Zero Range\" left segment 3 sounding"
silent && fail "\"Zero Range\" silenced segment 4, outside the run"

close_window "$WIN"
wait_corvane_exit
echo PASS
