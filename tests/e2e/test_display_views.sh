#!/usr/bin/env bash
# Display (F4) on the real window at 1024 x 720: a new voice with two computed segments shown whole,
# as thumbnails (a click makes a segment current and the title bar follows), as the oblique stack in
# "Normal" and "Filled", and in the two rotatable views, which turn on a click and on a drag and
# answer their spacing and zoom faders; the current segment is red throughout.
source "$(dirname "$0")/view_lib.sh" "$1"

# Pixels of colour r g b within tol in the rectangle x y w h of the last frame.
count_within() { python3 "$PROBE" count "$SNAP_FILE" "$SNAP_WIDTH" "$@"; }
# Red of the current segment, also drawn at 70 percent over the page.
reds() { count_within "$@" 200 20 20 60; }
slider_x() { python3 -c "import math; print(350 + math.ceil($1 * 534 / 128 + 0.5))"; }
TITLE_SLIDER="340 45 560 16"
read -r VX VY VW VH < <(rect 10 1 8 11 2 7)  # the big view of every Display sub-page
VIEW="$VX $VY $VW $VH"

open_window

# A voice of 128 segments; segment 0 gets harmonic 1, segment 3 harmonic 2.
press_key F2
click_grid 5 3 1 11 4 1
press_key F3
read -r x y w h < <(rect 50 1 1 32 17 12)
click_and_wait $((x + w / 2)) $((y + 30))
click_and_wait "$(slider_x 3)" 53
read -r x y w h < <(rect 50 2 1 32 17 12)
click_and_wait $((x + w / 2)) $((y + 30))
click_and_wait "$(slider_x 0)" 53

# Wave 2d (where the create page left the Display page): the whole voice.
press_key F4
[ "$(count_colour $VIEW 0 255 0)" -gt 100 ] || fail "the whole voice does not show"

# Sg 0-64: segments 0 and 3 have a curve, segment 1 none; a click on segment 3 makes it current.
press_key 6
# The half above the zero line of a segment view (a silent segment is a red line on it).
upper() { echo "$(($1 + 2)) $(($2 + 2)) $(($3 - 5)) $(($4 / 2 - 4))"; }
thumb() { upper $(rect 10 $(($1 % 8 + 1)) 1 32 $((6 + 3 * ($1 / 8))) 2); }
[ "$(reds $(thumb 0))" -gt 3 ] || fail "the thumbnail of segment 0 is empty"
[ "$(reds $(thumb 3))" -gt 3 ] || fail "the thumbnail of segment 3 is empty"
[ "$(reds $(thumb 1))" -eq 0 ] || fail "the thumbnail of the silent segment 1 shows a curve"
keep_snap segment0
click_grid 10 4 1 32 6 2
region_as segment0 $TITLE_SLIDER && fail "the title bar's segment slider did not follow the thumbnail"
press_key 4  # Segment 2d shows the current segment
[ "$(reds $(upper $VIEW))" -gt 50 ] || fail "Segment 2d does not show segment 3"

# Segment 3d: the current segment's row is red; "Filled" hangs black curtains under the rows.
press_key 5
[ "$(reds $VIEW)" -gt 50 ] || fail "the oblique stack has no red row"
[ "$(count_within $VIEW 0 0 0 8)" -lt 50 ] || fail "\"Normal\" draws black curtains"
keep_snap normal
click_grid 38 7 3 32 4 1
[ "$(count_within $VIEW 0 0 0 8)" -gt 5000 ] || fail "\"Filled\" hangs no curtains"
[ "$(reds $VIEW)" -gt 50 ] || fail "the filled stack has no red row"
click_grid 38 4 3 32 4 1
region_as normal $VIEW || fail "\"Normal\" did not come back as it was"

# Wave 3d 1 and 2: the current segment red; a click in the view turns it; spacing and zoom act.
# The two views share spacing and zoom: the second view's faders are pressed at their other ends.
for sub in 2 3; do
  if [ $sub -eq 2 ]; then spacing=8 zoom=25; else spacing=19 zoom=35; fi
  press_key $sub
  [ "$(reds $VIEW)" -gt 10 ] || fail "rotatable view $sub shows no red curve"
  keep_snap turned
  click_and_wait $((VX + VW / 3)) $((VY + VH / 4))
  region_as turned $VIEW && fail "a click did not turn rotatable view $sub"
  keep_snap turned
  drag_across $((VX + VW / 3)) $((VX + VW / 2)) $((VY + VH / 3)) 25
  wait_for_change
  region_as turned $VIEW && fail "a drag did not turn rotatable view $sub"
  keep_snap turned
  click_grid 40 $spacing 1 32 28 1
  region_as turned $VIEW && fail "the spacing fader did not change rotatable view $sub"
  keep_snap turned
  click_grid 40 $zoom 1 32 28 1
  region_as turned $VIEW && fail "the zoom fader did not change rotatable view $sub"
  [ "$(reds $VIEW)" -gt 5 ] || fail "rotatable view $sub lost its red curve"
done

close_window "$WIN"
wait_corvane_exit
echo PASS
