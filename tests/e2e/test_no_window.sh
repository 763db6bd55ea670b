#!/usr/bin/env bash
# When no window can be opened (no X server on DISPLAY, or one without OpenGL) the program says why
# on standard error and ends with a failure status, instead of running on unseen for ever; the
# settings file is left as it was.
source "$(dirname "$0")/lib.sh" "$1"

printf '[UIScreen]\r\nResolution="4"\r\n' >"$SETTINGS"
cp "$SETTINGS" "$WORK/before.ini"

expect_no_window() {  # what the error must name
  start_corvane
  wait_corvane_end
  [ "$CORVANE_STATUS" -ne 0 ] || fail "corvane exited with status 0 without a window"
  grep -q "^Corvane cannot open its window: .*$1" "$WORK/stderr.log" || fail "the error does not name \"$1\""
  cmp -s "$WORK/before.ini" "$SETTINGS" || fail "the settings file changed"
  echo "ok: $(cat "$WORK/stderr.log")"
}

# A display number no X server holds (the Xvfb of a parallel test starts from the low numbers).
n=4711
while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
unset WAYLAND_DISPLAY SDL_VIDEODRIVER
export DISPLAY=":$n"
expect_no_window "DISPLAY is \":$n\""

# An X server without the GLX extension: a window, but no OpenGL in it.
start_xvfb -extension GLX
expect_no_window "OpenGL"
echo PASS
