#!/usr/bin/env bash
# The Home page's colour and screen sub-pages on the real window, starting at 800 x 600: a colour
# swatch and then a colour fader set the interface colour, which the title band shows at once and
# the settings file keeps; a screen-size button reopens the window at that size, which the settings
# file keeps too.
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
expect_pixel 400 40 0 95 0 0 "title band in the default colour"
probes_done "the default colour"

# Home / Colours. At 800 x 600 the swatches are 133 x 50 on a 6 x 12 grid: the red one (255, 0, 0)
# is at (266, 100). The green fader spans (266, 400) to (666, 450); a press at its right end gives 255.
press_key 2
click_and_wait 332 125
expect_pixel 400 40 95 0 0 0 "title band after the red swatch"
expect_pixel 400 61 255 0 0 0 "title line after the red swatch"
probes_done "the red swatch"
click_and_wait 664 425
expect_pixel 400 40 95 95 0 0 "title band after green up to 255"
expect_pixel 400 61 255 255 0 0 "title line after green up to 255"
probes_done "the green fader"

# Home / Screen: a size button reopens the window at that size, in place: the same X window, so
# nothing can still be on its way to a window that is gone (that once ended the program with an X
# error now and then).
FIRST_WIN=$WIN
reopen_at() {  # x y expected-size
  send_click "$1" "$2"
  local deadline=$((SECONDS + E2E_TIMEOUT)) size=""
  while ((SECONDS < deadline)); do
    size=$(window_size "$WIN" 2>/dev/null || true)
    [ "$size" = "$3" ] && break
  done
  [ "$size" = "$3" ] || fail "the window is ${size:-gone}, expected $3"
  [ "$(corvane_window)" = "$FIRST_WIN" ] || fail "the window at $3 is a new one"
}
# "1152, 720" is (160, 216, 160 x 54) on the 5 x 11 grid at 800 x 600; "800, 600" is (230, 130,
# 230 x 65) at 1152 x 720. The reopened window stays on the Screen page.
press_key 3
reopen_at 240 243 1152x720
snap_stable "$WIN"
expect_pixel 600 40 95 95 0 0 "title band of the reopened window keeps the colour"
probes_done "the reopened window"
reopen_at 345 163 800x600
reopen_at 240 243 1152x720
snap_stable "$WIN"
expect_pixel 600 40 95 95 0 0 "title band after reopening twice more"
probes_done "reopened twice more"

close_window "$WIN"
wait_corvane_exit
expect_settings /v /s 255 255 0 3
echo PASS
