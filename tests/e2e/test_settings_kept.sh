#!/usr/bin/env bash
# A hand-edited settings file with comments, extra sections and extra keys: the stored colour and
# folders are used, and the file written at exit holds only the program's six keys, canonical.
source "$(dirname "$0")/lib.sh" "$1"

printf '%s\r\n' "; edited by hand" "[Extra]" "x = 1" "[UIColour]" "Red = 255" "Green=\"128\"" "Blue=\"0\"" \
  "Alpha=\"7\"" "" "[UIScreen]" "Resolution=\"1\"" "Fullscreen=\"1\"" "[Folders]" \
  "Current=\"/music/a=b/my voices\"" "CurrentSave=\"/music/out\"" >"$SETTINGS"

start_xvfb
start_corvane
wait_for_line "prog Main event queue"
win=$(corvane_window)
[ "$(window_size "$win")" = 800x600 ] || fail "window is not 800x600"
close_window "$win"
wait_corvane_exit
expect_settings "/music/a=b/my voices" /music/out 255 128 0 1
echo PASS
