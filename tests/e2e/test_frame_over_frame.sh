#!/usr/bin/env bash
# Frames drawn over the frame before them, on the real window at 1024 x 720.
# - Every page paints all of its area: the colour page, shown after the Display page's whole-voice view,
#   keeps none of that view in the margin right of its swatches and faders.
# - The on-screen keyboard is drawn over the page it types for: that page is veiled, the title bar is
#   not drawn again, so it shows the frame before it through the veil (darker, not black, not as it
#   was), and the keyboard is drawn in full. The first key veils the page once more; from the next
#   key on only the keyboard is drawn over the frame before, and the title band stays as it was.
source "$(dirname "$0")/view_lib.sh" "$1"
source "$(dirname "$0")/file_lib.sh"

# Pixels of the rectangle x y w h of the last frame that are not the page background (25, 25, 25).
not_background() {
  local all
  all=$(($3 * $4))
  echo $((all - $(python3 "$PROBE" count "$SNAP_FILE" "$SNAP_WIDTH" "$@" 25 25 25 0)))
}
MARGIN="870 100 140 540"

open_window
# A voice: the create page's "48 segments"; it goes on to the Display page, whose whole-voice view
# reaches into the margin of the colour page.
press_key F2
click_grid 5 1 1 11 2 1
[ "$(not_background $MARGIN)" -gt 100 ] || fail "the whole-voice view does not reach the colour page's margin"
press_key F1
press_key 2
[ "$(not_background $MARGIN)" -eq 0 ] || fail "the colour page left $(not_background $MARGIN) pixels of the page before"

# The title band in the interface's dark shade (0, 95, 0) on the save page; the name field's press
# brings up the keyboard over the veiled page.
press_key F2
press_key 3
expect_pixel 700 40 0 95 0 0 "title band before the keyboard"
probes_done "the save page"
keep_snap page
click_grid $NAME_FIELD
read -r band_r band_g band_b < <(pixel_at 700 40)
((band_r == 0 && band_b == 0 && band_g > 0 && band_g < 95)) ||
  fail "the title band under the keyboard is ($band_r, $band_g, $band_b), not the band before it veiled"
read -r kx ky kw kh < <(grid_rect 26 1 24 12 4 6)
keyboard=$(count_colour "$kx" "$ky" "$kw" "$kh" 0 255 0)
((keyboard > 200)) || fail "the on-screen keyboard shows $keyboard pixels of its colour"
press_key a
read -r r g b < <(pixel_at 700 40)
((r == 0 && b == 0 && g > 0 && g < band_g)) || fail "the first key left the title band at ($r, $g, $b), not veiled again"
press_key b
expect_pixel 700 40 "$r" "$g" "$b" 0 "title band under the keyboard after the second key"
probes_done "a second key"
press_key Escape
expect_pixel 700 40 0 95 0 0 "title band after the entry"
probes_done "the entry ended"
same_as page || fail "the save page did not come back as it was"

close_window "$WIN"
wait_corvane_exit
echo PASS
