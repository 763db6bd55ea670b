#!/usr/bin/env bash
# SIGTERM (a session logging out), SIGINT (Ctrl+C in the terminal) and SIGHUP (the terminal it was
# started from closing) end the program the way the close button does: the settings file is written
# and the exit status is 0.
source "$(dirname "$0")/lib.sh" "$1"

start_xvfb
for sig in TERM INT HUP; do
  printf '[UIScreen]\r\nResolution="4"\r\n[UIColour]\r\nRed="1"\r\nGreen="2"\r\nBlue="3"\r\n' >"$SETTINGS"
  start_corvane
  wait_for_line "prog Main event queue"
  win=$(corvane_window)
  [ "$(window_size "$win")" = 1280x800 ] || fail "window is not 1280x800"
  kill -s "$sig" "$CORVANE_PID"
  wait_corvane_exit
  expect_settings "$WORK" "$WORK" 1 2 3 4
done
echo PASS
