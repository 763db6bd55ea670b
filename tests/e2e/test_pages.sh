#!/usr/bin/env bash
# Page keys on the real window at 800 x 600: F-keys and digits change the page shown; F7 (no page)
# and a click on the Home page leave the window byte-identical; "]" and "[" move the marked octave of
# the title bar's keyboard strip.
source "$(dirname "$0")/lib.sh" "$1"
source "$(dirname "$0")/screen_lib.sh"
source "$(dirname "$0")/input_lib.sh"

start_xvfb
printf '[UIScreen]\r\nResolution="1"\r\n[Folders]\r\nCurrent="/v"\r\nCurrentSave="/s"\r\n' >"$SETTINGS"
start_corvane
wait_for_line "prog Main event queue"
WIN=$(corvane_window)
[ -n "$WIN" ] || fail "no window"
focus_window "$WIN"
snap_stable "$WIN"
keep_snap home

# The title bar's keyboard strip (3, 31, 210 x 26) marks octave 3 by shading it; "]" moves the shade
# to octave 4 (x 108 to 134), "[" back.
SHADED=(180 180 160)
CREAM=(240 240 220)
press_key bracketright
expect_pixel 110 50 "${SHADED[@]}" 0 "title keyboard, octave 4 marked"
expect_pixel 84 50 "${CREAM[@]}" 0 "title keyboard, octave 3 no longer marked"
probes_done "octave up"
press_key bracketleft
same_as home || fail "\"[\" after \"]\" does not show the Home page as before"

# F7 selects no page: nothing is drawn. A later change proves the key was handled before it.
send_key F7
press_key bracketright
press_key bracketleft
same_as home || fail "F7 changed the window"

# A click on the Home page (its title image, the text lines) changes nothing either.
send_click 400 300
send_click 150 470
press_key bracketright
press_key bracketleft
same_as home || fail "a click on the Home page changed the window"

# F2 shows File / Create, "2" File / Open, "3" File / Save, F1 the Home page again as it was.
press_key F2
keep_snap file_create
differs_from home || fail "F2 did not change the page"
press_key 2
differs_from file_create || fail "\"2\" did not change the sub-page"
keep_snap file_open
press_key 3
differs_from file_open || fail "\"3\" did not change the sub-page"
press_key 0
same_as file_create || fail "\"0\" did not show the first sub-page"
press_key F1
same_as home || fail "F1 did not show the Home page as before"

close_window "$WIN"
wait_corvane_exit
expect_settings /v /s 0 255 0 1
echo PASS
