# The setting of the tests of the sound-design pages: the program at 1024 x 720 in its own Xvfb
# (lib.sh, screen_lib.sh and input_lib.sh), grid geometry, colour counts, waits on a condition of
# the picture and strokes on a curve editor. Sourced with the path of the corvane binary as $1.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$1"
source "$(dirname "${BASH_SOURCE[0]}")/screen_lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/input_lib.sh"
PROBE="$(dirname "${BASH_SOURCE[0]}")/view_probe.py"
W=1024
H=720

# Starts Xvfb and the program in it (start_in_window).
open_window() {
  start_xvfb
  start_in_window
}
# Starts the program at window size 2 (1024 x 720) on the X server already running and waits for its
# first settled frame in $WIN.
start_in_window() {
  printf '[UIScreen]\r\nResolution="2"\r\n[Folders]\r\nCurrent="/v"\r\nCurrentSave="/s"\r\n' >"$SETTINGS"
  start_corvane
  wait_for_line "prog Main event queue"
  WIN=$(corvane_window)
  focus_window "$WIN"
  snap_stable "$WIN"
}

# "X Y W H" of the control on the grid (xstep xpos xsize ystep ypos ysize).
rect() { python3 "$PROBE" rect "$W" "$H" "$@"; }
centre() {
  local x y w h
  read -r x y w h < <(rect "$@")
  echo "$((x + w / 2)) $((y + h / 2))"
}
click_grid() { click_and_wait $(centre "$@"); }
# Pixels of colour r g b (within 40) in the rectangle x y w h of the last frame.
count_colour() { python3 "$PROBE" count "$SNAP_FILE" "$SNAP_WIDTH" "$@" 40; }
# True when the rectangle x y w h of the last frame is as it was in the frame kept as $1.
region_as() {
  local k=$1
  shift
  python3 "$PROBE" same "$SNAP_FILE" "$WORK/keep_$k.rgb" "$SNAP_WIDTH" "$@"
}

# Captures $WIN until the command "$@" holds for the capture (a drag redraws only on some of its
# moves, so an unchanged frame does not mean the drag has been handled); that frame becomes the last.
wait_until() {
  local cur="$WORK/until.rgb" keep=$SNAP_FILE
  local deadline=$((SECONDS + E2E_TIMEOUT))
  while ((SECONDS < deadline)); do
    if capture_window "$WIN" "$cur" && capture_has_content "$cur"; then
      SNAP_FILE=$cur
      if "$@"; then
        mv "$cur" "$keep"
        SNAP_FILE=$keep
        return 0
      fi
      SNAP_FILE=$keep
    fi
  done
  fail "the window did not come to show: $*"
}

# Drags with the left button held from (x0, y) to (x1, y) in steps of $4 pixels.
drag_across() {
  local x0=$1 x1=$2 y=$3 step=$4 x
  xdotool mousemove --window "$WIN" "$x0" "$y" mousedown 1
  for ((x = x0; x <= x1; x += step)); do xdotool mousemove --window "$WIN" "$x" "$y"; done
  xdotool mousemove --window "$WIN" "$x1" "$y" mouseup 1
}

# Draws on a curve editor at rect ex ey ew eh: a stroke along grid row $5 across points $6 to $7,
# then a press on every point of that run the stroke left out (moves queued faster than the program
# handles them collapse into the last, as a quick hand's do). Waits until the whole run is drawn.
draw_curve() {
  local ex=$1 ey=$2 ew=$3 eh=$4 row=$5 first=$6 last=$7 y x0 x1 gaps i
  y=$(python3 -c "print($ey + $eh - 20 - int(($row + 0.5) * ($eh - 40) / 128))")
  x0=$(python3 -c "print(int($ex + 40 + ($first + 0.5) * ($ew - 60) / 128))")
  x1=$(python3 -c "print(int($ex + 40 + ($last + 0.5) * ($ew - 60) / 128))")
  local cy
  cy=$(python3 -c "print(int($ey + 20 + ($eh - 40) - ($row / 127) * ($eh - 40)))")
  drag_across "$x0" "$x1" "$y" 2
  run_drawn() {
    gaps=$(python3 "$PROBE" gaps "$SNAP_FILE" "$SNAP_WIDTH" $((ex + 40)) $((ew - 61)) "$cy" 128)
    for i in $gaps; do ((i < first || i > last)) || return 1; done
  }
  wait_for_run_end() { [ "$(python3 "$PROBE" gaps "$SNAP_FILE" "$SNAP_WIDTH" $((ex + 40)) $((ew - 61)) "$cy" 128 |
    tr ' ' '\n' | grep -cx "$last")" -eq 0 ]; }
  wait_until wait_for_run_end
  until run_drawn; do
    for i in $gaps; do
      ((i < first || i > last)) && continue
      send_click "$(python3 -c "print(int($ex + 40 + ($i + 0.5) * ($ew - 60) / 128))")" "$y"
    done
    wait_until run_drawn
  done
}
