#!/usr/bin/env bash
# Files of the largest size a file can have, 2^63 - 1 bytes (sparse, on tmpfs, which any user can
# make), on the open page of the real window: the list shows their size, the label gives it in
# kilobytes; "Open File" on one that holds no voice leaves the page and the program running (it once
# crashed on the label's size), and a WAV whose file was made that long opens as the voice it holds.
source "$(dirname "$0")/lib.sh" "$1"
source "$(dirname "$0")/screen_lib.sh"
source "$(dirname "$0")/input_lib.sh"
source "$(dirname "$0")/file_lib.sh"

BIG=$(mktemp -d /dev/shm/corvane_e2e_sizes.XXXXXX 2>/dev/null) || {
  echo "SKIP: no tmpfs at /dev/shm for files of 2^63 - 1 bytes"
  exit 0
}
trap 'rc=$?; rm -rf "$BIG"; (exit $rc); cleanup' EXIT
LARGEST=9223372036854775807
mkdir -p "$WORK/save"
truncate -s $LARGEST "$BIG/huge.wav"
sox -n -r 44100 -c 1 -b 16 "$BIG/tone.wav" synth 0.1 sine 440
truncate -s $LARGEST "$BIG/tone.wav"

expect_label() {
  local x y w h
  read -r x y w h < <(grid_rect 38 7 16 32 5 1)
  expect_text "$x" $((y + h / 2 - 6)) "$1"
}

start_xvfb
start_in_folders "$BIG" "$WORK/save"
press_key F2
press_key 2
expect_list_row 0 huge.wav 8191P
expect_list_row 1 tone.wav 8191P

click_list_row 0 send  # the first row is selected already: the label shows once it is pressed
click_list_row 1
click_list_row 0
expect_label "huge.wav (size=9007199254740992kb)"
# "Open File" on it changes nothing on screen; the next press shows it was handled, and the program
# and its page are still there.
send_click $(centre $OPEN_FILE)
click_list_row 1
kill -0 "$CORVANE_PID" 2>/dev/null || fail "the program ended after \"Open File\" on a file of 2^63 - 1 bytes"
expect_list_row 0 huge.wav 8191P
expect_label "tone.wav (size=9007199254740992kb)"

click_grid $OPEN_FILE
expect_title tone 8820

close_window "$WIN"
wait_corvane_exit
echo PASS
