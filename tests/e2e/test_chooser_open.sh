#!/usr/bin/env bash
# While the desktop's folder chooser (zenity) is open over the open or save page:
# - the program's window is drawn again when it is uncovered: after another window lay over it, it
#   shows the page, not what covered it;
# - it takes no input: a page key and a press on "<" given to it meanwhile are dropped, not handled
#   once the chooser has closed;
# - SIGTERM, SIGHUP and the window's close end the chooser and then the program, at once and with the
#   settings file whole.
source "$(dirname "$0")/lib.sh" "$1"
source "$(dirname "$0")/screen_lib.sh"
source "$(dirname "$0")/input_lib.sh"
source "$(dirname "$0")/file_lib.sh"

command -v zenity >/dev/null || fail "zenity is not installed (scripts/setup installs it)"
mkdir -p "$WORK/open/inner" "$WORK/save"
: >"$WORK/open/inner/first.raw"
# The chooser keeps its settings in memory: nothing is written under the test's home.
export GSETTINGS_BACKEND=memory
start_xvfb

# Lays a window of a colour of its own over window $1 and takes it away again: the X server leaves
# what lay over the window on the screen unless the window draws itself again.
cover_window() {
  /usr/bin/python3 - "$DISPLAY" "$1" <<'PY'
import sys
from Xlib import X, display
d = display.Display(sys.argv[1])
target = d.create_resource_object("window", int(sys.argv[2], 0))
g = target.get_geometry()
at = target.translate_coords(d.screen().root, 0, 0)
cover = d.screen().root.create_window(-at.x, -at.y, g.width, g.height, 0, d.screen().root_depth,
                                      background_pixel=0xc000c0, override_redirect=True,
                                      event_mask=X.StructureNotifyMask)
cover.map()
while d.next_event().type != X.MapNotify:
    pass
cover.destroy()
d.sync()
d.close()
PY
}

# Captures $WIN until it shows the frame kept as $1 again.
wait_for_kept() {
  local cur="$WORK/kept_cur.rgb" deadline=$((SECONDS + E2E_TIMEOUT))
  while ((SECONDS < deadline)); do
    capture_window "$WIN" "$cur" && cmp -s "$cur" "$WORK/keep_$1.rgb" && return 0
  done
  cp "$cur" "${TMPDIR:-/tmp}/corvane_e2e_failed_chooser.rgb" 2>/dev/null || true
  fail "the window did not show its page again while the chooser was open ($2)"
}

# The chooser away from the program's window (1024 x 720 in the middle of 1920 x 1200), so that a
# capture of the window shows only the window.
move_chooser_aside() {
  xdotool windowmove --sync "$CHOOSER" 1500 1000 || fail "the chooser could not be moved"
}

start_in_folders "$WORK/open" "$WORK/save"
press_key F2
press_key 2
expect_list_row 0 inner "<dir>"
keep_snap page

open_chooser
move_chooser_aside
wait_for_kept page "after the chooser opened"
cover_window "$WIN"
wait_for_kept page "after a window lay over it"

# Input given to the window while the chooser is open: F1 would show the Home page, "<" the parent
# folder.
focus_window "$WIN"
send_key F1
send_click $(centre $PARENT)
cover_window "$WIN"
wait_for_kept page "after the input given to it"
focus_window "$CHOOSER"
xdotool key --clearmodifiers Escape
wait_chooser_closed
focus_window "$WIN"
# The program handles events in order: once the save page and the open page again have been shown,
# anything queued before them has been handled too.
press_key 3
press_key 2
same_as page || fail "input given to the window while the chooser was open was handled"
expect_list_row 0 inner "<dir>"
close_window "$WIN"
wait_corvane_exit
expect_settings "$WORK/open" "$WORK/save" 0 255 0 2

# Ends the program in the way $1 names while the chooser of page $2 (2 open, 3 save) is open.
end_with_chooser_open() {
  start_in_folders "$WORK/open" "$WORK/save"
  press_key F2
  press_key "$2"
  open_chooser
  local chooser_pid
  chooser_pid=$(pgrep -P "$CORVANE_PID" -x zenity) || fail "the chooser is not a child of the program"
  case $1 in
    close) close_window "$WIN" ;;
    *) kill -s "$1" "$CORVANE_PID" ;;
  esac
  wait_corvane_exit
  ! kill -0 "$chooser_pid" 2>/dev/null || fail "the chooser outlived the program ($1)"
  wait_chooser_closed
  expect_settings "$WORK/open" "$WORK/save" 0 255 0 2
}
end_with_chooser_open TERM 2
end_with_chooser_open HUP 3
end_with_chooser_open close 2
echo PASS
