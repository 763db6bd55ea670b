#!/usr/bin/env bash
# Segment (F5) on the real window at 1024 x 720, the tools on the current segment: flip, reverse,
# insert and delete, zero, copy and paste (paste waits for a copy), the shift of the copy buffer;
# the volume page's envelope used, boosted and applied (apply waits for a used segment); a stroke on
# the draw page applied; the repair page's clipping and smoothing power. Each result is read off the
# segment views.
source "$(dirname "$0")/view_lib.sh" "$1"

slider_x() { python3 -c "import math; print(350 + math.ceil($1 * 534 / 128 + 0.5))"; }
segment() { click_and_wait "$(slider_x "$1")" 53; }
upper() { echo "$(($1 + 2)) $(($2 + 2)) $(($3 - 5)) $(($4 / 2 - 4))"; }
reds() { python3 "$PROBE" count "$SNAP_FILE" "$SNAP_WIDTH" "$@" 255 0 0 40; }
CURRENT=$(rect 40 9 8 32 5 5)  # the Tools page's views of the current and the next segment
NEXT=$(rect 40 17 7 32 5 5)
silent() { [ "$(reds $(upper "$@"))" -eq 0 ]; }
tools() { click_grid 40 "$1" 6 32 "$2" 1; }

open_window

# A voice of 128 segments whose segment 0 is harmonic 1 at a moderate level.
press_key F2
click_grid 5 3 1 11 4 1
press_key F3
read -r x y w h < <(rect 50 1 1 32 17 12)
click_and_wait $((x + w / 2)) $((y + h / 2))

# Volume: "Apply To Segment" before "Use This Segment" leaves the segment as it is.
press_key F5
press_key 6
send_click $(centre 20 16 3 32 11 2)
press_key 1
keep_snap segment0
silent $CURRENT && fail "segment 0 was emptied by an apply without a used segment"

# Flip and reverse change the segment; twice over it is as it was.
for b in 7 9; do
  tools 32 $b
  region_as segment0 $CURRENT && fail "tool at row $b did not change segment 0"
  tools 32 $b
  region_as segment0 $CURRENT || fail "tool at row $b twice did not give segment 0 back"
done

# Insert opens a silent segment and moves segment 0 on; delete takes it back out.
tools 25 9
silent $CURRENT || fail "\"Insert Segment\" did not leave a silent segment"
# The neighbours' views draw in UIColMed (0, 175, 0).
[ "$(count_colour $(upper $NEXT) 0 175 0)" -gt 10 ] || fail "\"Insert Segment\" did not move segment 0 on"
tools 25 7
region_as segment0 $CURRENT || fail "\"Delete Segment\" did not bring segment 0 back"

# Paste waits for a copy: pressed on a silent segment first, it leaves it silent.
segment 6
send_click $(centre 40 32 6 32 14 1)  # "Paste Segment"
segment 0
send_click $(centre 40 32 6 32 12 1)  # "Copy Segment"
segment 6
silent $CURRENT || fail "\"Paste Segment\" before any copy wrote over segment 6"
tools 32 14
silent $CURRENT && fail "\"Paste Segment\" did not paste the copy of segment 0"
keep_snap pasted
click_grid 40 33 1 32 15 1  # the shift fader, to the left: the copy rotated
region_as pasted $CURRENT && fail "the shift fader did not rotate the copy into the segment"
tools 25 5  # "Zero Segment"
silent $CURRENT || fail "\"Zero Segment\" left segment 6 sounding"

# Volume: segment 0 used, boosted (the voice is unchanged until applied), applied.
segment 0
press_key 6
click_grid 20 16 3 32 9 1  # "Use This Segment"
click_grid 40 28 2 32 6 1  # the boost fader, high
press_key 1
region_as segment0 $CURRENT || fail "the boost changed the voice before \"Apply To Segment\""
press_key 6
click_grid 20 16 3 32 11 2  # "Apply To Segment"
press_key 1
region_as segment0 $CURRENT && fail "\"Apply To Segment\" did not write the boosted segment"

# Draw: a stroke on segment 8 (silent) applied to it.
segment 8
press_key 7
read -r DX DY DW DH < <(rect 40 1 30 32 5 21)
drag_across $((DX + 2)) $((DX + DW / 3)) $((DY + DH / 4)) 3
wait_until true
click_grid 40 32 6 32 11 2  # "Apply To Segment"
press_key 1
silent $CURRENT && fail "the stroke applied on the draw page did not reach segment 8"

# Repair: the clipping fader and a smoothing power change the result shown.
segment 0
press_key 5
click_grid 20 16 3 32 9 1  # "Use This Segment"
read -r RX RY RW RH < <(rect 40 4 12 32 5 7)
keep_snap repair
click_grid 40 17 2 32 6 1  # clipping fader, high
region_as repair $RX $RY $RW $RH && fail "the clipping fader did not change the result"
keep_snap repair
click_grid 40 24 1 32 10 1  # smoothing power "2"
region_as repair $RX $RY $RW $RH && fail "smoothing power 2 did not change the result"

close_window "$WIN"
wait_corvane_exit
echo PASS
