#!/usr/bin/env bash
# Faders / Function on the real window at 1024 x 720: a user curve picked, loaded from a built-in
# shape, drawn on with the mouse, mirrored, flipped, rotated, nudged up and down and scaled with both
# sliders, each checked where the curve must now run in the editor.
source "$(dirname "$0")/view_lib.sh" "$1"
button() { click_grid 40 "$1" "$2" 32 "$3" 1; }  # column, width, row of a page-31 button

# The curve editor (40/1/36, 32/6/21) and its plot area: 40 pixels in, 20 down, 61 and 40 smaller.
read -r EX EY EW EH < <(rect 40 1 36 32 6 21)
PX=$((EX + 40))
PY=$((EY + 20))
PW=$((EW - 61))
PH=$((EH - 40))
# Window pixel "x y" of curve point i at value v.
point() { python3 -c "print(int($PX + $1 * $PW / 127), int($PY + $PH - ($2) * $PH))"; }
# True when the curve (UICol, (0, 255, 0)) passes within 2 pixels of point i at value v.
passes() {
  local x y
  read -r x y < <(point "$1" "$2")
  [ "$(count_colour $((x - 2)) $((y - 2)) 5 5 0 255 0)" -gt 0 ]
}
curve_at() { passes "$1" "$2" || fail "$3: the curve does not pass point $1 at $2"; }
# Fails if the curve passes within 1 pixel of point i at value v.
curve_not_at() {
  local x y
  read -r x y < <(point "$1" "$2")
  [ "$(count_colour $((x - 1)) $((y - 1)) 3 3 0 255 0)" -eq 0 ] || fail "$3: the curve still passes point $1 at $2"
}

open_window

press_key F3
press_key 3
curve_at 64 0 "a new user curve"

# Curve "2", then every built-in shape is there to copy; "Ramp" stays.
button 6 1 4
keep_snap shape
for col in 3 5 7 9 11 13 1 3; do  # "Ramp", "Log", "Hump", "Hill", "Cos", "Sin", "Flat", "Ramp"
  button "$col" 2 27
  same_as shape && fail "shape button at column $col did not change the curve"
  keep_snap shape
done
for i in 0 32 64 127; do curve_at $i "$i / 127" "Ramp"; done

# Drawn at row 120 over points 10 to 30.
draw_curve "$EX" "$EY" "$EW" "$EH" 120 10 30
curve_at 20 "120 / 127" "drawn"
curve_not_at 20 "20 / 127" "drawn"

button 20 3 27  # "Rev <>": the drawn run now covers points 97 to 117
curve_at 107 "120 / 127" "mirrored"
curve_at 20 "107 / 127" "mirrored"
button 23 3 27  # "V Flip": the ramp ascends again, the drawn run lies low
curve_at 107 "7 / 127" "flipped"
curve_at 20 "20 / 127" "flipped"
keep_snap flipped
button 33 2 27  # "<<": point 107 moves to 97
curve_at 97 "7 / 127" "rotated left by ten"
curve_at 127 "9 / 127" "rotated left by ten"
button 35 2 27  # ">>"
same_as flipped || fail "\">>\" after \"<<\" did not restore the curve"
button 29 2 27  # "<"
curve_at 19 "20 / 127" "rotated left by one"
button 31 2 27  # ">"
same_as flipped || fail "\">\" after \"<\" did not restore the curve"

button 37 2 25  # "Up": about 4 pixels higher
curve_at 64 "64 / 127 + 0.01" "nudged up"
curve_not_at 64 "64 / 127 - 0.005" "nudged up"
button 37 2 26  # "Down"
button 37 2 26
curve_at 64 "64 / 127 - 0.01" "nudged down twice"
curve_at 0 0 "nudged down twice, limited at 0"

# Horizontal scale at its left end squeezes the curve to every second point, at its right end
# repeats point 0; both act on the curve as the nudges left it.
read -r SX SY SW SH < <(rect 40 24 13 32 28 1)
click_and_wait $((SX + 1)) $((SY + SH / 2))
curve_at 32 "64 / 127 - 0.01" "squeezed"
curve_at 10 "20 / 127 - 0.01" "squeezed"
click_and_wait $((SX + SW - 1)) $((SY + SH / 2))
for i in 5 64 120; do curve_at $i 0 "stretched"; done

# Vertical scale on a fresh "Ramp": bottom end flattens it to 0, top end doubles it up to 1.
button 3 2 27
read -r VX VY VW VH < <(rect 40 37 2 32 8 17)
click_and_wait $((VX + VW / 2)) $((VY + VH - 1))
for i in 5 64 120; do curve_at $i 0 "scaled to 0"; done
click_and_wait $((VX + VW / 2)) $((VY + 1))
curve_at 32 "64 / 127" "doubled"
curve_at 100 1 "doubled and limited"

close_window "$WIN"
wait_corvane_exit
echo PASS
