#!/usr/bin/env bash
# The stored window size opens the window at that size and is written back at exit; a size that is
# not 1 to 7 opens the default 1024 x 720 and is written back as 2.
source "$(dirname "$0")/lib.sh" "$1"

start_xvfb
for case in "1 800x600 1" "2 1024x720 2" "9 1024x720 2" "abc 1024x720 2"; do
  read -r stored size written <<<"$case"
  printf '[UIScreen]\r\nResolution="%s"\r\n[Folders]\r\nCurrent="/v"\r\nCurrentSave="/s"\r\n' "$stored" >"$SETTINGS"
  start_corvane
  wait_for_line "read ini:ok"
  wait_for_line "prog Main event queue"
  win=$(corvane_window)
  got=$(window_size "$win")
  [ "$got" = "$size" ] || fail "Resolution \"$stored\": window is $got, expected $size"
  close_window "$win"
  wait_corvane_exit
  expect_settings /v /s 0 255 0 "$written"
done
echo PASS
