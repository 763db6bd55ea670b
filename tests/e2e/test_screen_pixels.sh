#!/usr/bin/env bash
# The Home page as the real window shows it at 800 x 600, probed pixel by pixel: the title band and
# the line under it, the page background, a disabled text at half opacity, the gradient faces of the menu buttons (selected F1 in the
# interface colour, F2 in its dark shade), both keyboard strips with their black keys, white keys and
# shaded octave; once with the default green and once with a colour from the settings file, which
# must move every shade and leave the fixed colours alone.
source "$(dirname "$0")/lib.sh" "$1"
source "$(dirname "$0")/screen_lib.sh"

clamp() { local v=$1; ((v < 0)) && v=0; ((v > 255)) && v=255; echo "$v"; }

# Channel value $1 under the darkening overlay of a menu button face (top at y 540, 26 rows high),
# sampled at the centre of row $2: the overlay's alpha runs from 0 at the top edge to 30/127 at the
# bottom edge over black.
face() {
  awk -v c="$1" -v y="$2" 'BEGIN { a = (30 / 127) * ((y + 0.5 - 540) / 26); printf "%d\n", c * (1 - a) + 0.5 }'
}

# Probes a menu button face at column x, top and bottom rows, for base shade ($2, $3, $4).
expect_face() {  # x r g b name
  local x=$1 r=$2 g=$3 b=$4 y
  for y in 542 564; do
    expect_pixel "$x" "$y" "$(face "$r" "$y")" "$(face "$g" "$y")" "$(face "$b" "$y")" 4 "$5 face, row $y"
  done
}

# Fixed colours of the keyboard strips.
CREAM=(240 240 220)
SHADED=(180 180 160)
KEY=(20 20 0)

check_home_page() {  # red green blue of the interface colour
  local r=$1 g=$2 b=$3
  local lr lg lb
  lr=$(clamp $((r - 160))) lg=$(clamp $((g - 160))) lb=$(clamp $((b - 160)))

  # Title bar: black top strip, dark band, line in the interface colour at y 61.
  expect_pixel 250 8 0 0 0 0 "top strip"
  expect_pixel 400 40 "$lr" "$lg" "$lb" 0 "title band"
  expect_pixel 400 61 "$r" "$g" "$b" 0 "line under the title bar"
  # Page area background.
  expect_pixel 700 300 25 25 25 0 "page background"
  expect_pixel 60 200 25 25 25 0 "page background, left"

  # Home index lines in double-height text: "Page F7" is disabled and drawn at half opacity over
  # the background, "Page F8" below it at full strength.
  local half_r half_g half_b
  half_r=$(((r + 25 + 1) / 2)) half_g=$(((g + 25 + 1) / 2)) half_b=$(((b + 25 + 1) / 2))
  expect_region_peak 330 279 110 26 "$half_r" "$half_g" "$half_b" 2 "disabled \"Page F7\" line"
  expect_region_peak 330 309 110 26 "$r" "$g" "$b" 0 "\"Page F8\" line"

  # Menu row 0: F1 selected (face in the interface colour), F2 not (dark shade).
  expect_face 60 "$r" "$g" "$b" "selected F1"
  expect_face 140 "$lr" "$lg" "$lb" "unselected F2"

  # Home page keyboard (330, 450, 300 x 45, octave 3): octaves 37.5 wide, white keys 75/14 wide,
  # black keys 28 rows high.
  expect_pixel 335 460 "${KEY[@]}" 0 "home keyboard, black key after C of octave 0"
  expect_pixel 344 460 "${CREAM[@]}" 0 "home keyboard, E of octave 0 beside the black keys"
  expect_pixel 332 485 "${CREAM[@]}" 0 "home keyboard, C of octave 0 below the black keys"
  expect_pixel 448 460 "${KEY[@]}" 0 "home keyboard, black key in the shaded octave"
  expect_pixel 445 485 "${SHADED[@]}" 0 "home keyboard, shaded octave 3"
  expect_pixel 500 485 "${CREAM[@]}" 0 "home keyboard, octave 4"
  expect_pixel 400 494 0 0 0 0 "home keyboard, bottom outline"
  expect_pixel 460 494 "${CREAM[@]}" 0 "home keyboard, outline opened under the shaded octave"

  # Title bar keyboard (3, 31, 210 x 26, octave 3): white keys 3.75 wide, black keys 15 rows high.
  expect_pixel 7 38 "${KEY[@]}" 0 "title keyboard, black key after C of octave 0"
  expect_pixel 13 38 "${CREAM[@]}" 0 "title keyboard, E of octave 0"
  expect_pixel 5 50 "${CREAM[@]}" 0 "title keyboard, C of octave 0 below the black keys"
  expect_pixel 84 50 "${SHADED[@]}" 0 "title keyboard, shaded octave 3"
}

run_case() {  # settings text, red, green, blue, name
  printf '%b' "$1" >"$SETTINGS"
  start_corvane
  wait_for_line "read ini:ok"
  wait_for_line "prog Main event queue"
  local win
  win=$(corvane_window)
  [ -n "$win" ] || fail "no window"
  [ "$(window_size "$win")" = 800x600 ] || fail "window is $(window_size "$win"), expected 800x600"
  snap_stable "$win"
  check_home_page "$2" "$3" "$4"
  probes_done "$5"
  close_window "$win"
  wait_corvane_exit
  expect_settings /v /s "$2" "$3" "$4" 1
}

start_xvfb
base='[UIScreen]\r\nResolution="1"\r\n[Folders]\r\nCurrent="/v"\r\nCurrentSave="/s"\r\n'
run_case "$base" 0 255 0 "the default colour"
run_case "$base"'[UIColour]\r\nRed="200"\r\nGreen="120"\r\nBlue="255"\r\n' 200 120 255 "a stored colour"
echo PASS
