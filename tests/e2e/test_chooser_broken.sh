#!/usr/bin/env bash
# Broken folder choosers (stand-ins named zenity, first on the program's PATH) on the open page:
# - one that writes without end is no answer: the folder stays, the program goes on, and the chooser
#   is ended;
# - one deaf to SIGTERM, with a child as deaf, is killed with its child when the program is asked to
#   end (SIGTERM, the window's close);
# - one that answers a folder whose name ends in a line break (beside one without it) is refused, and
#   the page and standard error say why, and so is one whose answer holds a zero byte; one that answers
#   a name with quotes and blanks is taken and shown again at the next start.
# Each time the program ends with status 0 and the settings file exact, and nothing the chooser started
# is left running.
source "$(dirname "$0")/lib.sh" "$1"
source "$(dirname "$0")/screen_lib.sh"
source "$(dirname "$0")/input_lib.sh"
source "$(dirname "$0")/file_lib.sh"

QUOTED="$WORK/q\"uo te "
mkdir -p "$WORK/open" "$WORK/save" "$WORK/standin" "$WORK/a" "$WORK/a"$'\n' "$QUOTED"
: >"$WORK/open/first.raw"
printf 'ab' >"$QUOTED/inside.raw"
# A test that fails may leave a stand-in running: whatever of them is recorded goes with the test.
trap 'rc=$?; set +e; for f in "$WORK/chooser" "$WORK/child"; do [ -s "$f" ] && kill -9 "$(cat "$f")" 2>/dev/null; done
  (exit $rc); cleanup' EXIT
start_xvfb

# Installs the stand-in: it runs $1, then says it is open (its pid to $WORK/chooser), then runs $2.
standin() {
  {
    printf '#!/bin/sh\nDIR=%s\n%s\n' "'$WORK'" "$1"
    printf '%s\n' 'echo $$ >"$DIR/chooser.new"; mv "$DIR/chooser.new" "$DIR/chooser"' "$2"
  } >"$WORK/standin/zenity"
  chmod 755 "$WORK/standin/zenity"
  rm -f "$WORK/chooser" "$WORK/child"
}

# The program on the open page, the stand-in first on its PATH.
start_on_open_page() {
  PATH="$WORK/standin:$PATH" start_in_folders "$WORK/open" "$WORK/save"
  press_key F2
  press_key 2
}

# Presses "Set" and waits until the stand-in is open; its pid goes to $CHOOSER.
open_standin() {
  send_click $(centre $SET_FOLDER)
  local deadline=$((SECONDS + E2E_TIMEOUT))
  until [ -s "$WORK/chooser" ]; do
    ((SECONDS < deadline)) || fail "the stand-in chooser did not start"
  done
  CHOOSER=$(cat "$WORK/chooser")
}

running() {
  local state
  state=$(ps -o stat= -p "$1" 2>/dev/null) && [[ $state != Z* ]]
}
# The processes still running in process group $1.
running_in_group() { ps -e -o pgid=,pid=,stat= | awk -v g="$1" '$1 == g && $3 !~ /^Z/ {print $2}'; }

# Waits until nothing runs in the chooser's process group and none of the pids given runs ($1 says
# what was left behind otherwise).
expect_nothing_left() {
  local why=$1 deadline=$((SECONDS + E2E_TIMEOUT)) pid any
  shift
  while :; do
    any=$(running_in_group "$CHOOSER")
    for pid in "$@"; do running "$pid" && any+=" $pid"; done
    [ -z "$any" ] && return 0
    ((SECONDS < deadline)) || fail "$why: still running: $any"
  done
}

# Output without end: once the chooser is ended, the page takes keys again; the folder stays.
standin "" 'exec yes "$DIR/open"'
start_on_open_page
open_standin
expect_nothing_left "the chooser writing without end was not ended" "$CHOOSER"
press_key F1
close_window "$WIN"
wait_corvane_exit
expect_settings "$WORK/open" "$WORK/save" 0 255 0 2

# Deaf to SIGTERM, and so is its child (an ignored signal stays ignored across exec).
for end in TERM close; do
  standin "trap '' TERM"$'\n''sleep 600 & echo $! >"$DIR/child"' 'wait'
  start_on_open_page
  open_standin
  [ -s "$WORK/child" ] || fail "the stand-in started no child"
  child=$(cat "$WORK/child")
  case $end in
    close) close_window "$WIN" ;;
    *) kill -s "$end" "$CORVANE_PID" ;;
  esac
  wait_corvane_exit
  expect_settings "$WORK/open" "$WORK/save" 0 255 0 2
  expect_nothing_left "a deaf chooser's child outlived the program ($end)" "$CHOOSER" "$child"
done

# A folder named "a" and a line break: not taken, and not "a" either.
standin "" 'printf "%s/a\n\n" "$DIR"'
start_on_open_page
click_and_wait $(centre $SET_FOLDER)
read -r x y w h < <(grid_rect 38 7 16 32 5 1)
expect_text "$x" $((y + h / 2 - 6)) "Folder not taken: its name holds a line break"
expect_list_row 0 first.raw 0
grep -qxF "Corvane did not take the folder \"$WORK/a\\n\": the settings file cannot keep a folder name with a line break" \
  "$WORK/stderr.log" || { cat "$WORK/stderr.log" >&2; fail "standard error does not say why the folder was not taken"; }
close_window "$WIN"
wait_corvane_exit
expect_settings "$WORK/open" "$WORK/save" 0 255 0 2
expect_nothing_left "the chooser answering a line break left something running"

# An answer holding a zero byte names no folder: refused for that reason, and standard error shows
# the whole answer.
standin "" 'printf "%s/a\000b\n" "$DIR"'
start_on_open_page
click_and_wait $(centre $SET_FOLDER)
expect_text "$x" $((y + h / 2 - 6)) "Folder not taken: its name holds a zero byte"
expect_list_row 0 first.raw 0
grep -qxF "Corvane did not take the folder \"$WORK/a\\0b\": a folder name cannot hold a zero byte" \
  "$WORK/stderr.log" || { cat -v "$WORK/stderr.log" >&2; fail "standard error does not say why the folder was not taken"; }
close_window "$WIN"
wait_corvane_exit
expect_settings "$WORK/open" "$WORK/save" 0 255 0 2
expect_nothing_left "the chooser answering a zero byte left something running"

# Quotes and blanks in the name: taken, kept, and the folder shown again at the next start.
standin "" 'printf "%s\n" "$DIR/q\"uo te "'
start_on_open_page
click_and_wait $(centre $SET_FOLDER)
wait_for_list_row 0 inside.raw 2
close_window "$WIN"
wait_corvane_exit
expect_settings "$QUOTED" "$WORK/save" 0 255 0 2
start_settled
press_key F2
press_key 2
expect_list_row 0 inside.raw 2
close_window "$WIN"
wait_corvane_exit
expect_settings "$QUOTED" "$WORK/save" 0 255 0 2
echo PASS
