#!/usr/bin/env bash
# First start without a settings file: the progress lines in order, the window at 1024 x 720 under
# its title, and after the close button the settings file with the defaults, byte for byte.
source "$(dirname "$0")/lib.sh" "$1"

start_xvfb
start_corvane
wait_for_line "prog Main event queue"
win=$(corvane_window)
[ -n "$win" ] || fail "no window titled \"Corvane Version 1.0\""
size=$(window_size "$win")
[ "$size" = 1024x720 ] || fail "window is $size, expected 1024x720"

close_window "$win"
wait_corvane_exit

printf '%s\n' "sample Setup" "song Setup" "Data Setup" "controls Setup" "read ini" "read ini:bad" \
  "prog Main draw page" "prog Main event queue" >"$WORK/expected.out"
diff "$WORK/expected.out" "$WORK/stdout.log" || fail "printed lines differ"
expect_settings "$WORK" "$WORK" 0 255 0 2
echo PASS
